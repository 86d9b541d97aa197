// The merged-text view as a screen reader reads it through Qt's
// accessibility interfaces: a read-only, multi-line text whose text, units,
// caret and selection follow the view's own decoding, and whose reading
// costs only the lines asked for, also in texts of gigabytes.
#include <QAccessible>
#include <QTest>
#include <gtest/gtest.h>

#include "accessible_text.h"
#include "fake_merged_text.h"
#include "made_up_text.h"
#include "merged_text_view.h"
#include "offset_window.h"
#include "recorded_accessible_events.h"

using velmor::AccessibleText;
using velmor::MergedTextView;
using velmor::OffsetWindow;
using velmor::TextPosition;
using velmor::testing::FakeMergedText;
using velmor::testing::MadeUpText;

namespace {

// Accessible offsets are ints, while kSpan is the size of the byte window that offsets cover
// around the caret.
constexpr int kSpan = static_cast<int>(OffsetWindow::kSpan);

// Lines of UTF-8 ("héllo wörld"), Latin-1 ("café"), nothing, and a
// character outside the BMP: offsets count bytes, each break as one.
//   0 "1. e4 e5"  9 "héllo wörld"  23 "café"  28 ""  29 "😀!"  35 end
const char* const kLines = "1. e4 e5\r\n"
                           "h\xC3\xA9llo w\xC3\xB6rld\r\n"
                           "caf\xE9\r\n"
                           "\r\n"
                           "\xF0\x9F\x98\x80!\r\n";

class MergedTextAccessibleTest : public ::testing::Test {
protected:
    // The view gets focus after it is exposed, because the state check expects focus and key
    // clicks must reach the view.
    void show(velmor::MergedTextSource& source)
    {
        view.setSource(&source);
        view.setAccessibleName(QStringLiteral("Merged text"));
        view.resize(320, 240);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        view.setFocus();
    }

    // The interface is queried on each call rather than kept.
    QAccessibleInterface* accessible() { return QAccessible::queryAccessibleInterface(&view); }
    QAccessibleTextInterface* text() { return accessible()->textInterface(); }

