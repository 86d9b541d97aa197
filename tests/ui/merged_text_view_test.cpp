// The merged-text view over small in-memory texts: what it shows where, how
// it scrolls, what it selects and copies, and that it never changes the text.
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "errors.h"
#include "fake_merged_text.h"
#include "line_chunks.h"
#include "line_text.h"
#include "made_up_text.h"
#include "merged_text_store.h"
#include "merged_text_view.h"

using velmor::ByteCount;
using velmor::ByteOffset;
using velmor::LineCount;
using velmor::LineNumber;
using velmor::MergedTextView;
using velmor::TextLine;
using velmor::TextPosition;
using velmor::testing::FakeMergedText;
using velmor::testing::MadeUpText;

namespace {

std::string numberedLines(int count)
{
    std::string text;
    for (int k = 0; k < count; ++k)
        text += "line " + std::to_string(k) + "\r\n";
    return text;
}

// The view updates once the event loop runs, and its scroll bars come and
// go one round after that.
void settle()
{
    QApplication::processEvents();
    QApplication::processEvents();
}

// Whether anything but the background is painted inside `area`.
bool hasInk(const QImage& image, QRect area, QColor background)
{
    // Clips the area to the image so pixelColor never reads outside it; an area reaching past the
    // right edge is checked only where it overlaps, and an area wholly outside checks nothing and
    // yields false.
    area &= image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y) != background)
                return true;
    return false;
}

// The byte columns where a character begins, and the line's end.
std::vector<ByteCount> characterStarts(const std::string& line)
{
    std::vector<ByteCount> starts;
    // A byte whose top two bits are 10 (0x80 to 0xBF) continues a UTF-8 character and is skipped;
    // every other byte, a lone invalid one included, counts as a start. For "a\xC3\xA9" the starts
    // are 0 and 1, then the end 3.
    for (ByteCount at = 0; at < line.size(); ++at)
        if ((static_cast<unsigned char>(line[at]) & 0xC0) != 0x80)
            starts.push_back(at);
    // The line's length closes the list, because the cursor's last stop under Right is the line's
    // end.
    starts.push_back(line.size());
    return starts;
}

// Each test fills a source and passes it to show() before it sends keys or reads positions; the
// view is a member, so it lives for the whole test.
class MergedTextViewTest : public ::testing::Test {
protected:
    void show(velmor::MergedTextSource& source)
    {
        view.setSource(&source);
        // A fixed size keeps rows() and the visible line numbers the same from run to run.
        view.resize(320, 240);
        view.show();
        // Key clicks only reach the view once it is exposed, active and focused; an ASSERT here
        // returns only from show(), and the test goes on to fail on its own checks.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        view.activateWindow();
        view.setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    }
    // Counts whole rows only: integer division drops a partly shown row at the bottom, so 230
    // pixels at 17 per row give 13.
    int rows() const { return view.viewport()->height() / view.fontMetrics().lineSpacing(); }
    // Asks for the line under the viewport's last pixel row.
    LineNumber lineAtBottom() const { return view.positionAt(QPoint(0, view.viewport()->height() - 1)).line; }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(&view, Qt::Key(key), modifiers);
    }
    // Press, move and release in that order let the view see a held button between the two ends;
    // pointAt gives the viewport point of a text position under the current scrolling.
    void drag(TextPosition from, TextPosition to)
    {
        QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, view.pointAt(from));
        QTest::mouseMove(view.viewport(), view.pointAt(to));
        QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, view.pointAt(to));
    }

    QString clipboard() const { return QGuiApplication::clipboard()->text(); }

    // The sources come first: the view must go before them.
    FakeMergedText text;
    // Made only by the tests that need made-up texts of gigabytes, so the others build none.
    std::unique_ptr<MadeUpText> huge;
    std::unique_ptr<MadeUpText> longLines;
    MergedTextView view;
};

