/*
 * Reads each --files-from list, from a named file or from standard input, and splices its names
 * into the request's sources at the place the parser recorded. Each list is read in chunks and
 * split on LF or on NUL. Afterwards sourceLists is emptied, so no list is read twice.
 */
#include "source_list_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <iterator>

#include "errors.h"
#include "file_io.h"
#include "messages.h"

namespace velmor::cli {

namespace {

[[noreturn]] void cannotRead(const std::string& list)
{
    throw EFOpenError(withPath(messages::cannotOpen, list), systemReason(errno));
}

std::vector<std::string> namesIn(const SourceListFile& list, char separator)
{
    FileDescriptor owned;
    int fd = STDIN_FILENO;
    if (list.name != "-") {
        owned = FileDescriptor(::open(list.name.c_str(), O_RDONLY | O_CLOEXEC));
        if (!owned.isOpen())
            cannotRead(list.name);
        fd = owned.get();
    }
    std::vector<std::string> names;
    std::string name;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = readSome(fd, buffer, sizeof buffer);
        // A non-blocking standard input reports EAGAIN while it is empty; waiting here keeps that
        // from being taken for an error or for the end.
        if (got < 0 && errno == EAGAIN) {
            waitForBytes(fd);
            continue;
        }
        if (got < 0)
            cannotRead(list.name);
        if (got == 0)
            break;
        for (const char c : std::string_view(buffer, static_cast<std::size_t>(got))) {
            // Consecutive separators make empty names, which are skipped; a last name with no
            // separator after it is kept once the loop ends.
            if (c != separator)
                name += c;
            else if (!name.empty())
                names.push_back(std::move(name)), name.clear();
        }
    }
    if (!name.empty())
        names.push_back(std::move(name));
    return names;
}

}  // namespace

void readSourceLists(MergeRequest& request)
{
    // From the last list to the first, so that the places of the earlier
    // ones stay where they were.
    for (auto list = request.sourceLists.rbegin(); list != request.sourceLists.rend(); ++list) {
        std::vector<std::string> names = namesIn(*list, request.nulSeparated ? '\0' : '\n');
        // Example: lists at 0 and 2 over sources {a, b, c}. The later list goes in before c first,
        // so position 0 still means before a.
        request.sources.insert(request.sources.begin() + static_cast<std::ptrdiff_t>(list->at),
                               std::make_move_iterator(names.begin()), std::make_move_iterator(names.end()));
    }
    request.sourceLists.clear();
}

}  // namespace velmor::cli
