#pragma once
// The merged text as a screen reader reads it: the text between two offsets
// (text_offsets.h) and the character, word or line at, before and after an
// offset, decoded as the view shows them. Every answer reads only the lines
// it names and, of a long line, only a bounded piece, so reading the last
// line of a text of gigabytes costs what reading its first does.
#include <QString>

#include "ports/merged_text_source.h"
#include "text_offsets.h"

namespace velmor {

class AccessibleText {
public:
    // More text asked for at once gets only its start: a reader that asks
    // for "everything" of a text of gigabytes must not get gigabytes.
    static constexpr ByteCount kMostAtOnce = ByteCount{1} << 20;
    // A line longer than this reads as pieces of about this size, as if
    // wrapped there: each piece is a "line" of its own to the reader.
    static constexpr ByteCount kPieceBytes = ByteCount{1} << 16;

    enum class Unit { Character, Word, Line };

    struct Segment {
        TextOffset begin = 0;
        TextOffset end = 0;
        QString text;
    };

    explicit AccessibleText(const MergedTextSource& source) : source_(source), offsets_(source) {}

    const TextOffsets& offsets() const { return offsets_; }
    TextOffset end() const { return offsets_.end(); }

    // The characters that begin in [from, to), at most kMostAtOnce offsets
    // of them; an offset inside a character counts as its start.
    QString text(TextOffset from, TextOffset to) const;
    // The unit that holds `offset`. A line's break is a character and a
    // word of its own and ends its line; at the text's end all are empty.
    Segment at(TextOffset offset, Unit unit) const;
    // The unit that ends where the one at `offset` begins; empty at 0.
    Segment before(TextOffset offset, Unit unit) const;
    // The unit that begins where the one at `offset` ends; empty at the end.
    Segment after(TextOffset offset, Unit unit) const;

private:
    const MergedTextSource& source_;
    TextOffsets offsets_;
};

}  // namespace velmor
