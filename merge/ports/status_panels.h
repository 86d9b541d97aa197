#pragma once
// The two panels under the source list: panel 0 holds the item count text,
// panel 1 the progress text and, while a run goes on, the share of all
// source bytes done as a fill behind that text.
#include <optional>
#include <string>

namespace velmor {

class StatusPanels {
public:
    enum Panel { ItemCount = 0, Progress = 1 };

    virtual ~StatusPanels() = default;
    virtual void SetText(Panel panel, const std::string& text) = 0;
    // Paints the status bar now.
    virtual void Refresh() = 0;
    // The share of all source bytes done, from 0 to 1; nothing when no run
    // goes on, which leaves no fill.
    virtual void SetShare(std::optional<double> share) = 0;
};

}  // namespace velmor
