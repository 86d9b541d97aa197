#pragma once
// Writes a long run of bytes into a file past the page cache (O_DIRECT),
// on a thread of its own, so that the disk takes one buffer while the next
// is filled. Copying written bytes into the page cache was most of the
// kernel's time in a large merge, and it filled the memory with dirty pages
// of a file that nobody reads again soon, which slows every other program
// that writes.
//
// Only whole, aligned blocks go past the cache. The bytes before the first
// block boundary of a run and after the last one go through it, and so do
// the first cachedPrefix bytes of every run: finish() waits for the disk to
// take the last direct write, which only a long run can afford. The kernel drops any cached page that a direct write
// covers, so a mapping of the file shows the new bytes afterwards.
#include <cstddef>
#include <memory>
#include <string_view>

#include "file_io.h"
#include "text_units.h"

namespace velmor {

class DirectWriter {
public:
    // The bytes of one buffer, which one direct write takes: a virtual disk
    // here took 1 MiB direct writes at 390 MB/s, 4 MiB ones at 610 MB/s and
    // 16 MiB ones at 690 MB/s.
    static constexpr ByteCount bufferSize = ByteCount{4} << 20;
    static constexpr int bufferCount = 4;
    // The bytes at the start of each run that go through the page cache
    // (still written on the thread, with write-behind): waiting for one
    // direct write at the end cost a merge of 6 MB sources twice its time.
    static constexpr ByteCount cachedPrefix = 8 * bufferSize;

    // A writer for the regular file `fd` (which stays the caller's), or none
    // where direct writes make no sense or are refused: a memory-backed file
    // system, one that rejects O_DIRECT (FUSE, ramfs), a file that cannot be
    // opened a second time for writing. The caller then writes `fd` itself.
    static std::unique_ptr<DirectWriter> forFile(int fd);
    // The same with a block size chosen by the caller, for tests: a size the
    // file system does not take shows the fallback on the first write.
    static std::unique_ptr<DirectWriter> forFile(int fd, ByteCount alignment);

    ~DirectWriter();
    DirectWriter(const DirectWriter&) = delete;
    DirectWriter& operator=(const DirectWriter&) = delete;

    // Starts a run of bytes at `at`. The file must hold nothing that matters
    // at or after `at`; its bytes before it are left alone.
    void begin(ByteOffset at);
    // Hands over the next bytes of the run. False once a write has failed
    // (errno tells why); nothing handed over after that is written.
    bool write(std::string_view bytes);
    // Returns once every byte of the run is in the file, where reads and
    // mappings of it see them; false when a write failed (errno tells why).
    bool finish();
    // Ends the run without writing what is still buffered, after waiting for
    // the writes under way: the caller then cuts the file back.
    void abandon();

    // Where the run has got to: `at` of begin plus the bytes handed over.
    ByteOffset end() const { return runEnd_; }
    // Whether any write of this writer has gone past the page cache; false
    // after the file system refused the first one.
    bool wentDirect() const;

private:
    struct Shared;
    struct Job;
    DirectWriter(int fd, FileDescriptor direct, ByteCount alignment);
    void submit();
    int writeJob(const Job& job);
    void waitUntilIdle();
    void runThread();

    std::unique_ptr<Shared> shared_;
    ByteOffset runEnd_ = 0;
};

}  // namespace velmor