TEST_F(MergedTextViewTest, MapsRowsToLinesWhenScrolledAndJumpsToTheEnd)
{
    // 1000 lines ended by CR LF, hence 1001 lines, numbered 0 to 1000.
    text.appendLines(numberedLines(1000));
    show(text);
    ASSERT_GT(rows(), 2);
    EXPECT_EQ(view.firstVisibleLine(), 0u);
    EXPECT_EQ(view.positionAt(QPoint(0, 0)).line, 0u);

    // With so few lines, the scroll bar's value is the first visible line itself.
    view.verticalScrollBar()->setValue(100);
    EXPECT_EQ(view.firstVisibleLine(), 100u);
    EXPECT_EQ(view.positionAt(QPoint(0, 0)).line, 100u);
    EXPECT_EQ(lineAtBottom(), 100u + rows() - 1);

    // The empty line after the final CR LF is shown, as an editor shows it.
    key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(view.cursorPosition(), (TextPosition{1000, 0}));
    EXPECT_EQ(view.firstVisibleLine(), 1001u - rows());
    EXPECT_EQ(lineAtBottom(), 1000u);

    key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(view.firstVisibleLine(), 0u);
    key(Qt::Key_PageDown);
    // A page down from the top moves by exactly the number of whole rows.
    EXPECT_EQ(view.firstVisibleLine(), LineNumber(rows()));
}

TEST_F(MergedTextViewTest, ReachesTheEndOfMoreLinesThanAScrollBarCounts)
{
    // Three billion lines is more than the int range of a QScrollBar (about 2.1 billion), so the
    // view cannot use line numbers as bar values.
    huge = std::make_unique<MadeUpText>(MadeUpText::numbered(3'000'000'000ull));
    show(*huge);
    key(Qt::Key_End, Qt::ControlModifier);
    // The last line, numbered lineCount(), is the empty one after the final line end, as in the
    // small text above.
    EXPECT_EQ(view.firstVisibleLine(), huge->lineCount() + 1 - rows());
    EXPECT_EQ(lineAtBottom(), huge->lineCount());
    EXPECT_EQ(view.verticalScrollBar()->value(), view.verticalScrollBar()->maximum());
    // Up goes to the last numbered line; Shift+End then selects it up to, but not including, its
    // line end.
    key(Qt::Key_Up);
    key(Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(view.selectedBytes(), "line 2999999999");
    EXPECT_FALSE(view.grab().isNull());

    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum() / 2);
    // Half the bar's range lands within a screen of the middle line, 1.5 billion.
    EXPECT_NEAR(double(view.firstVisibleLine()), 1.5e9, rows());
}

TEST_F(MergedTextViewTest, MovesAndSelectsWithTheKeyboard)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, Qt::KeyboardModifiers>> keys;
        std::string selected;
    };
    // Every case starts from Ctrl+Home at (0, 0). In "up keeps the column", Down and Right reach
    // (1, 1), and Shift+Up returns to (0, 1), selecting from there to (1, 1).
    const Case cases[] = {
        {"shift right twice", {{Qt::Key_Right, Qt::ShiftModifier}, {Qt::Key_Right, Qt::ShiftModifier}}, "li"},
        {"shift end", {{Qt::Key_End, Qt::ShiftModifier}}, "line 0"},
        {"shift down", {{Qt::Key_Down, Qt::ShiftModifier}}, "line 0\r\n"},
        {"right across a line end",
         {{Qt::Key_End, {}}, {Qt::Key_Right, Qt::ShiftModifier}, {Qt::Key_Right, Qt::ShiftModifier}},
         "\r\nl"},
        {"left back into the line before",
         {{Qt::Key_Down, {}}, {Qt::Key_Home, {}}, {Qt::Key_Left, Qt::ShiftModifier}},
         "\r\n"},
        {"up keeps the column",
         {{Qt::Key_Down, {}}, {Qt::Key_Right, {}}, {Qt::Key_Up, Qt::ShiftModifier}},
         "ine 0\r\nl"},
    };
    text.appendLines(numberedLines(50));
    show(text);
    for (const Case& c : cases) {
        // Moves the cursor back to the start before each case; the test does not clear the
        // previous case's selection itself.
        key(Qt::Key_Home, Qt::ControlModifier);
        for (const auto& [k, modifiers] : c.keys)
            key(k, modifiers);
        EXPECT_EQ(view.selectedBytes(), c.selected) << c.name;
    }
}

