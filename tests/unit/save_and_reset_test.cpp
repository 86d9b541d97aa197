// Saving the merged text and the reset that follows only a successful save.
#include <gtest/gtest.h>

#include <filesystem>

#include "block.h"
#include "errors.h"
#include "fake_controls.h"
#include "fake_merged_text.h"
#include "merge_workflow.h"
#include "temp_dir.h"

namespace velmor {
namespace {

// Gathers everything a successful save resets, so that one comparison checks the text, the list
// and its selection, the dialog's file name and both status panels.
struct SavedState {
    std::string text;
    std::vector<std::string> entries;
    int selected;
    std::string fileName;
    std::string panel0;
    std::string panel1;
    bool operator==(const SavedState& o) const
    {
        return text == o.text && entries == o.entries && selected == o.selected && fileName == o.fileName &&
               panel0 == o.panel0 && panel1 == o.panel1;
    }
};

// A real temporary folder for the targets and a fake merged text, wired with the fake controls
// into a MergeWorkflow. The constructor sets a non-empty state so that any reset is visible.
struct SaveBench : testing::FakeControls {
    testing::TempDir targets;
    testing::FakeMergedText text;
    // Members are initialised in declaration order, so `text` already exists when the workflow is
    // built from parts that refer to it.
    MergeWorkflow workflow{parts(text)};

    SaveBench()
    {
        list.entries = {"/s/a.pgn", "/s/b.pgn"};
        list.selected = 1;
        text.Append(Block("a"));  // "a" CR LF CR LF
        panels.text[StatusPanels::ItemCount] = "2 item(s)";
        panels.text[StatusPanels::Progress] = "100 % complete";
        saveDialog.fileName = "/t/earlier.pgn";
    }
    SavedState state() const
    {
        return {text.bytes(),
                list.entries,
                list.selected,
                saveDialog.fileName,
                panels.text[StatusPanels::ItemCount],
                panels.text[StatusPanels::Progress]};
    }
    // The names of the files saved.
    std::vector<std::string> saved() const
    {
        std::vector<std::string> names;
        // Lists only the targets folder, so every name found there comes from a save.
        // directory_iterator's order is unspecified, which matters only once more than one file is
        // saved.
        for (const auto& file : std::filesystem::directory_iterator(targets.path("")))
            names.push_back(file.path().filename().string());
        return names;
    }
};

TEST(SaveAndResetTest, SuccessfulSaveWritesTheTextThenEmptiesEverything)
{
    SaveBench bench;
    bench.saveDialog.nextChoice = bench.targets.path("all.pgn");
    bench.workflow.btnSaveClick();
    EXPECT_EQ(bench.saved(), std::vector<std::string>{"all.pgn"});
    EXPECT_EQ(testing::TempDir::read(bench.targets.path("all.pgn")), "a\r\n\r\n");
    // After a successful save the text and the list are empty, there is no selection (-1), the
    // dialog's name and both panels are cleared, and no message was shown.
    EXPECT_EQ(bench.state(), (SavedState{"", {}, -1, "", "", ""}));
    EXPECT_TRUE(bench.messages.shown.empty());
}

TEST(SaveAndResetTest, CancelOrFailedSaveChangesNothing)
{
    {
        SaveBench bench;
        const SavedState before = bench.state();
        // nullopt stands for a cancelled dialog. Nothing is written and every part of the state
        // stays, including the dialog's earlier file name.
        bench.saveDialog.nextChoice = std::nullopt;
        bench.workflow.btnSaveClick();
        EXPECT_TRUE(bench.saved().empty());
        EXPECT_EQ(bench.state(), before);
    }
    {
        SaveBench bench;
        // A target inside a folder that does not exist cannot be created.
        const std::string missing = bench.targets.path("missing/all.pgn");
        bench.saveDialog.nextChoice = missing;
        SavedState expected = bench.state();
        expected.fileName = missing;  // the user can correct the name and save again
        // The failure escapes the click handler. The reset must not run, so the text, the list and
        // the panels keep their values.
        EXPECT_THROW(bench.workflow.btnSaveClick(), EFCreateError);
        EXPECT_EQ(bench.state(), expected);
        EXPECT_TRUE(bench.saved().empty());
    }
}

}  // namespace
}  // namespace velmor
