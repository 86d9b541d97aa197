// Compressed files and archives read as sources: their text is the one the
// same collection gives as a plain file, and what cannot be decoded fails as
// a source that cannot be opened.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "block.h"
#include "errors.h"
#include "fake_controls.h"
#include "fake_merged_text.h"
#include "merge_workflow.h"
#include "messages.h"
#include "packed_fixtures.h"
#include "source_opening.h"
#include "source_reader.h"

namespace velmor {
namespace {

using testing::runIn;
using testing::TempDir;

// The block that the source at `path` gives, read in pieces of `pieceSize`.
std::string blockOf(const std::string& path, ByteCount pieceSize = SourceReader::defaultPieceSize)
{
    // The piece size only decides how the reader hands out the file; the block must not depend on
    // it.
    SourceReader reader(pieceSize);
    decode::openSourceFile(path, reader);
    return sourceBlock(reader).bytes();
}

struct Failure {
    std::string message;
    std::string reason;
};

// Only EFOpenError is caught, so any other exception still fails the test. A step that throws
// nothing gives the text "no failure", which no expected message matches.
Failure failureOf(const std::function<void()>& step)
{
    try {
        step();
    } catch (const EFOpenError& e) {
        return {e.what(), e.reason()};
    }
    return {"no failure", ""};
}

struct PackedCase {
    const char* name;
    // Each command ends with a file named just "source", so the decoder has to tell the format
    // from the bytes.
    const char* command;  // makes "source" out of "games.pgn"; no name tells the format
};

class DecodedSourceTest : public ::testing::TestWithParam<PackedCase> {};

TEST_P(DecodedSourceTest, GivesTheSameBlockAsThePlainFile)
{
    TempDir dir;
    const auto plain = dir.write("games.pgn", testing::sampleCollection());
    ASSERT_TRUE(runIn(dir, GetParam().command)) << GetParam().command;
    // The expected block comes from the plain file through the same reader, so line ends are
    // normalised the same way on both sides.
    const std::string expected = blockOf(plain);
    EXPECT_EQ(blockOf(dir.path("source")), expected);
    // A CR LF or a NUL split between pieces is still one line end.
    EXPECT_EQ(blockOf(dir.path("source"), 4093), expected);
}

// The "members" and "frames" cases glue two streams end to end at 70000 or 70001 bytes, and all of
// them must be read as one text. "plain_named_like_gzip" ends as a plain file, which must still be
// read as plain text.
INSTANTIATE_TEST_SUITE_P(
    EveryFormat, DecodedSourceTest,
    ::testing::Values(
        PackedCase{"gzip", "gzip -c games.pgn > source"},
        PackedCase{"gzip_members",
                   "head -c 70000 games.pgn | gzip > source && tail -c +70001 games.pgn | gzip >> source"},
        PackedCase{"bzip2", "bzip2 -c games.pgn > source"}, PackedCase{"xz", "xz -c games.pgn > source"},
        PackedCase{"zstd", "zstd -q -19 -c games.pgn > source"},
        PackedCase{"zstd_frames",
                   "head -c 70001 games.pgn | zstd -q > source && tail -c +70002 games.pgn | zstd -q >> source"},
        PackedCase{"zstd_skippable_frames", "pzstd -q -p 2 -c games.pgn > source"},
        PackedCase{"zip", "zip -q source.zip games.pgn && mv source.zip source"},
        PackedCase{"zip_stored", "zip -q -0 source.zip games.pgn && mv source.zip source"},
        PackedCase{"sevenzip", "bsdtar --format 7zip -cf source games.pgn"},
        PackedCase{"tar", "bsdtar --format ustar -cf source games.pgn"},
        PackedCase{"tar_gzip", "bsdtar --format pax -czf source games.pgn"},
        PackedCase{"tar_zstd", "bsdtar --zstd -cf source games.pgn"},
        PackedCase{"zip_of_zstd_member",
                   "zstd -q -c games.pgn > games.PGN.zst && zip -q source.zip games.PGN.zst && mv source.zip source"},
        PackedCase{"plain_named_like_gzip", "cp games.pgn source.gz && mv source.gz source"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ArchiveSourceTest, EachPgnMemberIsABlockOfItsOwnInArchiveOrder)
{
    TempDir dir;
    dir.write("b.pgn", "b1\nb2");
    dir.write("A.PGN", "a1\r");
    dir.write("readme.txt", "not a game");
    dir.write("empty.pgn", "");
    ASSERT_TRUE(runIn(dir, "zip -q source.zip b.pgn readme.txt A.PGN empty.pgn"));

    // Each PGN member's lines end in CR LF, a missing last line end is added, and a blank line
    // closes the member. "readme.txt" gives nothing, and neither does the empty member. "A.PGN"
    // counts as PGN despite its capitals, and the blocks follow the zip's order, not the names'.
    EXPECT_EQ(blockOf(dir.path("source.zip")), "b1\r\nb2\r\n\r\na1\r\n\r\n");
}

TEST(ArchiveSourceTest, AnEmptyCompressedFileIsAnEmptySource)
{
    TempDir dir;
    dir.write("empty.pgn", "");
    ASSERT_TRUE(runIn(dir, "gzip -c empty.pgn > source"));
    // Decoding to nothing is not an error: the source is simply empty.
    EXPECT_EQ(blockOf(dir.path("source")), "");
}

struct BrokenCase {
    const char* name;
    const char* command;  // spoils "source", made from games.pgn
};

class BrokenSourceTest : public ::testing::TestWithParam<BrokenCase> {};

// Every spoilt file fails with the same message, the one for a source that cannot be opened, and a
// reason that is not empty.
TEST_P(BrokenSourceTest, FailsAsASourceThatCannotBeOpenedWithTheDecodersReason)
{
    TempDir dir;
    dir.write("games.pgn", testing::sampleCollection());
    dir.write("readme.txt", "no games here");
    ASSERT_TRUE(runIn(dir, GetParam().command)) << GetParam().command;
    const auto path = dir.path("source");

    const Failure failure = failureOf([&] { blockOf(path); });
    EXPECT_EQ(failure.message, withPath(messages::cannotOpen, path));
    EXPECT_FALSE(failure.reason.empty());
}

// Truncated cases drop the last 64 bytes, and the tar case keeps only its first 30000. Corrupt
// cases overwrite 8 bytes at offset 2000 in place. The last case starts like gzip but goes on as
// text, and it must fail rather than be read as plain.
INSTANTIATE_TEST_SUITE_P(
    Spoilt, BrokenSourceTest,
    ::testing::Values(
        BrokenCase{"truncated_gzip", "gzip -c games.pgn | head -c -64 > source"},
        BrokenCase{"truncated_zstd", "zstd -q -c games.pgn | head -c -64 > source"},
        BrokenCase{"truncated_bzip2", "bzip2 -c games.pgn | head -c -64 > source"},
        BrokenCase{"corrupt_zstd", "zstd -q -c games.pgn > source && printf 'XXXXXXXX' | dd of=source bs=1 seek=2000 "
                                   "conv=notrunc status=none"},
        BrokenCase{
            "corrupt_gzip",
            "gzip -c games.pgn > source && printf 'XXXXXXXX' | dd of=source bs=1 seek=2000 conv=notrunc status=none"},
        BrokenCase{"zip_without_pgn", "zip -q source.zip readme.txt && mv source.zip source"},
        BrokenCase{"truncated_tar", "bsdtar -cf - games.pgn readme.txt | head -c 30000 > source"},
        BrokenCase{"only_looks_gzip", "printf '\\037\\213\\010 and then text' > source"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ArchiveSourceTest, TheReasonOfATruncatedSourceSaysSo)
{
    TempDir dir;
    dir.write("games.pgn", testing::sampleCollection());
    ASSERT_TRUE(runIn(dir, "gzip -c games.pgn | head -c -64 > source"));
    const Failure failure = failureOf([&] { blockOf(dir.path("source")); });
    // "runcated" matches both "Truncated" and "truncated".
    EXPECT_NE(failure.reason.find("runcated"), std::string::npos) << failure.reason;
}

TEST(ArchiveSourceTest, AMemberThatFailsTakesBackEveryBlockOfItsArchiveAndStopsTheRun)
{
    TempDir dir;
    const auto first = dir.write("first.pgn", "first");
    dir.write("a.pgn", "a");
    dir.write("games.pgn", testing::sampleCollection());
    // Inside the archive, a.pgn reads fine, but b.pgn.gz is a truncated gzip member that fails
    // once reached.
    ASSERT_TRUE(runIn(dir, "gzip -c games.pgn | head -c -64 > b.pgn.gz && bsdtar -cf archive.tar a.pgn b.pgn.gz"));
    const auto archive = dir.path("archive.tar");
    const auto last = dir.write("last.pgn", "last");
    testing::FakeControls controls;
    testing::FakeMergedText text;
    // Three sources: a plain file, the archive and another plain file.
    controls.list.entries = {first, archive, last};

    const Failure failure =
        failureOf([&] { MergeWorkflow(controls.parts(text), decode::openSourceFile).btnStartClick(); });

    // The failure names the archive, not its member.
    EXPECT_EQ(failure.message, withPath(messages::cannotOpen, archive));
    // Only the first source's block is left: a.pgn's block is taken back along with the failing
    // member, and last.pgn is never read.
    EXPECT_EQ(text.bytes(), "first\r\n\r\n");
    // The progress texts stop at the second of three steps; no "100 % complete" is shown.
    EXPECT_EQ(controls.panels.progressShown, (std::vector<std::string>{"33 % complete", "67 % complete"}));
}

TEST(ArchiveSourceTest, OpeningAFileRefusesAtOnceWhatIsNoRegularFile)
{
    TempDir dir;
    const auto fifo = dir.path("nobody-writes.pgn");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A FIFO with no writer, a character device and the directory itself must each fail with the
    // open message, and opening the FIFO must not wait for a writer.
    for (const std::string& path : {fifo, std::string("/dev/zero"), dir.path("")}) {
        EXPECT_EQ(failureOf([&] { blockOf(path); }).message, withPath(messages::cannotOpen, path));
    }
}

// A compressed source through a pipe, as `zstdcat`-less scripts hand it in.
TEST(DecodedStreamTest, ACompressedOrPlainStreamGivesTheSameBlockAsTheFile)
{
    TempDir dir;
    const auto plain = dir.write("games.pgn", testing::sampleCollection());
    ASSERT_TRUE(runIn(dir, "zstd -q -c games.pgn > games.zst && zip -q games.zip games.pgn"));
    const std::string expected = blockOf(plain);

    // The same bytes go in as plain text, as a zstd stream and as a zip archive, none of which the
    // pipe can seek.
    for (const char* file : {"games.pgn", "games.zst", "games.zip"}) {
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        const std::string bytes = TempDir::read(dir.path(file));
        // The writer thread hands over at most 3000 bytes per write. It stops on a failed or empty
        // write and always closes its end, which gives the reader its end of file.
        std::thread writer([&] {
            ssize_t at = 0;
            while (at < static_cast<ssize_t>(bytes.size())) {
                const ssize_t wrote =
                    ::write(ends[1], bytes.data() + at, std::min<std::size_t>(bytes.size() - at, 3000));
                if (wrote <= 0)
                    break;
                at += wrote;
            }
            ::close(ends[1]);
        });
        SourceReader reader;
        // The read end is given both as a number and as a FileDescriptor for the stream to hold.
        decode::openSourceStream(ends[0], FileDescriptor(ends[0]), "(standard input)", reader);
        EXPECT_EQ(sourceBlock(reader).bytes(), expected) << file;
        // The reader is closed before the writer thread is joined, once its block has been
        // compared.
        reader.close();
        writer.join();
    }
}

}  // namespace
}  // namespace velmor
