#pragma once
// The two panels under the source list: panel 0 holds the item count text,
// panel 1 the progress text and, while a run goes on, the share of all
// source bytes done as a fill behind that text. tests/contract holds every
// implementation to the rules below.
#include <optional>
#include <string>

namespace velmor {

class StatusPanels {
public:
    enum Panel { ItemCount = 0, Progress = 1 };

    virtual ~StatusPanels() = default;
    // Shows `text` in `panel` from the next painting on; the other panel
    // keeps its text.
    virtual void SetText(Panel panel, const std::string& text) = 0;
    // Paints the status bar now, with the texts set so far, rather than at
    // the event loop's next turn.
    virtual void Refresh() = 0;
    // The share of all source bytes done, from 0 to 1; nothing when no run
    // goes on, which leaves no fill. A share outside 0 to 1 is the caller's
    // fault: the window shows it clamped, the tests' stand-in as it came, so
    // that a test sees it.
    virtual void SetShare(std::optional<double> share) = 0;
};

}  // namespace velmor
