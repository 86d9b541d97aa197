#pragma once
// One libarchive reader over a PackedInput: the entries of an archive, or
// the one stream of a compressed file, as bytes. Failures, the input's own
// included, come out as ByteSource::Broken with libarchive's reason.
#include <archive.h>

#include <cstddef>
#include <memory>
#include <string>

namespace velmor::decode {

class PackedInput;

class ArchiveReading {
public:
    enum class Formats {
        archivesToo,     // zip, 7z and tar, or else one compressed stream
        compressedOnly,  // one compressed stream, whatever it holds
    };

    ArchiveReading(PackedInput& input, Formats formats);
    ~ArchiveReading();
    ArchiveReading(const ArchiveReading&) = delete;
    ArchiveReading& operator=(const ArchiveReading&) = delete;

    // The next entry, or nullptr after the last. A compressed stream shows
    // as one entry (none when it is empty).
    archive_entry* nextEntry();
    // After the first nextEntry: whether the data is an archive of entries
    // rather than one compressed stream.
    bool isArchive() const;
    // Up to `length` bytes of the present entry; 0 at its end.
    std::size_t read(char* into, std::size_t length);

private:
    static la_ssize_t readInput(archive* a, void* self, const void** buffer);
    static la_int64_t seekInput(archive* a, void* self, la_int64_t offset, int whence);
    static la_int64_t skipInput(archive* a, void* self, la_int64_t request);
    [[noreturn]] void fail();

    // Freed also when the constructor fails part-way.
    std::unique_ptr<archive, int (*)(archive*)> handle_;
    archive* archive_;
    PackedInput& input_;
    // Why the input failed: an exception cannot travel through libarchive's
    // C frames, so it waits here until libarchive has returned.
    std::string inputFailure_;
};

}  // namespace velmor::decode
