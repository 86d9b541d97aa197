// The merge run through in-memory controls and real source files.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <new>

#include "block.h"
#include "errors.h"
#include "fake_controls.h"
#include "fake_merged_text.h"
#include "merge_run.h"
#include "merge_workflow.h"
#include "messages.h"
#include "temp_dir.h"

namespace velmor {
namespace {

using namespace std::string_literals;
using testing::TempDir;

struct RunBench : testing::FakeControls {
    TempDir dir;
    testing::FakeMergedText text;
    MergeWorkflow::SourceOpener opener = MergeWorkflow::openSource;

    MergeWorkflow workflow() { return MergeWorkflow(parts(text), opener); }
};

// Each source's bytes are read in list order.
TEST(MergeRunTest, JoinsSourcesInListOrderWithAnEmptyLineAfterEach)
{
    RunBench bench;
    const auto a = bench.dir.write("a.pgn", "a\nb");
    const auto c = bench.dir.write("c.pgn", "c\r\n");
    const auto empty = bench.dir.write("empty.pgn", "");
    bench.list.entries = {a, c, empty, a};
    bench.list.selected = 2;
    bench.text.Append(Block("an earlier result"));

    bench.workflow().btnStartClick();

    // Each source's line ends come out as CR LF, with one empty line after each source. "a\nb"
    // gives "a\r\nb\r\n\r\n" and the empty file gives only "\r\n". The earlier block is gone, and
    // the entry listed twice is read twice.
    EXPECT_EQ(bench.text.bytes(), "a\r\nb\r\n\r\nc\r\n\r\n\r\na\r\nb\r\n\r\n");
    // Progress appears as k*100/n per source: 4 sources give 25, 50, 75 and 100.
    EXPECT_EQ(bench.panels.progressShown,
              (std::vector<std::string>{"25 % complete", "50 % complete", "75 % complete", "100 % complete"}));
    EXPECT_EQ(bench.messages.shown, std::vector<std::string>{"Import successful"});
    EXPECT_EQ(bench.list.entries.size(), 4u);
    EXPECT_EQ(bench.list.selected, 2);

    // Every call of workflow() builds a fresh workflow over the same text and controls. Matching
    // bytes show that a run empties the text before it appends.
    bench.workflow().btnStartClick();  // a second run rebuilds, never doubles
    EXPECT_EQ(bench.text.bytes(), "a\r\nb\r\n\r\nc\r\n\r\n\r\na\r\nb\r\n\r\n");
}

TEST(MergeRunTest, EmptyListClearsTheTextAndLeavesProgressAlone)
{
    RunBench bench;
    bench.text.Append(Block("old"));
    // This panel text is set beforehand, so an untouched panel can be told apart from one the run
    // rewrote.
    bench.panels.text[StatusPanels::Progress] = "100 % complete";
    bench.workflow().btnStartClick();
    EXPECT_EQ(bench.text.bytes(), "");
    EXPECT_EQ(bench.panels.text[StatusPanels::Progress], "100 % complete");
    EXPECT_TRUE(bench.panels.progressShown.empty());
    EXPECT_EQ(bench.messages.shown, std::vector<std::string>{"Import successful"});
}

// Makes the second of three sources fail in some way; returns its path.
using Breaker = std::function<std::string(RunBench&)>;

// Each case only changes how the second of three sources is made. The first and third stay plain
// files.
struct FailureCase {
    const char* name;
    Breaker breakSecond;
    const char* message;  // "%s" stands for the second source's path
};

TEST(MergeRunTest, StopsAtAFailingSourceKeepingTheBlocksBeforeIt)
{
    const FailureCase cases[] = {
        {"missing", [](RunBench& b) { return b.dir.path("missing.pgn"); }, "Cannot open file %s"},
        {"UTF-16 text", [](RunBench& b) { return b.dir.write("utf16.pgn", "\xFF\xFE[\0E\0"s); },
         "File %s is not an 8-bit text file"},
        {"name that looks like a format", [](RunBench& b) { return b.dir.path("100%s %1 %n.pgn"); },
         "Cannot open file %s"},
        {"merged text full",
         [](RunBench& b) {
             // The first source's "1\r\n\r\n" takes 5 of the 8 bytes. The 10 digits with CR LF and
             // an empty line cannot fit into the 3 bytes left.
             b.text.capacity = 8;
             return b.dir.write("big.pgn", "0123456789");
         },
         "RichEdit line insertion error"},
        {"memory runs out",
         [](RunBench& b) {
             const auto path = b.dir.write("huge.pgn", "x");
             // The opener is swapped before workflow() runs, so the workflow built afterwards uses
             // it. It throws std::bad_alloc only for this path; every other path opens through the
             // reader as usual.
             b.opener = [path](const std::string& p, SourceReader& reader) {
                 if (p == path)
                     throw std::bad_alloc();
                 reader.open(p);
             };
             return path;
         },
         "Out of memory"},
    };
    for (const auto& c : cases) {
        RunBench bench;
        const auto first = bench.dir.write("first.pgn", "1");
        const auto second = c.breakSecond(bench);
        const auto third = bench.dir.write("third.pgn", "3");
        bench.list.entries = {first, second, third};

        std::string message;
        // A run that throws nothing leaves the message empty, so the comparison below fails.
        try {
            bench.workflow().btnStartClick();
        } catch (const Exception& e) {
            message = e.what();
        }
        EXPECT_EQ(message, withPath(c.message, second)) << c.name;
        // The first source's block stays. The third is never read.
        EXPECT_EQ(bench.text.bytes(), "1\r\n\r\n") << c.name;
        // A source's share shows once that source is reached, so the failing second still shows 67
        // (2*100/3 rounded). 100 never shows.
        EXPECT_EQ(bench.panels.progressShown, (std::vector<std::string>{"33 % complete", "67 % complete"})) << c.name;
        EXPECT_TRUE(bench.messages.shown.empty()) << c.name;
        EXPECT_EQ(bench.list.entries.size(), 3u) << c.name;
    }
}

TEST(MergeRunTest, OnlySourceFailingStillShowsFullProgress)
{
    RunBench bench;
    bench.list.entries = {bench.dir.path("gone.pgn")};
    // With one source, 1*100/1 is already "100 % complete" when the failing source is reached.
    EXPECT_THROW(bench.workflow().btnStartClick(), EFOpenError);
    EXPECT_EQ(bench.text.bytes(), "");
    EXPECT_EQ(bench.panels.text[StatusPanels::Progress], "100 % complete");
}

}  // namespace
}  // namespace velmor

