#include "packed_input.h"

#include <cerrno>
#include <unistd.h>

#include "byte_source.h"
#include "errors.h"

namespace velmor::decode {

namespace {

// Large enough that the decoders' calls for input cost nothing beside the
// decompression, small enough to stay in the cache.
constexpr std::size_t chunkSize = 256 * 1024;

[[noreturn]] void readFailed()
{
    throw ByteSource::Broken(systemReason(errno));
}

class FileInput : public PackedInput {
public:
    FileInput(FileDescriptor fd, ByteCount size) : fd_(std::move(fd)), size_(size) {}

    std::string_view read() override
    {
        const ssize_t got = readSomeAt(fd_.get(), buffer_.get(), chunkSize, offset_);
        if (got < 0)
            readFailed();
        offset_ += static_cast<ByteCount>(got);
        // Counted as read, not as the offset: a zip's reader reads its
        // directory at the end first, and progress must not run back.
        consumed_ += static_cast<ByteCount>(got);
        return {buffer_.get(), static_cast<std::size_t>(got)};
    }

    bool canSeek() const override { return true; }

    std::int64_t seek(std::int64_t offset, int whence) override
    {
        const auto base = whence == SEEK_SET   ? 0
                          : whence == SEEK_CUR ? static_cast<std::int64_t>(offset_)
                                               : static_cast<std::int64_t>(size_);
        if (base + offset < 0)
            return -1;
        offset_ = static_cast<ByteCount>(base + offset);
        return static_cast<std::int64_t>(offset_);
    }

private:
    FileDescriptor fd_;
    ByteCount size_;
    ByteOffset offset_ = 0;
    std::unique_ptr<char[]> buffer_{new char[chunkSize]};
};

class StreamInput : public PackedInput {
public:
    StreamInput(int fd, FileDescriptor owned, std::string head)
        : fd_(fd), owned_(std::move(owned)), head_(std::move(head))
    {}

    std::string_view read() override
    {
        if (!headGiven_) {
            headGiven_ = true;
            if (!head_.empty()) {
                consumed_ += head_.size();
                return head_;
            }
        }
        const std::size_t got = readStream(fd_, buffer_.get(), chunkSize);
        consumed_ += got;
        return {buffer_.get(), got};
    }

private:
    int fd_;
    FileDescriptor owned_;
    std::string head_;
    bool headGiven_ = false;
    std::unique_ptr<char[]> buffer_{new char[chunkSize]};
};

}  // namespace

std::size_t readStream(int fd, char* into, std::size_t length)
{
    for (;;) {
        const ssize_t got = readSome(fd, into, length);
        if (got >= 0)
            return static_cast<std::size_t>(got);
        // A stream inherited in non-blocking mode has no bytes yet.
        if (errno != EAGAIN)
            readFailed();
        waitForBytes(fd);
    }
}

std::unique_ptr<PackedInput> fileInput(FileDescriptor fd, ByteCount size)
{
    return std::make_unique<FileInput>(std::move(fd), size);
}

std::unique_ptr<PackedInput> streamInput(int fd, FileDescriptor owned, std::string head)
{
    return std::make_unique<StreamInput>(fd, std::move(owned), std::move(head));
}

}  // namespace velmor::decode
