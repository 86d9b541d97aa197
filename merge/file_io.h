#pragma once
// The system calls that read and write files, written once: a file
// descriptor that closes itself, and reads and writes that carry on after a
// call that was interrupted by a signal or did part of the work.
#include <sys/types.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <string_view>

#include "text_units.h"

namespace velmor {

// Owns an open file descriptor and closes it when it goes.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() { close(); }
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }
    bool isOpen() const { return fd_ >= 0; }
    // Gives up ownership without closing.
    int release();
    // Closes now; false when the close reports an error, which is how some
    // file systems report a write that failed late.
    bool close();

private:
    int fd_ = -1;
};

// Calls `call` again for as long as it fails with EINTR.
template <typename Call> auto retryInterrupted(Call&& call)
{
    for (;;) {
        const auto result = call();
        if (result >= 0 || errno != EINTR)
            return result;
    }
}

// The most bytes handed to one write call. The kernel's copy into a file's
// new pages was measured to cost several times more per byte for writes of
// 1 MiB and more than for writes of 256 KiB, and 256 KiB still needs few calls.
inline constexpr std::size_t largestWrite = std::size_t{256} * 1024;

// Writes all of `bytes` at the file position of `fd`, in calls of at most
// largestWrite bytes. A descriptor that does not wait (a FIFO opened with
// O_NONBLOCK) is waited for while it is full, for no longer than
// `stallLimit` at a time. False when the writing broke off; errno tells why.
bool writeAll(int fd, std::string_view bytes, std::chrono::milliseconds stallLimit = {});
// The same at `offset`, leaving the file position alone.
bool writeAllAt(int fd, std::string_view bytes, ByteOffset offset);
// After a write that would have waited: true once `fd` takes bytes again
// within `stallLimit`.
bool waitForRoom(int fd, std::chrono::milliseconds stallLimit);

// Hands what has been written to a file to the disk every few MiB: only
// starts the writing (sync_file_range), so that the disk works while the
// writing goes on and a flush at the end waits only for the last of it. A
// failure here is no failure of the writing; the flush reports it.
class WriteBehind {
public:
    static constexpr ByteCount step = ByteCount{8} << 20;

    // The file's bytes before `offset` are none of this one's business.
    void startAt(ByteOffset offset) { handed_ = offset; }
    // The bytes of `fd` up to `end` have been written.
    void wrote(int fd, ByteOffset end);
    // The file was cut back to `end`.
    void cutTo(ByteOffset end) { handed_ = end < handed_ ? end : handed_; }

private:
    ByteOffset handed_ = 0;  // the bytes before it were handed to the disk
};

// One read of at most `length` bytes at the file position, or at `offset`:
// the bytes read, 0 at the end, -1 on failure (errno tells why; EAGAIN for
// a descriptor that does not wait and has nothing yet).
ssize_t readSome(int fd, char* into, std::size_t length);
ssize_t readSomeAt(int fd, char* into, std::size_t length, ByteOffset offset);
// After a read that would have waited: returns once `fd` has bytes or ends.
void waitForBytes(int fd);

}  // namespace velmor
