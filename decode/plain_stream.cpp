/*
 * Serves a stream's plain bytes to the source reader: the head, already read to tell the format,
 * comes out first, then each read goes straight to the stream through readStream. The source has
 * only one part, and every byte handed out is counted.
 */
#include "plain_stream.h"

#include <algorithm>
#include <cstring>

#include "packed_input.h"

namespace velmor::decode {

namespace {

class PlainStream : public ByteSource {
public:
    PlainStream(int fd, FileDescriptor owned, std::string head)
        : fd_(fd), owned_(std::move(owned)), head_(std::move(head))
    {}

    std::size_t read(char* into, std::size_t length) override
    {
        std::size_t got = 0;
        // A read never spans the head and the stream; an empty head goes straight to the stream.
        if (headAt_ < head_.size()) {
            got = std::min(length, head_.size() - headAt_);
            std::memcpy(into, head_.data() + headAt_, got);
            headAt_ += got;
        } else {
            got = readStream(fd_, into, length);
        }
        // Head bytes are counted too, so consumed covers the whole stream from its first byte.
        consumed_ += got;
        return got;
    }

    bool nextPart() override { return false; }
    ByteCount consumed() const override { return consumed_; }

private:
    int fd_;
    FileDescriptor owned_;
    std::string head_;
    std::size_t headAt_ = 0;
    ByteCount consumed_ = 0;
};

}  // namespace

std::unique_ptr<ByteSource> plainStream(int fd, FileDescriptor owned, std::string head)
{
    return std::make_unique<PlainStream>(fd, std::move(owned), std::move(head));
}

}  // namespace velmor::decode
