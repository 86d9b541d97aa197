#include "compressing_writer.h"

#include <archive.h>
#include <archive_entry.h>
#include <zstd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <thread>

#include "errors.h"
#include "file_io.h"
#include "messages.h"
#include "name_suffix.h"

namespace velmor::decode {

class CompressingWriter::Engine {
public:
    virtual ~Engine() = default;
    virtual void write(std::string_view bytes) = 0;
    virtual void finish() = 0;
};

namespace {

[[noreturn]] void saveFailed(const std::string& reason)
{
    throw EOutOfResources(messages::saveFailed, reason);
}

class ZstdEngine : public CompressingWriter::Engine {
public:
    explicit ZstdEngine(int fd) : fd_(fd), context_(ZSTD_createCCtx()), out_(new char[ZSTD_CStreamOutSize()])
    {
        if (!context_)
            throw std::bad_alloc();
        ZSTD_CCtx_setParameter(context_, ZSTD_c_compressionLevel, 3);
        // Without workers compiled in, this fails and zstd compresses alone.
        ZSTD_CCtx_setParameter(context_, ZSTD_c_nbWorkers,
                               static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
        // Each worker holds a job's input and output: jobs of 2 MiB (the
        // default is 8 MiB at level 3) keep the program within its memory
        // bound on machines with many cores, at a cost to the ratio too
        // small to see.
        ZSTD_CCtx_setParameter(context_, ZSTD_c_jobSize, 2 << 20);
    }
    ~ZstdEngine() override { ZSTD_freeCCtx(context_); }

    void write(std::string_view bytes) override { compress(bytes, ZSTD_e_continue); }
    void finish() override { compress({}, ZSTD_e_end); }

private:
    // Feeds `bytes` to zstd and writes what it gives back; ZSTD_e_end goes
    // on until the frame is complete.
    void compress(std::string_view bytes, ZSTD_EndDirective mode)
    {
        ZSTD_inBuffer in{bytes.data(), bytes.size(), 0};
        for (;;) {
            ZSTD_outBuffer out{out_.get(), ZSTD_CStreamOutSize(), 0};
            const std::size_t left = ZSTD_compressStream2(context_, &out, &in, mode);
            if (ZSTD_isError(left))
                saveFailed(ZSTD_getErrorName(left));
            if (!writeAll(fd_, {out_.get(), out.pos}))
                saveFailed(systemReason(errno));
            const bool done = mode == ZSTD_e_end ? left == 0 : in.pos == in.size;
            if (done)
                return;
        }
    }

    int fd_;
    ZSTD_CCtx* context_;
    std::unique_ptr<char[]> out_;
};

// gzip, bzip2 and xz: libarchive's filters over its raw format, which
// writes the bytes as they come, in one entry without a header.
class ArchiveEngine : public CompressingWriter::Engine {
public:
    ArchiveEngine(int fd, TargetPacking packing)
        : fd_(fd), handle_(archive_write_new(), &archive_write_free), archive_(handle_.get())
    {
        if (!archive_)
            throw std::bad_alloc();
        if (packing == TargetPacking::gzip)
            archive_write_add_filter_gzip(archive_);
        else if (packing == TargetPacking::bzip2)
            archive_write_add_filter_bzip2(archive_);
        else {
            archive_write_add_filter_xz(archive_);
            archive_write_set_filter_option(archive_, "xz", "threads", "0");
        }
        archive_write_set_format_raw(archive_);
        // No padding of the last block: the file ends where the stream ends.
        archive_write_set_bytes_in_last_block(archive_, 1);
        if (archive_write_open(archive_, this, nullptr, &writeOut, nullptr) != ARCHIVE_OK)
            fail();
        const std::unique_ptr<archive_entry, void (*)(archive_entry*)> entry(archive_entry_new(), &archive_entry_free);
        if (!entry)
            throw std::bad_alloc();
        archive_entry_set_filetype(entry.get(), AE_IFREG);
        archive_entry_set_pathname(entry.get(), "merged.pgn");
        if (archive_write_header(archive_, entry.get()) != ARCHIVE_OK)
            fail();
    }

    void write(std::string_view bytes) override
    {
        while (!bytes.empty()) {
            const la_ssize_t took = archive_write_data(archive_, bytes.data(), bytes.size());
            if (took <= 0)
                fail();
            bytes.remove_prefix(static_cast<std::size_t>(took));
        }
    }

    void finish() override
    {
        if (archive_write_close(archive_) != ARCHIVE_OK)
            fail();
    }

private:
    static la_ssize_t writeOut(archive*, void* self, const void* bytes, std::size_t length)
    {
        auto& engine = *static_cast<ArchiveEngine*>(self);
        if (writeAll(engine.fd_, {static_cast<const char*>(bytes), length}))
            return static_cast<la_ssize_t>(length);
        engine.writeFailure_ = systemReason(errno);
        return -1;
    }

    [[noreturn]] void fail()
    {
        const char* reason = archive_error_string(archive_);
        saveFailed(!writeFailure_.empty() ? writeFailure_ : reason ? reason : "compression failed");
    }

    int fd_;
    // Freed also when the constructor fails part-way.
    std::unique_ptr<archive, int (*)(archive*)> handle_;
    archive* archive_;
    std::string writeFailure_;
};

}  // namespace

TargetPacking targetPackingOf(const std::string& name)
{
    if (endsWithNoCase(name, ".gz"))
        return TargetPacking::gzip;
    if (endsWithNoCase(name, ".bz2"))
        return TargetPacking::bzip2;
    if (endsWithNoCase(name, ".xz"))
        return TargetPacking::xz;
    if (endsWithNoCase(name, ".zst"))
        return TargetPacking::zstd;
    return TargetPacking::plain;
}

CompressingWriter::CompressingWriter(int fd, TargetPacking packing)
{
    if (packing == TargetPacking::zstd)
        engine_ = std::make_unique<ZstdEngine>(fd);
    else
        engine_ = std::make_unique<ArchiveEngine>(fd, packing);
}

CompressingWriter::~CompressingWriter() = default;

void CompressingWriter::write(std::string_view bytes)
{
    engine_->write(bytes);
}

void CompressingWriter::finish()
{
    engine_->finish();
}

}  // namespace velmor::decode