TEST_F(MergedTextViewTest, ShowsALongLineAsOneRowReachedSideways)
{
    // Wider than the average character, so the painted line outgrows the
    // estimate taken from the longest line's length.
    const QString wide(3000, QLatin1Char('W'));
    // Three lines in all with the empty last one, few enough that no vertical bar is needed.
    text.appendLines(wide.toStdString() + "\r\nshort\r\n");
    show(text);
    EXPECT_TRUE(view.horizontalScrollBar()->isVisible());
    EXPECT_FALSE(view.verticalScrollBar()->isVisible());
    // A y of one and a half rows lies in the second row, the line "short".
    EXPECT_EQ(view.positionAt(QPoint(5, view.fontMetrics().lineSpacing() * 3 / 2)).line, 1u);

    const int lineEnd = view.pointAt({0, ByteCount(wide.size())}).x();
    // Painting the long line gives the view its true width; settle() then lets the horizontal bar
    // take the new range.
    view.grab();
    settle();
    // The farthest x the bar can bring into view must reach the pixel where the wide line ends.
    const int reach = view.horizontalScrollBar()->maximum() + view.viewport()->width();
    EXPECT_GE(reach, lineEnd);

    key(Qt::Key_End);
    EXPECT_GT(view.horizontalScrollBar()->value(), 0);
    const QPoint cursor = view.pointAt(view.cursorPosition());
    EXPECT_TRUE(view.viewport()->rect().contains(cursor)) << cursor.x();
}

