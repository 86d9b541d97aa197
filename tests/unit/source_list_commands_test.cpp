// Adding, moving and deleting entries of the source list.
#include <gtest/gtest.h>

#include "errors.h"
#include "fake_controls.h"
#include "fake_merged_text.h"
#include "merge_workflow.h"

namespace velmor {
namespace {

using testing::FakeMergedText;
using testing::FakeSourceList;
using Paths = std::vector<std::string>;

// Fake controls and a fake text wired into a real MergeWorkflow. `text` is declared first because
// members are built in declaration order.
struct Workbench : testing::FakeControls {
    FakeMergedText text;
    MergeWorkflow workflow{parts(text)};
};

// The commands that share the table of cases below. Adding is tested separately.
enum class Command { Up, Down, Delete };

struct EditCase {
    const char* name;
    Paths before;
    int selected;
    Command command;
    Paths after;
    int selectedAfter;
    const char* countText;  // panel 0 afterwards; moves never write it
};

// Maps a Command to its click handler, so any row of the table can run any of the three.
void run(MergeWorkflow& workflow, Command command)
{
    switch (command) {
    case Command::Up:
        workflow.btnUpClick();
        break;
    case Command::Down:
        workflow.btnDownClick();
        break;
    case Command::Delete:
        workflow.btnDeleteClick();
        break;
    }
}

TEST(SourceListCommandsTest, MovesAndDeleteFollowTheSelectionRules)
{
    const Paths abc = {"a", "b", "c"};
    // Up and down swap the selected entry with its neighbour and keep it selected. At an end of
    // the list, or with no selection, they change nothing. Delete removes the selected entry and
    // selects the one now at its index, or the new last, or nothing once the list is empty. Delete
    // rewrites the count even when nothing is removed.
    const EditCase cases[] = {
        {"up on empty list", {}, -1, Command::Up, {}, -1, ""},
        {"down on empty list", {}, -1, Command::Down, {}, -1, ""},
        {"delete on empty list", {}, -1, Command::Delete, {}, -1, "0 item(s)"},
        {"up without selection", abc, -1, Command::Up, abc, -1, ""},
        {"down without selection", abc, -1, Command::Down, abc, -1, ""},
        {"delete without selection", abc, -1, Command::Delete, abc, -1, "3 item(s)"},
        {"up on first", abc, 0, Command::Up, abc, 0, ""},
        {"down on first", abc, 0, Command::Down, {"b", "a", "c"}, 1, ""},
        {"up on last", abc, 2, Command::Up, {"a", "c", "b"}, 1, ""},
        {"down on last", abc, 2, Command::Down, abc, 2, ""},
        {"up on single", {"a"}, 0, Command::Up, {"a"}, 0, ""},
        {"down on single", {"a"}, 0, Command::Down, {"a"}, 0, ""},
        {"delete middle selects follower", abc, 1, Command::Delete, {"a", "c"}, 1, "2 item(s)"},
        {"delete last selects new last", abc, 2, Command::Delete, {"a", "b"}, 1, "2 item(s)"},
        {"delete only entry", {"a"}, 0, Command::Delete, {}, -1, "0 item(s)"},
        {"duplicates move as entries", {"a", "a", "b"}, 2, Command::Up, {"a", "b", "a"}, 1, ""},
    };
    for (const auto& c : cases) {
        // A fresh bench for each case, so entries, selection and panel text never carry over from
        // one case to the next.
        Workbench bench;
        bench.list.entries = c.before;
        bench.list.selected = c.selected;
        run(bench.workflow, c.command);
        EXPECT_EQ(bench.list.entries, c.after) << c.name;
        EXPECT_EQ(bench.list.selected, c.selectedAfter) << c.name;
        EXPECT_EQ(bench.panels.text[StatusPanels::ItemCount], c.countText) << c.name;
    }
}

TEST(SourceListCommandsTest, AddAppendsPickedPathsAndAlwaysShowsTheCount)
{
    Workbench bench;
    // Even a cancelled dialog writes the count, here "0 item(s)".
    bench.openDialog.nextChoice = std::nullopt;  // cancel right after start-up
    bench.workflow.btnOpenClick();
    EXPECT_TRUE(bench.list.entries.empty());
    EXPECT_EQ(bench.panels.text[StatusPanels::ItemCount], "0 item(s)");

    bench.list.selected = -1;
    // The "%s" in a path must be stored as it stands, not taken as a format.
    bench.openDialog.nextChoice = Paths{"/x/one.pgn", "/x/two 100%s.pgn"};
    bench.workflow.btnOpenClick();
    // New paths go to the end of the list whatever is selected, and the selection stays at index
    // 1.
    bench.list.selected = 1;
    bench.openDialog.nextChoice = Paths{"/x/one.pgn"};  // picked again: stands twice
    bench.workflow.btnOpenClick();
    EXPECT_EQ(bench.list.entries, (Paths{"/x/one.pgn", "/x/two 100%s.pgn", "/x/one.pgn"}));
    EXPECT_EQ(bench.list.selected, 1);
    EXPECT_EQ(bench.panels.text[StatusPanels::ItemCount], "3 item(s)");

    // "stale" shows that a cancelled add rewrites the count rather than leaving the panel as it
    // was.
    bench.panels.text[StatusPanels::ItemCount] = "stale";
    bench.openDialog.nextChoice = std::nullopt;
    bench.workflow.btnOpenClick();
    EXPECT_EQ(bench.panels.text[StatusPanels::ItemCount], "3 item(s)");
}

TEST(SourceListCommandsTest, AddThatFailsStillShowsTheCountReached)
{
    // A list whose AddStrings keeps only the first path and then throws, as an insertion that
    // fails part-way.
    struct RefusingList : FakeSourceList {
        void AddStrings(const Paths& paths) override
        {
            entries.push_back(paths.front());
            throw Exception("Unable to insert a line");
        }
    };
    testing::FakeControls controls;
    RefusingList list;
    FakeMergedText text;
    WorkflowParts parts = controls.parts(text);
    // Every part except the list comes from the fake controls.
    MergeWorkflow workflow(
        {list, parts.openDialog, parts.saveDialog, parts.panels, text, parts.messages, parts.executor});
    controls.openDialog.nextChoice = Paths{"a", "b"};
    EXPECT_THROW(workflow.btnOpenClick(), Exception);
    // The panel shows the one entry that got in before the throw, so the count is written even
    // when the add fails.
    EXPECT_EQ(controls.panels.text[StatusPanels::ItemCount], "1 item(s)");
}

}  // namespace
}  // namespace velmor
