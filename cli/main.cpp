// velmor-merge: the merge of the Velmor Merger window for scripts and
// servers, the same bytes and the same messages, without a window.
#include <unistd.h>

#include <exception>
#include <string>
#include <vector>

#include "command_line.h"
#include "failure_message.h"
#include "file_io.h"
#include "interruption.h"
#include "merge_command.h"
#include "quoted_names.h"
#include "source_list_file.h"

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
    for (const SourceListFile& list : request.sourceLists)
        names.push_back(list.name);
    return names;
}

int merge(MergeRequest request)
{
    // SIGPIPE keeps its default: a reader that goes away (`| head`) ends
    // the program quietly, as it ends any filter. A save to a FIFO holds
    // it back and reports the broken pipe instead.
    endOnInterruptions();
    try {
        readSourceLists(request);
        MergeCommand(request).run();
        return 0;
    } catch (...) {
        printError(failureMessage(std::current_exception()), namesIn(request));
    }
    return 1;
}

int run(const std::vector<std::string>& args)
{
    const CommandLine line = parseCommandLine(args);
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

}  // namespace

int main(int argc, char** argv)
{
    // Whatever escapes, also before a merge starts (memory for the command
    // line), ends the program with its message and status 1.
    try {
        return run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (...) {
        printError(failureMessage(std::current_exception()));
        return 1;
    }
}
