#include "packed_source.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "archive_reading.h"
#include "name_suffix.h"
#include "packed_input.h"
#include "packing.h"

namespace velmor::decode {

namespace {

// An entry's name as stored: in the archive's own bytes where libarchive
// has them, otherwise as UTF-8.
std::string entryName(archive_entry* entry)
{
    if (const char* name = archive_entry_pathname(entry))
        return name;
    if (const char* name = archive_entry_pathname_utf8(entry))
        return name;
    return {};
}

// A member is taken when it is a file whose name ends in .pgn, any case, or
// in .pgn and the suffix of a compressed file (its bytes decide whether it
// is decompressed).
bool isPgnMember(archive_entry* entry)
{
    if (archive_entry_filetype(entry) != AE_IFREG)
        return false;
    const std::string name = entryName(entry);
    for (const char* suffix : {".pgn", ".pgn.gz", ".pgn.bz2", ".pgn.xz", ".pgn.zst"}) {
        if (endsWithNoCase(name, suffix))
            return true;
    }
    return false;
}

// A member's bytes as a decoder reads them: the first ones, read already to
// tell its format, then the rest from the archive.
class MemberInput : public PackedInput {
public:
    MemberInput(ArchiveReading& archive, std::string head) : archive_(archive), head_(std::move(head)) {}

    std::string_view read() override
    {
        if (!headGiven_) {
            headGiven_ = true;
            if (!head_.empty())
                return head_;
        }
        return {buffer_.get(), archive_.read(buffer_.get(), chunkSize)};
    }

private:
    static constexpr std::size_t chunkSize = 256 * 1024;
    ArchiveReading& archive_;
    std::string head_;
    bool headGiven_ = false;
    std::unique_ptr<char[]> buffer_{new char[chunkSize]};
};

class PackedSource : public ByteSource {
public:
    explicit PackedSource(std::unique_ptr<PackedInput> input)
        : input_(std::move(input)), outer_(*input_, ArchiveReading::Formats::archivesToo)
    {
        archive_entry* first = outer_.nextEntry();
        if (!outer_.isArchive()) {
            // A compressed stream: its bytes are the one part; libarchive
            // has undone every layer of compression already.
            streamEnded_ = first == nullptr;
            return;
        }
        if (!takeMember(first))
            throw Broken("no .pgn member");
    }

    std::size_t read(char* into, std::size_t length) override
    {
        if (!outer_.isArchive())
            return streamEnded_ ? 0 : outer_.read(into, length);
        if (inner_)
            return innerEnded_ ? 0 : inner_->read(into, length);
        if (headAt_ < head_.size()) {
            const std::size_t n = std::min(length, head_.size() - headAt_);
            std::memcpy(into, head_.data() + headAt_, n);
            headAt_ += n;
            return n;
        }
        return outer_.read(into, length);
    }

    bool nextPart() override { return outer_.isArchive() && takeMember(outer_.nextEntry()); }

    ByteCount consumed() const override { return input_->consumed(); }

private:
    // Goes on from `entry` to the first PGN member; false when none is left.
    bool takeMember(archive_entry* entry)
    {
        for (; entry; entry = outer_.nextEntry()) {
            if (isPgnMember(entry)) {
                startMember();
                return true;
            }
        }
        return false;
    }

    // Reads the member's first bytes to tell whether it is compressed.
    void startMember()
    {
        inner_.reset();
        memberInput_.reset();
        head_.resize(packingProbeLength);
        std::size_t filled = 0;
        while (filled < head_.size()) {
            const std::size_t got = outer_.read(head_.data() + filled, head_.size() - filled);
            if (got == 0)
                break;
            filled += got;
        }
        head_.resize(filled);
        headAt_ = 0;
        if (packingOf(head_) != Packing::compressed)
            return;
        memberInput_ = std::make_unique<MemberInput>(outer_, std::move(head_));
        head_.clear();
        inner_ = std::make_unique<ArchiveReading>(*memberInput_, ArchiveReading::Formats::compressedOnly);
        innerEnded_ = inner_->nextEntry() == nullptr;
    }

    std::unique_ptr<PackedInput> input_;
    ArchiveReading outer_;
    bool streamEnded_ = false;
    // The member in hand: its first bytes, then the rest from outer_; or,
    // when it is compressed, its decompressed bytes from inner_.
    std::string head_;
    std::size_t headAt_ = 0;
    std::unique_ptr<MemberInput> memberInput_;
    std::unique_ptr<ArchiveReading> inner_;
    bool innerEnded_ = false;
};

}  // namespace

std::unique_ptr<ByteSource> packedSource(std::unique_ptr<PackedInput> input)
{
    return std::make_unique<PackedSource>(std::move(input));
}

}  // namespace velmor::decode
