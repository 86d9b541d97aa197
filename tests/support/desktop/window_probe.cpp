// The real main window in a process of its own, for tests and benchmarks
// that look at it from outside as a desktop does (pings, other windows,
// screenshots, a close request):
//
//     window_probe [--hold=K,...,end] [--grab-dir=DIR] [--endless] [--close-after-ms=N] SOURCE...
//
// The sources are picked in a scripted open dialog and the run starts with
// a click on Start once the window is on screen. It tells what happens on
// standard output, one line each:
//   window ID          the window is exposed; its native id, in decimal
//   opening K          the run's thread opens source K (from 1)
//   held K PNG TEXT    the run waits before source K (or "end": after the
//                      run) until a line "go" comes on standard input (at
//                      most 100 s, then it ends with code 3); the
//                      window has handled all progress sent before and
//                      panel 1 shows TEXT. PNG is panel 1 as the window
//                      paints it (with --grab-dir; else "-")
//   box TEXT / error TEXT   an information or error box would show TEXT
//   closing T          the window is being closed (T: steady clock, ns)
//   done               the click on Start has returned
// --endless makes every source a stream without end; --close-after-ms
// closes the window that long after the run began to read. It exits with
// the real program's code.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QSocketNotifier>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <list>
#include <mutex>
#include <set>

#include <poll.h>
#include <unistd.h>

#include "aa.h"
#include "endless_source.h"
#include "error_box.h"
#include "fake_file_dialog_runner.h"
#include "source_reader.h"

namespace {

void say(const std::string& line)
{
    static std::mutex mutex;
    const std::lock_guard<std::mutex> lock(mutex);
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

// Waits for the line "go" on standard input, at most `timeoutMs`; false when
// none came (or the input ended).
bool receivedGo(int timeoutMs)
{
    std::string line;
    pollfd input{0, POLLIN, 0};
    char c = 0;
    while (::poll(&input, 1, timeoutMs) > 0 && ::read(0, &c, 1) == 1) {
        if (c == '\n')
            return line == "go";
        line += c;
    }
    return false;
}

class PrintingMessageBox final : public velmor::MessageBox {
public:
    void ShowMessage(const std::string& text) override { say("box " + text); }
};

class PrintingErrorBox final : public ErrorBox {
public:
    void ShowError(const std::string& text) override { say("error " + text); }
};

struct Options {
    std::set<std::string> holds;
    QString grabDir;
    bool endless = false;
    int closeAfterMs = -1;
    QStringList sources;
};

Options parse(const QStringList& args)
{
    Options options;
    for (const QString& arg : args) {
        if (arg.startsWith(QLatin1String("--hold=")))
            for (const QString& at : arg.mid(7).split(QLatin1Char(',')))
                options.holds.insert(at.toStdString());
        else if (arg.startsWith(QLatin1String("--grab-dir=")))
            options.grabDir = arg.mid(11);
        else if (arg == QLatin1String("--endless"))
            options.endless = true;
        else if (arg.startsWith(QLatin1String("--close-after-ms=")))
            options.closeAfterMs = arg.mid(17).toInt();
        else
            options.sources << arg;
    }
    return options;
}

class Probe {
public:
    explicit Probe(Options options) : options_(std::move(options))
    {
        dialogs_.willPick(options_.sources);
        FormServices services;
        services.fileDialogs = &dialogs_;
        services.informationBox = &information_;
        services.errorBox = &errors_;
        services.openSource = [this](const std::string& path, velmor::SourceReader& reader) { open(path, reader); };
        form_ = std::make_unique<TfrmZOZIdaviz>(services);
        form_->resize(760, 430);
        form_->move(40, 40);
    }

    void start()
    {
        form_->show();
        QTimer::singleShot(0, form_.get(), [this] { run(); });
    }

private:
    // On the run's thread.
    void open(const std::string& path, velmor::SourceReader& reader)
    {
        const std::string k = std::to_string(++opened_);
        say("opening " + k);
        if (options_.holds.count(k)) {
            QMetaObject::invokeMethod(
                form_.get(), [this, k] { tellHeld(k); }, Qt::QueuedConnection);
            // Going on without the go would let a test see the window
            // answer only after the run, and pass: it ends instead.
            if (!receivedGo(100000)) {
                std::fputs("window_probe: no go within 100 s\n", stderr);
                std::_Exit(3);
            }
        }
        if (options_.endless) {
            endless_.emplace_back();
            endless_.back().openIn(reader, path);
        } else {
            reader.open(path);
        }
    }

    void run()
    {
        for (int waited = 0; !form_->windowHandle()->isExposed() && waited < 10000; waited += 20)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        say("window " + std::to_string(form_->winId()));
        form_->btnOpenClick();
        QTimer closer;
        if (options_.closeAfterMs >= 0)
            closeOnceReading(closer);
        form_->btnStart->click();
        say("done");
        if (!form_->isVisible())
            return;
        if (!options_.holds.count("end")) {
            QApplication::quit();
            return;
        }
        tellHeld("end");
        goAfterRun_ = std::make_unique<QSocketNotifier>(0, QSocketNotifier::Read);
        QObject::connect(goAfterRun_.get(), &QSocketNotifier::activated, [this] {
            goAfterRun_->setEnabled(false);
            receivedGo(5000);
            QApplication::quit();
        });
    }

    void closeOnceReading(QTimer& timer)
    {
        QObject::connect(&timer, &QTimer::timeout, form_.get(), [this, &timer] {
            if (opened_ == 0)
                return;
            timer.stop();
            QTimer::singleShot(options_.closeAfterMs, form_.get(), [this] {
                const auto now = std::chrono::steady_clock::now().time_since_epoch();
                say("closing " + std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
                form_->close();
            });
        });
        timer.start(5);
    }

    void tellHeld(const std::string& k)
    {
        const QLabel* panel = form_->StatusBar1->findChild<QLabel*>(QStringLiteral("panel1"));
        QString file = QStringLiteral("-");
        if (!options_.grabDir.isEmpty()) {
            // The whole window, cut down: a widget's own grab would leave
            // out the status bar's background behind the panel.
            const QRect where(panel->mapTo(form_.get(), QPoint(0, 0)), panel->size());
            file = QDir(options_.grabDir).filePath(QStringLiteral("panel-%1.png").arg(QString::fromStdString(k)));
            form_->grab().toImage().copy(where).save(file);
        }
        say("held " + k + " " + file.toStdString() + " " + panel->text().toStdString());
    }

    Options options_;
    velmor::testing::FakeFileDialogRunner dialogs_;
    PrintingMessageBox information_;
    PrintingErrorBox errors_;
    std::atomic<int> opened_{0};
    std::list<velmor::testing::EndlessSource> endless_;  // only the run's thread adds
    std::unique_ptr<QSocketNotifier> goAfterRun_;
    std::unique_ptr<TfrmZOZIdaviz> form_;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // As the real program names itself: the task-bar entry finds it by this.
    QApplication::setApplicationName(QStringLiteral("velmor-merger"));
    QGuiApplication::setDesktopFileName(QStringLiteral("velmor-merger"));
    Probe probe(parse(QApplication::arguments().mid(1)));
    probe.start();
    QApplication::exec();
    return 0;
}
