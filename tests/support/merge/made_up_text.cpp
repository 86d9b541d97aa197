/*
 * Builds a text that exists only as a fill function and hands out its line bytes. The two
 * factories wrap a fill lambda, and line() clamps line numbers to the end. lineBytes() clips each
 * request to its line, counts it in bytesRead and refills one shared buffer.
 */
#include "made_up_text.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace velmor::testing {

MadeUpText::MadeUpText(LineCount lines, ByteCount length, Fill fill)
    : lines_(lines), length_(length), fill_(std::move(fill))
{}

MadeUpText MadeUpText::repeating(LineCount lines, ByteCount length, std::string unit)
{
    return MadeUpText(lines, length,
                      [unit = std::move(unit)](LineNumber, ByteCount from, ByteCount to, std::string& out) {
                          // Column `at` takes the unit's byte at at % unit.size(), so with the
                          // default unit column 13 gives '3' on every line.
                          for (ByteCount at = from; at < to; ++at)
                              out += unit[at % unit.size()];
                      });
}

MadeUpText MadeUpText::numbered(LineCount lines)
{
    constexpr ByteCount length = 15;
    return MadeUpText(lines, length, [](LineNumber line, ByteCount from, ByteCount to, std::string& out) {
        char text[32];
        std::snprintf(text, sizeof text, "line %010llu", static_cast<unsigned long long>(line));
        // The 15 columns are exactly the formatted text, so from and to index it directly, and the
        // NUL snprintf puts at 15 is never copied.
        out.append(text + from, to - from);
    });
}

std::string MadeUpText::part(LineNumber line, ByteCount from, ByteCount to) const
{
    std::string out;
    fill_(line, from, to, out);
    return out;
}

TextLine MadeUpText::line(LineNumber number) const
{
    // A number past the end yields the end line, whose length is 0, so lineAfter on the last line
    // gets an empty line.
    number = std::min(number, lines_);
    return makeLine(number, number < lines_ ? length_ : 0, 0);
}

std::string_view MadeUpText::lineBytes(const TextLine& line, ByteCount column, ByteCount length) const
{
    if (column >= line.length())
        return {};
    length = std::min(length, line.length() - column);
    bytesRead += length;
    // Each call overwrites buffer_, so a view returned by an earlier call now shows the new bytes.
    buffer_.clear();
    fill_(line.number(), column, column + length, buffer_);
    return buffer_;
}

}  // namespace velmor::testing
