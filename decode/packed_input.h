#pragma once
// Where a decoder takes its packed bytes from: a regular file, read at its
// own offset and so able to seek (a zip's directory sits at its end), or a
// stream whose first bytes were already read to tell its format.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "file_io.h"
#include "text_units.h"

namespace velmor::decode {

class PackedInput {
public:
    virtual ~PackedInput() = default;
    // The next bytes, valid until the next call; empty at the end. Throws
    // ByteSource::Broken with the system's reason.
    virtual std::string_view read() = 0;
    virtual bool canSeek() const { return false; }
    // Moves to `offset` from SEEK_SET, SEEK_CUR or SEEK_END; the new offset,
    // or -1 where that cannot be done.
    virtual std::int64_t seek(std::int64_t /*offset*/, int /*whence*/) { return -1; }
    // How many bytes have been taken from the input so far.
    ByteCount consumed() const { return consumed_; }

protected:
    ByteCount consumed_ = 0;
};

// A regular file of `size` bytes.
std::unique_ptr<PackedInput> fileInput(FileDescriptor fd, ByteCount size);
// A stream whose first bytes, `head`, were read already. `owned` closes
// with the input; otherwise `fd` stays open.
std::unique_ptr<PackedInput> streamInput(int fd, FileDescriptor owned, std::string head);

// The bytes a stream reader gets: at most `length`, 0 at the end, waiting
// for a stream that has none yet. Throws ByteSource::Broken.
std::size_t readStream(int fd, char* into, std::size_t length);

}  // namespace velmor::decode