    MergedTextView view;
};

TEST_F(MergedTextAccessibleTest, ReadsAsANamedReadOnlyMultiLineText)
{
    FakeMergedText source;
    source.appendLines(kLines);
    show(source);
    ASSERT_NE(text(), nullptr);
    EXPECT_EQ(accessible()->role(), QAccessible::EditableText);
    EXPECT_EQ(accessible()->text(QAccessible::Name), QStringLiteral("Merged text"));
    const QAccessible::State state = accessible()->state();
    EXPECT_TRUE(state.readOnly);
    EXPECT_TRUE(state.multiLine);
    EXPECT_FALSE(state.editable);
    EXPECT_TRUE(state.focused);
    // The text is read through the text interface, never as one value.
    EXPECT_TRUE(accessible()->text(QAccessible::Value).isEmpty());
    // There are 35 offsets, one per byte, with each CR LF counted once. Reading gives fewer UTF-16
    // units, and each break comes back as a single "\n".
    EXPECT_EQ(text()->characterCount(), 35);
    EXPECT_EQ(text()->text(0, 35), QString::fromUtf8("1. e4 e5\nhéllo wörld\ncafé\n\n😀!\n"));
}

TEST_F(MergedTextAccessibleTest, ReadsCharactersWordsAndLinesAsTheViewDecodesThem)
{
    FakeMergedText source;
    source.appendLines(kLines);
    show(source);
    struct Case {
        const char* name;
        int offset;
        QAccessible::TextBoundaryType unit;
        enum { At, Before, After } side;
        const char* text;  // UTF-8
        int start;
        int end;
    };
    // Offsets count bytes: the UTF-8 é spans 10 to 12, the Latin-1 é only 26 to 27, and the emoji
    // 29 to 33, though it is two UTF-16 units.
    const Case cases[] = {
        {"a UTF-8 character from its first byte", 10, QAccessible::CharBoundary, Case::At, "é", 10, 12},
        {"and from its second", 11, QAccessible::CharBoundary, Case::At, "é", 10, 12},
        {"a Latin-1 character", 26, QAccessible::CharBoundary, Case::At, "é", 26, 27},
        {"a character of two UTF-16 units", 31, QAccessible::CharBoundary, Case::At, "😀", 29, 33},
        {"a line break", 8, QAccessible::CharBoundary, Case::At, "\n", 8, 9},
        {"nothing before the start", 0, QAccessible::CharBoundary, Case::Before, "", 0, 0},
        {"a word", 3, QAccessible::WordBoundary, Case::At, "e4", 3, 5},
        {"a word with a character of two bytes", 18, QAccessible::WordBoundary, Case::At, "wörld", 16, 22},
        {"the blank after a word", 3, QAccessible::WordBoundary, Case::After, " ", 5, 6},
        {"a line with its break", 12, QAccessible::LineBoundary, Case::At, "héllo wörld\n", 9, 23},
        {"an empty line", 28, QAccessible::LineBoundary, Case::At, "\n", 28, 29},
        {"the line before", 12, QAccessible::LineBoundary, Case::Before, "1. e4 e5\n", 0, 9},
        {"the line after", 12, QAccessible::LineBoundary, Case::After, "café\n", 23, 28},
        {"the last line from the text's end", 35, QAccessible::LineBoundary, Case::Before, "😀!\n", 29, 35},
        {"nothing at the text's end", 35, QAccessible::LineBoundary, Case::At, "", 35, 35},
        {"nothing after the last line", 30, QAccessible::LineBoundary, Case::After, "", 35, 35},
    };
    // The side field chooses which of the three interface queries to make; start and end begin at
    // -1, so a query that leaves them unset fails.
    for (const Case& c : cases) {
        int start = -1;
        int end = -1;
        const QString found = c.side == Case::At       ? text()->textAtOffset(c.offset, c.unit, &start, &end)
                              : c.side == Case::Before ? text()->textBeforeOffset(c.offset, c.unit, &start, &end)
                                                       : text()->textAfterOffset(c.offset, c.unit, &start, &end);
        EXPECT_EQ(found, QString::fromUtf8(c.text)) << c.name;
        EXPECT_EQ(start, c.start) << c.name;
        EXPECT_EQ(end, c.end) << c.name;
    }
    // Between offsets inside characters: each end counts as its character's start.
    EXPECT_EQ(text()->text(11, 13), QString::fromUtf8("él"));
    // Offsets 23 to 27 cover the whole Latin-1 line without its break.
    EXPECT_EQ(text()->text(23, 27), QString::fromUtf8("café"));
    // Offset 30 falls inside the emoji and so starts at 29; an end past the text stops at 35.
    EXPECT_EQ(text()->text(30, 100), QString::fromUtf8("😀!\n"));
}

TEST_F(MergedTextAccessibleTest, MovesTheCaretAndSelectsAsAReaderAsks)
{
    FakeMergedText source;
    source.appendLines(kLines);
    show(source);
    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_EQ(text()->cursorPosition(), 9);
    EXPECT_EQ(text()->selectionCount(), 0);

    // An offset inside a character puts the caret before it.
    text()->setCursorPosition(18);
    EXPECT_EQ(view.cursorPosition(), (TextPosition{1, 8}));
    EXPECT_EQ(text()->cursorPosition(), 17);

    // Bytes 9 to 14 are h, the two bytes of é, then l and l; the caret moves to the selection's
    // end.
    text()->setSelection(0, 9, 14);
    EXPECT_EQ(view.selectedBytes(), "h\xC3\xA9ll");
    int start = -1;
    int end = -1;
    text()->selection(0, &start, &end);
    EXPECT_EQ(text()->selectionCount(), 1);
    EXPECT_EQ(start, 9);
    EXPECT_EQ(end, 14);
    EXPECT_EQ(text()->cursorPosition(), 14);

    text()->removeSelection(0);
    EXPECT_EQ(text()->selectionCount(), 0);
    // Removing the selection leaves the caret where it was.
    EXPECT_EQ(text()->cursorPosition(), 14);
}

TEST_F(MergedTextAccessibleTest, AnnouncesCaretMovesAndSelectionChanges)
{
    FakeMergedText source;
    source.appendLines(kLines);
    show(source);
    RecordedAccessibleEvents events;
    QTest::keyClick(&view, Qt::Key_Down);
    QTest::keyClick(&view, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(&view, Qt::Key_Left);
    // A move that goes nowhere says nothing.
    QTest::keyClick(&view, Qt::Key_Home);

    // Down moves to 9, Shift+Right moves to 10, and Left goes back to 9. Home at column 0 does not
    // move the caret, so there are exactly three moves.
    const auto moves = events.of(&view, QAccessible::TextCaretMoved);
    ASSERT_EQ(moves.size(), 3u);
    EXPECT_EQ(moves[0].position, 9);
    EXPECT_EQ(moves[1].position, 10);
    EXPECT_EQ(moves[2].position, 9);
    // Selected by Shift+Right, and unselected by Left.
    EXPECT_EQ(events.of(&view, QAccessible::TextSelectionChanged).size(), 2u);
}

TEST_F(MergedTextAccessibleTest, ReadsTheLastLineOfAFiveGigabyteTextReadingOnlyThatLine)
{
    // 320 million lines of 15 bytes and CR LF: 5.44 GB.
    const MadeUpText source = MadeUpText::numbered(320'000'000);
    show(const_cast<MadeUpText&>(source));
    RecordedAccessibleEvents events;
    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);

    // The offsets cover the gigabyte before the caret.
    EXPECT_EQ(text()->characterCount(), kSpan);
    EXPECT_EQ(text()->cursorPosition(), kSpan);
    const auto moves = events.of(&view, QAccessible::TextCaretMoved);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].position, kSpan);

    // The byte count is taken before and after the query, so only that query's reading is
    // measured.
    const velmor::ByteCount readBefore = source.bytesRead;
    int start = -1;
    int end = -1;
    EXPECT_EQ(text()->textBeforeOffset(kSpan, QAccessible::LineBoundary, &start, &end),
              QStringLiteral("line 0319999999\n"));
    EXPECT_EQ(end, kSpan);
    // The line is 15 characters plus its break counted as one offset, so it starts 16 before the
    // end.
    EXPECT_EQ(start, kSpan - 16);
    EXPECT_LT(source.bytesRead - readBefore, 64u);

    // A reader that asks for all of it gets the first mebibyte.
    const QString all = text()->text(0, text()->characterCount());
    EXPECT_EQ(all.size(), static_cast<qsizetype>(AccessibleText::kMostAtOnce));
    EXPECT_LT(source.bytesRead - readBefore, 2 * AccessibleText::kMostAtOnce);
}

