#pragma once
// What moving the cursor needs to know of the shown lines: how many there
// are, and of each its length, its character boundaries and where its
// columns lie across the screen. The view answers from its laid-out lines;
// tests answer from a table.
#include "text_units.h"

namespace velmor {

class LineGeometry {
public:
    virtual ~LineGeometry() = default;

    // The number of shown lines; at least one.
    virtual LineCount lineCount() const = 0;
    // The length of line `line` in bytes, without its line break.
    virtual ByteCount length(LineNumber line) const = 0;
    // The column of the next and of the previous character boundary on the
    // line; a line's ends stay where they are.
    virtual ByteCount nextColumn(LineNumber line, ByteCount column) const = 0;
    virtual ByteCount previousColumn(LineNumber line, ByteCount column) const = 0;
    // Where `column` lies across the line, in pixels, and the character
    // boundary nearest to `x`.
    virtual double xOf(LineNumber line, ByteCount column) const = 0;
    virtual ByteCount columnAt(LineNumber line, double x) const = 0;
};

}  // namespace velmor
