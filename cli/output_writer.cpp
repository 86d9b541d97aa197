#include "output_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "errors.h"
#include "messages.h"

namespace velmor::cli {

namespace {

// No write is larger than this: the kernel's copy into a file's new pages
// was measured to cost several times more per byte for writes of 1 MiB and
// more than for writes of 256 KiB (a larger write makes it take the pages
// in larger blocks, which seem dearer to come by), and 256 KiB still needs
// few calls.
constexpr std::size_t largestWrite = 256 * 1024;
constexpr std::size_t bufferSize = largestWrite;
// Pieces at least this large skip the buffer: copying them would only add
// a pass over the bytes.
constexpr std::size_t directPiece = 64 * 1024;
// How much goes out between two hand-overs to the disk when writing behind:
// enough that the hand-overs cost next to nothing, little enough that the
// disk starts early and the flush at the end has little left to do.
constexpr ByteCount writeBehindStep = ByteCount{8} << 20;

[[noreturn]] void saveFailed()
{
    throw EOutOfResources(messages::saveFailed);
}

}  // namespace

OutputWriter::OutputWriter(int fd) : fd_(fd), buffer_(new char[bufferSize]) {}

void OutputWriter::write(std::string_view piece)
{
    while (piece.size() >= directPiece) {
        // What the buffer holds goes out first, in the same write.
        const std::string_view part = piece.substr(0, largestWrite - used_);
        writeAll({buffer_.get(), used_}, part);
        used_ = 0;
        piece.remove_prefix(part.size());
    }
    if (used_ + piece.size() > bufferSize)
        flush();
    std::memcpy(buffer_.get() + used_, piece.data(), piece.size());
    used_ += piece.size();
}

void OutputWriter::flush()
{
    writeAll({buffer_.get(), used_}, {});
    used_ = 0;
}

void OutputWriter::writeAll(std::string_view first, std::string_view second)
{
    iovec parts[2] = {{const_cast<char*>(first.data()), first.size()},
                      {const_cast<char*>(second.data()), second.size()}};
    iovec* part = parts;
    int left = 2;
    while (left > 0) {
        if (part->iov_len == 0) {
            ++part;
            --left;
            continue;
        }
        const ssize_t n = ::writev(fd_, part, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            saveFailed();
        written_ += static_cast<ByteCount>(n);
        for (auto done = static_cast<std::size_t>(n); done > 0;) {
            const std::size_t step = done < part->iov_len ? done : part->iov_len;
            part->iov_base = static_cast<char*>(part->iov_base) + step;
            part->iov_len -= step;
            done -= step;
            if (part->iov_len == 0 && left > 1) {
                ++part;
                --left;
            }
        }
    }
    if (writingBehind_ && written_ - handedToDisk_ >= writeBehindStep)
        writeBehind();
}

void OutputWriter::startWritingBehind()
{
    struct stat st {};
    const off_t at = ::lseek(fd_, 0, SEEK_CUR);
    writingBehind_ = at >= 0 && ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode);
    behindStart_ = at - static_cast<off_t>(written_);
    handedToDisk_ = written_;
}

// Only starts the writing: the flush at the end still waits for every byte
// and reports what failed. A failure here is no failure of the save.
void OutputWriter::writeBehind()
{
    (void)::sync_file_range(fd_, behindStart_ + static_cast<off_t>(handedToDisk_),
                            static_cast<off_t>(written_ - handedToDisk_), SYNC_FILE_RANGE_WRITE);
    handedToDisk_ = written_;
}

void OutputWriter::mark()
{
    mark_ = written_ + used_;
}

void OutputWriter::takeBackToMark()
{
    if (mark_ >= written_) {
        used_ = static_cast<std::size_t>(mark_ - written_);
        return;
    }
    used_ = 0;
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))
        return;
    const off_t end = ::lseek(fd_, 0, SEEK_CUR);
    const auto surplus = static_cast<off_t>(written_ - mark_);
    if (end < surplus || ::ftruncate(fd_, end - surplus) != 0)
        return;
    ::lseek(fd_, end - surplus, SEEK_SET);
    written_ = mark_;
    if (handedToDisk_ > written_)
        handedToDisk_ = written_;
}

}  // namespace velmor::cli
