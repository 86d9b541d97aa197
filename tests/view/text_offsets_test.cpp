// Screen-reader offsets over the merged text: each line break counts as one
// character, and an offset finds its line through the line index, also in
// texts of far more lines than are ever read.
#include "text_offsets.h"

#include <gtest/gtest.h>

#include <climits>

#include "fake_merged_text.h"
#include "made_up_text.h"
#include "offset_window.h"

namespace velmor {
namespace {

using testing::FakeMergedText;
using testing::MadeUpText;

TEST(TextOffsetsTest, CountsEachLineBreakAsOneCharacterBothWays)
{
    FakeMergedText text;
    // Lines of 3, 0 and 5 bytes ("h\xC3\xA9" + "ll" holds one character of two bytes).
    text.appendLines("abc\r\n\r\nh\xC3\xA9ll\r\n");
    const TextOffsets offsets(text);
    EXPECT_EQ(offsets.end(), 3u + 1 + 0 + 1 + 5 + 1);
    struct Case {
        TextOffset offset;
        TextPosition position;
    };
    const Case cases[] = {
        {0, {0, 0}},  {2, {0, 2}},  {3, {0, 3}},  // the first line's break
        {4, {1, 0}},                              // the empty line, at its break
        {5, {2, 0}},  {7, {2, 2}},                // inside the two-byte character
        {10, {2, 5}}, {11, {3, 0}},               // the text's end
    };
    for (const Case& c : cases) {
        const TextPosition found = offsets.positionOf(c.offset);
        EXPECT_EQ(found.line, c.position.line) << c.offset;
        EXPECT_EQ(found.column, c.position.column) << c.offset;
        EXPECT_EQ(offsets.offsetOf(c.position), c.offset) << c.offset;
    }
    EXPECT_EQ(offsets.positionOf(1000).line, 3u);
}

TEST(TextOffsetsTest, FindsLinesAcrossTheIndexsStridesOfAHugeText)
{
    // 5 * 10^8 lines of 15 bytes and CR LF: 8.5 GB, never read.
    const MadeUpText text = MadeUpText::numbered(500'000'000);
    const TextOffsets offsets(text);
    ASSERT_EQ(offsets.end(), 500'000'000ull * 16);
    for (const LineNumber line : {0ull, 1ull, 511ull, 512ull, 513ull, 123'456'789ull, 499'999'999ull}) {
        for (const ByteCount column : {0ull, 7ull, 15ull}) {
            const TextOffset offset = line * 16 + column;
            const TextPosition found = offsets.positionOf(offset);
            EXPECT_EQ(found.line, line) << offset;
            EXPECT_EQ(found.column, column) << offset;
        }
    }
    EXPECT_EQ(text.bytesRead, 0u);
}

constexpr TextOffset kSpan = OffsetWindow::kSpan;

TEST(OffsetWindowTest, CoversASmallTextWholeAndFollowsTheCaretThroughALargeOne)
{
    OffsetWindow window;
    EXPECT_FALSE(window.follow(kSpan - 1, kSpan));
    EXPECT_EQ(window.begin(), 0u);

    const TextOffset textEnd = 5 * kSpan;
    // Moves within the window's middle keep every offset a reader holds.
    EXPECT_FALSE(window.follow(kSpan / 2, textEnd));
    EXPECT_FALSE(window.follow(kSpan - kSpan / 4 - 1, textEnd));
    // Past that the window moves, centred on the caret.
    EXPECT_TRUE(window.follow(2 * kSpan, textEnd));
    EXPECT_EQ(window.begin(), 2 * kSpan - kSpan / 2);
    EXPECT_EQ(window.local(2 * kSpan, textEnd), static_cast<int>(kSpan / 2));
    EXPECT_EQ(window.global(static_cast<int>(kSpan / 2), textEnd), 2 * kSpan);
    // At the text's end the window ends with the text.
    EXPECT_TRUE(window.follow(textEnd, textEnd));
    EXPECT_EQ(window.begin(), textEnd - kSpan);
    EXPECT_EQ(window.local(textEnd, textEnd), static_cast<int>(kSpan));
    EXPECT_FALSE(window.follow(textEnd - kSpan / 2, textEnd));
    // Offsets outside are held at the window's edges.
    EXPECT_EQ(window.local(0, textEnd), 0);
    EXPECT_EQ(window.global(-5, textEnd), textEnd - kSpan);
    EXPECT_EQ(window.global(INT_MAX, textEnd), textEnd);
    // A text that shrank pulls the window back to its start.
    EXPECT_EQ(window.local(10, 100), 0);
    EXPECT_TRUE(window.follow(10, 100));
    EXPECT_EQ(window.begin(), 0u);
}

}  // namespace
}  // namespace velmor
