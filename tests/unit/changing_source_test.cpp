// A source that another program writes while it is read gives no state the
// file was ever in, so it fails like a source that cannot be read; a file
// that says it is empty but has bytes (the pseudo files of /proc) is read
// to its real end.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "errors.h"
#include "fake_controls.h"
#include "merge_workflow.h"
#include "merged_text_store.h"
#include "source_changes.h"
#include "temp_dir.h"

namespace velmor {
namespace {

using testing::changingSourceBytes;
using testing::SourceChange;
using testing::sourceChanges;
using testing::TempDir;
using testing::withCrLf;
using testing::writeOldSource;

// The store that runs `duringRead` once, when the first piece of the
// second block has come.
class ChangedWhileRead final : public MergedText {
public:
    std::function<void()> duringRead;
    MergedTextStore store;

    void Clear() override { store.Clear(); }
    void Append(const Block& block) override
    {
        const bool second = ++appends_ == 2;
        store.Append(Block([&](const Block::Sink& sink) {
            block.write([&](std::string_view piece) {
                if (second && duringRead)
                    std::exchange(duringRead, nullptr)();
                sink(piece);
            });
        }));
    }
    void SaveToFile(const std::string& path) const override { store.SaveToFile(path); }

private:
    int appends_ = 0;
};

TEST(ChangingSourceTest, ASourceWrittenWhileTheRunReadsItStopsTheRun)
{
    for (const SourceChange& change : sourceChanges) {
        SCOPED_TRACE(change.name);
        TempDir dir;
        testing::FakeControls controls;
        ChangedWhileRead text;
        const std::string first = dir.write("first.pgn", "first");
        const std::string path = writeOldSource(dir);
        controls.list.entries = {first, path, first};
        text.duringRead = [&] { change.apply(dir, path); };
        MergeWorkflow workflow(controls.parts(text));
        std::string error;
        std::string reason;
        try {
            workflow.btnStartClick();
        } catch (const Exception& e) {
            error = e.what();
            reason = e.reason();
        }
        const std::string merged(text.store.bytes(0, text.store.size()));
        if (change.fails) {
            EXPECT_EQ(error, "Cannot open file " + path);
            EXPECT_EQ(reason, "the file changed while it was read");
            EXPECT_EQ(merged, "first\r\n\r\n") << "the changed source's block is taken back";
            EXPECT_TRUE(controls.messages.shown.empty());
            EXPECT_EQ(controls.panels.text[StatusPanels::Progress], "67 % complete");
        } else {
            EXPECT_EQ(error, "");
            EXPECT_TRUE(merged == "first\r\n\r\n" + withCrLf(changingSourceBytes) + "\r\nfirst\r\n\r\n");
            EXPECT_EQ(controls.messages.shown, std::vector<std::string>{"Import successful"});
        }
    }
}

// The workflow over the real store, with the sources as listed.
struct WorkflowRun {
    testing::FakeControls controls;
    MergedTextStore text;
    std::string error;

    explicit WorkflowRun(std::vector<std::string> sources)
    {
        controls.list.entries = std::move(sources);
        try {
            MergeWorkflow(controls.parts(text)).btnStartClick();
        } catch (const Exception& e) {
            error = e.what();
        }
    }
    std::string merged() const { return std::string(text.bytes(0, text.size())); }
};

// Pseudo files tell a size that is no size: /proc/version tells 0 and
// holds a line, /sys's files tell 4096 and hold a few bytes. Both give
// what they hold; a file that is truly empty stays an empty block.
TEST(ChangingSourceTest, PseudoFilesGiveWhatTheyHoldWhateverSizeTheyTell)
{
    TempDir dir;
    std::vector<std::string> sources;
    std::string expected;
    for (const char* pseudoFile : {"/proc/version", "/sys/devices/system/cpu/online"}) {
        struct stat st {};
        if (::stat(pseudoFile, &st) != 0)
            continue;  // no such file in this system
        const std::string bytes = TempDir::read(pseudoFile);
        ASSERT_NE(static_cast<std::size_t>(st.st_size), bytes.size()) << pseudoFile << " tells its size";
        sources.push_back(dir.path(std::to_string(sources.size()) + ".pgn"));
        ASSERT_EQ(::symlink(pseudoFile, sources.back().c_str()), 0);
        expected += withCrLf(bytes) + "\r\n";
    }
    ASSERT_FALSE(sources.empty()) << "no pseudo file here";
    sources.push_back(dir.write("empty.pgn", ""));
    expected += "\r\n";

    const WorkflowRun run(sources);
    EXPECT_EQ(run.error, "");
    EXPECT_EQ(run.merged(), expected);
    EXPECT_EQ(run.controls.messages.shown, std::vector<std::string>{"Import successful"});
}

}  // namespace
}  // namespace velmor
