// The cursor and selection model over lines of a fixed-width font: every
// character, whatever its bytes, is 10 pixels wide.
#include "cursor_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixed_width_lines.h"

namespace velmor {
namespace {

using testing::FixedWidthLines;

// "héllo w" has an e-acute of two bytes: 7 characters in 8 bytes.
const FixedWidthLines kText({"first line", "ab", "", "h\xC3\xA9llo w", "end"});
constexpr LineCount kPage = 2;

using Motion = CursorMotion;

TEST(CursorModelTest, MovesTheCursorAndClampsAtTheTextsEnds)
{
    struct Case {
        const char* name;
        TextPosition from;
        std::vector<Motion> motions;
        TextPosition to;
    };
    const Case cases[] = {
        {"left in a line", {0, 3}, {Motion::Left}, {0, 2}},
        {"left over a character of two bytes", {3, 3}, {Motion::Left}, {3, 1}},
        {"right over a character of two bytes", {3, 1}, {Motion::Right}, {3, 3}},
        {"left from a line start to the line before's end", {1, 0}, {Motion::Left}, {0, 10}},
        {"left at the text's start stays", {0, 0}, {Motion::Left}, {0, 0}},
        {"right from a line end to the next line's start", {0, 10}, {Motion::Right}, {1, 0}},
        {"right at the text's end stays", {4, 3}, {Motion::Right}, {4, 3}},
        {"down past short lines keeps the x", {0, 8}, {Motion::Down, Motion::Down, Motion::Down}, {3, 8}},
        {"and up again comes back to it", {0, 8}, {Motion::Down, Motion::Down, Motion::Up, Motion::Up}, {0, 8}},
        {"a move sideways ends that x", {0, 8}, {Motion::Down, Motion::Left, Motion::Down, Motion::Down}, {3, 1}},
        {"up on the first line goes to its start", {0, 5}, {Motion::Up}, {0, 0}},
        {"down on the last line goes to its end", {4, 1}, {Motion::Down}, {4, 3}},
        {"page down", {0, 1}, {Motion::PageDown}, {2, 0}},
        {"page down stops on the last line", {3, 1}, {Motion::PageDown}, {4, 1}},
        {"page up stops on the first line", {1, 1}, {Motion::PageUp}, {0, 1}},
        {"line end", {3, 3}, {Motion::LineEnd}, {3, 8}},
        {"line start", {3, 3}, {Motion::LineStart}, {3, 0}},
        {"text end", {2, 0}, {Motion::TextEnd}, {4, 3}},
        {"text start", {3, 5}, {Motion::TextStart}, {0, 0}},
    };
    for (const Case& c : cases) {
        CursorModel model;
        // Placing without select sets anchor and cursor together; as every move here passes false,
        // no case may leave a selection.
        model.place(c.from, false);
        for (const Motion motion : c.motions)
            model.move(motion, false, kText, kPage);
        EXPECT_EQ(model.cursor(), c.to) << c.name << ": at " << model.cursor().line << ":" << model.cursor().column;
        EXPECT_FALSE(model.hasSelection()) << c.name;
    }
}

TEST(CursorModelTest, SelectsFromTheAnchorToTheCursorInTextOrder)
{
    struct Case {
        const char* name;
        TextPosition from;
        std::vector<std::pair<Motion, bool>> moves;  // a motion, and whether it selects
        TextPosition begin;
        TextPosition end;
    };
    // In the third case the cursor goes to {1,2} and then Up to {0,2}, before the anchor, so the
    // pair is ordered {0,2} to {1,1}. In the fourth, Down selects to {2,0}, and Right without
    // select moves both ends to {3,0}.
    const Case cases[] = {
        {"forward across a line end", {1, 1}, {{Motion::Right, true}, {Motion::Right, true}}, {1, 1}, {2, 0}},
        {"backward: the cursor comes first", {0, 2}, {{Motion::Left, true}, {Motion::Left, true}}, {0, 0}, {0, 2}},
        {"back past the anchor", {1, 1}, {{Motion::Right, true}, {Motion::Up, true}}, {0, 2}, {1, 1}},
        {"a move without select drops it", {1, 1}, {{Motion::Down, true}, {Motion::Right, false}}, {3, 0}, {3, 0}},
    };
    for (const Case& c : cases) {
        CursorModel model;
        model.place(c.from, false);
        for (const auto& [motion, select] : c.moves)
            model.move(motion, select, kText, kPage);
        EXPECT_EQ(model.selection(), std::make_pair(c.begin, c.end)) << c.name;
        EXPECT_EQ(model.hasSelection(), c.begin != c.end) << c.name;
    }

    CursorModel model;
    model.place({3, 3}, false);
    model.place({1, 1}, true);  // a shift+click keeps the anchor
    EXPECT_EQ(model.anchor(), (TextPosition{3, 3}));
    EXPECT_EQ(model.selection(), std::make_pair(TextPosition{1, 1}, TextPosition{3, 3}));
    // Selecting all spans from {0,0} to the last line's end, {4,3}.
    model.selectAll(kText);
    EXPECT_EQ(model.selection(), std::make_pair(TextPosition{0, 0}, TextPosition{4, 3}));
}

TEST(CursorModelTest, ClampsBothEndsIntoAShrunkText)
{
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        TextPosition anchor;
        TextPosition cursor;
        TextPosition anchorAfter;
        TextPosition cursorAfter;
    };
    // A line past the text's end clamps to the text's end, not to that line's column: {1,1} in
    // {"ab"} becomes {0,2}. A column past a line's end clamps to that line's end: {0,8} in "first"
    // becomes {0,5}.
    const Case cases[] = {
        {"both past the end", {"ab"}, {1, 1}, {4, 3}, {0, 2}, {0, 2}},
        {"a column past a shorter line", {"first", "a", "x"}, {0, 8}, {1, 2}, {0, 5}, {1, 1}},
        {"the empty text", {""}, {3, 3}, {0, 0}, {0, 0}, {0, 0}},
        {"already inside", {"first line", "ab"}, {0, 3}, {1, 2}, {0, 3}, {1, 2}},
    };
    for (const Case& c : cases) {
        CursorModel model;
        model.place(c.anchor, false);
        // Placing with select keeps the first placement as the anchor, so the two ends can differ
        // before clamping.
        model.place(c.cursor, true);
        model.clampTo(FixedWidthLines(c.lines));
        EXPECT_EQ(model.anchor(), c.anchorAfter) << c.name;
        EXPECT_EQ(model.cursor(), c.cursorAfter) << c.name;
    }
}

}  // namespace
}  // namespace velmor
