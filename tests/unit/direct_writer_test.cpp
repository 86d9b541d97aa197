// The writer that puts long runs of bytes past the page cache: every byte
// lands where it belongs whatever the alignment of the run's ends, a
// mapping of the file never shows what was there before, and a file system
// that refuses the first direct write still gets every byte.
#include "direct_writer.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "file_io.h"
#include "text_folder.h"

namespace velmor {
namespace {

constexpr ByteCount buffer = DirectWriter::bufferSize;
// The start of every run goes through the page cache; the rest past it.
constexpr ByteCount prefix = DirectWriter::cachedPrefix;

// A file on a disk: /var/tmp is one wherever the program keeps its text.
FileDescriptor fileOnDisk()
{
    return openUnnamedFile("/var/tmp");
}

std::string contentOf(int fd)
{
    std::string all;
    char buffer[1 << 16];
    for (ByteOffset at = 0;;) {
        const ssize_t n = readSomeAt(fd, buffer, sizeof buffer, at);
        if (n <= 0)
            return all;
        all.append(buffer, static_cast<std::size_t>(n));
        at += static_cast<ByteCount>(n);
    }
}

// Bytes that differ from one run to the next and from one offset to the
// next, so a byte written at the wrong place or left stale shows.
std::string pattern(ByteCount length, char seed)
{
    std::string bytes(length, '\0');
    for (ByteCount i = 0; i < length; ++i)
        bytes[i] = static_cast<char>('A' + (seed * 7 + i * 13 + i / 4096) % 26);
    return bytes;
}

// Hands `bytes` over in pieces of `piece` bytes, as a block's pieces come.
bool writeInPieces(DirectWriter& writer, const std::string& bytes, ByteCount piece)
{
    for (ByteCount at = 0; at < bytes.size(); at += piece)
        if (!writer.write(std::string_view(bytes).substr(at, piece)))
            return false;
    return true;
}

struct WriterRun {
    ByteCount length;
    ByteCount piece;
};

struct RunsCase {
    const char* name;
    ByteOffset start;  // what the file holds before the first run
    std::vector<WriterRun> runs;
};

class DirectWriterRunsTest : public ::testing::TestWithParam<RunsCase> {};

TEST_P(DirectWriterRunsTest, EveryByteLandsWhereItBelongs)
{
    const RunsCase& c = GetParam();
    FileDescriptor file = fileOnDisk();
    ASSERT_TRUE(file.isOpen());
    auto writer = DirectWriter::forFile(file.get());
    if (!writer)
        GTEST_SKIP() << "/var/tmp takes no direct writes here";

    std::string expected = pattern(c.start, 0);
    ASSERT_TRUE(writeAllAt(file.get(), expected, 0));
    char seed = 1;
    for (const WriterRun& run : c.runs) {
        const std::string bytes = pattern(run.length, seed++);
        writer->begin(expected.size());
        ASSERT_TRUE(writeInPieces(*writer, bytes, run.piece));
        ASSERT_TRUE(writer->finish());
        expected += bytes;
        EXPECT_EQ(writer->end(), expected.size());
        // Every run is readable at once, as the view reads it.
        ASSERT_EQ(contentOf(file.get()), expected) << "after a run of " << run.length << " bytes";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DirectWriterRunsTest,
    ::testing::Values(RunsCase{"AlignedStartManyBuffers", 0, {{prefix + 6 * buffer + 5, 256 * 1024}}},
                      RunsCase{"UnalignedStartAndEnd", 4093, {{prefix + 2 * buffer + 7, 100'003}}},
                      RunsCase{"OnePieceLargerThanAllBuffers", 17, {{prefix + 5 * buffer, prefix + 5 * buffer}}},
                      RunsCase{"ExactlyOneBuffer", 0, {{buffer, 4096}}},
                      RunsCase{"ExactlyThePrefix", 0, {{prefix, buffer}}},
                      RunsCase{
                          "SmallRunsBetweenLargeOnes",
                          1,
                          {{3, 1}, {prefix + 2 * buffer + 1, 65'536}, {10, 3}, {prefix + buffer + 4095, 999}, {2, 2}}},
                      RunsCase{"EmptyRun", 100, {{0, 1}, {prefix + buffer + 1, buffer}}}),
    [](const ::testing::TestParamInfo<RunsCase>& info) { return std::string(info.param.name); });

// The kernel drops the cached pages that a direct write covers; a mapping
// made before must then show the new bytes, not the old ones, in the whole
// blocks and in the partial ones at either end.
TEST(DirectWriterTest, AMappingShowsTheNewBytesAfterADirectWrite)
{
    FileDescriptor file = fileOnDisk();
    ASSERT_TRUE(file.isOpen());
    auto writer = DirectWriter::forFile(file.get());
    if (!writer)
        GTEST_SKIP() << "/var/tmp takes no direct writes here";
    const ByteCount length = prefix + 2 * buffer + 123;
    const ByteOffset start = 777;
    ASSERT_TRUE(writeAllAt(file.get(), pattern(start + length, 1), 0));

    void* mapped = ::mmap(nullptr, start + length, PROT_READ, MAP_SHARED, file.get(), 0);
    ASSERT_NE(mapped, MAP_FAILED);
    const std::string_view view(static_cast<const char*>(mapped), start + length);
    // The start of the run goes through the cache; the mapping must show the
    // bytes written past it, after the prefix.
    // Every page is read through the mapping, so each one is cached and mapped.
    ASSERT_EQ(std::string(view), pattern(start + length, 1));

    const std::string fresh = pattern(length, 2);
    writer->begin(start);
    ASSERT_TRUE(writer->write(fresh));
    ASSERT_TRUE(writer->finish());
    EXPECT_TRUE(writer->wentDirect());
    EXPECT_EQ(std::string(view.substr(0, start)), pattern(start, 1));
    EXPECT_TRUE(view.substr(start) == fresh) << "the mapping shows stale bytes";
    ::munmap(mapped, start + length);
}

// A run that fails part-way is cut back by its caller to where it began,
// which may lie inside a block, and the next run goes on from exactly there.
TEST(DirectWriterTest, AbandonedRunIsCutBackExactly)
{
    FileDescriptor file = fileOnDisk();
    ASSERT_TRUE(file.isOpen());
    auto writer = DirectWriter::forFile(file.get());
    if (!writer)
        GTEST_SKIP() << "/var/tmp takes no direct writes here";
    const std::string first = pattern(prefix + buffer + 4097, 1);
    writer->begin(0);
    ASSERT_TRUE(writer->write(first));
    ASSERT_TRUE(writer->finish());

    writer->begin(first.size());
    ASSERT_TRUE(writer->write(pattern(prefix + 3 * buffer + 9, 2)));
    writer->abandon();
    ASSERT_EQ(::ftruncate(file.get(), static_cast<off_t>(first.size())), 0);

    const std::string third = pattern(prefix + 2 * buffer + 3, 3);
    writer->begin(first.size());
    ASSERT_TRUE(writer->write(third));
    ASSERT_TRUE(writer->finish());
    EXPECT_EQ(contentOf(file.get()), first + third);
}

// A block size that the file system does not take (as a file system does
// that accepts O_DIRECT when opening but not when writing) is refused on
// the first direct write: that run and all later ones go through the page
// cache instead, whole.
TEST(DirectWriterTest, RefusedFirstWriteFallsBackToThePageCache)
{
    FileDescriptor file = fileOnDisk();
    ASSERT_TRUE(file.isOpen());
    auto writer = DirectWriter::forFile(file.get(), 256);
    if (!writer)
        GTEST_SKIP() << "/var/tmp takes no direct writes here";
    std::string expected = pattern(256, 0);
    ASSERT_TRUE(writeAllAt(file.get(), expected, 0));
    for (char seed = 1; seed <= 2; ++seed) {
        const std::string bytes = pattern(prefix + 2 * buffer + 300, seed);
        writer->begin(expected.size());
        ASSERT_TRUE(writeInPieces(*writer, bytes, 65'536));
        ASSERT_TRUE(writer->finish());
        expected += bytes;
    }
    EXPECT_FALSE(writer->wentDirect());
    EXPECT_EQ(contentOf(file.get()), expected);
}

// Only files on a disk are written past the cache: a FIFO or a file in
// memory gains nothing, and the caller writes them itself.
TEST(DirectWriterTest, NoWriterWhereThereIsNoDisk)
{
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    FileDescriptor reading(pipeEnds[0]);
    FileDescriptor writing(pipeEnds[1]);
    EXPECT_EQ(DirectWriter::forFile(writing.get()), nullptr);
    if (FileDescriptor shm = openUnnamedFile("/dev/shm"); shm.isOpen()) {
        EXPECT_EQ(DirectWriter::forFile(shm.get()), nullptr);
    }
}

}  // namespace
}  // namespace velmor
