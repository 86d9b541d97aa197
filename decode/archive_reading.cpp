/*
 * Wraps a libarchive read handle around a PackedInput, so that compressed streams, and zip, 7z and
 * tar archives when asked for, can be read entry by entry. The constructor registers callbacks
 * that pull bytes from the input, and that seek and skip through it when it can seek. nextEntry
 * and read then drive libarchive, and failures from libarchive or from the input become
 * ByteSource::Broken. A failure inside the input is kept in inputFailure_, so that its own message
 * is the one reported.
 */
#include "archive_reading.h"

#include <archive.h>
#include <archive_entry.h>

#include <cerrno>
#include <new>

#include "byte_source.h"
#include "packed_input.h"

namespace velmor::decode {

namespace {

// Only the formats a collection comes in. libarchive's other filters would
// start outside programs (lrzip, lzop), and its other formats would take
// some text files for archives (mtree).
void supportFormats(archive* a, ArchiveReading::Formats formats)
{
    archive_read_support_filter_gzip(a);
    archive_read_support_filter_bzip2(a);
    archive_read_support_filter_xz(a);
    archive_read_support_filter_zstd(a);
    if (formats == ArchiveReading::Formats::archivesToo) {
        archive_read_support_format_zip(a);
        archive_read_support_format_7zip(a);
        archive_read_support_format_tar(a);
    }
    // raw lets a filtered stream with no container read as a single entry; empty accepts an input
    // with no bytes at all.
    archive_read_support_format_raw(a);
    archive_read_support_format_empty(a);
}

}  // namespace

ArchiveReading::ArchiveReading(PackedInput& input, Formats formats)
    : handle_(archive_read_new(), &archive_read_free), archive_(handle_.get()), input_(input)
{
    // archive_read_new gives null only when it cannot allocate.
    if (!archive_)
        throw std::bad_alloc();
    supportFormats(archive_, formats);
    // Every callback gets this pointer back as self, so the object must stay where it is for as
    // long as the handle lives.
    archive_read_set_callback_data(archive_, this);
    archive_read_set_read_callback(archive_, &readInput);
    if (input.canSeek()) {
        archive_read_set_seek_callback(archive_, &seekInput);
        archive_read_set_skip_callback(archive_, &skipInput);
    }
    if (archive_read_open1(archive_) != ARCHIVE_OK)
        fail();
}

ArchiveReading::~ArchiveReading() = default;

archive_entry* ArchiveReading::nextEntry()
{
    archive_entry* entry = nullptr;
    const int status = archive_read_next_header(archive_, &entry);
    if (status == ARCHIVE_EOF)
        return nullptr;
    if (status < ARCHIVE_WARN)  // a warning (a name in another charset) is no failure
        fail();
    // Raw data with no filter is data that only looked compressed.
    if (!isArchive() && archive_filter_count(archive_) <= 1 && archive_format(archive_) == ARCHIVE_FORMAT_RAW)
        throw ByteSource::Broken("not in a known compressed format");
    return entry;
}

bool ArchiveReading::isArchive() const
{
    const int format = archive_format(archive_) & ARCHIVE_FORMAT_BASE_MASK;
    // Masking off the variant bits leaves the base format, so any flavour of tar, for example,
    // counts as an archive.
    return format != ARCHIVE_FORMAT_RAW && format != ARCHIVE_FORMAT_EMPTY;
}

std::size_t ArchiveReading::read(char* into, std::size_t length)
{
    const la_ssize_t got = archive_read_data(archive_, into, length);
    if (got < 0)
        fail();
    return static_cast<std::size_t>(got);
}

void ArchiveReading::fail()
{
    // A failure in the input outranks libarchive's own wording for it.
    if (!inputFailure_.empty())
        throw ByteSource::Broken(inputFailure_);
    const char* reason = archive_error_string(archive_);
    throw ByteSource::Broken(reason && *reason ? reason : "unreadable data");
}

la_ssize_t ArchiveReading::readInput(archive* a, void* self, const void** buffer)
{
    auto& reading = *static_cast<ArchiveReading*>(self);
    // Exceptions must not cross libarchive's C frames, so they are caught here and become
    // ARCHIVE_FATAL, with their message kept.
    try {
        const std::string_view bytes = reading.input_.read();
        *buffer = bytes.data();
        return static_cast<la_ssize_t>(bytes.size());
    } catch (const ByteSource::Broken& broken) {
        reading.inputFailure_ = broken.what();
    } catch (const std::bad_alloc&) {
        reading.inputFailure_ = "out of memory";
    }
    archive_set_error(a, EIO, "%s", reading.inputFailure_.c_str());
    return ARCHIVE_FATAL;
}

la_int64_t ArchiveReading::seekInput(archive*, void* self, la_int64_t offset, int whence)
{
    return static_cast<ArchiveReading*>(self)->input_.seek(offset, whence);
}

la_int64_t ArchiveReading::skipInput(archive*, void* self, la_int64_t request)
{
    // A file skips by moving its offset; 0 would make libarchive read on.
    return static_cast<ArchiveReading*>(self)->input_.seek(request, SEEK_CUR) < 0 ? 0 : request;
}

}  // namespace velmor::decode
