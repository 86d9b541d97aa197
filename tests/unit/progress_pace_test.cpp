// How often a run's share of bytes is let through to the window.
#include <gtest/gtest.h>

#include "progress_pace.h"

namespace velmor {
namespace {

TEST(ProgressPaceTest, LetsTheFirstReportThroughAndThenOneATenthOfASecond)
{
    using namespace std::chrono_literals;
    ProgressPace pace;
    const ProgressPace::Clock::time_point start{};
    EXPECT_TRUE(pace.due(start));
    EXPECT_FALSE(pace.due(start + 1ms));
    EXPECT_FALSE(pace.due(start + 99ms));
    EXPECT_TRUE(pace.due(start + 100ms));
    EXPECT_FALSE(pace.due(start + 150ms));
    EXPECT_TRUE(pace.due(start + 1s));
}

}  // namespace
}  // namespace velmor