namespace velmor {
namespace {

// Records what a run tells.
struct RecordingObserver : MergeRunObserver {
    // Every count bytesDone is handed, in the order given.
    std::vector<ByteCount> bytes;
    // Each (k, n) pair sourceDone is handed.
    std::vector<std::pair<int, int>> sources;

    void sourceDone(int k, int n) override { sources.emplace_back(k, n); }
    void bytesDone(ByteCount done) override { bytes.push_back(done); }
};

struct SharedRun {
    testing::TempDir dir;
    testing::FakeMergedText text;
    // Each block the run finishes goes straight into the fake text.
    MergeRun run{MergeWorkflow::openSource, [this](const Block& block) { text.Append(block); }};
};

TEST(SharedMergeRunTest, TellsTheBytesOfAllSourcesAsTheyAreRead)
{
    SharedRun shared;
    // Over a MiB, so the large source comes in more than one piece.
    const std::string large((SourceReader::defaultPieceSize * 5) / 2, 'x');
    const std::vector<std::string> sources = {shared.dir.write("a.pgn", "a\n"), shared.dir.write("large.pgn", large),
                                              shared.dir.write("empty.pgn", ""), shared.dir.write("b.pgn", "bb")};
    RecordingObserver observer;
    shared.run.run(sources, observer);

    // These counts are the bytes on disk, before line ends become CR LF: "a\n" is 2 and "bb" is 2.
    const ByteCount total = 2 + large.size() + 0 + 2;
    EXPECT_EQ(sourceBytes(sources), total);
    ASSERT_GE(observer.bytes.size(), 4u);
    EXPECT_TRUE(std::is_sorted(observer.bytes.begin(), observer.bytes.end()));
    EXPECT_EQ(observer.bytes.back(), total);
    // The empty source is still counted as a source: k runs from 1 to 4.
    EXPECT_EQ(observer.sources, (std::vector<std::pair<int, int>>{{1, 4}, {2, 4}, {3, 4}, {4, 4}}));
}

TEST(SharedMergeRunTest, AStopEndsTheRunInsideASourceAndTakesThatSourceBack)
{
    SharedRun shared;
    const std::string large(SourceReader::defaultPieceSize * 3, 'x');
    const std::vector<std::string> sources = {shared.dir.write("a.pgn", "a"), shared.dir.write("large.pgn", large),
                                              shared.dir.write("c.pgn", "c")};
    std::atomic<bool> stop{false};
    struct StopInSecond : RecordingObserver {
        std::atomic<bool>* stop;
        void bytesDone(ByteCount done) override
        {
            RecordingObserver::bytesDone(done);
            // The first source "a" is one byte, so any count above 1 already includes bytes of the
            // large second source.
            if (done > 1)
                *stop = true;
        }
    } observer;
    observer.stop = &stop;

    EXPECT_THROW(shared.run.run(sources, observer, &stop), EAbort);
    // The part of the large source already read is taken back. Only the first source's block
    // remains.
    EXPECT_EQ(shared.text.bytes(), "a\r\n\r\n");
    EXPECT_LT(observer.bytes.back(), 1 + large.size()) << "stopped before the large source's end";
    // The run ends inside the second source, so the third is never started.
    EXPECT_EQ(observer.sources, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}}));
}