TEST_F(MergedTextViewTest, ShowsAndReachesTheEndOfLinesOfGigabytes)
{
    constexpr ByteCount length = 3'000'000'000ull;
    longLines = std::make_unique<MadeUpText>(MadeUpText::repeating(50, length));
    show(*longLines);
    QScrollBar* horizontal = view.horizontalScrollBar();
    EXPECT_TRUE(horizontal->isVisible());
    // The viewport's background is the Button colour, as the last test checks.
    const QColor background = view.palette().color(QPalette::Button);
    const int rowHeight = view.fontMetrics().lineSpacing();

    // A screen of such lines reads a few chunks of each, never a line.
    longLines->bytesRead = 0;
    EXPECT_TRUE(hasInk(view.viewport()->grab().toImage(), QRect(0, 0, 50, rowHeight), background));
    EXPECT_LT(longLines->bytesRead, 1u << 20);

    key(Qt::Key_End);
    EXPECT_EQ(view.cursorPosition(), (TextPosition{0, length}));
    const QPoint end = view.pointAt(view.cursorPosition());
    ASSERT_TRUE(view.viewport()->rect().contains(end)) << end.x();
    EXPECT_EQ(view.positionAt(end), view.cursorPosition());
    EXPECT_TRUE(hasInk(view.viewport()->grab().toImage(), QRect(0, 0, end.x() - 1, rowHeight), background));
    // This bound covers everything read since the reset, the jump to the line's end included.
    EXPECT_LT(longLines->bytesRead, 2u << 20);

    // Three Shift+Left steps select exactly the line's last three bytes, which the check against
    // part() confirms.
    for (int i = 0; i < 3; ++i)
        key(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(view.selectedBytes(), longLines->part(0, length - 3, length));
    ASSERT_TRUE(view.copy());
    EXPECT_EQ(clipboard(), QString::fromStdString(longLines->part(0, length - 3, length)));
    key(Qt::Key_Down);
    // Down keeps the byte column, length - 3, on a line of the same length.
    EXPECT_EQ(view.cursorPosition(), (TextPosition{1, length - 3}));
    key(Qt::Key_Home);
    EXPECT_EQ(horizontal->value(), 0);

    // The bar dragged to its far right shows the lines' ends too.
    horizontal->setValue(horizontal->maximum());
    // The viewport's rightmost pixel with the bar at its maximum maps to the line's end.
    EXPECT_EQ(view.positionAt(QPoint(view.viewport()->width() - 1, rowHeight / 2)), (TextPosition{0, length}));
    EXPECT_TRUE(
        hasInk(view.viewport()->grab().toImage(), QRect(0, 0, view.viewport()->width() / 2, rowHeight), background));
    key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(view.cursorPosition(), (TextPosition{50, 0}));
}

TEST_F(MergedTextViewTest, FindsTheColumnOfAShortLineFromFarAlongALongOne)
{
    // Far enough along that the x no longer fits the text layout's own
    // fixed-point coordinates (about 33 million pixels).
    const std::string line(16 << 20, 'x');
    text.appendLines(line + "\r\nshort\r\n");
    show(text);
    key(Qt::Key_End);
    // Down from the long line's end clamps to the short line's end, column 5; the Up after it
    // returns to the long line's end, not to column 5.
    key(Qt::Key_Down);
    EXPECT_EQ(view.cursorPosition(), (TextPosition{1, 5}));
    key(Qt::Key_Up);
    EXPECT_EQ(view.cursorPosition(), (TextPosition{0, line.size()}));

    // A click on the short line while the long line's end is in view.
    const QPoint onShortLine(view.viewport()->width() / 2, view.fontMetrics().lineSpacing() * 3 / 2);
    // The click falls to the right of "short" while the view is scrolled far right, so it lands on
    // that line's end.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, onShortLine);
    EXPECT_EQ(view.cursorPosition(), (TextPosition{1, 5}));
}

TEST_F(MergedTextViewTest, ShowsAndCopiesATextThatCannotBeMappedWhole)
{
    // The store hands out at most a few pages at a time, as it does where a
    // limit on the address space refuses a mapping of the whole text.
    const ByteCount page = static_cast<ByteCount>(::sysconf(_SC_PAGESIZE));
    // Per the comment above, the store gives out at most three pages at once.
    velmor::MergedTextStore store(std::nullopt, {}, 3 * page);
    std::string line;
    // Numbers are added until the line holds at least ten pages, more than three times what the
    // store hands out at once.
    for (int k = 0; line.size() < 10 * page; ++k)
        line += std::to_string(k) + ' ';
    // The store keeps the block with its LF as CR LF and two more CR LF after "short", as the size
    // check below confirms.
    const std::string expected = line + "\r\nshort\r\n\r\n";
    store.Append(velmor::Block(line + "\nshort"));
    ASSERT_EQ(store.size(), expected.size());
    show(store);
    const QColor background = view.palette().color(QPalette::Button);
    const int rowHeight = view.fontMetrics().lineSpacing();
    EXPECT_TRUE(hasInk(view.viewport()->grab().toImage(), QRect(0, 0, 50, rowHeight), background));

    key(Qt::Key_End);
    EXPECT_EQ(view.cursorPosition(), (TextPosition{0, line.size()}));
    const QPoint end = view.pointAt(view.cursorPosition());
    ASSERT_TRUE(view.viewport()->rect().contains(end)) << end.x();
    EXPECT_TRUE(hasInk(view.viewport()->grab().toImage(), QRect(0, 0, end.x() - 1, rowHeight), background));

    // Far more than one window: the copy takes every byte all the same.
    view.selectAll();
    const std::string selected = view.selectedBytes();
    ASSERT_EQ(selected.size(), expected.size());
    // EXPECT_TRUE on the comparison prints no strings on failure, where EXPECT_EQ would print both
    // copies of pages of text.
    EXPECT_TRUE(selected == expected);
    ASSERT_TRUE(view.copy());
    EXPECT_TRUE(clipboard() == QString::fromStdString(expected));
    // The store is local and goes at the end of this test, before the fixture's view, so the view
    // is detached from it first.
    view.setSource(nullptr);
}

TEST_F(MergedTextViewTest, KeepsCharactersWholeAcrossTheChunksOfALongLine)
{
    // Characters of 2, 3 and 4 bytes and mixtures: chunk edges fall inside them.
    for (const std::string unit : {"\xC3\xA9", "\xE2\x82\xAC", "a\xF0\x9F\x98\x80", "a\xC3\xA9\xE2\x82\xAC"}) {
        SCOPED_TRACE(unit);
        std::string line;
        while (line.size() < 1000)
            line += unit;
        // Each unit gets a fresh text, and show() sets the source again.
        text.Clear();
        text.appendLines(line + "\r\n");
        show(text);
        std::vector<ByteCount> stops{0};
        // The size bound ends the loop after one Right per byte even if the cursor stops
        // advancing.
        while (stops.back() < line.size() && stops.size() <= line.size()) {
            key(Qt::Key_Right);
            stops.push_back(view.cursorPosition().column);
        }
        const std::vector<ByteCount> starts = characterStarts(line);
        EXPECT_EQ(stops, starts);
        for (const ByteCount column : starts)
            EXPECT_EQ(view.positionAt(view.pointAt({0, column})), (TextPosition{0, column})) << column;
        // From the stop before the end back to 0, each Left must land on the previous character
        // start.
        for (auto back = starts.rbegin() + 1; back != starts.rend(); ++back) {
            key(Qt::Key_Left);
            EXPECT_EQ(view.cursorPosition().column, *back);
        }
        // The Left loop leaves the cursor at column 0, so Shift+End selects the whole line.
        key(Qt::Key_End, Qt::ShiftModifier);
        ASSERT_TRUE(view.copy());
        EXPECT_EQ(clipboard(), QString::fromStdString(line));
        // Both ends of the drag are character starts, one a third and one half of the way along.
        const ByteCount from = starts[starts.size() / 3], to = starts[starts.size() / 2];
        drag({0, from}, {0, to});
        ASSERT_TRUE(view.copy());
        EXPECT_EQ(clipboard(), QString::fromStdString(line.substr(from, to - from)));
    }
}

TEST_F(MergedTextViewTest, DecodesALongLineChunkByChunk)
{
    // One Latin-1 byte spoils only the chunk it stands in.
    std::string line = "\xE9";
    while (line.size() < 600)
        line += "\xC3\xA9";
    text.appendLines(line + "\r\n");
    show(text);
    // The byte column where the line's second chunk begins.
    const ByteCount second = velmor::LineChunks(&text, text.line(0)).begin(1);
    key(Qt::Key_End, Qt::ShiftModifier);
    ASSERT_TRUE(view.copy());
    // Only the first chunk, the one holding 0xE9, is shown as Latin-1, one character per byte; the
    // chunks after it decode as UTF-8.
    EXPECT_EQ(clipboard(), QString::fromLatin1(line.substr(0, second)) + QString::fromStdString(line.substr(second)));
}

TEST_F(MergedTextViewTest, CopiesAMouseSelectionWithItsCrLfPairs)
{
    text.appendLines("ab\r\ncd\r\nef\r\n");
    show(text);
    drag({0, 1}, {2, 1});
    EXPECT_EQ(view.selectedBytes(), "b\r\ncd\r\ne");
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("b\r\ncd\r\ne"));

    // Shift+click moves the selection's free end and keeps the anchor.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ShiftModifier, view.pointAt({1, 0}));
    EXPECT_EQ(view.selectedBytes(), "b\r\n");
}