TEST_F(MergedTextAccessibleTest, ReadsALineOfThreeGigabytesAPieceAtATime)
{
    // The source is one line of 3,000,000,000 bytes, built by repeating digits.
    const MadeUpText source = MadeUpText::repeating(1, 3'000'000'000);
    show(const_cast<MadeUpText&>(source));
    int start = -1;
    int end = -1;
    QString piece = text()->textAtOffset(5, QAccessible::LineBoundary, &start, &end);
    EXPECT_EQ(start, 0);
    // Asking for a line this long returns only its first piece of kPieceBytes.
    EXPECT_EQ(end, static_cast<int>(AccessibleText::kPieceBytes));
    EXPECT_EQ(piece.size(), static_cast<qsizetype>(AccessibleText::kPieceBytes));
    EXPECT_TRUE(piece.startsWith(QStringLiteral("0123456789")));

    QTest::keyClick(&view, Qt::Key_End);
    const velmor::ByteCount readBefore = source.bytesRead;
    const int caret = text()->cursorPosition();
    EXPECT_EQ(caret, kSpan - 1);  // before the line's break, the text's last character
    piece = text()->textAtOffset(caret, QAccessible::LineBoundary, &start, &end);
    EXPECT_EQ(end, kSpan);
    EXPECT_TRUE(piece.endsWith(QStringLiteral("789\n")));
    // The piece may be one longer than kPieceBytes because it also carries the line's break.
    EXPECT_LE(piece.size(), static_cast<qsizetype>(AccessibleText::kPieceBytes + 1));
    EXPECT_EQ(text()->textBeforeOffset(caret, QAccessible::CharBoundary, &start, &end), QStringLiteral("9"));
    EXPECT_LT(source.bytesRead - readBefore, 2 * AccessibleText::kPieceBytes);
}

}  // namespace
