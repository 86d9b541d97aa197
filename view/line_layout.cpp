/*
 * Lays out the decoded bytes of one chunk as a single unwrapped QTextLayout line, and converts
 * between the chunk's byte columns and the layout's UTF-16 cursor positions using the decoding's
 * utf8 flag.
 */
#include "line_layout.h"

#include <QGlyphRun>
#include <QPainter>
#include <QTextOption>

namespace velmor {

LineLayout::LineLayout(std::string_view bytes, const QFont& font, const QPaintDevice* device)
    : bytes_(bytes), text_(decodeLine(bytes)), layout_(text_.text, font, device)
{
    QTextOption option;
    // Without wrapping the whole chunk is one line, which every method reads as lineAt(0).
    option.setWrapMode(QTextOption::NoWrap);
    layout_.setTextOption(option);
    layout_.setCacheEnabled(true);
    layout_.beginLayout();
    QTextLine line = layout_.createLine();
    // The line's height then includes the font's leading.
    line.setLeadingIncluded(true);
    line.setPosition(QPointF(0, 0));
    layout_.endLayout();
}

qreal LineLayout::width() const
{
    return layout_.lineAt(0).naturalTextWidth();
}

qreal LineLayout::height() const
{
    return layout_.lineAt(0).height();
}

qreal LineLayout::xOf(ByteCount column) const
{
    return layout_.lineAt(0).cursorToX(displayColumn(column));
}

ByteCount LineLayout::columnAt(qreal x) const
{
    return toByteColumn(layout_.lineAt(0).xToCursor(x));
}

ByteCount LineLayout::nextColumn(ByteCount column) const
{
    // Qt's cursor positions move by grapheme cluster, so one step can pass several code points.
    return toByteColumn(layout_.nextCursorPosition(displayColumn(column)));
}

ByteCount LineLayout::previousColumn(ByteCount column) const
{
    return toByteColumn(layout_.previousCursorPosition(displayColumn(column)));
}

void LineLayout::draw(QPainter& painter, QPointF origin, qreal spread) const
{
    for (QGlyphRun run : layout_.glyphRuns()) {
        // A spread of 1 draws the run as laid out; any other value scales each glyph's x,
        // stretching the chunk horizontally.
        if (spread != 1) {
            QList<QPointF> positions = run.positions();
            for (QPointF& position : positions)
                position.rx() *= spread;
            run.setPositions(positions);
        }
        painter.drawGlyphRun(origin, run);
    }
}

// The members share the free functions' names, hence the velmor:: qualification.
int LineLayout::displayColumn(ByteCount column) const
{
    return velmor::displayColumn(bytes_, text_.utf8, column);
}

ByteCount LineLayout::toByteColumn(int displayColumn) const
{
    return velmor::byteColumn(bytes_, text_.utf8, displayColumn);
}

}  // namespace velmor
