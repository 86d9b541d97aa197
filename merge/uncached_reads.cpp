#include "uncached_reads.h"

#include <fcntl.h>
#include <linux/stat.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace velmor {

namespace {

// Sources smaller than this are read through the cache whatever it holds:
// the check and the second descriptor would cost more than they save.
constexpr ByteCount smallestUncached = ByteCount{4} << 20;

// cachestat(2), Linux 6.5 and later; the same number on every architecture.
constexpr long cachestatCall = 451;

struct CachestatRange {
    std::uint64_t offset;
    std::uint64_t length;
};

struct Cachestat {
    std::uint64_t cached;
    std::uint64_t dirty;
    std::uint64_t writeback;
    std::uint64_t evicted;
    std::uint64_t recentlyEvicted;
};

// Whether less than half of the file's pages are in the page cache. Where
// the kernel cannot tell, the file counts as cached: reading through the
// cache was the way before.
bool mostlyUncached(int fd, ByteCount size)
{
    CachestatRange range{0, 0};  // 0: to the end
    Cachestat stat{};
    if (::syscall(cachestatCall, fd, &range, &stat, 0) != 0)
        return false;
    const long page = ::sysconf(_SC_PAGESIZE);
    return stat.cached * static_cast<std::uint64_t>(page > 0 ? page : 4096) < size / 2;
}

// The block that direct reads must be aligned to, in the file; 0 where the
// file system takes none.
ByteCount readAlignment(int fd)
{
    struct statx info {};
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_DIOALIGN, &info) == 0 && (info.stx_mask & STATX_DIOALIGN)) {
        if (info.stx_dio_offset_align == 0 || info.stx_dio_mem_align > UncachedReads::memoryAlignment)
            return 0;
        return std::max<ByteCount>(info.stx_dio_offset_align, 512);
    }
    return 4096;
}

ByteCount alignUp(ByteCount value, ByteCount alignment)
{
    return (value + alignment - 1) / alignment * alignment;
}

}  // namespace

std::optional<UncachedReads> UncachedReads::forFile(int fd, ByteCount size, ByteCount pieceSize)
{
    if (size < smallestUncached || !mostlyUncached(fd, size))
        return std::nullopt;
    const ByteCount alignment = readAlignment(fd);
    if (alignment == 0 || alignment > memoryAlignment || pieceSize % alignment != 0)
        return std::nullopt;
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    FileDescriptor direct(::open(self.c_str(), O_RDONLY | O_DIRECT | O_CLOEXEC));
    if (!direct.isOpen())
        return std::nullopt;
    return UncachedReads(std::move(direct), alignment);
}

UncachedReads::UncachedReads(FileDescriptor direct, ByteCount alignment)
    : direct_(std::move(direct)), alignment_(alignment)
{}

bool UncachedReads::suits(const char* into, ByteOffset offset) const
{
    return reinterpret_cast<std::uintptr_t>(into) % memoryAlignment == 0 && offset % alignment_ == 0;
}

ssize_t UncachedReads::readAt(char* into, std::size_t length, ByteOffset offset) const
{
    const auto whole = static_cast<std::size_t>(alignUp(length, alignment_));
    const ssize_t got = readSomeAt(direct_.get(), into, whole, offset);
    return got < 0 ? got : std::min<ssize_t>(got, static_cast<ssize_t>(length));
}

}  // namespace velmor
