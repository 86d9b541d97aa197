#include "text_offsets.h"

#include <algorithm>

namespace velmor {
namespace {

// The text finds every 512th line in its index at once and any other by a
// short walk from one of those, so the search narrows down among those
// lines first and walks only inside the last stretch.
constexpr LineCount kIndexedEvery = 512;

// The last line in [low, high] whose start lies at or before `offset`,
// for a start of `low` that does; `stride` apart.
template <class StartOf>
LineNumber lastStartingBefore(LineNumber low, LineNumber high, LineCount stride, TextOffset offset, StartOf startOf)
{
    // Invariant: startOf(low * stride) <= offset < startOf((high + 1) * stride) when that exists.
    while (low < high) {
        const LineNumber middle = low + (high - low + 1) / 2;
        if (startOf(middle * stride) <= offset)
            low = middle;
        else
            high = middle - 1;
    }
    return low * stride;
}

}  // namespace

TextOffset TextOffsets::lineStart(LineNumber line) const
{
    // Every line before `line` ends with two bytes that count as one.
    return source_.bytesBetween(0, line) - line;
}

TextOffset TextOffsets::end() const
{
    return source_.size() - source_.lineCount();
}

TextOffset TextOffsets::offsetOf(TextPosition position) const
{
    return lineStart(position.line) + position.column;
}

TextPosition TextOffsets::positionOf(TextOffset offset) const
{
    const LineCount lines = source_.lineCount();
    if (offset >= end())
        return {lines, 0};
    const auto startOf = [this](LineNumber line) { return lineStart(line); };
    const LineNumber coarse = lastStartingBefore(0, lines / kIndexedEvery, kIndexedEvery, offset, startOf);
    const LineNumber lastInStretch = std::min(lines, coarse + kIndexedEvery - 1);
    const LineNumber line = lastStartingBefore(coarse, lastInStretch, 1, offset, startOf);
    return {line, offset - lineStart(line)};
}

}  // namespace velmor
