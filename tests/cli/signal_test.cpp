// velmor-merge under the signals of scripts and terminals: SIGINT, SIGTERM
// and SIGHUP end it at once, also while it waits on a silent pipe, with
// 128 + the signal and the target as it was; a signal ignored when it
// started stays ignored (nohup); a reader that goes away ends it quietly.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "merge_program.h"
#include "temp_dir.h"

namespace velmor {
namespace {

using testing::Invocation;
using testing::Outcome;
using testing::TempDir;

constexpr std::size_t MiB = 1024 * 1024;

// Whether `child` ended within a few seconds; it is left to be reaped.
bool endsSoon(pid_t child)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        siginfo_t info{};
        if (::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == child)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Gives the program input until it has surely started to read, then sends
// `signal` while it waits for more, and keeps the pipe open meanwhile.
auto signalWhileReading(int signal, bool& ended)
{
    return [signal, &ended](int fd, int child) {
        const std::string games(MiB, 'g');  // more than a pipe holds
        (void)!::write(fd, games.data(), games.size());
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ::kill(child, signal);
        ended = endsSoon(child);
        if (!ended)
            ::kill(child, SIGKILL);
    };
}

TEST(SignalTest, TheFirstSignalEndsAWaitingReadAndKeepsTheTarget)
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        TempDir dir;
        const std::string target = dir.write("target.pgn", "old text\r\n");
        bool ended = false;
        Invocation invocation{{"-o", target, dir.write("first.pgn", "a\n"), "-"}};
        invocation.feed = signalWhileReading(signal, ended);
        const Outcome outcome = testing::runMerge(invocation);
        EXPECT_TRUE(ended) << "the program went on waiting for its input";
        EXPECT_EQ(outcome.status, 128 + signal);
        EXPECT_EQ(TempDir::read(target), "old text\r\n");
        std::size_t files = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path("")))
            ++files;
        EXPECT_EQ(files, 2u) << "a file was left beside the target";
    }
}

TEST(SignalTest, TheFirstSignalEndsAWriteToAReaderThatStoppedReading)
{
    TempDir dir;
    bool ended = false;
    Invocation invocation{{dir.write("big.pgn", std::string(4 * MiB, 'b'))}};
    invocation.onceOutputFlows = [&ended](int child) {
        ::kill(child, SIGTERM);
        ended = endsSoon(child);
        if (!ended)
            ::kill(child, SIGKILL);
    };
    const Outcome outcome = testing::runMerge(invocation);
    EXPECT_TRUE(ended) << "the program went on waiting for its reader";
    EXPECT_EQ(outcome.status, 128 + SIGTERM);
}

TEST(SignalTest, ASignalIgnoredAtTheStartStaysIgnored)
{
    TempDir dir;
    const std::string target = dir.path("target.pgn");
    Invocation invocation{{"-o", target, "-"}};
    invocation.feed = [](int fd, int child) {
        const std::string games(MiB, 'g');
        (void)!::write(fd, games.data(), games.size());
        ::kill(child, SIGHUP);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        (void)!::write(fd, "\n", 1);
    };
    // As nohup starts it.
    const auto before = ::signal(SIGHUP, SIG_IGN);
    const Outcome outcome = testing::runMerge(invocation);
    ::signal(SIGHUP, before);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(TempDir::read(target).size(), MiB + 4) << "the merge went on to its end";
}

}  // namespace
}  // namespace velmor
