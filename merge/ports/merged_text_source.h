#pragma once
// Read access to the merged text, line by line, for the view that shows it.
// The view asks for lines and stretches of lines; how lines end (CR LF) and
// where they lie among the stored bytes stays the text's business.
#include <functional>
#include <string_view>

#include "ports/subscription.h"
#include "ports/text_line.h"
#include "text_units.h"

namespace velmor {

class MergedTextSource {
public:
    virtual ~MergedTextSource() = default;

    // The bytes the text holds, line breaks included.
    virtual ByteCount size() const = 0;
    // The number of lines that end with a line break; 0 for the empty text.
    // After the last of them comes the text's end: line lineCount(), which
    // is always empty.
    virtual LineCount lineCount() const = 0;
    // Length of the longest line in bytes, without its line break.
    virtual ByteCount longestLine() const = 0;

    // Line `number`, found through the line index; a number past
    // lineCount() gives line lineCount().
    virtual TextLine line(LineNumber number) const = 0;
    // The line after `line`, for line.number() < lineCount(): the way to
    // walk down the lines from a first one on. It costs a short scan after a
    // short line and one look into the index after a long one, never a read
    // of a long line to its end.
    virtual TextLine lineAfter(const TextLine& line) const = 0;
    // Columns [column, column + length) of `line`, clipped at its end; never
    // its line break. The view stays valid only until the next call of
    // lineBytes(), Clear or Append: a text too large to map whole is read
    // through a window that the next call may move, so copy what must
    // outlive it. It is shorter than asked (a prefix) only when not even
    // that much can be mapped at once; read on from its end.
    virtual std::string_view lineBytes(const TextLine& line, ByteCount column, ByteCount length) const = 0;
    // The bytes from the start of line `from` to the start of line `to`,
    // line breaks included, for from <= to <= lineCount(); counted without
    // reading them.
    virtual ByteCount bytesBetween(LineNumber from, LineNumber to) const = 0;

    // Calls `callback` after every Clear and every Append, successful or
    // not, until the subscription goes.
    virtual Subscription subscribe(std::function<void()> callback) = 0;

protected:
    // For the texts themselves: a line with the place they keep it at, and
    // that place again.
    static TextLine makeLine(LineNumber number, ByteCount length, ByteOffset place)
    {
        return TextLine(number, length, place);
    }
    static ByteOffset placeOf(const TextLine& line) { return line.place_; }
};

}  // namespace velmor
