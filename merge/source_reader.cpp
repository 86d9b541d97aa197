#include "source_reader.h"

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "byte_source.h"
#include "errors.h"
#include "file_io.h"
#include "nul_padding.h"
#include "uncached_reads.h"

namespace velmor {

struct SourceReader::Impl {
    ByteCount pieceSize;
    std::unique_ptr<char[]> buffer;
    char* data = nullptr;  // the buffer's first byte aligned for direct reads
    // Set while a source that is not in the page cache is read past it.
    std::optional<UncachedReads> uncached;
    std::string name;
    FileDescriptor owned;                 // a source opened by path
    int fd = -1;                          // what is read: `owned`, or a stream handed in
    std::unique_ptr<ByteSource> decoded;  // or this, when set
    std::optional<ByteCount> size;
    // Where reading stops: the size taken at open; for a file that said it
    // was empty (the pseudo files of /proc), its real end.
    ByteCount end = 0;
    bool atEnd = false;
    ByteCount position = 0;
    // The file as it was at open, to tell at the end whether another
    // program wrote it meanwhile.
    struct stat opened {};

    [[noreturn]] void cannotOpen(const std::string& reason = {}) const
    {
        throw EFOpenError(withPath(messages::cannotOpen, name), reason);
    }

    // A file that another program wrote while it was read gives no state
    // the file was ever in: a cut line, or the old start with a new end.
    // It is refused like a file that cannot be read. A file that ends
    // before its size without a sign of a change (the pseudo files of
    // /sys tell 4096 for a few bytes) gave what it holds.
    void checkUnchanged() const
    {
        struct stat now {};
        if (::fstat(fd, &now) != 0)
            cannotOpen(systemReason(errno));
        if (now.st_size != opened.st_size || now.st_mtim.tv_sec != opened.st_mtim.tv_sec ||
            now.st_mtim.tv_nsec != opened.st_mtim.tv_nsec || now.st_ctim.tv_sec != opened.st_ctim.tv_sec ||
            now.st_ctim.tv_nsec != opened.st_ctim.tv_nsec)
            cannotOpen("the file changed while it was read");
    }

    // The whole file has been read.
    void reachedEnd()
    {
        atEnd = true;
        if (size)
            checkUnchanged();
    }

    bool isOpen() const { return fd >= 0 || decoded; }

    std::size_t readDecoded(char* into, std::size_t length) const
    {
        try {
            return decoded->read(into, length);
        } catch (const ByteSource::Broken& broken) {
            cannotOpen(broken.what());
        }
    }

    void allocate()
    {
        if (buffer)
            return;
        constexpr ByteCount alignment = UncachedReads::memoryAlignment;
        buffer.reset(new (std::nothrow) char[pieceSize + alignment]);
        if (!buffer)
            throw EOutOfMemory();
        const auto address = reinterpret_cast<std::uintptr_t>(buffer.get());
        data = buffer.get() + (alignment - address % alignment) % alignment;
    }

    // One read of at most `length` bytes at the current position; 0 at the
    // end. Files are read at an explicit offset, so that the hole search of
    // restIsNul may move the file offset freely.
    std::size_t readOnce(char* into, std::size_t length)
    {
        if (decoded)
            return readDecoded(into, length);
        if (uncached && uncached->suits(into, position)) {
            const ssize_t got = retryInterrupted([&] { return uncached->readAt(into, length, position); });
            if (got >= 0)
                return static_cast<std::size_t>(got);
            if (errno != EINVAL)
                cannotOpen(systemReason(errno));
            uncached.reset();  // refused after all: through the cache
        }
        for (;;) {
            const ssize_t got = size ? readSomeAt(fd, into, length, position) : readSome(fd, into, length);
            if (got >= 0)
                return static_cast<std::size_t>(got);
            // A stream inherited in non-blocking mode has no bytes yet.
            if (errno != EAGAIN || size)
                cannotOpen(systemReason(errno));
            waitForBytes(fd);
        }
    }

    // Fills the buffer with up to one piece, reading no further than
    // `limit` in a file; empty at the end.
    std::string_view readPiece(ByteCount limit)
    {
        if (!isOpen() || atEnd)
            return {};
        std::size_t want = pieceSize;
        if (size)
            want = static_cast<std::size_t>(std::min<ByteCount>(pieceSize, limit - position));
        std::size_t filled = 0;
        while (filled < want) {
            const std::size_t got = readOnce(data + filled, want - filled);
            if (got == 0) {
                reachedEnd();  // before its size, or the stream ended
                break;
            }
            filled += got;
            position += got;
        }
        if (size && position >= end && !atEnd)
            reachedEnd();
        return {data, filled};
    }