TEST_F(MergedTextViewTest, DecodesEachLineAsUtf8OrElseLatin1ForShowingAndCopying)
{
    // "König" in UTF-8, then in Latin-1, then an empty line.
    text.appendLines("K\xC3\xB6nig\r\nK\xF6nig\r\n\r\n");
    show(text);
    key(Qt::Key_A, Qt::ControlModifier);
    // Ctrl+A selects every byte of the text, line ends included.
    EXPECT_EQ(view.selectedBytes(), text.bytes());
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("König\r\nKönig\r\n\r\n"));

    // Byte columns survive the round trip through the screen in both lines.
    for (const TextPosition at : {TextPosition{0, 3}, TextPosition{0, 6}, TextPosition{1, 2}, TextPosition{1, 5}})
        EXPECT_EQ(view.positionAt(view.pointAt(at)), at) << at.line << ":" << at.column;
    // Bytes 1 to 3 of the UTF-8 line and byte 1 of the Latin-1 line are both ö and copy as the
    // same text.
    drag({0, 1}, {0, 3});
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("ö"));
    drag({1, 1}, {1, 2});
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("ö"));
}

TEST(LineTextTest, DecodesValidUtf8AndEverythingElseByteForByte)
{
    struct Case {
        const char* bytes;
        const char16_t* shown;
        bool utf8;
    };
    // Each case gives the bytes, the UTF-16 text shown and whether the line counted as UTF-8; a
    // line that fails shows each byte as the character of the same number.
    const Case cases[] = {
        {"plain", u"plain", true},
        {"\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", u"\u00E9t\u00E9 \u20AC \U0001F600", true},
        {"\xEF\xBB\xBFx", u"\uFEFFx", true},                       // a byte order mark stays
        {"\xE9t\xE9", u"\u00E9t\u00E9", false},                    // Latin-1
        {"\xC3\xA9\xFF", u"\u00C3\u00A9\u00FF", false},            // one bad byte spoils the line
        {"\xC0\xAF", u"\u00C0\u00AF", false},                      // overlong
        {"\xED\xA0\x80", u"\u00ED\u00A0\u0080", false},            // surrogate
        {"\xF4\x90\x80\x80", u"\u00F4\u0090\u0080\u0080", false},  // past U+10FFFF
        {"ab\xC3", u"ab\u00C3", false},                            // cut short
    };
    for (const Case& c : cases) {
        const velmor::LineText line = velmor::decodeLine(c.bytes);
        EXPECT_EQ(line.text, QStringView(c.shown).toString()) << c.bytes;
        EXPECT_EQ(line.utf8, c.utf8) << c.bytes;
    }
}

