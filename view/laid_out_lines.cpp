/*
 * Answers LineGeometry from LineWindow layouts built lazily per line and kept in a map, so
 * repeated questions about one line lay it out once.
 */
#include "laid_out_lines.h"

#include "text_lines.h"

namespace velmor {

LaidOutLines::LaidOutLines(const MergedTextSource* source, const QFont& font, const QPaintDevice* device)
    : source_(source), font_(font), device_(device)
{}

LineCount LaidOutLines::lineCount() const
{
    // Even the empty text has one line.
    return source_ ? shownLines(*source_) : 1;
}

// Asked of the text, not laid out: clamping asks this while a merge runs.
ByteCount LaidOutLines::length(LineNumber line) const
{
    return source_ ? source_->line(line).length() : 0;
}

ByteCount LaidOutLines::nextColumn(LineNumber line, ByteCount column) const
{
    return window(line).nextColumn(column);
}

ByteCount LaidOutLines::previousColumn(LineNumber line, ByteCount column) const
{
    return window(line).previousColumn(column);
}

double LaidOutLines::xOf(LineNumber line, ByteCount column) const
{
    return window(line).xOf(column);
}

ByteCount LaidOutLines::columnAt(LineNumber line, double x) const
{
    return window(line).columnAt(x);
}

const LineWindow& LaidOutLines::window(LineNumber line) const
{
    // window is const yet fills the mutable map; the references it hands out stay valid because
    // inserting into a std::map never moves existing elements.
    auto found = windows_.find(line);
    if (found == windows_.end())
        found = windows_.emplace(line, LineWindow::ofLine(source_, line, font_, device_)).first;
    return found->second;
}

}  // namespace velmor
