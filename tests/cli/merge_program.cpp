/*
 * Starts the velmor-merge binary with posix_spawn, wiring its standard input, output and error as
 * the Invocation asks, then feeds the input, drains the output, waits for the child and returns
 * its status with the captured text. ChildStreams builds the spawn's file actions and owns the
 * pipe ends and a TempDir for captured output and error. runMerge calls, in order, closeParentEnds
 * after the spawn, sendInput, readOutput, statusOf, and only then reads the captured files.
 */
#include "merge_program.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <utility>

#include "temp_dir.h"

// Passed to posix_spawn so the child inherits the test's environment.
extern char** environ;

namespace velmor::testing {

namespace {

// The posix_spawn functions return an error number instead of setting errno, and pipe2 returns -1,
// so any nonzero result counts as failure.
void check(int result, const char* what)
{
    if (result != 0)
        throw std::runtime_error(std::string("cannot run velmor-merge: ") + what);
}

// The child's standard streams, set up by posix_spawn's file actions.
class ChildStreams {
public:
    explicit ChildStreams(const Invocation& run)
    {
        check(posix_spawn_file_actions_init(&actions_), "file actions");
        setInput(run);
        setOutput(run);
        // A terminal is opened with O_NOCTTY so it does not become the child's controlling
        // terminal.
        if (run.errorTerminal)
            open(STDERR_FILENO, *run.errorTerminal, O_RDWR | O_NOCTTY);
        else
            open(STDERR_FILENO, dir_.path("err"), O_WRONLY | O_CREAT | O_TRUNC);
    }
    // Also closes any pipe ends still open when the constructor or spawn threw; closeOnce makes
    // repeated closes harmless.
    ~ChildStreams()
    {
        posix_spawn_file_actions_destroy(&actions_);
        closeParentEnds();
        closeOnce(inputWrite_);
        closeOnce(outputRead_);
    }

    const posix_spawn_file_actions_t* actions() const { return &actions_; }

