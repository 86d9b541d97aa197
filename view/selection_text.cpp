#include "selection_text.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

#include "line_chunks.h"
#include "line_text.h"

namespace velmor {
namespace {

// What the copy puts between the lines of a selection, as a Windows program
// expects it on the clipboard; the merged text keeps the same line break.
constexpr std::string_view kLineBreak = "\r\n";

// `part` of a chunk, decoded as the whole chunk is shown.
QString decodeAsChunk(std::string_view part, std::string_view wholeChunk)
{
    if (part.size() == wholeChunk.size())
        return decodeLine(part).text;
    // A slice of a UTF-8 chunk taken at character boundaries is UTF-8 too.
    if (decodeLine(wholeChunk).utf8)
        return decodeLine(part).text;
    return QString::fromLatin1(part.data(), static_cast<qsizetype>(part.size()));
}

// Columns [from, to) of a line, which `part` holds, decoded chunk by chunk.
QString decodeLinePart(const LineChunks& chunks, std::string_view part, ByteCount from, ByteCount to)
{
    QString text;
    for (ChunkNumber chunk = chunks.chunkOf(from); chunk < chunks.count(); ++chunk) {
        const ByteCount begin = chunks.begin(chunk);
        const ByteCount end = chunks.begin(chunk + 1);
        if (begin >= to && begin > from)
            break;
        const ByteCount first = std::max(begin, from);
        const ByteCount last = std::min(end, to);
        const std::string_view slice = part.substr(first - from, last - first);
        // Only a chunk cut by the selection's ends needs reading again.
        text += first == begin && last == end ? decodeLine(slice).text : decodeAsChunk(slice, chunks.bytes(chunk));
    }
    return text;
}

// Calls `visit(line, begin, end)` with the selected columns [begin, end)
// of each line of [from, to), walking down from the first.
template <class Visit>
void forEachSelectedLine(const MergedTextSource& source, TextPosition from, TextPosition to, Visit visit)
{
    for (TextLine line = source.line(from.line);; line = source.lineAfter(line)) {
        const bool last = line.number() >= to.line || line.number() >= source.lineCount();
        const ByteCount end = last ? std::min(to.column, line.length()) : line.length();
        const ByteCount begin = line.number() == from.line ? std::min(from.column, end) : 0;
        visit(line, begin, end);
        if (last)
            return;
    }
}

// Columns [begin, end) of `line`, read on piece by piece: a text that
// cannot be mapped whole hands out as much as one window holds.
void appendColumns(const MergedTextSource& source, const TextLine& line, ByteCount begin, ByteCount end,
                   std::string& bytes)
{
    for (ByteCount at = begin; at < end;) {
        const std::string_view piece = source.lineBytes(line, at, end - at);
        if (piece.empty())
            throw std::runtime_error("the merged text could not be read");
        bytes += piece;
        at += piece.size();
    }
}

}  // namespace

ByteCount selectionSize(const MergedTextSource& source, TextPosition from, TextPosition to)
{
    return source.bytesBetween(from.line, to.line) - from.column + to.column;
}

std::string selectedBytes(const MergedTextSource& source, TextPosition from, TextPosition to)
{
    std::string bytes;
    forEachSelectedLine(source, from, to, [&](const TextLine& line, ByteCount begin, ByteCount end) {
        if (line.number() != from.line)
            bytes += kLineBreak;
        appendColumns(source, line, begin, end, bytes);
    });
    return bytes;
}

QString selectedText(const MergedTextSource& source, TextPosition from, TextPosition to)
{
    QString text;
    text.reserve(static_cast<qsizetype>(selectionSize(source, from, to)));
    std::string part;
    forEachSelectedLine(source, from, to, [&](const TextLine& line, ByteCount begin, ByteCount end) {
        if (line.number() != from.line)
            text += QLatin1String(kLineBreak.data(), kLineBreak.size());
        part.clear();
        appendColumns(source, line, begin, end, part);
        text += decodeLinePart(LineChunks(&source, line), part, begin, end);
    });
    return text;
}

}  // namespace velmor
