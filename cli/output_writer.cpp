#include "output_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "errors.h"
#include "file_io.h"
#include "messages.h"

namespace velmor::cli {

namespace {

// One buffer's worth makes one write of the largest size.
constexpr std::size_t bufferSize = largestWrite;
// Pieces at least this large skip the buffer: copying them would only add
// a pass over the bytes.
constexpr std::size_t directPiece = std::size_t{64} * 1024;

}  // namespace

OutputWriter::OutputWriter(int fd, std::string name) : fd_(fd), name_(std::move(name)), buffer_(new char[bufferSize]) {}

void OutputWriter::write(std::string_view piece)
{
    if (direct_) {
        if (!direct_->write(piece))
            writeFailed();
        return;
    }
    if (piece.size() >= directPiece) {
        flush();
        send(piece);
        return;
    }
    if (used_ + piece.size() > bufferSize)
        flush();
    std::memcpy(buffer_.get() + used_, piece.data(), piece.size());
    used_ += piece.size();
}

void OutputWriter::flush()
{
    if (direct_) {
        // The file position, which the caller may go on from, as if every
        // byte had been written through it.
        if (!direct_->finish() || ::lseek(fd_, static_cast<off_t>(direct_->end()), SEEK_SET) < 0)
            writeFailed();
        direct_->begin(direct_->end());
        return;
    }
    send({buffer_.get(), used_});
    used_ = 0;
}

void OutputWriter::writeFailed() const
{
    throw EOutOfResources(messages::saveFailed, name_ + ": " + systemReason(errno));
}

void OutputWriter::send(std::string_view bytes)
{
    if (bytes.empty())
        return;
    if (!writeAll(fd_, bytes))
        writeFailed();
    written_ += bytes.size();
    if (writingBehind_)
        behind_.wrote(fd_, behindStart_ + written_);
}

void OutputWriter::startWritingBehind()
{
    struct stat st {};
    writingBehind_ = ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode);
    if (writingBehind_)
        flush();
    const off_t at = ::lseek(fd_, 0, SEEK_CUR);
    writingBehind_ = writingBehind_ && at >= 0;
    if (!writingBehind_)
        return;
    if ((direct_ = DirectWriter::forFile(fd_))) {
        directStart_ = static_cast<ByteOffset>(at) - written_;
        direct_->begin(static_cast<ByteOffset>(at));
        return;
    }
    behindStart_ = static_cast<ByteOffset>(at) - written_;
    behind_.startAt(static_cast<ByteOffset>(at));
}

ByteCount OutputWriter::handedIn() const
{
    return direct_ ? direct_->end() - directStart_ : written_ + used_;
}

void OutputWriter::mark()
{
    mark_ = handedIn();
}

void OutputWriter::takeBackToMark()
{
    if (direct_) {
        // Cut back exactly, wherever the mark falls in a block: the next
        // bytes start there, the first of them through the page cache.
        direct_->abandon();
        const ByteOffset at = directStart_ + mark_;
        (void)!::ftruncate(fd_, static_cast<off_t>(at));
        direct_->begin(at);
        return;
    }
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
    behind_.cutTo(behindStart_ + written_);
}

}  // namespace velmor::cli