    // Whether the bytes up to `limit` (a stream: up to its end) are NULs.
    bool readsAsNul(ByteCount limit)
    {
        while (!atEnd && (!size || position < limit)) {
            const std::string_view piece = readPiece(limit);
            if (!allNul(piece))
                return false;
        }
        return true;
    }

    // Decides the rest of a file from its data regions only: holes read as
    // NULs, so a sparse file of any size is decided by what it really holds.
    // Where the file system cannot tell holes, the rest is read.
    bool restIsNulSkippingHoles()
    {
        while (!atEnd) {
            const off_t data = ::lseek(fd, static_cast<off_t>(position), SEEK_DATA);
            if (data < 0 && errno != ENXIO)
                return readsAsNul(end);
            if (data < 0 || static_cast<ByteCount>(data) >= end) {  // ENXIO: only holes follow
                reachedEnd();
                return true;
            }
            const off_t hole = ::lseek(fd, data, SEEK_HOLE);
            position = static_cast<ByteCount>(data);
            if (!readsAsNul(hole < 0 ? end : std::min(end, static_cast<ByteCount>(hole))))
                return false;
        }
        return true;
    }
};

SourceReader::SourceReader(ByteCount pieceSize) : impl_(std::make_unique<Impl>())
{
    impl_->pieceSize = std::max<ByteCount>(pieceSize, 1);
}

SourceReader::~SourceReader()
{
    close();
}

void SourceReader::open(const std::string& path)
{
    close();
    impl_->name = path;
    // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused
    // below like every other file that is not a regular one.
    impl_->owned = FileDescriptor(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!impl_->owned.isOpen())
        impl_->cannotOpen(systemReason(errno));
    impl_->fd = impl_->owned.get();
    struct stat& info = impl_->opened;
    if (::fstat(impl_->fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) {
        const std::string reason = S_ISDIR(info.st_mode) ? systemReason(EISDIR) : "not a regular file";
        close();
        impl_->cannotOpen(reason);
    }
    impl_->size = static_cast<ByteCount>(info.st_size);
    // A size of 0 may be a pseudo file (/proc/cpuinfo) that has bytes all
    // the same: such a file is read to its real end.
    impl_->end = info.st_size == 0 ? std::numeric_limits<ByteCount>::max() : *impl_->size;
    impl_->allocate();
    impl_->uncached = UncachedReads::forFile(impl_->fd, *impl_->size, impl_->pieceSize);
}

void SourceReader::openStream(int fd, std::string name)
{
    close();
    impl_->name = std::move(name);
    impl_->fd = fd;
    impl_->allocate();
}

void SourceReader::openDecoded(std::unique_ptr<ByteSource> source, std::string name)
{
    close();
    impl_->name = std::move(name);
    impl_->decoded = std::move(source);
    impl_->allocate();
}

const std::string& SourceReader::name() const
{
    return impl_->name;
}

std::optional<ByteCount> SourceReader::size() const
{
    return impl_->size;
}

ByteCount SourceReader::position() const
{
    return impl_->decoded ? impl_->decoded->consumed() : impl_->position;
}

std::string_view SourceReader::next()
{
    return impl_->readPiece(impl_->end);
}

bool SourceReader::restIsNul()
{
    if (!impl_->isOpen())
        return true;
    return impl_->size ? impl_->restIsNulSkippingHoles() : impl_->readsAsNul(0);
}

bool SourceReader::nextPart()
{
    if (!impl_->decoded)
        return false;
    bool more = false;
    try {
        more = impl_->decoded->nextPart();
    } catch (const ByteSource::Broken& broken) {
        impl_->cannotOpen(broken.what());
    }
    impl_->atEnd = !more;
    return more;
}

void SourceReader::close()
{
    impl_->decoded.reset();
    impl_->uncached.reset();
    impl_->owned.close();
    impl_->fd = -1;
    impl_->size.reset();
    impl_->end = 0;
    impl_->atEnd = false;
    impl_->position = 0;
}

}  // namespace velmor
