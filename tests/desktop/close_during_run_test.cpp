// The desktop closes the window while a run goes on (its close request ends
// in QWidget::close): the program ends at once with code 0, shows nothing
// and leaves nothing in the merged text's folder.
#include <cstdio>
#include <filesystem>

#include "desktop_fixture.h"

namespace velmor::testing {
namespace {

using CloseDuringRunTest = DesktopTest;

TEST_F(CloseDuringRunTest, ClosingDuringARunEndsTheProgramAndLeavesNothing)
{
    ChildProcess::Options options;
    options.environment = {{"QT_QPA_PLATFORM", "offscreen"}};
    startProbe({"--endless", "--close-after-ms=300", writeSource("endless.pgn", 0)}, options);

    std::vector<std::string> lines;
    std::optional<long long> closedAt;
    while (!closedAt) {
        auto line = probe->readLine(Clock::now() + 30s);
        ASSERT_TRUE(line) << "the probe never closed its window";
        lines.push_back(*line);
        if (line->rfind("closing ", 0) == 0)
            closedAt = std::stoll(line->substr(8));
    }
    const std::optional<int> code = probe->wait(Clock::now() + 30s);
    ASSERT_TRUE(code) << "the program did not end within 30 s of the close";
    EXPECT_EQ(*code, 0);
    const double closeToExit = std::chrono::duration<double, std::milli>(probe->endedAt().time_since_epoch() -
                                                                         std::chrono::nanoseconds(*closedAt))
                                   .count();
    std::printf("from the close to the end of the program: %.1f ms\n", closeToExit);

    EXPECT_EQ(lines.front().rfind("window ", 0), 0u);
    EXPECT_EQ(lines.at(1), "opening 1") << "the run went on when the window closed";
    while (auto line = probe->readLine(Clock::now() + 1s))
        EXPECT_EQ(line->rfind("done", 0), 0u) << "shown after the close: " << *line;
    for (const auto& left : std::filesystem::directory_iterator(textFolder))
        ADD_FAILURE() << "left behind: " << left.path();
}

}  // namespace
}  // namespace velmor::testing
