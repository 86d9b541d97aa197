/*
 * Decodes the chunks that cover a column range one at a time, recording for each its first column,
 * its first UTF-16 unit, its bytes and whether it decoded as UTF-8. unitOf and columnOf
 * binary-search those records, then map within one chunk through that chunk's own decoding.
 */
#include "decoded_stretch.h"

#include <algorithm>

#include "line_text.h"

namespace velmor {

DecodedStretch::DecodedStretch(const LineChunks& chunks, ByteCount from, ByteCount to)
{
    // An empty range leaves no chunks and end_ at 0.
    if (to <= from)
        return;
    const ChunkNumber last = chunks.chunkOf(to - 1);
    for (ChunkNumber chunk = chunks.chunkOf(from); chunk <= last; ++chunk) {
        std::string bytes = chunks.bytes(chunk);
        LineText decoded = decodeLine(bytes);
        chunks_.push_back({chunks.begin(chunk), static_cast<int>(text_.size()), std::move(bytes), decoded.utf8});
        text_ += decoded.text;
    }
    // The column just past the last chunk, where the stretch ends.
    end_ = chunks.begin(last + 1);
}

int DecodedStretch::unitOf(ByteCount column) const
{
    // Columns before the first chunk map to unit 0.
    if (chunks_.empty() || column < chunks_.front().column)
        return 0;
    if (column >= end_)
        return static_cast<int>(text_.size());
    // The last chunk that starts at or before column.
    const auto after = std::upper_bound(chunks_.begin(), chunks_.end(), column,
                                        [](ByteCount value, const Chunk& chunk) { return value < chunk.column; });
    const Chunk& chunk = *std::prev(after);
    return chunk.unit + displayColumn(chunk.bytes, chunk.utf8, column - chunk.column);
}

ByteCount DecodedStretch::columnOf(int unit) const
{
    // Units at or past the text's end map to the stretch's end column.
    if (chunks_.empty() || unit >= text_.size())
        return end_;
    if (unit <= 0)
        return chunks_.front().column;
    const auto after = std::upper_bound(chunks_.begin(), chunks_.end(), unit,
                                        [](int value, const Chunk& chunk) { return value < chunk.unit; });
    const Chunk& chunk = *std::prev(after);
    return chunk.column + byteColumn(chunk.bytes, chunk.utf8, unit - chunk.unit);
}

QString DecodedStretch::between(ByteCount from, ByteCount to) const
{
    const int begin = unitOf(from);
    // max keeps the length at zero when to maps to an earlier unit than from.
    return text_.mid(begin, std::max(0, unitOf(to) - begin));
}

}  // namespace velmor