TEST(SharedMergeRunTest, TheWorkflowShowsTheShareWhileItRunsAndNoFillAfterwards)
{
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "a run that fails" : "a run that ends");
        RunBench bench;
        // In one run both sources are readable. In the other, the second is a missing file.
        bench.list.entries = {bench.dir.write("a.pgn", std::string(3000, 'a')),
                              fails ? bench.dir.path("gone.pgn") : bench.dir.write("b.pgn", "b")};
        if (fails)
            EXPECT_THROW(bench.workflow().btnStartClick(), EFOpenError);
        else
            bench.workflow().btnStartClick();
        ASSERT_FALSE(bench.panels.sharesShown.empty());
        // A run starts its share at 0.0 and never goes down or past 1.0.
        EXPECT_EQ(bench.panels.sharesShown.front(), 0.0);
        EXPECT_TRUE(std::is_sorted(bench.panels.sharesShown.begin(), bench.panels.sharesShown.end()));
        EXPECT_LE(bench.panels.sharesShown.back(), 1.0);
        // Whether the run ends or fails, the share is cleared afterwards.
        EXPECT_FALSE(bench.panels.share.has_value());
    }
}

TEST(SharedMergeRunTest, AClosingWindowStopsTheWorkflowsRunSilently)
{
    RunBench bench;
    bench.list.entries = {bench.dir.write("a.pgn", "a"), bench.dir.write("b.pgn", "b")};
    // A stop is asked for as the first source opens. The run ends with EAbort before any block
    // reaches the text, and no message is shown.
    bench.opener = [&](const std::string& path, SourceReader& reader) {
        bench.executor.requestStop();
        reader.open(path);
    };
    EXPECT_THROW(bench.workflow().btnStartClick(), EAbort);
    EXPECT_EQ(bench.text.bytes(), "");
    EXPECT_TRUE(bench.messages.shown.empty());
}

}  // namespace
}  // namespace velmor
