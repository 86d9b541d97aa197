#pragma once
// Lets a progress report through at most every tenth of a second: as often
// as a person can see a figure change, and rarely enough that showing it
// costs nothing next to the work it reports on.
#include <chrono>

namespace velmor {

class ProgressPace {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr Clock::duration interval = std::chrono::milliseconds(100);

    // Whether a report is due now; the first one always is.
    bool due(Clock::time_point now = Clock::now())
    {
        if (started_ && now - last_ < interval)
            return false;
        started_ = true;
        last_ = now;
        return true;
    }

private:
    bool started_ = false;
    Clock::time_point last_{};
};

}  // namespace velmor
