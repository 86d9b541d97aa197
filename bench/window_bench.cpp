// The merge benchmark through the real main window, offscreen:
//     window_bench TARGET SOURCE...
// The files are added through a scripted open dialog, the run starts from
// btnStart's handler, the merged text is painted once the event loop has
// run, and the save goes through a scripted save dialog. Prints each step's
// time and one RESULT line for bench/run.sh.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QWindow>
#include <cstdio>
#include <string>
#include <vector>

#include "aa.h"
#include "fake_error_box.h"
#include "fake_file_dialog_runner.h"
#include "fake_message_box.h"
#include "merged_text_view.h"

namespace {

double seconds(const QElapsedTimer& timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s TARGET SOURCE...\n", argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QStringList sources;
    for (int i = 2; i < argc; ++i)
        sources << QFile::decodeName(argv[i]);
    velmor::testing::FakeFileDialogRunner dialogs;
    velmor::testing::FakeMessageBox information;
    velmor::testing::FakeErrorBox errors;
    FormServices services;
    services.fileDialogs = &dialogs;
    services.informationBox = &information;
    services.errorBox = &errors;
    TfrmZOZIdaviz form(services);
    form.show();
    // On a real display the window must be on screen before the run, or
    // the status bar's repaints after each source would cost nothing.
    QElapsedTimer exposing;
    exposing.start();
    while (!(form.windowHandle() && form.windowHandle()->isExposed()) && exposing.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    QApplication::processEvents();

    dialogs.willPick(sources);
    form.btnOpenClick();

    QElapsedTimer timer;
    timer.start();
    form.btnStartClick();
    const double runSeconds = seconds(timer);

    // The view shows the new text once the event loop runs again: its
    // update, then its scroll bars coming, then the paint.
    timer.restart();
    QApplication::processEvents();
    QApplication::processEvents();
    form.re_Main->viewport()->repaint();
    const double paintSeconds = seconds(timer);

    dialogs.willPick({QFile::decodeName(argv[1])});
    timer.restart();
    form.btnSaveClick();
    const double saveSeconds = seconds(timer);

    if (!errors.shown.empty() || information.shown != std::vector<std::string>{"Import successful"}) {
        for (const std::string& error : errors.shown)
            std::fprintf(stderr, "window_bench: %s\n", error.c_str());
        std::fprintf(stderr, "window_bench: the run did not end as expected\n");
        return 1;
    }
    std::printf("merge run:   %8.3f s\n", runSeconds);
    std::printf("first paint: %8.3f s\n", paintSeconds);
    std::printf("save:        %8.3f s\n", saveSeconds);
    std::printf("RESULT run_s=%.3f paint_s=%.3f save_s=%.3f\n", runSeconds, paintSeconds, saveSeconds);
    form.close();
    return 0;
}
