#pragma once
// A scroll bar counts its steps in an int, while the view scrolls over more
// lines than an int counts and along lines wider than an int counts pixels.
// These map where the view stands to the bar's steps and back, with as many
// lines or pixels to a step as it takes to fit.
#include "text_units.h"

namespace velmor {

// The vertical bar: the first shown line, from 0 to `maxTopLine`.
class LineBarScale {
public:
    explicit LineBarScale(LineNumber maxTopLine = 0);

    LineCount linesPerStep() const { return perStep_; }
    int maximum() const;
    // A page of `rows` lines in steps; at least one.
    int pageStep(LineCount rows) const;
    // The step that shows `topLine`: rounded up, so the last line's step is
    // the maximum.
    int valueOf(LineNumber topLine) const;
    LineNumber topLineAt(int value) const;

private:
    LineNumber maxTopLine_;
    LineCount perStep_;
};

// The horizontal bar: the text's x at the viewport's left edge, from 0 to
// `maxScrollX` pixels.
class PixelBarScale {
public:
    explicit PixelBarScale(double maxScrollX = 0);

    double pixelsPerStep() const { return perStep_; }
    int maximum() const;
    // `pixels` in steps; at least one.
    int steps(double pixels) const;
    int valueOf(double scrollX) const;
    double scrollXAt(int value) const;

private:
    double maxScrollX_;
    double perStep_;
};

}  // namespace velmor