TEST(LineTextTest, MapsByteColumnsToDisplayColumnsAndBack)
{
    // a, e-acute (2 bytes), euro (3 bytes), a smiley (4 bytes, two UTF-16 units), b
    const std::string_view line = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"
                                  "b";
    // Pairs of byte column and UTF-16 column at each character boundary: the smiley takes two
    // UTF-16 units, so it moves the display column from 3 to 5.
    const std::pair<std::size_t, int> boundaries[] = {{0, 0}, {1, 1}, {3, 2}, {6, 3}, {10, 5}, {11, 6}};
    for (const auto& [bytes, shown] : boundaries) {
        EXPECT_EQ(velmor::displayColumn(line, true, bytes), shown) << bytes;
        EXPECT_EQ(velmor::byteColumn(line, true, shown), bytes) << shown;
        // A line that is not UTF-8 shows one character per byte, so its columns are the byte
        // columns.
        EXPECT_EQ(velmor::displayColumn(line, false, bytes), int(bytes)) << bytes;
    }
    EXPECT_EQ(velmor::byteColumn(line, true, 4), 6u);    // inside the smiley: its start
    EXPECT_EQ(velmor::displayColumn(line, true, 2), 1);  // inside e-acute: its start
}

TEST_F(MergedTextViewTest, SelectsAllWithoutReadingAndRefusesToCopyGigabytes)
{
    huge = std::make_unique<MadeUpText>(MadeUpText::numbered(100'000'000));  // 1.7 GB
    show(*huge);
    // A known clipboard text shows below that the refused copies left it alone.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    key(Qt::Key_A, Qt::ControlModifier);
    // Ctrl+A puts the cursor at the end, past the last of 100 million lines, and reads none of the
    // text to do so.
    EXPECT_EQ(view.cursorPosition(), (TextPosition{100'000'000, 0}));
    try {
        // copy() must throw; returning normally reaches ADD_FAILURE.
        view.copy();
        ADD_FAILURE() << "copied 1.7 GB";
    } catch (const velmor::Exception& e) {
        EXPECT_STREQ(e.what(), "Cannot copy 1.6 GiB to the clipboard: at most 64 MiB can be copied at once");
    }
    // The key goes through the view's guard; what the guard is told is the
    // window's business.
    std::vector<std::string> refused;
    // The guard runs each command and records a refusal, so the exception never leaves the key
    // handler.
    view.setCommandGuard([&](const std::function<void()>& command) {
        try {
            command();
        } catch (const velmor::Exception& e) {
            refused.push_back(e.what());
        }
    });
    key(Qt::Key_C, Qt::ControlModifier);
    // Ctrl+C goes through the guard exactly once.
    EXPECT_EQ(refused.size(), 1u);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

TEST_F(MergedTextViewTest, IsReadOnly)
{
    const std::string original = "abc\r\ndef\r\n";
    text.appendLines(original);
    show(text);
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
    // With everything selected, any key that cut, deleted or replaced text would change the bytes.
    key(Qt::Key_A, Qt::ControlModifier);
    for (const auto& [k, modifiers] :
         std::vector<std::pair<int, Qt::KeyboardModifiers>>{{Qt::Key_X, {}},
                                                            {Qt::Key_Backspace, {}},
                                                            {Qt::Key_Delete, {}},
                                                            {Qt::Key_Return, {}},
                                                            {Qt::Key_V, Qt::ControlModifier},
                                                            {Qt::Key_X, Qt::ControlModifier},
                                                            {Qt::Key_Insert, Qt::ShiftModifier},
                                                            {Qt::Key_Z, Qt::ControlModifier}})
        key(k, modifiers);
    EXPECT_EQ(text.bytes(), original);
    // None of these keys drops the selection either.
    EXPECT_EQ(view.selectedBytes(), original);
    // Drops are refused both by the view and by its viewport, where mouse events arrive.
    EXPECT_FALSE(view.acceptDrops());
    EXPECT_FALSE(view.viewport()->acceptDrops());
}

TEST(MergedTextViewFocusTest, HidesTheSelectionWithoutFocusAndTakesPartInTabOrder)
{
    // Declared before the form, so it is destroyed after the form and the view inside it.
    FakeMergedText text;
    text.appendLines("abc\r\n");
    QWidget form;
    // The form owns the line edit, the view and the layout as their parent.
    auto* edit = new QLineEdit(&form);
    auto* view = new MergedTextView(&form);
    auto* layout = new QHBoxLayout(&form);
    layout->addWidget(edit);
    layout->addWidget(view);
    view->setSource(&text);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // Strong focus takes both Tab and clicks.
    EXPECT_EQ(view->focusPolicy(), Qt::StrongFocus);

    edit->setFocus();
    // The edit comes first in the tab order, so Tab moves focus on to the view.
    QTest::keyClick(edit, Qt::Key_Tab);
    ASSERT_TRUE(view->hasFocus());
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(view->isSelectionShown());

    edit->setFocus();
    EXPECT_FALSE(view->isSelectionShown());
    EXPECT_EQ(view->selectedBytes(), "abc\r\n");  // kept, only hidden
    view->setFocus();
    EXPECT_TRUE(view->isSelectionShown());
}

TEST_F(MergedTextViewTest, FollowsClearAndAppendWithItsScrollBars)
{
    // An empty text needs neither bar.
    show(text);
    EXPECT_FALSE(view.verticalScrollBar()->isVisible());
    EXPECT_FALSE(view.horizontalScrollBar()->isVisible());

    // Scroll bars come and go once the event loop runs again.
    text.appendLines(numberedLines(200));
    settle();
    EXPECT_TRUE(view.verticalScrollBar()->isVisible());
    EXPECT_FALSE(view.horizontalScrollBar()->isVisible());
    view.verticalScrollBar()->setValue(50);
    // The selection is made before the append, so it covers only the 200 lines there at that time.
    key(Qt::Key_A, Qt::ControlModifier);
    text.appendLines(std::string(2000, 'x') + "\r\n");
    settle();
    // Appending keeps both the scrolled position and the selection.
    EXPECT_EQ(view.firstVisibleLine(), 50u);
    EXPECT_TRUE(view.horizontalScrollBar()->isVisible());
    EXPECT_EQ(view.selectedBytes(), numberedLines(200));
    key(Qt::Key_End, Qt::ControlModifier);  // the long line gets painted
    view.grab();

    // Clearing drops the selection, scrolls back to the top and hides both bars once the events
    // have run.
    text.Clear();
    settle();
    EXPECT_FALSE(view.verticalScrollBar()->isVisible());
    EXPECT_FALSE(view.horizontalScrollBar()->isVisible());
    EXPECT_EQ(view.firstVisibleLine(), 0u);
    EXPECT_EQ(view.selectedBytes(), "");
    text.appendLines("again\r\n");
    // Lines appended after a clear map from the top left without waiting for the event loop.
    EXPECT_EQ(view.positionAt(QPoint(0, 0)), (TextPosition{0, 0}));
}

// The window's merged text goes before the widgets do: each view ends its
// own subscription, also after the text is gone.
TEST(MergedTextViewLifetimeTest, SeveralViewsFollowOneTextAndMayGoAfterIt)
{
    // On the heap so that it can go before the second view does.
    auto store = std::make_unique<velmor::MergedTextStore>();
    std::unique_ptr<MergedTextView> views[2];
    for (auto& view : views) {
        view = std::make_unique<MergedTextView>();
        view->setSource(store.get());
        view->resize(320, 240);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    store->Append(velmor::Block(numberedLines(200)));
    settle();
    for (const auto& view : views)
        EXPECT_TRUE(view->verticalScrollBar()->isVisible());
    // The first view goes while the text is still there, and later changes reach only the second.
    views[0].reset();
    store->Clear();
    settle();
    EXPECT_FALSE(views[1]->verticalScrollBar()->isVisible());
    store.reset();
    views[1].reset();
}

TEST_F(MergedTextViewTest, PaintsOnTheButtonFace)
{
    show(text);
    const QImage image = view.viewport()->grab().toImage();
    // A pixel two in from the bottom-right corner of an empty text can only be background.
    EXPECT_EQ(image.pixelColor(image.width() - 2, image.height() - 2), view.palette().color(QPalette::Button));
}

}  // namespace
