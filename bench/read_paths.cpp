// How fast sources can be read, one after another, in the pieces a merge
// reads them in, by each way of reading a file:
//     read_paths WAY PIECE_KIB SOURCE...
// WAY is one of
//   buffered    read() through the page cache, as the merge does
//   sequential  the same after posix_fadvise(SEQUENTIAL): a larger read-ahead
//   dropbehind  sequential, and each piece read is dropped from the cache
//               again (posix_fadvise(DONTNEED)), so a merge leaves no trace
//   direct      O_DIRECT into an aligned buffer, past the cache
// Every byte is looked at once (a search for NUL, as the merge does), so the
// reading cannot be skipped. Prints one RESULT line for bench/read_paths.sh.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

enum class Way { buffered, sequential, dropbehind, direct };

bool wayOf(const std::string& name, Way& way)
{
    const struct {
        const char* name;
        Way way;
    } ways[] = {{"buffered", Way::buffered},
                {"sequential", Way::sequential},
                {"dropbehind", Way::dropbehind},
                {"direct", Way::direct}};
    for (const auto& w : ways)
        if (name == w.name) {
            way = w.way;
            return true;
        }
    return false;
}

// Reads one file whole; returns its bytes, or -1 when a call failed.
long long readFile(const char* path, Way way, char* buffer, std::size_t piece, long long& nuls)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | (way == Way::direct ? O_DIRECT : 0));
    if (fd < 0)
        return -1;
    if (way == Way::sequential || way == Way::dropbehind)
        (void)::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    long long total = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, piece);
        if (n < 0) {
            ::close(fd);
            return -1;
        }
        if (n == 0)
            break;
        for (const char* at = buffer; (at = static_cast<const char*>(std::memchr(at, 0, buffer + n - at)));)
            ++nuls, ++at;
        if (way == Way::dropbehind)
            (void)::posix_fadvise(fd, total, n, POSIX_FADV_DONTNEED);
        total += n;
    }
    ::close(fd);
    return total;
}

}  // namespace

int main(int argc, char** argv)
{
    Way way{};
    if (argc < 4 || !wayOf(argv[1], way) || std::atoi(argv[2]) <= 0) {
        std::fprintf(stderr, "usage: %s buffered|sequential|dropbehind|direct PIECE_KIB SOURCE...\n", argv[0]);
        return 2;
    }
    const std::size_t piece = static_cast<std::size_t>(std::atoi(argv[2])) * 1024;
    std::unique_ptr<char, decltype(&std::free)> buffer(static_cast<char*>(std::aligned_alloc(4096, piece)), &std::free);
    const auto start = std::chrono::steady_clock::now();
    long long bytes = 0;
    long long nuls = 0;
    for (int i = 3; i < argc; ++i) {
        const long long n = readFile(argv[i], way, buffer.get(), piece, nuls);
        if (n < 0) {
            std::perror(argv[i]);
            return 1;
        }
        bytes += n;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("RESULT bytes=%lld seconds=%.3f nuls=%lld\n", bytes, seconds, nuls);
    return 0;
}
