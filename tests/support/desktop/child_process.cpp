/*
 * Starts a program with fork and execve and lets a test talk to it line by line. The constructor
 * builds the child's environment from ours plus the options, and in talk mode gives it a socket as
 * standard input and a non-blocking pipe as standard output. readAvailable fills `buffer_`, and
 * takeLine cuts whole lines from it; readLine combines the two with poll. wait reaps the child
 * without blocking and caches its code; stop and the destructor use it, so a reaped child is never
 * signalled again.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

// The process's current environment, the base that environmentFor starts from.
extern char** environ;

namespace velmor::testing {

namespace {

// Takes ours, then removes `unset`, then sets `environment` over it, so a name in both ends up
// set. Entries without '=' are dropped, and the map gives each name once, in sorted order.
std::vector<std::string> environmentFor(const ChildProcess::Options& options)
{
    std::map<std::string, std::string> merged;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const std::size_t equals = text.find('=');
        if (equals != std::string::npos)
            merged[text.substr(0, equals)] = text.substr(equals + 1);
    }
    for (const std::string& name : options.unset)
        merged.erase(name);
    for (const auto& [name, value] : options.environment)
        merged[name] = value;
    std::vector<std::string> out;
    for (const auto& [name, value] : merged)
        out.push_back(name + "=" + value);
    return out;
}

// The pointers point into `texts`, which must stay alive and unchanged while they are used; the
// trailing nullptr ends the list as execve expects.
std::vector<char*> pointersTo(std::vector<std::string>& texts)
{
    std::vector<char*> out;
    for (std::string& text : texts)
        out.push_back(text.data());
    out.push_back(nullptr);
    return out;
}

// In the child, between fork and exec: only async-signal-safe calls.
[[noreturn]] void becomeChild(const ChildProcess::Options& options, int input, int output, char** argv, char** envp)
{
    if (input >= 0)
        ::dup2(input, 0);
    if (output >= 0)
        ::dup2(output, 1);
    if (options.passAsFd3 >= 0)
        ::dup2(options.passAsFd3, 3);  // dup2 clears close-on-exec
    // Exit code 127 covers both a failed chdir and both exec calls failing, so wait reports 127
    // for a program that never ran.
    if (!options.folder.empty() && ::chdir(options.folder.c_str()) != 0)
        ::_exit(127);
    ::execve(argv[0], argv, envp);
    ::execvpe(argv[0], argv, envp);
    ::_exit(127);
}

}  // namespace

// When `talk` is off, every end stays -1 and the child shares our standard input and output. A
// failed socketpair or pipe2 returns before fork with `pid_` still -1, so started() is false.
ChildProcess::ChildProcess(const std::vector<std::string>& argv, const Options& options)
{
    int inputEnds[2] = {-1, -1};
    int outputEnds[2] = {-1, -1};
    // A socket for its input, so that a line to a child that is gone fails
    // instead of raising SIGPIPE here.
    if (options.talk &&
        (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, inputEnds) != 0 || ::pipe2(outputEnds, O_CLOEXEC) != 0))
        return;
    // Own copies, because `argp` and `envp` point into them and must stay valid until after fork.
    std::vector<std::string> args = argv;
    std::vector<std::string> env = environmentFor(options);
    std::vector<char*> argp = pointersTo(args);
    std::vector<char*> envp = pointersTo(env);

    pid_ = ::fork();
    if (pid_ == 0)
        becomeChild(options, inputEnds[1], outputEnds[1], argp.data(), envp.data());
    // Our copies of the child's ends are closed so that, once the child exits, read on `output_`
    // sees end of file; our own write end would otherwise keep the pipe open.
    for (int end : {inputEnds[1], outputEnds[1]})
        if (end >= 0)
            ::close(end);
    input_ = inputEnds[0];
    output_ = outputEnds[0];
    // Non-blocking, so readAvailable can drain until EAGAIN instead of stalling.
    if (output_ >= 0)
        ::fcntl(output_, F_SETFL, ::fcntl(output_, F_GETFL) | O_NONBLOCK);
}

ChildProcess::~ChildProcess()
{
    if (pid_ > 0 && !exitCode_)
        stop();
    for (int fd : {input_, output_})
        if (fd >= 0)
            ::close(fd);
}

// Returns false only at end of file or on a read error other than EAGAIN or EINTR; true means more
// may still come.
bool ChildProcess::readAvailable()
{
    char chunk[4096];
    for (;;) {
        const ssize_t got = ::read(output_, chunk, sizeof chunk);
        if (got > 0)
            buffer_.append(chunk, static_cast<std::size_t>(got));
        else if (got == 0)
            return false;
        else
            return errno == EAGAIN || errno == EINTR;
    }
}

// A last line without '\n' stays in `buffer_` and is never returned.
std::optional<std::string> ChildProcess::takeLine()
{
    const std::size_t end = buffer_.find('\n');
    if (end == std::string::npos)
        return std::nullopt;
    std::string line = buffer_.substr(0, end);
    buffer_.erase(0, end + 1);
    return line;
}

// The time left is cut to whole milliseconds, so under 1 ms left counts as passed. At end of file,
// only a whole line already buffered is returned.
std::optional<std::string> ChildProcess::readLine(Clock::time_point deadline)
{
    for (;;) {
        if (auto line = takeLine())
            return line;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return std::nullopt;
        pollfd wanted{output_, POLLIN, 0};
        if (::poll(&wanted, 1, static_cast<int>(left.count())) > 0 && !readAvailable())
            return takeLine();  // at its end
    }
}

bool ChildProcess::sendLine(const std::string& line)
{
    const std::string text = line + "\n";
    // A short send counts as failure, as does `input_` being -1 when `talk` was off.
    return ::send(input_, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
}

// Checks with WNOHANG every 2 ms. Once a code is cached, later calls return it at once. Example: a
// child killed by SIGKILL (9) gives 137.
std::optional<int> ChildProcess::wait(Clock::time_point deadline)
{
    while (!exitCode_ && pid_ > 0) {
        int status = 0;
        const pid_t got = ::waitpid(pid_, &status, WNOHANG);
        if (got == pid_) {
            endedAt_ = Clock::now();
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        } else if (got < 0 || Clock::now() >= deadline) {
            break;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    return exitCode_;
}

void ChildProcess::stop(std::chrono::milliseconds grace)
{
    if (pid_ <= 0 || exitCode_)
        return;
    ::kill(pid_, SIGTERM);
    if (!wait(Clock::now() + grace)) {
        ::kill(pid_, SIGKILL);
        // After SIGKILL, waits up to 10 s more to reap it.
        wait(Clock::now() + std::chrono::seconds(10));
    }
}

}  // namespace velmor::testing
