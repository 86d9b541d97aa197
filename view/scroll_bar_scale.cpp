/*
 * Each scale fixes its step size once, from the maximum, so that the maximum divided by the step
 * fits an int. Positions map to steps by rounding up and back by multiplying, clamped to the
 * maximum.
 */
#include "scroll_bar_scale.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace velmor {
namespace {

// value / step rounded up, without the overflow of value + step - 1.
std::uint64_t divideRoundingUp(std::uint64_t value, std::uint64_t step)
{
    return value / step + (value % step != 0);
}

}  // namespace

// For example, maxTopLine 5,000,000,000 gives 5e9 / INT_MAX = 2, so 3 lines per step and a maximum
// of 1,666,666,667 steps.
LineBarScale::LineBarScale(LineNumber maxTopLine) : maxTopLine_(maxTopLine), perStep_(maxTopLine / INT_MAX + 1) {}

int LineBarScale::maximum() const
{
    return valueOf(maxTopLine_);
}

int LineBarScale::pageStep(LineCount rows) const
{
    return int(std::max<LineCount>(1, rows / perStep_));
}

int LineBarScale::valueOf(LineNumber topLine) const
{
    return int(divideRoundingUp(std::min(topLine, maxTopLine_), perStep_));
}

LineNumber LineBarScale::topLineAt(int value) const
{
    return std::min(LineNumber(std::max(0, value)) * perStep_, maxTopLine_);
}

PixelBarScale::PixelBarScale(double maxScrollX)
    : maxScrollX_(maxScrollX), perStep_(std::floor(maxScrollX / INT_MAX) + 1)
{}

int PixelBarScale::maximum() const
{
    return valueOf(maxScrollX_);
}

int PixelBarScale::steps(double pixels) const
{
    return std::max(1, int(pixels / perStep_));
}

int PixelBarScale::valueOf(double scrollX) const
{
    // Rounding up makes maxScrollX land on maximum() rather than the step below it.
    return int(std::ceil(std::clamp(scrollX, 0.0, maxScrollX_) / perStep_));
}

double PixelBarScale::scrollXAt(int value) const
{
    return std::min(double(value) * perStep_, maxScrollX_);
}

}  // namespace velmor
