/*
 * Keeps a window of kSpan offsets, starting at begin_, that follow moves when the caret leaves its
 * middle half. local and global convert between text offsets and int offsets inside that window.
 * Both clamp against the text's current end, so they give in-window values even after the text
 * shrank.
 */
#include "offset_window.h"

#include <algorithm>

namespace velmor {
namespace {

// A quarter of the span on each side, so [begin_ + kMargin, begin_ + kSpan - kMargin) is the
// window's middle half.
constexpr TextOffset kMargin = OffsetWindow::kSpan / 4;

}  // namespace

TextOffset OffsetWindow::end(TextOffset textEnd) const
{
    return std::min(textEnd, begin_ + kSpan);
}

bool OffsetWindow::follow(TextOffset caret, TextOffset textEnd)
{
    TextOffset wanted = begin_;
    if (textEnd <= kSpan) {
        wanted = 0;
    } else {
        const TextOffset lastBegin = textEnd - kSpan;
        const bool atStart = begin_ == 0 && caret < kSpan - kMargin;
        const bool atEnd = begin_ == lastBegin && caret >= begin_ + kMargin;
        const bool inMiddle = caret >= begin_ + kMargin && caret < begin_ + kSpan - kMargin;
        // A window begin left past lastBegin by a shrunken text always moves. Otherwise the window
        // recentres: a caret at 3·2^30 in a text ending at 5·2^30 gives begin 2.5·2^30.
        if (begin_ > lastBegin || !(atStart || atEnd || inMiddle))
            wanted = std::min(lastBegin, caret > kSpan / 2 ? caret - kSpan / 2 : 0);
    }
    const bool moved = wanted != begin_;
    begin_ = wanted;
    return moved;
}

int OffsetWindow::local(TextOffset offset, TextOffset textEnd) const
{
    // A text that shrank may end before the window begins.
    if (offset <= begin_ || end(textEnd) <= begin_)
        return 0;
    // The difference is at most kSpan, 2^30, so it fits an int.
    return static_cast<int>(std::min(offset, end(textEnd)) - begin_);
}

TextOffset OffsetWindow::global(int local, TextOffset textEnd) const
{
    return std::min(begin_ + static_cast<TextOffset>(std::max(local, 0)), end(textEnd));
}

}  // namespace velmor
