#pragma once
// The stretch of the merged text that a screen reader's offsets cover. The
// accessibility interfaces count characters in an int, so a text of more
// than a gigabyte is offered through a window of one gigabyte around the
// caret: offset 0 is the window's start. The window stays put while the
// caret moves in its middle half and moves, centred on the caret, once the
// caret leaves that, so offsets a reader holds stay valid as long as it
// keeps near the caret. A smaller text is covered whole from 0.
#include "text_offsets.h"

namespace velmor {

class OffsetWindow {
public:
    static constexpr TextOffset kSpan = TextOffset{1} << 30;

    TextOffset begin() const { return begin_; }
    // The window's end, for a text that ends at `textEnd`.
    TextOffset end(TextOffset textEnd) const;

    // Moves the window, if need be, so that `caret` lies well inside it
    // (or the window covers the text's start or end); true when it moved.
    bool follow(TextOffset caret, TextOffset textEnd);

    // `offset` as an int from the window's start, held inside the window.
    int local(TextOffset offset, TextOffset textEnd) const;
    // The text offset of local offset `local`, held inside the window.
    TextOffset global(int local, TextOffset textEnd) const;

private:
    TextOffset begin_ = 0;
};

}  // namespace velmor
