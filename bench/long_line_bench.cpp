// The merged-text view over lines gigabytes long, offscreen:
//     long_line_bench [LENGTH [LINES]]     (default: 3 GB lines, 100 of them)
//     long_line_bench --store SOURCE...
// The first form shows a screen of lines made up as they are read, so
// nothing but the view costs memory. The second merges the sources into the
// real file-backed merged text, as a run does, and shows that. In a
// 1920 x 1080 view it times, three times each: a paint of the screen, End on
// the first line with the paint that shows its end, the horizontal bar
// dragged to its far right with its paint, and Home. Prints the medians,
// the bytes read per step (made-up lines only) and the peak RSS before and
// after, and one RESULT line.
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QScrollBar>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "block.h"
#include "made_up_text.h"
#include "merged_text_store.h"
#include "merged_text_view.h"
#include "source_reader.h"

namespace {

double peakRssMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void press(velmor::MergedTextView& view, Qt::Key key)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&view, &event);
}

struct Step {
    const char* name;
    std::function<void()> run;
    std::vector<double> ms;
    velmor::ByteCount bytesRead = 0;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The sources merged into the real merged text, as a run merges them.
std::unique_ptr<velmor::MergedTextStore> mergedStore(char** sources, int count)
{
    auto store = std::make_unique<velmor::MergedTextStore>();
    velmor::SourceReader reader;
    for (int i = 0; i < count; ++i) {
        reader.open(sources[i]);
        store->Append(velmor::sourceBlock(reader));
        reader.close();
    }
    return store;
}

}  // namespace

int main(int argc, char** argv)
{
    const bool real = argc > 1 && std::string(argv[1]) == "--store";
    const velmor::ByteCount length = argc > 1 && !real ? std::strtoull(argv[1], nullptr, 10) : 3'000'000'000ull;
    const velmor::LineCount lines = argc > 2 && !real ? std::strtoull(argv[2], nullptr, 10) : 100;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    auto madeUp = velmor::testing::MadeUpText::repeating(lines, length, "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 ");
    std::unique_ptr<velmor::MergedTextStore> store;
    if (real) {
        QElapsedTimer merging;
        merging.start();
        store = mergedStore(argv + 2, argc - 2);
        std::printf("merged %llu bytes in %.1f s; longest line %llu bytes\n",
                    static_cast<unsigned long long>(store->size()), static_cast<double>(merging.elapsed()) / 1e3,
                    static_cast<unsigned long long>(store->longestLine()));
    }
    velmor::MergedTextSource& text = real ? static_cast<velmor::MergedTextSource&>(*store) : madeUp;
    velmor::MergedTextView view;
    view.setSource(&text);
    view.resize(1920, 1080);
    view.show();
    QApplication::processEvents();
    QApplication::processEvents();
    const double rssBefore = peakRssMiB();

    QWidget* screen = view.viewport();
    QScrollBar* bar = view.horizontalScrollBar();
    std::vector<Step> steps = {
        {"paint a screen", [&] { screen->repaint(); }, {}},
        {"End + paint",
         [&] {
             press(view, Qt::Key_End);
             screen->repaint();
         },
         {}},
        {"Home + paint",
         [&] {
             press(view, Qt::Key_Home);
             screen->repaint();
         },
         {}},
        {"bar far right + paint",
         [&] {
             bar->setValue(bar->maximum());
             screen->repaint();
         },
         {}},
        {"bar far left + paint",
         [&] {
             bar->setValue(0);
             screen->repaint();
         },
         {}},
    };
    for (int round = 0; round < 3; ++round)
        for (Step& step : steps) {
            madeUp.bytesRead = 0;
            QElapsedTimer timer;
            timer.start();
            step.run();
            step.ms.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
            step.bytesRead = madeUp.bytesRead;
            QApplication::processEvents();
        }

    const int rows = screen->height() / view.fontMetrics().lineSpacing();
    if (real)
        std::printf("the merged text of %d sources, %d rows of %d pixels shown; median of 3\n", argc - 2, rows,
                    screen->width());
    else
        std::printf("%llu lines of %llu bytes, %d rows of %d pixels shown; median of 3\n",
                    static_cast<unsigned long long>(lines), static_cast<unsigned long long>(length), rows,
                    screen->width());
    for (const Step& step : steps) {
        std::printf("%-22s %8.1f ms", step.name, median(step.ms));
        if (!real)
            std::printf("  (%llu bytes read)", static_cast<unsigned long long>(step.bytesRead));
        std::printf("\n");
    }
    std::printf("peak RSS: %.1f MiB after showing the view, %.1f MiB at the end\n", rssBefore, peakRssMiB());
    std::printf("RESULT paint_ms=%.1f end_ms=%.1f far_right_ms=%.1f rss_before_mib=%.1f rss_after_mib=%.1f\n",
                median(steps[0].ms), median(steps[1].ms), median(steps[3].ms), rssBefore, peakRssMiB());
    return 0;
}
