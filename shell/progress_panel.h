#pragma once
// The progress panel: the progress text, and while a run goes on the share
// of all source bytes done as a fill behind it, so that even one large
// source shows how far it has come.
#include <QLabel>
#include <optional>

class ProgressPanel final : public QLabel {
public:
    explicit ProgressPanel(QWidget* parent);

    // From 0 to 1; nothing for no fill.
    void setShare(std::optional<double> share);
    std::optional<double> share() const { return share_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<double> share_;
};
