// The window under an X server while a merge of a few hundred MB runs: it
// answers every _NET_WM_PING, also while the run's thread waits at a
// source, and a window moved over it and away again leaves none of its
// pixels behind.
#include <cstdio>

#include "desktop_fixture.h"
#include "ping_session.h"
#include "x11_desktop_client.h"
#include "xvfb_display.h"

namespace velmor::testing {
namespace {

constexpr std::uint32_t magenta = 0xff00ff;

class X11DesktopTest : public DesktopTest {
protected:
    // The window's pixels once two looks 200 ms apart agree.
    std::vector<std::uint32_t> settledPixels(PingSession& session, X11DesktopClient& desktop, const ScreenRect& rect)
    {
        std::vector<std::uint32_t> before = desktop.pixels(rect);
        for (int look = 0; look < 50; ++look) {
            session.runUntil([] { return false; }, 200ms);
            std::vector<std::uint32_t> now = desktop.pixels(rect);
            if (now == before)
                break;
            before = std::move(now);
        }
        return before;
    }
};

TEST_F(X11DesktopTest, PingsAreAnsweredAndAnUncoveredWindowIsRepaintedDuringARun)
{
    if (!XvfbDisplay::available())
        GTEST_SKIP() << "Xvfb is not installed (tools/setup.sh installs it)";
    XvfbDisplay display;
    ASSERT_FALSE(display.name().empty()) << display.failure();
    std::vector<std::string> args = {"--hold=2,end"};
    for (const char* name : {"a.pgn", "b.pgn", "c.pgn", "d.pgn"})
        args.push_back(writeSource(name, 75u << 20));
    ChildProcess::Options options;
    options.environment = {{"DISPLAY", display.name()}, {"QT_QPA_PLATFORM", "xcb"}};
    options.unset = {"WAYLAND_DISPLAY"};
    startProbe(args, options);
    X11DesktopClient desktop(display.name());
    ASSERT_TRUE(desktop.connected());
    PingSession session(desktop, *probe);

    ASSERT_TRUE(session.runUntil([&] { return session.line("window ").has_value(); }, 30s));
    const auto window = static_cast<std::uint32_t>(std::stoul(*session.line("window ")));
    ASSERT_TRUE(session.runUntil([&] { return session.line("opening 1").has_value(); }, 30s));
    session.startPinging(window);
    ASSERT_TRUE(session.runUntil([&] { return session.line("held 2").has_value(); }, 120s))
        << "the window did not handle the run's progress while the run waited";

    // The run's thread waits before the second source: the run goes on,
    // and the window still answers.
    const std::size_t sentBefore = session.pings().size();
    EXPECT_TRUE(session.runUntil(
        [&] { return session.pings().size() > sentBefore && session.pings()[sentBefore].answered; }, 30s))
        << "no ping answered while the run went on";

    // Another window moved over it and away again.
    const ScreenRect rect = desktop.whereIs(window);
    ASSERT_GT(rect.width, 0);
    const std::vector<std::uint32_t> own = settledPixels(session, desktop, rect);
    const auto cover = desktop.makePlainWindow({XvfbDisplay::width, 0, rect.width, rect.height}, magenta);
    desktop.show(cover);
    desktop.moveTo(cover, rect.x, rect.y);
    const std::vector<std::uint32_t> covered(own.size(), magenta);
    ASSERT_TRUE(session.runUntil([&] { return desktop.pixels(rect) == covered; }, 10s)) << "the cover never showed";
    desktop.moveTo(cover, XvfbDisplay::width, 0);
    EXPECT_TRUE(session.runUntil([&] { return desktop.pixels(rect) == own; }, 10s))
        << "the window was not repainted where the other window had been";

    ASSERT_TRUE(probe->sendLine("go"));
    ASSERT_TRUE(session.runUntil([&] { return session.line("held end").has_value(); }, 120s));
    session.stopPinging();
    session.runUntil([&] { return session.unanswered() == 0; }, 10s);
    EXPECT_EQ(session.unanswered(), 0u) << "of " << session.pings().size() << " pings";
    std::printf("answers to _NET_WM_PING during the run: %s\n", describeAnswerTimes(session.answerTimes()).c_str());

    ASSERT_TRUE(probe->sendLine("go"));
    EXPECT_EQ(probe->wait(Clock::now() + 30s), 0);
    session.runUntil([] { return false; }, 100ms);
    EXPECT_EQ(session.line("box "), "Import successful");
    EXPECT_FALSE(session.line("error ").has_value()) << *session.line("error ");
}

}  // namespace
}  // namespace velmor::testing
