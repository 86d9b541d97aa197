#pragma once
// Reads a source that is not in the page cache past it (O_DIRECT). From a
// cold cache the kernel's read-ahead gave 140-180 MB/s here where direct
// reads of 1 MiB gave 620 MB/s at a fifth of the CPU time, and they leave
// no source pages behind to crowd out what the user works with. A source
// that is mostly cached is read through the cache as before: it comes from
// memory then.
#include <memory>
#include <optional>
#include <sys/types.h>

#include "file_io.h"
#include "text_units.h"

namespace velmor {

class UncachedReads {
public:
    // The buffer that reads go into must be aligned to this.
    static constexpr ByteCount memoryAlignment = 4096;

    // For the regular file `fd` of `size` bytes, read in pieces of
    // `pieceSize`: reads past the cache when most of the file is not cached
    // and the file system takes them; none otherwise.
    static std::optional<UncachedReads> forFile(int fd, ByteCount size, ByteCount pieceSize);

    // Whether a read into `into` at `offset` can go past the cache.
    bool suits(const char* into, ByteOffset offset) const;
    // Reads at most `length` bytes at `offset` into `into`, which has room
    // for `length` rounded up to a block; as pread. EINVAL when the file
    // system refuses after all: the caller reads through the cache then.
    ssize_t readAt(char* into, std::size_t length, ByteOffset offset) const;

private:
    UncachedReads(FileDescriptor direct, ByteCount alignment);

    FileDescriptor direct_;
    ByteCount alignment_;
};

}  // namespace velmor
