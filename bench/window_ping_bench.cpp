// How long the window takes to answer the window manager during a merge:
//     window_ping_bench PROBE SOURCE...
// Starts an Xvfb of its own, the window probe (tests/support/desktop) on it
// with the sources, and from the moment the run opens its first source
// until it is over sends the window _NET_WM_PING every 100 ms, as a window
// manager would on every pointer motion, noting when each answer came.
// Prints the answer times and one RESULT line for bench/window_ping.sh.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "child_process.h"
#include "ping_session.h"
#include "x11_desktop_client.h"
#include "xvfb_display.h"

using namespace velmor::testing;
using namespace std::chrono_literals;

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s PROBE SOURCE...\n", argv[0]);
        return 2;
    }
    XvfbDisplay display;
    if (display.name().empty()) {
        std::fprintf(stderr, "window_ping_bench: %s\n", display.failure().c_str());
        return 1;
    }
    std::vector<std::string> args = {argv[1], "--hold=end"};
    args.insert(args.end(), argv + 2, argv + argc);
    ChildProcess::Options options;
    options.environment = {{"DISPLAY", display.name()}, {"QT_QPA_PLATFORM", "xcb"}};
    options.unset = {"WAYLAND_DISPLAY"};
    options.talk = true;
    ChildProcess probe(args, options);
    X11DesktopClient desktop(display.name());
    PingSession session(desktop, probe);

    if (!desktop.connected() || !session.runUntil([&] { return session.line("window ").has_value(); }, 30s) ||
        !session.runUntil([&] { return session.line("opening 1").has_value(); }, 30s)) {
        std::fprintf(stderr, "window_ping_bench: the window did not come up or start\n");
        return 1;
    }
    const auto started = PingSession::Clock::now();
    session.startPinging(static_cast<std::uint32_t>(std::stoul(*session.line("window "))));
    const bool ended = session.runUntil([&] { return session.line("held end").has_value(); }, 3600s);
    const double runSeconds = std::chrono::duration<double>(PingSession::Clock::now() - started).count();
    session.stopPinging();
    session.runUntil([&] { return session.unanswered() == 0; }, 10s);
    probe.sendLine("go");
    const auto code = probe.wait(PingSession::Clock::now() + 60s);
    if (!ended || code != 0 || session.line("box ") != "Import successful") {
        std::fprintf(stderr, "window_ping_bench: the run did not end as expected\n");
        return 1;
    }

    std::vector<double> times = session.answerTimes();
    std::printf("run: %.3f s; %zu pings sent, %zu unanswered\n", runSeconds, session.pings().size(),
                session.unanswered());
    std::printf("answer times: %s\n", describeAnswerTimes(times).c_str());
    std::sort(times.begin(), times.end());
    const double median = times.empty() ? 0 : times[times.size() / 2];
    std::printf("RESULT run_s=%.3f pings=%zu unanswered=%zu median_ms=%.3f max_ms=%.3f\n", runSeconds,
                session.pings().size(), session.unanswered(), median, times.empty() ? 0 : times.back());
    return session.unanswered() == 0 ? 0 : 1;
}
