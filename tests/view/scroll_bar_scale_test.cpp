// The scroll bars' int steps over more lines than an int counts and over
// lines wider than an int counts pixels.
#include "scroll_bar_scale.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace velmor {
namespace {

TEST(ScrollBarScaleTest, TheVerticalBarReachesEveryLineWithinAnInt)
{
    const LineNumber cases[] = {
        0, 1, 1000, INT_MAX - 1ull, INT_MAX, INT_MAX + 1ull, 3'000'000'000ull, LineNumber{1} << 62};
    for (const LineNumber maxTop : cases) {
        SCOPED_TRACE(maxTop);
        const LineBarScale bar(maxTop);
        EXPECT_GE(bar.maximum(), 0);
        EXPECT_LE(bar.maximum(), INT_MAX);
        if (maxTop < INT_MAX) {
            EXPECT_EQ(bar.linesPerStep(), 1u);
        }
        // The bar's ends are the text's ends.
        EXPECT_EQ(bar.topLineAt(0), 0u);
        EXPECT_EQ(bar.topLineAt(bar.maximum()), maxTop);
        EXPECT_EQ(bar.valueOf(maxTop), bar.maximum());
        // A line shown by the view is shown again from its step, give or
        // take the lines of one step.
        for (const LineNumber top : {LineNumber{0}, maxTop / 3, maxTop / 2, maxTop}) {
            const LineNumber back = bar.topLineAt(bar.valueOf(top));
            EXPECT_GE(back, top);
            EXPECT_LT(back - top, bar.linesPerStep());
        }
        EXPECT_GE(bar.pageStep(40), 1);
    }
}

TEST(ScrollBarScaleTest, TheHorizontalBarReachesEveryPixelWithinAnInt)
{
    // Up to a line of 3 GB at 7 pixels a character, and far beyond.
    const double cases[] = {0, 500, INT_MAX - 1.0, INT_MAX, 21e9, 1e15};
    for (const double maxX : cases) {
        SCOPED_TRACE(maxX);
        const PixelBarScale bar(maxX);
        EXPECT_GE(bar.maximum(), 0);
        EXPECT_LE(bar.maximum(), INT_MAX);
        if (maxX < INT_MAX) {
            EXPECT_EQ(bar.pixelsPerStep(), 1);
        }
        EXPECT_EQ(bar.scrollXAt(0), 0);
        EXPECT_EQ(bar.scrollXAt(bar.maximum()), maxX);
        EXPECT_EQ(bar.valueOf(maxX), bar.maximum());
        for (const double x : {0.0, std::floor(maxX / 3), maxX}) {
            const double back = bar.scrollXAt(bar.valueOf(x));
            EXPECT_GE(back, x);
            EXPECT_LT(back - x, bar.pixelsPerStep());
        }
        EXPECT_EQ(bar.steps(0), 1) << "a step is never less than one";
        EXPECT_GE(bar.steps(1920), 1);
    }
}

}  // namespace
}  // namespace velmor
