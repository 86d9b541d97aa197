/*
 * Runs one loop for an X11 ping test. Each round polls the probe's output and the X connection
 * together, collects the probe's lines, records when each ping is answered and sends the next ping
 * when due. A ping's serial is its index in `pings_`, which links each answer to its send time.
 * startPinging must come before any ping is sent; stopPinging only stops new pings, and answers to
 * earlier ones are still taken.
 */
#include "ping_session.h"

#include <poll.h>

#include <algorithm>
#include <cstdio>

namespace velmor::testing {

// `done` is checked before each round, so it returns true as soon as `done` holds, even after the
// probe's output has ended.
bool PingSession::runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto deadline = Clock::now() + limit;
    bool probeTalks = true;
    while (!done()) {
        const auto now = Clock::now();
        if (now >= deadline || !probeTalks)
            return false;
        // Wakes for a line, an answer, the next ping, and at least every
        // 20 ms to look at `done` again.
        auto wake = std::min(deadline, now + std::chrono::milliseconds(20));
        // `window_` being 0 means pinging is off.
        if (window_)
            wake = std::min(wake, nextPing_);
        pollfd wanted[2] = {{probe_.outputFd(), POLLIN, 0}, {desktop_.fd(), POLLIN, 0}};
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(wake - now).count();
        ::poll(wanted, 2, static_cast<int>(std::max<long long>(wait, 0)));
        if (wanted[0].revents)
            probeTalks = probe_.readAvailable();
        while (auto text = probe_.takeLine())
            lines_.push_back(*text);
        // Answers with an unknown serial, and repeat answers, are ignored; the first answer's time
        // is kept.
        desktop_.takeAnswers([this](std::uint32_t serial) {
            if (serial < pings_.size() && !pings_[serial].answered)
                pings_[serial].answered = Clock::now();
        });
        pingWhenDue();
    }
    return true;
}

void PingSession::startPinging(std::uint32_t window)
{
    window_ = window;
    nextPing_ = Clock::now();
    pingWhenDue();
}

// Example with a 100 ms interval: due at 0 but called at 350, it sends one ping and next becomes
// 350, not 100.
void PingSession::pingWhenDue()
{
    if (!window_ || Clock::now() < nextPing_)
        return;
    pings_.push_back({Clock::now(), std::nullopt});
    desktop_.ping(window_, static_cast<std::uint32_t>(pings_.size() - 1));
    // A late tick sends one ping, not a burst to catch up.
    nextPing_ = std::max(nextPing_ + interval, Clock::now());
}

// Lines are searched in the order they came, so a repeated prefix gives the earliest match.
std::optional<std::string> PingSession::line(const std::string& prefix) const
{
    for (const std::string& text : lines_)
        if (text.compare(0, prefix.size(), prefix) == 0)
            return text.substr(prefix.size());
    return std::nullopt;
}

std::size_t PingSession::unanswered() const
{
    return static_cast<std::size_t>(
        std::count_if(pings_.begin(), pings_.end(), [](const Ping& ping) { return !ping.answered; }));
}

std::vector<double> PingSession::answerTimes() const
{
    std::vector<double> times;
    for (const Ping& ping : pings_)
        if (ping.answered)
            times.push_back(std::chrono::duration<double, std::milli>(*ping.answered - ping.sent).count());
    return times;
}

std::string describeAnswerTimes(std::vector<double> times)
{
    if (times.empty())
        return "no answered ping";
    std::sort(times.begin(), times.end());
    const std::size_t n = times.size();
    // Example: times 4, 1, 3, 2 sort to 1, 2, 3, 4, so n = 4 and the median is (2 + 3) / 2 = 2.5,
    // with max 4.
    const double median = n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
    char text[160];
    std::snprintf(text, sizeof text, "%zu pings, median %.2f ms, max %.2f ms", n, median, times.back());
    return text;
}

}  // namespace velmor::testing
