#pragma once
// A stretch of one line decoded as the view shows it: chunk by chunk, each
// chunk as UTF-8 or else as Latin-1, with the map between the line's byte
// columns and the UTF-16 units of the decoded text. It covers the whole
// chunks that hold the columns asked for, so it costs what they hold and
// never more of a long line.
#include <QString>

#include <string>
#include <vector>

#include "line_chunks.h"

namespace velmor {

class DecodedStretch {
public:
    // Columns [from, to) of the line `chunks` cuts, widened to whole chunks.
    DecodedStretch(const LineChunks& chunks, ByteCount from, ByteCount to);

    const QString& text() const { return text_; }
    // The unit where the character that holds `column` begins; the
    // stretch's end for a column at or past it.
    int unitOf(ByteCount column) const;
    // The column where the character that holds `unit` begins.
    ByteCount columnOf(int unit) const;
    // Columns [from, to), each end moved back to the start of the character
    // it falls in, so that two stretches that meet share no character.
    QString between(ByteCount from, ByteCount to) const;

private:
    struct Chunk {
        ByteCount column;
        int unit;
        std::string bytes;
        bool utf8;
    };

    QString text_;
    std::vector<Chunk> chunks_;
    ByteCount end_ = 0;
};

}  // namespace velmor
