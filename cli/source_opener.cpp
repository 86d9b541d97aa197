#include "source_opener.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "errors.h"
#include "file_io.h"
#include "messages.h"
#include "source_opening.h"

namespace velmor::cli {

namespace {

bool isFifo(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

}  // namespace

void openCommandLineSource(const std::string& source, SourceReader& reader)
{
    if (source == "-") {
        decode::openSourceStream(STDIN_FILENO, FileDescriptor(), standardInputName, reader);
        return;
    }
    if (!isFifo(source)) {
        decode::openSourceFile(source, reader);
        return;
    }
    // Opened as `cat` opens it: waiting for a writer, since a FIFO opened
    // without one reads as empty. A second Ctrl-C ends the wait.
    FileDescriptor fifo(::open(source.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC));
    if (!fifo.isOpen())
        throw EFOpenError(withPath(messages::cannotOpen, source), systemReason(errno));
    const int fd = fifo.get();
    decode::openSourceStream(fd, std::move(fifo), source, reader);
}

}  // namespace velmor::cli
