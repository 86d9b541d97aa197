#include "source_opening.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "byte_source.h"
#include "errors.h"
#include "messages.h"
#include "packed_input.h"
#include "packed_source.h"
#include "packing.h"
#include "plain_stream.h"

namespace velmor::decode {

namespace {

[[noreturn]] void cannotOpen(const std::string& name, const std::string& reason)
{
    throw EFOpenError(withPath(messages::cannotOpen, name), reason);
}

// The first bytes of a stream, as many as it gives up to what telling its
// format needs.
std::string streamHead(int fd)
{
    std::string head(packingProbeLength, '\0');
    std::size_t filled = 0;
    while (filled < head.size()) {
        const std::size_t got = readStream(fd, head.data() + filled, head.size() - filled);
        if (got == 0)
            break;
        filled += got;
    }
    head.resize(filled);
    return head;
}

}  // namespace

void openSourceFile(const std::string& path, SourceReader& reader)
{
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat info {};
    char head[packingProbeLength];
    const ssize_t got = fd.isOpen() && ::fstat(fd.get(), &info) == 0 && S_ISREG(info.st_mode)
                            ? readSomeAt(fd.get(), head, sizeof head, 0)
                            : -1;
    // Plain text, and every file that is no regular file or cannot be read,
    // goes to the reader as it always did; it reports the failure.
    if (got <= 0 || packingOf({head, static_cast<std::size_t>(got)}) == Packing::none) {
        fd.close();
        reader.open(path);
        return;
    }
    try {
        reader.openDecoded(packedSource(fileInput(std::move(fd), static_cast<ByteCount>(info.st_size))), path);
    } catch (const ByteSource::Broken& broken) {
        cannotOpen(path, broken.what());
    }
}

void openSourceStream(int fd, FileDescriptor owned, std::string name, SourceReader& reader)
{
    try {
        std::string head = streamHead(fd);
        if (packingOf(head) == Packing::none)
            reader.openDecoded(plainStream(fd, std::move(owned), std::move(head)), name);
        else
            reader.openDecoded(packedSource(streamInput(fd, std::move(owned), std::move(head))), name);
    } catch (const ByteSource::Broken& broken) {
        cannotOpen(name, broken.what());
    }
}

}  // namespace velmor::decode
