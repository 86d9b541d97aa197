#include "direct_writer.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <linux/stat.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace velmor {

namespace {

ByteCount pageSize()
{
    const long size = ::sysconf(_SC_PAGESIZE);
    return size > 0 ? static_cast<ByteCount>(size) : 4096;
}

// The block that direct writes to `fd` must be aligned to, in memory and in
// the file; 0 where the file system takes none. Never below a page: a
// direct write that shared a page with bytes written through the cache just
// before would make the kernel write that page out first.
ByteCount directAlignment(int fd)
{
    struct statx info {};
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_DIOALIGN, &info) == 0 && (info.stx_mask & STATX_DIOALIGN)) {
        if (info.stx_dio_offset_align == 0)
            return 0;
        return std::max({pageSize(), ByteCount{info.stx_dio_offset_align}, ByteCount{info.stx_dio_mem_align}});
    }
    // Kernels before 6.1 do not tell; a page suits every common disk.
    return std::max<ByteCount>(pageSize(), 4096);
}

// A file in memory has no disk to go past the cache to.
bool isMemoryBacked(int fd)
{
    struct statfs fs {};
    return ::fstatfs(fd, &fs) == 0 && (fs.f_type == TMPFS_MAGIC || fs.f_type == RAMFS_MAGIC);
}

// A second descriptor of the same file for the direct writes: the page
// cache path keeps its own, so neither needs its flags changed under the
// other.
FileDescriptor reopenDirect(int fd)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return FileDescriptor(::open(self.c_str(), O_WRONLY | O_DIRECT | O_CLOEXEC));
}

ByteCount alignDown(ByteCount value, ByteCount alignment)
{
    return value - value % alignment;
}

ByteCount alignUp(ByteCount value, ByteCount alignment)
{
    return alignDown(value + alignment - 1, alignment);
}

struct FreeMemory {
    void operator()(char* memory) const { std::free(memory); }
};

}  // namespace

// One buffer on its way to the file: buffer[0] belongs at file offset
// `start`, which is aligned, and bytes [from, to) of it are the run's.
struct DirectWriter::Job {
    char* buffer = nullptr;
    ByteOffset start = 0;
    std::size_t from = 0;
    std::size_t to = 0;
    bool throughCache = false;  // the whole buffer goes through the page cache
};

struct DirectWriter::Shared {
    enum class Mode { untried, direct, buffered };

    int fd;  // the caller's: for the bytes that go through the page cache
    FileDescriptor direct;
    ByteCount alignment;
    std::unique_ptr<char, FreeMemory> memory;

    // Between the caller and the writing thread.
    std::mutex mutex;
    std::condition_variable wake;  // for the thread: a job, or stop
    std::condition_variable done;  // for the caller: a buffer is free again
    std::deque<Job> jobs;
    std::vector<char*> spare;
    bool busy = false;
    bool stop = false;
    int error = 0;  // errno of the run's first failed write

    // Touched by the thread while it writes and by the caller only once the
    // thread is idle: the mutex orders them.
    std::atomic<Mode> mode{Mode::untried};
    WriteBehind behind;

    // The caller's alone: the buffer being filled.
    Job current;
    bool submittedInRun = false;
    ByteOffset runStart = 0;

    std::thread thread;
};

std::unique_ptr<DirectWriter> DirectWriter::forFile(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || isMemoryBacked(fd))
        return nullptr;
    return forFile(fd, directAlignment(fd));
}

