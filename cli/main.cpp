// velmor-merge: the merge of the Velmor Merger window for scripts and
// servers, the same bytes and the same messages, without a window.
#include <signal.h>
#include <unistd.h>

#include <new>
#include <string>
#include <vector>

#include "command_line.h"
#include "errors.h"
#include "file_io.h"
#include "interruption.h"
#include "merge_command.h"

namespace {

using namespace velmor::cli;

void printError(const std::string& message)
{
    velmor::writeAll(STDERR_FILENO, "velmor-merge: " + message + "\n");
}

int merge(const MergeRequest& request)
{
    // A reader that goes away (`| head`) shows as a failed write, with a
    // message and exit status 1, rather than as a silent death.
    ::signal(SIGPIPE, SIG_IGN);
    catchInterruptions();
    try {
        MergeCommand(request).run();
        return 0;
    } catch (const velmor::Exception& e) {
        printError(e.reason().empty() ? std::string(e.what()) : e.what() + std::string(": ") + e.reason());
    } catch (const std::bad_alloc&) {
        printError(velmor::EOutOfMemory().what());
    } catch (const Interrupted& interrupted) {
        endBy(interrupted.signal);
    }
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    const CommandLine line = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    switch (line.kind) {
    case CommandLine::Help:
        return velmor::writeAll(STDOUT_FILENO, helpText()) ? 0 : 1;
    case CommandLine::Version:
        return velmor::writeAll(STDOUT_FILENO, versionText()) ? 0 : 1;
    case CommandLine::UsageError:
        printError(line.error);
        velmor::writeAll(STDERR_FILENO, "Try 'velmor-merge --help' for more information.\n");
        return 2;
    case CommandLine::Merge:
        break;
    }
    return merge(line.request);
}
