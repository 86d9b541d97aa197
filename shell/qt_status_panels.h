#pragma once
// The two right-aligned text panels of the source list's status bar: panel 0
// of a fixed width, panel 1 taking the rest of the bar.
#include "ports/status_panels.h"

#include <functional>

class QLabel;
class QStatusBar;
class ProgressPanel;

class QtStatusPanels final : public velmor::StatusPanels {
public:
    // Adds the two panels to `bar`.
    explicit QtStatusPanels(QStatusBar& bar);

    void SetText(Panel panel, const std::string& text) override;
    void Refresh() override;
    void SetShare(std::optional<double> share) override;

    QLabel* panel(Panel panel) const;
    ProgressPanel* progressPanel() const { return progress_; }

    // Told every share too, for the task-bar entry.
    std::function<void(std::optional<double>)> onShare;

private:
    QStatusBar& bar_;
    QLabel* itemCount_ = nullptr;
    ProgressPanel* progress_ = nullptr;
};