std::unique_ptr<DirectWriter> DirectWriter::forFile(int fd, ByteCount alignment)
{
    if (alignment == 0 || alignment > bufferSize || bufferSize % alignment != 0)
        return nullptr;
    FileDescriptor direct = reopenDirect(fd);
    if (!direct.isOpen())
        return nullptr;
    try {
        return std::unique_ptr<DirectWriter>(new DirectWriter(fd, std::move(direct), alignment));
    } catch (const std::system_error&) {
        return nullptr;  // no thread to be had: the caller writes itself
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

DirectWriter::DirectWriter(int fd, FileDescriptor direct, ByteCount alignment) : shared_(std::make_unique<Shared>())
{
    Shared& s = *shared_;
    s.fd = fd;
    s.direct = std::move(direct);
    s.alignment = alignment;
    const ByteCount total = bufferSize * bufferCount;
    s.memory.reset(static_cast<char*>(std::aligned_alloc(std::max<ByteCount>(alignment, 4096), total)));
    if (!s.memory)
        throw std::bad_alloc();
    for (int i = 1; i < bufferCount; ++i)
        s.spare.push_back(s.memory.get() + i * bufferSize);
    s.current.buffer = s.memory.get();
    // Signals stay with the threads that expect them.
    sigset_t all;
    sigset_t old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    try {
        s.thread = std::thread([this] { runThread(); });
    } catch (...) {
        pthread_sigmask(SIG_SETMASK, &old, nullptr);
        throw;
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

DirectWriter::~DirectWriter()
{
    {
        const std::lock_guard<std::mutex> lock(shared_->mutex);
        shared_->stop = true;
    }
    shared_->wake.notify_one();
    shared_->thread.join();
}

void DirectWriter::begin(ByteOffset at)
{
    waitUntilIdle();
    Shared& s = *shared_;
    s.error = 0;
    s.submittedInRun = false;
    s.runStart = at;
    s.current.start = alignDown(at, s.alignment);
    s.current.from = s.current.to = static_cast<std::size_t>(at - s.current.start);
    s.behind.cutTo(at);
    runEnd_ = at;
}

bool DirectWriter::write(std::string_view bytes)
{
    Job& current = shared_->current;
    while (!bytes.empty()) {
        const std::size_t n = std::min<std::size_t>(bytes.size(), bufferSize - current.to);
        std::memcpy(current.buffer + current.to, bytes.data(), n);
        current.to += n;
        runEnd_ += n;
        bytes.remove_prefix(n);
        if (current.to == bufferSize)
            submit();
    }
    const std::lock_guard<std::mutex> lock(shared_->mutex);
    if (shared_->error != 0)
        errno = shared_->error;
    return shared_->error == 0;
}

// Hands the full buffer to the thread and takes a free one for the bytes
// that follow it.
void DirectWriter::submit()
{
    Shared& s = *shared_;
    s.current.throughCache = s.current.start + s.current.to - s.runStart <= cachedPrefix;
    std::unique_lock<std::mutex> lock(s.mutex);
    s.jobs.push_back(s.current);
    s.submittedInRun = true;
    s.wake.notify_one();
    s.done.wait(lock, [&] { return !s.spare.empty(); });
    const ByteOffset next = s.current.start + bufferSize;
    s.current = Job{s.spare.back(), next, 0, 0, false};
    s.spare.pop_back();
}

bool DirectWriter::finish()
{
    waitUntilIdle();
    Shared& s = *shared_;
    Job last = s.current;
    last.throughCache = last.start + last.to - s.runStart <= cachedPrefix;
    if (s.error == 0 && last.to > last.from) {
        if (s.submittedInRun) {
            s.error = writeJob(last);
        } else if (!writeAllAt(s.fd, std::string_view(last.buffer + last.from, last.to - last.from),
                               last.start + last.from)) {
            s.error = errno;
        } else {
            s.behind.wrote(s.fd, last.start + last.to);
        }
    }
    s.current.from = s.current.to = 0;
    if (s.error != 0)
        errno = s.error;
    return s.error == 0;
}

void DirectWriter::abandon()
{
    waitUntilIdle();
    shared_->current.from = shared_->current.to = 0;
    shared_->error = 0;
}

bool DirectWriter::wentDirect() const
{
    return shared_->mode == Shared::Mode::direct;
}

void DirectWriter::waitUntilIdle()
{
    Shared& s = *shared_;
    std::unique_lock<std::mutex> lock(s.mutex);
    s.done.wait(lock, [&] { return s.jobs.empty() && !s.busy; });
}

// Writes one buffer: the whole blocks past the cache, a partial block at
// either end through it. Returns 0, or the errno of the failure.
int DirectWriter::writeJob(const Job& job)
{
    Shared& s = *shared_;
    const ByteCount a = s.alignment;
    errno = 0;
    const std::size_t headEnd = std::min<std::size_t>(alignUp(job.from, a), job.to);
    const std::size_t bodyEnd = std::max<std::size_t>(headEnd, alignDown(job.to, a));
    const auto buffered = [&](std::size_t from, std::size_t to) {
        return from == to || writeAllAt(s.fd, std::string_view(job.buffer + from, to - from), job.start + from);
    };
    if (job.throughCache) {
        if (!buffered(job.from, job.to))
            return errno != 0 ? errno : EIO;
        s.behind.wrote(s.fd, job.start + job.to);
        return 0;
    }
    bool ok = buffered(job.from, headEnd);
    for (std::size_t at = headEnd; ok && at < bodyEnd;) {
        if (s.mode == Shared::Mode::buffered) {
            ok = buffered(at, bodyEnd);
            break;
        }
        const ssize_t n = retryInterrupted([&] {
            return ::pwrite(s.direct.get(), job.buffer + at, bodyEnd - at, static_cast<off_t>(job.start + at));
        });
        if (n < 0 && errno == EINVAL && s.mode == Shared::Mode::untried) {
            // The file system takes no direct writes after all (or not of
            // this block size): the page cache it is, from now on.
            s.mode = Shared::Mode::buffered;
            continue;
        }
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            ok = false;
            break;
        }
        s.mode = Shared::Mode::direct;
        at += static_cast<std::size_t>(n);
        // A short write (the disk filling up) leaves an unaligned rest, which
        // only the cache takes; it tells the real failure, if any.
        if (at < bodyEnd && at % a != 0) {
            ok = buffered(at, bodyEnd);
            break;
        }
    }
    if (!ok || !buffered(bodyEnd, job.to))
        return errno != 0 ? errno : EIO;
    s.behind.wrote(s.fd, job.start + job.to);
    return 0;
}

void DirectWriter::runThread()
{
    Shared& s = *shared_;
    std::unique_lock<std::mutex> lock(s.mutex);
    for (;;) {
        s.wake.wait(lock, [&] { return s.stop || !s.jobs.empty(); });
        if (s.stop)
            return;
        const Job job = s.jobs.front();
        s.jobs.pop_front();
        s.busy = true;
        const bool skip = s.error != 0;
        lock.unlock();
        const int error = skip ? 0 : writeJob(job);
        lock.lock();
        if (error != 0 && s.error == 0)
            s.error = error;
        s.spare.push_back(job.buffer);
        s.busy = false;
        s.done.notify_all();
    }
}

}  // namespace velmor
