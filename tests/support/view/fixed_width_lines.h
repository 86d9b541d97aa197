/*
 * Answers the line geometry queries from a table of UTF-8 strings. Columns are byte offsets, and
 * moving or measuring steps over whole characters by skipping continuation bytes, each character
 * counting kCharWidth pixels.
 */
#pragma once
// The geometry of shown lines in a fixed-width font, held as a table of
// lines: every character, whatever its bytes (UTF-8), is 10 pixels wide.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "line_geometry.h"

namespace velmor::testing {

class FixedWidthLines final : public LineGeometry {
public:
    // Every character is this many pixels wide.
    static constexpr double kCharWidth = 10;

    explicit FixedWidthLines(std::vector<std::string> lines) : lines_(std::move(lines)) {}

    LineCount lineCount() const override { return lines_.size(); }
    ByteCount length(LineNumber line) const override { return lines_.at(line).size(); }
    ByteCount nextColumn(LineNumber line, ByteCount column) const override
    {
        const std::string& text = lines_.at(line);
        if (column >= text.size())
            return text.size();
        // Steps at least one byte, then over continuation bytes; an offset at the end counts as a
        // start, so the loop stops at size().
        do
            ++column;
        while (!startsCharacter(text, column));
        return column;
    }
    ByteCount previousColumn(LineNumber line, ByteCount column) const override
    {
        const std::string& text = lines_.at(line);
        if (column == 0)
            return 0;
        do
            --column;
        while (!startsCharacter(text, column));
        return column;
    }
    double xOf(LineNumber line, ByteCount column) const override
    {
        const std::string& text = lines_.at(line);
        double x = 0;
        // x is kCharWidth times the character starts before `column`: on a line of one ASCII byte
        // followed by a two-byte character, column 3 gives 20.
        for (ByteCount at = 0; at < column && at < text.size(); ++at)
            if (startsCharacter(text, at))
                x += kCharWidth;
        return x;
    }
    ByteCount columnAt(LineNumber line, double x) const override
    {
        ByteCount column = 0;
        // x / kCharWidth is rounded to the nearest boundary, so x = 14 moves one character and x =
        // 15 moves two; stepping stops at the line's length.
        for (double left = std::round(x / kCharWidth); left > 0 && column < length(line); --left)
            column = nextColumn(line, column);
        return column;
    }

private:
    static bool startsCharacter(const std::string& line, ByteCount column)
    {
        // A byte of the form 10xxxxxx continues a UTF-8 character.
        return column >= line.size() || (static_cast<unsigned char>(line[column]) & 0xC0) != 0x80;
    }

    std::vector<std::string> lines_;
};

}  // namespace velmor::testing
