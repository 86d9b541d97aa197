// What reading the merged text through the screen reader's text interface
// costs in memory, offscreen:
//     accessible_text_bench lines LINES     (default 320000000: 5.44 GB of 17-byte lines)
//     accessible_text_bench line LENGTH     (one line of LENGTH bytes, default 3000000000)
// The text is made up as it is read, so it costs no memory itself. In a
// 1920 x 1080 view the program paints the first screen, goes to the text's
// end (Ctrl+End, or End on the one line) and paints that screen, then reads
// the line at the caret through the text interface, as a screen reader does
// after the caret moved. It prints the resident memory (VmRSS) after each
// step, its growth, and the bytes each step read from the text, and one
// RESULT line.
#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "made_up_text.h"
#include "merged_text_view.h"

namespace {

// The kernel counts it in KiB, by whole pages.
long residentKiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

void press(velmor::MergedTextView& view, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(&view, &event);
}

void paint(velmor::MergedTextView& view)
{
    view.viewport()->repaint();
    QApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv)
{
    const bool oneLine = argc > 1 && std::strcmp(argv[1], "line") == 0;
    const unsigned long long count = argc > 2  ? std::strtoull(argv[2], nullptr, 10)
                                     : oneLine ? 3'000'000'000ull
                                               : 320'000'000ull;
    QApplication app(argc, argv);
    const velmor::testing::MadeUpText text =
        oneLine ? velmor::testing::MadeUpText::repeating(1, count) : velmor::testing::MadeUpText::numbered(count);

    velmor::MergedTextView view;
    view.setSource(const_cast<velmor::testing::MadeUpText*>(&text));
    view.resize(1920, 1080);
    view.show();
    QApplication::processEvents();
    paint(view);
    // The interface is made once per view; making it is not reading.
    QAccessibleTextInterface* reader = QAccessible::queryAccessibleInterface(&view)->textInterface();
    const long start = residentKiB();

    velmor::ByteCount read = text.bytesRead;
    press(view, Qt::Key_End, oneLine ? Qt::NoModifier : Qt::ControlModifier);
    paint(view);
    const long atEnd = residentKiB();
    const velmor::ByteCount readForScreen = text.bytesRead - read;

    read = text.bytesRead;
    int from = 0;
    int to = 0;
    const int caret = reader->cursorPosition();
    const QString line = oneLine ? reader->textAtOffset(caret, QAccessible::LineBoundary, &from, &to)
                                 : reader->textBeforeOffset(caret, QAccessible::LineBoundary, &from, &to);
    const long afterRead = residentKiB();
    const velmor::ByteCount readForLine = text.bytesRead - read;

    std::printf("text: %llu bytes in %llu lines\n", static_cast<unsigned long long>(text.size()),
                static_cast<unsigned long long>(text.lineCount()));
    std::printf("RSS after the first screen:        %8ld KiB\n", start);
    std::printf("RSS after the screen at the end:   %8ld KiB (%+ld KiB, %llu bytes read)\n", atEnd, atEnd - start,
                static_cast<unsigned long long>(readForScreen));
    std::printf("RSS after reading the line there:  %8ld KiB (%+ld KiB, %llu bytes read, %lld characters: "
                "offsets %d..%d)\n",
                afterRead, afterRead - atEnd, static_cast<unsigned long long>(readForLine),
                static_cast<long long>(line.size()), from, to);
    std::printf("last characters read: \"%s\"\n", line.right(20).toHtmlEscaped().toUtf8().constData());
    std::printf("RESULT screen_kib=%ld line_kib=%ld line_bytes_read=%llu\n", atEnd - start, afterRead - atEnd,
                static_cast<unsigned long long>(readForLine));
    return 0;
}
