#pragma once
// Where a screen reader's character offsets lie in the merged text. An
// offset counts the stored bytes of the lines, with each line break (CR LF)
// counted as one character, "\n". ASCII and Latin-1 text, and so all of
// PGN's own notation, thus has exactly one offset per character; a UTF-8
// character of several bytes spans as many offsets, and an offset inside it
// stands for the whole character. Counting bytes rather than characters
// lets the line index turn an offset into a line and back without reading
// the text before it, whatever its size.
#include <cstdint>

#include "ports/merged_text_source.h"
#include "text_position.h"

namespace velmor {

using TextOffset = std::uint64_t;

class TextOffsets {
public:
    explicit TextOffsets(const MergedTextSource& source) : source_(source) {}

    // The offset of the text's end: past the last line break.
    TextOffset end() const;
    // The offset of `position`; its column must lie within its line.
    TextOffset offsetOf(TextPosition position) const;
    // The line that holds `offset` and the column in it; the line break of
    // a line is its column length(). An offset past the end gives the end.
    TextPosition positionOf(TextOffset offset) const;

private:
    TextOffset lineStart(LineNumber line) const;

    const MergedTextSource& source_;
};

}  // namespace velmor
