/*
 * Computes chunk starts on demand by reading at most three bytes at a multiple of kChunkBytes, so
 * finding a chunk never reads the line before it.
 */
#include "line_chunks.h"

#include <algorithm>

namespace velmor {
namespace {

constexpr ByteCount kLongestTail = 3;  // continuation bytes after a lead byte

bool isContinuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

}  // namespace

// The count rounds up with a minimum of one: a 129-byte line has two chunks, an empty line one.
LineChunks::LineChunks(const MergedTextSource* source, TextLine line)
    : source_(source), line_(line), length_(source ? line.length() : 0),
      count_(std::max<ChunkNumber>(1, (length_ + kChunkBytes - 1) / kChunkBytes))
{}

ByteCount LineChunks::begin(ChunkNumber chunk) const
{
    if (chunk == 0)
        return 0;
    if (chunk >= count_)
        return length_;
    const ByteCount at = chunk * kChunkBytes;
    // Reads at most three bytes, fewer near the line's end.
    const std::string_view next = source_->lineBytes(line_, at, std::min(kLongestTail, length_ - at));
    ByteCount skipped = 0;
    // Skips continuation bytes so the chunk starts on a lead byte: if columns 128 and 129 are
    // continuations, chunk 1 starts at 130.
    while (skipped < next.size() && isContinuation(next[skipped]))
        ++skipped;
    return at + skipped;
}

ChunkNumber LineChunks::chunkOf(ByteCount column) const
{
    if (column >= length_)
        return count_ - 1;
    const ChunkNumber chunk = column / kChunkBytes;
    // A column among the bytes skipped at chunk n's start belongs to chunk n - 1.
    return column < begin(chunk) ? chunk - 1 : chunk;
}

std::string LineChunks::bytes(ChunkNumber chunk) const
{
    const ByteCount from = begin(chunk);
    const ByteCount to = begin(chunk + 1);
    // No source, or a chunk with no bytes, gives an empty string.
    if (!source_ || to <= from)
        return {};
    return std::string(source_->lineBytes(line_, from, to - from));
}

}  // namespace velmor
