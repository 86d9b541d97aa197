// The window under a real Wayland compositor: it starts, merges, and every
// progress value of a four-source run reaches the screen. The run waits
// before each next source (and after the last) until the screen, taken by
// weston-screenshooter, shows panel 1 exactly as the window paints it for
// that value.
#include <QImage>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "desktop_fixture.h"
#include "weston_display.h"

namespace velmor::testing {
namespace {

// Whether `part` lies somewhere in `screen`, pixel for pixel.
bool shows(const QImage& screen, const QImage& part)
{
    const qsizetype rowBytes = part.width() * 4;
    for (int y = 0; y + part.height() <= screen.height(); ++y)
        for (int x = 0; x + part.width() <= screen.width(); ++x) {
            int row = 0;
            while (row < part.height() &&
                   std::memcmp(screen.constScanLine(y + row) + x * 4, part.constScanLine(row), rowBytes) == 0)
                ++row;
            if (row == part.height())
                return true;
        }
    return false;
}

QImage opaque(const QImage& image)
{
    return image.convertToFormat(QImage::Format_RGB32);
}

std::string asanOptionsWithoutLeakCheck()
{
    const char* options = std::getenv("ASAN_OPTIONS");
    return std::string(options ? options : "") + ":detect_leaks=0";
}

using WaylandDesktopTest = DesktopTest;

TEST_F(WaylandDesktopTest, EveryProgressValueOfAFourSourceRunReachesTheScreen)
{
    if (!WestonDisplay::available())
        GTEST_SKIP() << "weston is not installed (tools/setup.sh installs it)";
    WestonDisplay weston(folder("runtime"));
    ASSERT_FALSE(weston.name().empty()) << weston.failure();
    std::vector<std::string> args = {"--hold=2,3,4,end", "--grab-dir=" + folder("grabs")};
    for (const char* name : {"a.pgn", "b.pgn", "c.pgn", "d.pgn"})
        args.push_back(writeSource(name, 4u << 20));
    ChildProcess::Options options;
    options.environment = {{"WAYLAND_DISPLAY", weston.name()},
                           {"XDG_RUNTIME_DIR", scratch + "/runtime"},
                           {"QT_QPA_PLATFORM", "wayland"},
                           // In the sanitizer build: Qt's Wayland plugins leave a few hundred
                           // bytes at exit, some from a plugin already unloaded, which no
                           // suppression can name. The window's own leaks are looked for in
                           // the X and offscreen probes.
                           {"ASAN_OPTIONS", asanOptionsWithoutLeakCheck()}};
    options.unset = {"DISPLAY"};
    startProbe(args, options);

    const std::vector<std::pair<std::string, std::string>> values = {
        {"2", "25 % complete"}, {"3", "50 % complete"}, {"4", "75 % complete"}, {"end", "100 % complete"}};
    std::vector<std::string> told;
    QImage previous;
    int shot = 0;
    for (const auto& [at, text] : values) {
        std::optional<std::string> line;
        while ((line = probe->readLine(Clock::now() + 60s)) && line->rfind("held " + at + " ", 0) != 0) {
            ASSERT_EQ(line->rfind("error ", 0), std::string::npos) << *line;
            told.push_back(*line);
        }
        ASSERT_TRUE(line) << "the window did not handle the run's progress while the run waited before " << at;
        const std::string rest = line->substr(6 + at.size());
        const std::size_t space = rest.find(' ');
        EXPECT_EQ(rest.substr(space + 1), text);
        const QImage panel = opaque(QImage(QString::fromStdString(rest.substr(0, space))));
        ASSERT_FALSE(panel.isNull());
        EXPECT_NE(panel, previous) << "panel 1 looks the same for " << text << " as for the value before";
        previous = panel;

        bool seen = false;
        for (const auto deadline = Clock::now() + 20s; !seen && Clock::now() < deadline;) {
            const std::string file = weston.screenshot(scratch + "/shots/" + std::to_string(++shot));
            seen = !file.empty() && shows(opaque(QImage(QString::fromStdString(file))), panel);
        }
        EXPECT_TRUE(seen) << text << " never reached the screen";
        std::printf("%s on the screen after %d screenshot(s) in all\n", text.c_str(), shot);
        ASSERT_TRUE(probe->sendLine("go"));
    }
    EXPECT_EQ(probe->wait(Clock::now() + 30s), 0);
    while (std::optional<std::string> line = probe->readLine(Clock::now() + 1s))
        told.push_back(*line);
    EXPECT_NE(std::find(told.begin(), told.end(), "box Import successful"), told.end());
}

}  // namespace
}  // namespace velmor::testing
