/*
 * Answers a screen reader's questions about the merged text by turning offsets into line and
 * column through TextOffsets, then decoding only the columns needed with DecodedStretch. text
 * walks the lines from the first position to the last and joins them with breaks. at finds the
 * character, word or line piece around one offset; before and after call at again from that
 * segment's ends. A long line is read in pieces of kChunksPerPiece chunks, so a line segment never
 * spans more than one piece.
 */
#include "accessible_text.h"

#include <QTextBoundaryFinder>

#include <algorithm>

#include "decoded_stretch.h"
#include "line_chunks.h"

namespace velmor {
namespace {

// With 64 KiB pieces and 128-byte chunks, a piece is 512 chunks.
constexpr ChunkNumber kChunksPerPiece = AccessibleText::kPieceBytes / LineChunks::kChunkBytes;
const QChar kLineBreak = QLatin1Char('\n');

// Columns [begin, end) of a line: the piece of it that holds a column.
struct Piece {
    ByteCount begin;
    ByteCount end;
};

Piece pieceOf(const LineChunks& chunks, ByteCount column)
{
    // Rounds the chunk down to a multiple of kChunksPerPiece: column 70000 lies in chunk 546,
    // which rounds down to 512. Past the line's last chunk, begin gives the line's length.
    const ChunkNumber first = chunks.chunkOf(column) / kChunksPerPiece * kChunksPerPiece;
    return {chunks.begin(first), chunks.begin(first + kChunksPerPiece)};
}

// The character that begins at or holds unit `unit` of `text`, as units.
std::pair<int, int> characterAt(const QString& text, int unit)
{
    // A unit on the low half of a pair steps back to the high half, so the pair is reported from
    // its start.
    if (unit > 0 && unit < text.size() && text[unit].isLowSurrogate() && text[unit - 1].isHighSurrogate())
        --unit;
    // A high surrogate followed by another unit spans two units; anything else, including a lone
    // surrogate at the end, spans one.
    const int length = unit + 1 < text.size() && text[unit].isHighSurrogate() ? 2 : 1;
    return {unit, unit + length};
}

// The word or the run of other characters that holds unit `unit`, as units.
std::pair<int, int> wordAt(const QString& text, int unit)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    finder.setPosition(unit);
    // A unit on a boundary starts its own segment; otherwise the previous boundary does.
    // toPreviousBoundary and toNextBoundary return -1 when there is none, hence the max with 0 and
    // the fallback to the text's size below.
    const qsizetype begin = finder.isAtBoundary() ? unit : finder.toPreviousBoundary();
    // Set again because toPreviousBoundary moved the finder.
    finder.setPosition(unit);
    const qsizetype end = finder.toNextBoundary();
    return {static_cast<int>(std::max<qsizetype>(begin, 0)), static_cast<int>(end < 0 ? text.size() : end)};
}

}  // namespace

QString AccessibleText::text(TextOffset from, TextOffset to) const
{
    // Caps the range at the text's end and at kMostAtOnce offsets past from.
    to = std::min({to, end(), from + kMostAtOnce});
    if (from >= to)
        return {};
    const TextPosition first = offsets_.positionOf(from);
    const TextPosition last = offsets_.positionOf(to);
    QString out;
    // The loop has no condition of its own: it ends only by returning at the line at or past
    // last.line.
    for (TextLine line = source_.line(first.line);; line = source_.lineAfter(line)) {
        const bool final = line.number() >= last.line;
        const ByteCount begin = line.number() == first.line ? first.column : 0;
        const ByteCount stop = final ? last.column : line.length();
        // An empty line or empty tail decodes nothing, so it is skipped.
        if (begin < stop)
            out += DecodedStretch(LineChunks(&source_, line), begin, stop).between(begin, stop);
        if (final)
            return out;
        // Every line except the final one is followed by its break, which at treats as one offset.
        out += kLineBreak;
    }
}

AccessibleText::Segment AccessibleText::at(TextOffset offset, Unit unit) const
{
    const TextOffset textEnd = end();
    if (offset >= textEnd)
        return {textEnd, textEnd, {}};
    const TextPosition position = offsets_.positionOf(offset);
    // The line's column 0, since a column counts offsets along its line.
    const TextOffset lineStart = offset - position.column;
    const TextLine line = source_.line(position.line);
    const bool onBreak = position.column >= line.length();
    // For Unit::Line an offset on the break falls through: chunkOf puts the line's end in the last
    // chunk, so the break reads with the line's last piece.
    if (onBreak && unit != Unit::Line)
        return {offset, offset + 1, QString(kLineBreak)};

    const LineChunks chunks(&source_, line);
    const Piece piece = pieceOf(chunks, position.column);
    if (unit == Unit::Line) {
        QString text = DecodedStretch(chunks, piece.begin, piece.end).text();
        const bool endsLine = piece.end >= line.length();
        // Only the piece that reaches the line's end carries the break, one offset longer.
        if (endsLine)
            text += kLineBreak;
        return {lineStart + piece.begin, lineStart + piece.end + (endsLine ? 1 : 0), text};
    }
    // A character never reaches past its chunk; a word stops at its piece.
    const DecodedStretch stretch = unit == Unit::Character
                                       ? DecodedStretch(chunks, position.column, position.column + 1)
                                       : DecodedStretch(chunks, piece.begin, piece.end);
    // unitOf gives the start of the character holding the column; columnOf then turns the
    // segment's unit ends back into columns.
    const int where = stretch.unitOf(position.column);
    const auto [begin, stop] =
        unit == Unit::Character ? characterAt(stretch.text(), where) : wordAt(stretch.text(), where);
    return {lineStart + stretch.columnOf(begin), lineStart + stretch.columnOf(stop),
            stretch.text().mid(begin, stop - begin)};
}

AccessibleText::Segment AccessibleText::before(TextOffset offset, Unit unit) const
{
    const Segment here = at(offset, unit);
    // Nothing precedes a unit that starts at offset 0; otherwise this is the unit that holds the
    // offset just before this one's start.
    if (here.begin == 0)
        return {};
    return at(here.begin - 1, unit);
}

AccessibleText::Segment AccessibleText::after(TextOffset offset, Unit unit) const
{
    const Segment here = at(offset, unit);
    const TextOffset textEnd = end();
    if (here.end >= textEnd)
        return {textEnd, textEnd, {}};
    return at(here.end, unit);
}

}  // namespace velmor