    // After the spawn: the parent keeps only the writing end of the input.
    void closeParentEnds()
    {
        // Must follow the spawn: while the parent keeps the output's writing end, read never sees
        // end of file, and while it keeps the input's reading end, writes to a child that stopped
        // reading would block instead of failing.
        closeOnce(inputRead_);
        closeOnce(outputWrite_);
    }
    void sendInput(const Invocation& run, pid_t child)
    {
        if (inputWrite_ < 0)
            return;
        if (run.feed)
            run.feed(inputWrite_, child);
        else
            for (std::size_t done = 0; done < run.piped->size();) {
                const ssize_t n = ::write(inputWrite_, run.piped->data() + done, run.piped->size() - done);
                // With SIGPIPE ignored in the parent, writing to a pipe with no reader fails with
                // EPIPE instead of ending the test.
                if (n <= 0)
                    break;  // the program stopped reading
                done += static_cast<std::size_t>(n);
            }
        // Closing gives the child end of file on its standard input.
        closeOnce(inputWrite_);
    }
    // Reads the output pipe to its end, calling the hook after the first bytes.
    void readOutput(const Invocation& run, pid_t child)
    {
        if (outputRead_ < 0)
            return;
        char buffer[65536];
        for (ssize_t n; (n = ::read(outputRead_, buffer, sizeof buffer)) > 0;) {
            // Runs only before the first chunk is stored; while it runs, nothing drains the pipe,
            // so the child stays blocked writing.
            if (piped_.empty())
                run.onceOutputFlows(child);
            piped_.append(buffer, static_cast<std::size_t>(n));
        }
        closeOnce(outputRead_);
    }
    std::string output(const Invocation& run) const
    {
        if (run.onceOutputFlows)
            return piped_;
        // Output sent to a file, to a pipe without a reader, or to a closed stream was not
        // captured, so out stays empty.
        return run.outputFile || run.outputToClosedPipe || run.outputClosed ? "" : TempDir::read(dir_.path("out"));
    }
    std::string errors(const Invocation& run) const { return run.errorTerminal ? "" : TempDir::read(dir_.path("err")); }

private:
    static void closeOnce(int& fd)
    {
        if (fd >= 0)
            ::close(std::exchange(fd, -1));
    }
    void open(int fd, const std::string& path, int flags)
    {
        // Mode 0600 only matters when O_CREAT creates the file.
        check(posix_spawn_file_actions_addopen(&actions_, fd, path.c_str(), flags, 0600), "open");
    }
    void setInput(const Invocation& run)
    {
        if (run.inputFile) {
            open(STDIN_FILENO, *run.inputFile, O_RDONLY);
        } else if (run.piped || run.feed) {
            int ends[2];
            // O_CLOEXEC keeps the original ends out of the child; the dup2 copy on the standard
            // stream has close-on-exec cleared.
            check(::pipe2(ends, O_CLOEXEC), "pipe");
            inputRead_ = ends[0];
            inputWrite_ = ends[1];
            check(posix_spawn_file_actions_adddup2(&actions_, inputRead_, STDIN_FILENO), "dup2");
        } else {
            open(STDIN_FILENO, "/dev/null", O_RDONLY);
        }
    }
    void setOutput(const Invocation& run)
    {
        if (run.outputClosed) {
            check(posix_spawn_file_actions_addclose(&actions_, STDOUT_FILENO), "close");
        } else if (run.outputFile) {
            // O_APPEND without O_TRUNC keeps what the file held, as >> does.
            open(STDOUT_FILENO, *run.outputFile, O_WRONLY | O_CREAT | O_APPEND);
        } else if (run.outputToClosedPipe || run.onceOutputFlows) {
            int ends[2];
            check(::pipe2(ends, O_CLOEXEC), "pipe");
            if (run.onceOutputFlows)
                outputRead_ = ends[0];
            else
                ::close(ends[0]);
            outputWrite_ = ends[1];
            check(posix_spawn_file_actions_adddup2(&actions_, outputWrite_, STDOUT_FILENO), "dup2");
        } else {
            open(STDOUT_FILENO, dir_.path("out"), O_WRONLY | O_CREAT | O_TRUNC);
        }
    }

    TempDir dir_;
    posix_spawn_file_actions_t actions_;
    int inputRead_ = -1, inputWrite_ = -1, outputRead_ = -1, outputWrite_ = -1;
    std::string piped_;  // what came through the output pipe
};

int statusOf(pid_t child)
{
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    // A child ended by a signal maps to 128 plus its number, as a shell reports it; for example,
    // SIGTERM (15) gives 143.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

Outcome runMerge(const Invocation& run)
{
    // Writing to a program that stopped reading must fail here, not end the
    // test; the child gets the default back, so it shows what it does itself.
    ::signal(SIGPIPE, SIG_IGN);
    posix_spawnattr_t attributes;
    check(posix_spawnattr_init(&attributes), "attributes");
    sigset_t defaults;
    sigemptyset(&defaults);
    // An ignored disposition survives exec, so SIGPIPE is reset to default in the child unless the
    // invocation wants it ignored.
    if (!run.sigpipeIgnored)
        sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    ChildStreams streams(run);
    std::vector<std::string> args{VELMOR_MERGE_PROGRAM};
    args.insert(args.end(), run.args.begin(), run.args.end());
    std::vector<char*> argv;
    // argv points into args, which must stay alive until the spawn has run.
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t child = -1;
    const int spawned = posix_spawn(&child, VELMOR_MERGE_PROGRAM, streams.actions(), &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    check(spawned, "spawn");
    streams.closeParentEnds();
    streams.sendInput(run, child);
    streams.readOutput(run, child);
    Outcome outcome;
    outcome.status = statusOf(child);
    outcome.out = streams.output(run);
    outcome.err = streams.errors(run);
    return outcome;
}

}  // namespace velmor::testing
