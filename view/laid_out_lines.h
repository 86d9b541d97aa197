#pragma once
// The shown lines as the cursor model sees them: each laid out in the view's
// font when first asked about, and kept for as long as this lives, which is
// one step of the cursor.
#include <QFont>

#include <map>

#include "line_geometry.h"
#include "line_window.h"
#include "ports/merged_text_source.h"

class QPaintDevice;

namespace velmor {

class LaidOutLines final : public LineGeometry {
public:
    // No source stands for the empty text.
    LaidOutLines(const MergedTextSource* source, const QFont& font, const QPaintDevice* device);

    LineCount lineCount() const override;
    ByteCount length(LineNumber line) const override;
    ByteCount nextColumn(LineNumber line, ByteCount column) const override;
    ByteCount previousColumn(LineNumber line, ByteCount column) const override;
    double xOf(LineNumber line, ByteCount column) const override;
    ByteCount columnAt(LineNumber line, double x) const override;

private:
    const LineWindow& window(LineNumber line) const;

    const MergedTextSource* source_;
    QFont font_;
    const QPaintDevice* device_;
    mutable std::map<LineNumber, LineWindow> windows_;
};

}  // namespace velmor
