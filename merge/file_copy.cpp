/*
 * Copies the first bytes of one file to the current position of another, trying copy_file_range,
 * then sendfile, then a read and write through a buffer. copyInKernel moves one shared offset on
 * as it copies, so each fallback starts where the last way stopped. Only an unsupported outcome
 * moves on to the next way; any other failure ends the copy. A target that does not wait is polled
 * for room for up to stallLimit each time.
 */
#include "file_copy.h"

#include <sys/sendfile.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <vector>

#include "file_io.h"

namespace velmor {

namespace {

// unsupported lets the next way try from the same offset; failed ends the copy at once.
enum class Copied { all, unsupported, failed };

using KernelCopy = ssize_t (*)(int from, off_t* offset, int to, std::size_t length);

ssize_t byCopyFileRange(int from, off_t* offset, int to, std::size_t length)
{
    // A null output offset writes at the file position of `to` and moves it on, as sendfile does.
    return ::copy_file_range(from, offset, to, nullptr, length, 0);
}

ssize_t bySendfile(int from, off_t* offset, int to, std::size_t length)
{
    return ::sendfile(to, from, offset, length);
}

bool unsupported(int error)
{
    // These errno values say the kernel cannot copy between this pair of files, not that the data
    // went wrong.
    return error == EXDEV || error == ENOSYS || error == EINVAL || error == EOPNOTSUPP;
}

// Copies [offset, end) of `from` to the position of `to`. `offset` moves on
// with what was copied, so a fallback can take over where this stopped.
Copied copyInKernel(KernelCopy copy, int from, off_t& offset, off_t end, int to, std::chrono::milliseconds stallLimit)
{
    // Each call asks for at most 1 GiB, so a 3 GiB copy takes at least three calls.
    constexpr std::size_t chunk = std::size_t{1} << 30;
    while (offset < end) {
        const auto wanted = std::min<ByteCount>(chunk, static_cast<ByteCount>(end - offset));
        const ssize_t n = retryInterrupted([&] { return copy(from, &offset, to, static_cast<std::size_t>(wanted)); });
        // A return of 0, where the source ends before `end`, falls through to failed.
        if (n > 0)
            continue;
        if (n < 0 && errno == EAGAIN && waitForRoom(to, stallLimit))
            continue;
        return n < 0 && unsupported(errno) ? Copied::unsupported : Copied::failed;
    }
    return Copied::all;
}

bool copyThroughBuffer(int from, off_t offset, off_t end, int to, std::chrono::milliseconds stallLimit)
{
    std::vector<char> buffer(largestWrite);
    while (offset < end) {
        const auto wanted = std::min<ByteCount>(buffer.size(), static_cast<ByteCount>(end - offset));
        // pread leaves the file position of `from` alone, so the buffer copy starts at the offset
        // the kernel ways reached.
        const ssize_t n =
            readSomeAt(from, buffer.data(), static_cast<std::size_t>(wanted), static_cast<ByteOffset>(offset));
        if (n <= 0 || !writeAll(to, std::string_view(buffer.data(), static_cast<std::size_t>(n)), stallLimit))
            return false;
        offset += n;
    }
    return true;
}

}  // namespace

bool copyFileBytes(int from, ByteCount length, int to, std::chrono::milliseconds stallLimit)
{
    off_t offset = 0;
    const auto end = static_cast<off_t>(length);
    for (KernelCopy copy : {byCopyFileRange, bySendfile}) {
        const Copied outcome = copyInKernel(copy, from, offset, end, to, stallLimit);
        // A partial kernel copy leaves `offset` past the bytes already written, so the fallback
        // does not write them again.
        if (outcome != Copied::unsupported)
            return outcome == Copied::all;
    }
    return copyThroughBuffer(from, offset, end, to, stallLimit);
}

}  // namespace velmor
