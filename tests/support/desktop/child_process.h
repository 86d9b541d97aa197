#pragma once
// A program the desktop tests start and talk to: lines to its standard input
// and from its standard output, every wait bounded. Its standard error goes
// to ours. A child still running when this goes is killed and reaped, so no
// test leaves a process behind.
#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velmor::testing {

class ChildProcess {
public:
    using Clock = std::chrono::steady_clock;

    struct Options {
        std::map<std::string, std::string> environment;  // set over ours
        std::vector<std::string> unset;                  // removed from ours
        std::string folder;                              // to start in; ours when empty
        bool talk = false;                               // pipe its standard input and output
        int passAsFd3 = -1;                              // a descriptor it gets as 3
    };

    ChildProcess(const std::vector<std::string>& argv, const Options& options);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    // Its standard output, to wait on with poll().
    int outputFd() const { return output_; }

    // Reads what it has written so far without waiting; false at its end.
    bool readAvailable();
    // The next whole line read, without its end.
    std::optional<std::string> takeLine();
    // Waits (reading) until a whole line is there or `deadline` passed.
    std::optional<std::string> readLine(Clock::time_point deadline);
    // Sends a line to its standard input; false when it is gone.
    bool sendLine(const std::string& line);

    // Waits until it ended or `deadline` passed; its exit code, or nothing.
    // A child killed by a signal gives 128 + the signal.
    std::optional<int> wait(Clock::time_point deadline);
    // When it ended, on the steady clock (valid once wait returned a code).
    Clock::time_point endedAt() const { return endedAt_; }
    // Asks it to end (SIGTERM), then kills it after `grace`.
    void stop(std::chrono::milliseconds grace = std::chrono::milliseconds(3000));

private:
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::string buffer_;
    std::optional<int> exitCode_;
    Clock::time_point endedAt_{};
};

}  // namespace velmor::testing
