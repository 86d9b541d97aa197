#include "file_io.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>

namespace velmor {

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept
{
    if (this != &other) {
        close();
        fd_ = other.release();
    }
    return *this;
}

int FileDescriptor::release()
{
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

bool FileDescriptor::close()
{
    // Never retried: Linux has closed the descriptor even when close fails.
    const int fd = release();
    return fd < 0 || ::close(fd) == 0;
}

namespace {

// True once `fd` is ready for `events`, or has hung up or failed, which the
// next call then tells; false when `timeoutMs` passed first.
bool pollFor(int fd, short events, int timeoutMs)
{
    pollfd wanted{fd, events, 0};
    return retryInterrupted([&] { return ::poll(&wanted, 1, timeoutMs); }) > 0;
}

// Writes [bytes) with `writeOnce(data, length, done)`, which writes at most
// `length` bytes of `data` and gets how many went before.
template <typename WriteOnce>
bool writeInCalls(std::string_view bytes, std::chrono::milliseconds stallLimit, int fd, WriteOnce writeOnce)
{
    for (ByteCount done = 0; !bytes.empty();) {
        const std::size_t length = std::min(bytes.size(), largestWrite);
        const ssize_t n = retryInterrupted([&] { return writeOnce(bytes.data(), length, done); });
        if (n < 0 && errno == EAGAIN && stallLimit.count() > 0 && waitForRoom(fd, stallLimit))
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
        done += static_cast<ByteCount>(n);
    }
    return true;
}

}  // namespace

bool waitForRoom(int fd, std::chrono::milliseconds stallLimit)
{
    return pollFor(fd, POLLOUT, static_cast<int>(stallLimit.count()));
}

bool writeAll(int fd, std::string_view bytes, std::chrono::milliseconds stallLimit)
{
    return writeInCalls(bytes, stallLimit, fd,
                        [fd](const char* data, std::size_t length, ByteCount) { return ::write(fd, data, length); });
}

bool writeAllAt(int fd, std::string_view bytes, ByteOffset offset)
{
    return writeInCalls(bytes, {}, fd, [fd, offset](const char* data, std::size_t length, ByteCount done) {
        return ::pwrite(fd, data, length, static_cast<off_t>(offset + done));
    });
}

void WriteBehind::wrote(int fd, ByteOffset end)
{
    if (end < handed_ + step)
        return;
    (void)::sync_file_range(fd, static_cast<off_t>(handed_), static_cast<off_t>(end - handed_), SYNC_FILE_RANGE_WRITE);
    handed_ = end;
}

ssize_t readSome(int fd, char* into, std::size_t length)
{
    return retryInterrupted([&] { return ::read(fd, into, length); });
}

ssize_t readSomeAt(int fd, char* into, std::size_t length, ByteOffset offset)
{
    return retryInterrupted([&] { return ::pread(fd, into, length, static_cast<off_t>(offset)); });
}

void waitForBytes(int fd)
{
    pollFor(fd, POLLIN, -1);
}

}  // namespace velmor
