// velmor-merge with compressed sources, streams named as paths, compressed
// targets and source lists, as scripts use them.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <thread>

#include "merge_program.h"
#include "packed_fixtures.h"
#include "temp_dir.h"
#include "window_merge.h"

namespace velmor {
namespace {

using namespace std::string_literals;
using testing::Invocation;
using testing::Outcome;
using testing::runIn;
using testing::runMerge;
using testing::TempDir;

// Each test starts with games.pgn, first.pgn, a zstd copy of games.pgn and a zip archive holding
// first.pgn then games.pgn, all in one temporary folder.
class CompressedSourcesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        plain_ = dir_.write("games.pgn", testing::sampleCollection());
        dir_.write("first.pgn", "first");
        // The zip's member order is first.pgn, then games.pgn, which fixes the order of their
        // blocks when the archive is merged.
        ASSERT_TRUE(runIn(dir_, "zstd -q -c games.pgn > games.pgn.zst && zip -q games.zip first.pgn games.pgn"));
        // This is the command line's output for the plain file alone, so every compressed case is
        // compared with the program's own bytes.
        expected_ = runMerge({plain_}).out;
    }

    TempDir dir_;
    std::string plain_;
    std::string expected_;  // the block of games.pgn and its empty line
};

TEST_F(CompressedSourcesTest, TheWindowAndTheCommandLineGiveTheSameBytesForCompressedSources)
{
    const std::vector<std::string> sources{dir_.path("games.zip"), dir_.path("games.pgn.zst"), plain_};
    const Outcome merged = runMerge(sources);
    EXPECT_EQ(merged.status, 0) << merged.err;
    // games.zip gives first's block and then one games block, and the zstd and plain files give
    // one games block each: first, then expected_ three times.
    EXPECT_TRUE(merged.out == "first\r\n\r\n" + expected_ + expected_ + expected_);
    EXPECT_TRUE(merged.out == testing::windowMerge(sources));
}

TEST_F(CompressedSourcesTest, ACompressedStandardInputOrFifoIsDecompressedToo)
{
    Invocation piped({"-"});
    // Standard input carries the zstd bytes themselves, with no file name to go by.
    piped.piped = TempDir::read(dir_.path("games.pgn.zst"));
    EXPECT_TRUE(runMerge(piped).out == expected_);

    // A FIFO named as a path is read as standard input is; its writer comes
    // only after velmor-merge has started.
    const auto fifo = dir_.path("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO for writing blocks until a reader opens it, so cat waits in its thread for
    // velmor-merge; the thread is joined only after the run has ended.
    std::thread writer([&] { runIn(dir_, "cat games.pgn.zst > fifo"); });
    const Outcome merged = runMerge({fifo});
    writer.join();
    EXPECT_EQ(merged.status, 0) << merged.err;
    EXPECT_TRUE(merged.out == expected_);
}

TEST_F(CompressedSourcesTest, ASourceThatCannotBeDecodedFailsWithTheDecodersReasonAndLeavesTheTarget)
{
    // Dropping the last 100 bytes cuts the zstd frame short.
    ASSERT_TRUE(runIn(dir_, "head -c -100 games.pgn.zst > cut.pgn.zst"));
    const auto target = dir_.write("all.pgn", "old");
    // The plain source comes first, so the failure comes after bytes were already merged, yet the
    // target must still hold "old".
    const Outcome merged = runMerge({"-o", target, plain_, dir_.path("cut.pgn.zst")});
    EXPECT_EQ(merged.status, 1);
    EXPECT_EQ(merged.err.rfind("velmor-merge: Cannot open file " + dir_.path("cut.pgn.zst") + ": ", 0), 0u)
        << merged.err;
    // The error must be longer than the bare prefix and line end, so some reason follows the
    // colon.
    EXPECT_GT(merged.err.size(), ("velmor-merge: Cannot open file " + dir_.path("cut.pgn.zst") + ": \n").size());
    EXPECT_EQ(TempDir::read(target), "old");
}

TEST_F(CompressedSourcesTest, CompressedTargetsHoldExactlyThePlainText)
{
    for (const auto& [name, decompress] :
         std::vector<std::pair<std::string, std::string>>{{"all.pgn.zst", "zstd -qdc"}, {"all.pgn.gz", "gzip -dc"}}) {
        const auto target = dir_.path(name);
        const Outcome merged = runMerge({"-o", target, plain_, dir_.path("games.pgn.zst")});
        ASSERT_EQ(merged.status, 0) << merged.err;
        ASSERT_TRUE(runIn(dir_, decompress + " " + name + " > back"));
        EXPECT_TRUE(TempDir::read(dir_.path("back")) == expected_ + expected_) << name;
    }
}

TEST_F(CompressedSourcesTest, FilesFromReadsNamesAsBytesOneALineOrNulSeparated)
{
    const auto blank = dir_.write("with blank.pgn", "blank");
    const auto newline = dir_.write("with\nnewline.pgn", "newline");
    const std::string expected = "blank\r\n\r\nnewline\r\n\r\nfirst\r\n\r\n";

    // The "\0"s literal is a std::string of one NUL byte, whereas a plain "\0" would be an empty C
    // string.
    const auto nulList = dir_.write("list0", blank + "\0"s + newline + "\0"s);
    // Listed names take the place where the option stands, before first.pgn, and the newline
    // inside a name survives because NUL separates the names.
    const Outcome nul = runMerge({"--null", "--files-from=" + nulList, dir_.path("first.pgn")});
    EXPECT_EQ(nul.status, 0) << nul.err;
    EXPECT_EQ(nul.out, expected);

    // One a line, from standard input, in place of the option.
    Invocation lines({dir_.path("first.pgn"), "--files-from", "-"});
    // The empty line is skipped: the output holds the first, blank and games blocks, and nothing
    // for an empty name.
    lines.piped = blank + "\n\n" + plain_ + "\n";
    const Outcome fromInput = runMerge(lines);
    EXPECT_EQ(fromInput.status, 0) << fromInput.err;
    EXPECT_TRUE(fromInput.out == "first\r\n\r\nblank\r\n\r\n" + expected_);

    // A list that cannot be read fails the same way a missing source does.
    const Outcome missing = runMerge({"--files-from=" + dir_.path("no-such-list")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err.rfind("velmor-merge: Cannot open file " + dir_.path("no-such-list") + ": ", 0), 0u);
}

}  // namespace
}  // namespace velmor
