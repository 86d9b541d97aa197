#pragma once
// Watches a window probe (window_probe.cpp) from outside as a window manager
// does: reads the lines it tells, and while pinging is on sends the window
// _NET_WM_PING every 100 ms and notes when each answer came.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "x11_desktop_client.h"

namespace velmor::testing {

class PingSession {
public:
    using Clock = ChildProcess::Clock;
    static constexpr std::chrono::milliseconds interval{100};

    struct Ping {
        Clock::time_point sent;
        std::optional<Clock::time_point> answered;
    };

    PingSession(X11DesktopClient& desktop, ChildProcess& probe) : desktop_(desktop), probe_(probe) {}

    // Reads the probe's lines, pings and takes answers until `done` holds
    // (true) or `limit` passed or the probe's output ended (false).
    bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);

    // Pings `window` from now on; stops pinging.
    void startPinging(std::uint32_t window);
    void stopPinging() { window_ = 0; }

    // The first line the probe told that starts with `prefix`, without it.
    std::optional<std::string> line(const std::string& prefix) const;
    const std::vector<std::string>& lines() const { return lines_; }

    const std::vector<Ping>& pings() const { return pings_; }
    std::size_t unanswered() const;
    // Answer times in milliseconds of the answered pings.
    std::vector<double> answerTimes() const;

private:
    void pingWhenDue();

    X11DesktopClient& desktop_;
    ChildProcess& probe_;
    std::vector<std::string> lines_;
    std::vector<Ping> pings_;
    std::uint32_t window_ = 0;
    Clock::time_point nextPing_{};
};

// "N pings, median M ms, max X ms" of answer times in milliseconds.
std::string describeAnswerTimes(std::vector<double> times);

}  // namespace velmor::testing
