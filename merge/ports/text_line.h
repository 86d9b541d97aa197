#pragma once
// A line of the merged text as the text hands it out: its number and its
// length without the line break. It also carries where the text keeps the
// line, which only the text reads back: reading a line found on a walk down
// the text then costs no second look into the line index, and a reader of
// lines never holds a byte offset it could mix up with a column.
#include "text_units.h"

namespace velmor {

class MergedTextSource;

class TextLine {
public:
    // The empty first line of the empty text.
    TextLine() = default;

    LineNumber number() const { return number_; }
    ByteCount length() const { return length_; }

private:
    friend class MergedTextSource;
    TextLine(LineNumber number, ByteCount length, ByteOffset place) : number_(number), length_(length), place_(place) {}

    LineNumber number_ = 0;
    ByteCount length_ = 0;
    ByteOffset place_ = 0;  // the text's own business
};

}  // namespace velmor
