/*
 * Keeps the anchor and cursor and computes cursor moves by asking a LineGeometry about line
 * counts, lengths, character boundaries and x positions. move records the goal x before a run of
 * vertical moves, lets moved pick the target, drops the goal after any horizontal move and then
 * places the cursor. clampTo pulls both ends back inside a text that shrank.
 */
#include "cursor_model.h"

#include <algorithm>

namespace velmor {
namespace {

bool isVertical(CursorMotion motion)
{
    return motion == CursorMotion::Up || motion == CursorMotion::Down || motion == CursorMotion::PageUp ||
           motion == CursorMotion::PageDown;
}

TextPosition endOf(const LineGeometry& lines)
{
    // lineCount is at least one, so last is a real line.
    const LineNumber last = lines.lineCount() - 1;
    return {last, lines.length(last)};
}

TextPosition clamped(TextPosition position, const LineGeometry& lines)
{
    const TextPosition end = endOf(lines);
    // A position past the text's end goes to the end; otherwise only its column is cut to its
    // line's length.
    if (end < position)
        return end;
    position.column = std::min(position.column, lines.length(position.line));
    return position;
}

}  // namespace

std::pair<TextPosition, TextPosition> CursorModel::selection() const
{
    return cursor_ < anchor_ ? std::make_pair(cursor_, anchor_) : std::make_pair(anchor_, cursor_);
}

void CursorModel::place(TextPosition position, bool select)
{
    cursor_ = position;
    if (!select)
        anchor_ = position;
}

void CursorModel::selectAll(const LineGeometry& lines)
{
    anchor_ = TextPosition{};
    cursor_ = endOf(lines);
}

void CursorModel::move(CursorMotion motion, bool select, const LineGeometry& lines, LineCount page)
{
    const bool vertical = isVertical(motion);
    // Only the first of a run of vertical moves takes the cursor's x; goalX_ stays set until a
    // horizontal move or forgetGoalX.
    if (vertical && goalX_ < 0)
        goalX_ = lines.xOf(cursor_.line, cursor_.column);
    const TextPosition target = moved(motion, lines, page);
    // Reset only after moved, which reads goalX_ through onLine.
    if (!vertical)
        goalX_ = -1;
    place(target, select);
}

void CursorModel::clampTo(const LineGeometry& lines)
{
    anchor_ = clamped(anchor_, lines);
    cursor_ = clamped(cursor_, lines);
}

TextPosition CursorModel::moved(CursorMotion motion, const LineGeometry& lines, LineCount page) const
{
    const LineCount count = lines.lineCount();
    const LineNumber line = cursor_.line;
    const ByteCount length = lines.length(line);
    // The boundary nearest the goal x on another line.
    const auto onLine = [&](LineNumber number) { return TextPosition{number, lines.columnAt(number, goalX_)}; };
    switch (motion) {
    case CursorMotion::Left:
        if (cursor_.column > 0)
            return {line, lines.previousColumn(line, cursor_.column)};
        if (line == 0)
            return cursor_;
        // Left at column 0 wraps to the end of the line above.
        return {line - 1, lines.length(line - 1)};
    case CursorMotion::Right:
        if (cursor_.column < length)
            return {line, lines.nextColumn(line, cursor_.column)};
        return line + 1 < count ? TextPosition{line + 1, 0} : cursor_;
    case CursorMotion::Up:
        // Up from the first line goes to the text's start; Down from the last goes to that line's
        // end.
        return line == 0 ? TextPosition{} : onLine(line - 1);
    case CursorMotion::Down:
        return line + 1 < count ? onLine(line + 1) : TextPosition{line, length};
    case CursorMotion::PageUp:
        return onLine(line > page ? line - page : 0);
    case CursorMotion::PageDown:
        return onLine(std::min(line + page, count - 1));
    case CursorMotion::LineStart:
        return {line, 0};
    case CursorMotion::LineEnd:
        return {line, length};
    case CursorMotion::TextStart:
        return {};
    case CursorMotion::TextEnd:
        return endOf(lines);
    }
    // Reached only for a value outside the enumerators.
    return cursor_;
}

}  // namespace velmor
