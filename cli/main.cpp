// velmor-merge: the merge of the Velmor Merger window for scripts and
// servers, the same bytes and the same messages, without a window.
#include <unistd.h>

#include <new>
#include <string>
#include <vector>

#include "command_line.h"
#include "errors.h"
#include "file_io.h"
#include "interruption.h"
#include "merge_command.h"
#include "quoted_names.h"

namespace {

using namespace velmor::cli;

// `names`: the file names the message may hold, to be quoted there.
void printError(const std::string& message, const std::vector<std::string>& names = {})
{
    velmor::writeAll(STDERR_FILENO, "velmor-merge: " + withNamesQuoted(message, names) + "\n");
}

std::vector<std::string> namesIn(const MergeRequest& request)
{
    std::vector<std::string> names = request.sources;
    if (request.target)
        names.push_back(*request.target);
    return names;
}

int merge(const MergeRequest& request)
{
    // SIGPIPE keeps its default: a reader that goes away (`| head`) ends
    // the program quietly, as it ends any filter. A save to a FIFO holds
    // it back and reports the broken pipe instead.
    endOnInterruptions();
    try {
        MergeCommand(request).run();
        return 0;
    } catch (const velmor::Exception& e) {
        printError(e.reason().empty() ? std::string(e.what()) : e.what() + std::string(": ") + e.reason(),
                   namesIn(request));
    } catch (const std::bad_alloc&) {
        printError(velmor::EOutOfMemory().what());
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
