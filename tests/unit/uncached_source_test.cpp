// A source that is not in the page cache is read past it: the block is the
// same as from a cached source, whatever the file's size and padding, and
// reading leaves the source's pages out of the cache.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "block.h"
#include "file_io.h"
#include "source_reader.h"
#include "temp_dir.h"

namespace velmor {
namespace {

constexpr ByteCount MiB = ByteCount{1} << 20;

// Lines of every kind of line end, so a piece read wrongly shows in the block.
std::string madeUpText(ByteCount length)
{
    const char* const ends[] = {"\r\n", "\n", "\r"};
    std::string text;
    for (unsigned line = 0; text.size() < length; ++line)
        text += "[Event \"" + std::to_string(line) + "\"]" + ends[line % 3];
    text.resize(length);
    return text;
}

// Writes `bytes` to a file on the disk and drops its pages from the cache.
std::string coldFile(const testing::TempDir& dir, const std::string& bytes)
{
    const std::string path = dir.write("cold.pgn", bytes);
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    ::fdatasync(fd.get());
    ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_DONTNEED);
    return path;
}

ByteCount cachedBytes(const std::string& path, ByteCount size)
{
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd.get(), 0);
    if (mapped == MAP_FAILED)
        return size;
    const long page = ::sysconf(_SC_PAGESIZE);
    std::vector<unsigned char> resident((size + page - 1) / page);
    ::mincore(mapped, size, resident.data());
    ::munmap(mapped, size);
    ByteCount cached = 0;
    for (unsigned char r : resident)
        cached += (r & 1) ? page : 0;
    return cached;
}

bool kernelTellsCachedPages()
{
    return !(::syscall(451, -1, nullptr, nullptr, 0) != 0 && errno == ENOSYS);
}

struct ColdCase {
    const char* name;
    ByteCount textLength;
    ByteCount nulPadding;
};

class UncachedSourceTest : public ::testing::TestWithParam<ColdCase> {};

TEST_P(UncachedSourceTest, GivesTheSameBlockAndLeavesTheCacheAlone)
{
    const ColdCase& c = GetParam();
    testing::TempDir dir;
    const std::string text = madeUpText(c.textLength);
    const std::string path = coldFile(dir, text + std::string(c.nulPadding, '\0'));
    const ByteCount size = text.size() + c.nulPadding;
    if (cachedBytes(path, size) > MiB)
        GTEST_SKIP() << "the file system keeps the file's pages in memory";

    SourceReader reader;
    reader.open(path);
    EXPECT_TRUE(sourceBlock(reader).bytes() == Block(text).bytes());
    reader.close();
    if (kernelTellsCachedPages()) {
        EXPECT_LT(cachedBytes(path, size), MiB) << "the source was read through the page cache";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, UncachedSourceTest,
                         ::testing::Values(ColdCase{"UnalignedEnd", 6 * MiB + 123, 0},
                                           ColdCase{"NulPaddingAfterTheText", 5 * MiB + 1, MiB + 7}),
                         [](const ::testing::TestParamInfo<ColdCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmor
