// The window while a merge runs on its own thread: it keeps its event loop
// going (painting, progress), takes no input and replays none, and a close
// ends the run at once.
#include <QDeadlineTimer>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <future>
#include <mutex>

#include "endless_source.h"
#include "merged_text_view.h"
#include "progress_panel.h"
#include "qt_status_panels.h"
#include "window_fixture.h"

namespace {

// Holds the run's thread before it opens source `at` until released, so a
// test can act on the window while the run is known to go on.
class Gate {
public:
    explicit Gate(int at) : at_(at) {}

    velmor::MergeWorkflow::SourceOpener opener()
    {
        return [this](const std::string& path, velmor::SourceReader& reader) {
            if (++opened_ == at_)
                released_.get_future().wait();
            reader.open(path);
        };
    }
    void release() { released_.set_value(); }
    int opened() const { return opened_; }

private:
    const int at_;
    std::atomic<int> opened_{0};
    std::promise<void> released_;
};

// Runs the event loop until `ready` holds or 10 s have passed.
bool waitUntil(const std::function<bool()>& ready)
{
    QDeadlineTimer deadline(10000);
    while (!ready() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return ready();
}

class LiveWindowTest : public WindowTest {
protected:
    // Sources a.pgn, b.pgn and c.pgn in the list, and the window shown.
    void setUpList(velmor::MergeWorkflow::SourceOpener opener)
    {
        FormServices s = services();
        s.openSource = std::move(opener);
        form = std::make_unique<TfrmZOZIdaviz>(s);
        QStringList paths;
        for (const char* name : {"a.pgn", "b.pgn", "c.pgn"}) {
            QFile file(dir.filePath(QLatin1String(name)));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray("[Event \"") + name + "\"]\n");
            paths << file.fileName();
        }
        dialogs.willPick(paths);
        click(form->btnOpen);
        show();
    }

    // Runs `during` on the GUI thread while the run goes on: the click on
    // Start returns only when the run is over.
    void startAndMeanwhile(const std::function<void()>& during)
    {
        QTimer::singleShot(0, form.get(), during);
        click(form->btnStart);
    }

    ProgressPanel* progressPanel() const
    {
        return form->StatusBar1->findChild<ProgressPanel*>(QStringLiteral("panel1"));
    }

    QTemporaryDir dir;
};

TEST_F(LiveWindowTest, InputDuringARunIsDroppedAndNeverReplayed)
{
    Gate gate(1);
    setUpList(gate.opener());
    form->lb_Main->setCurrentRow(1);

    startAndMeanwhile([&] {
        // A second Start, a delete, a move and a key that would move the
        // selection, all while the run's thread waits at its first source.
        click(form->btnStart);
        click(form->btnDelete);
        click(form->btnUp);
        QTest::keyClick(form->lb_Main, Qt::Key_Down);
        QTest::mouseDClick(form->btnStart, Qt::LeftButton);
        gate.release();
    });
    QApplication::processEvents();
    QApplication::processEvents();

    EXPECT_EQ(gate.opened(), 3) << "one run, over three sources";
    EXPECT_EQ(entries().size(), 3);
    EXPECT_EQ(form->lb_Main->currentRow(), 1);
    EXPECT_EQ(information.shown, std::vector<std::string>{"Import successful"});
    EXPECT_TRUE(errors.shown.empty());

    // After the run, input is taken as always.
    click(form->btnDelete);
    EXPECT_EQ(entries().size(), 2);
}

TEST_F(LiveWindowTest, ProgressAndTheFillShowWhileTheRunGoesOn)
{
    Gate gate(2);
    setUpList(gate.opener());
    QString textDuring;
    std::optional<double> shareDuring;

    startAndMeanwhile([&] {
        // Wait, with the event loop going, until the first source's
        // progress has come over from the run's thread.
        waitUntil([&] { return panel(1) == QStringLiteral("33 % complete"); });
        textDuring = panel(1);
        shareDuring = progressPanel()->share();
        // Painting the view now reads nothing the run's thread writes.
        form->re_Main->viewport()->repaint();
        form->repaint();
        gate.release();
    });

    EXPECT_EQ(textDuring, QStringLiteral("33 % complete"));
    ASSERT_TRUE(shareDuring.has_value());
    EXPECT_GE(*shareDuring, 0.0);
    EXPECT_LE(*shareDuring, 1.0);
    EXPECT_EQ(panel(1), QStringLiteral("100 % complete"));
    EXPECT_FALSE(progressPanel()->share().has_value()) << "no fill once the run is over";
    form->re_Main->selectAll();
    EXPECT_EQ(form->re_Main->selectedBytes(),
              "[Event \"a.pgn\"]\r\n\r\n[Event \"b.pgn\"]\r\n\r\n[Event \"c.pgn\"]\r\n\r\n");
}

TEST_F(LiveWindowTest, ClosingDuringARunStopsItWithoutAWord)
{
    velmor::testing::EndlessSource endless;
    std::atomic<bool> running{false};
    setUpList([&](const std::string&, velmor::SourceReader& reader) {
        running = true;
        endless.openIn(reader, "endless");
    });

    startAndMeanwhile([&] {
        waitUntil([&] { return running.load(); });
        // The view paints while the run's thread writes: it must read
        // nothing of what is being written.
        for (int i = 0; i < 20; ++i) {
            form->re_Main->viewport()->repaint();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        form->close();
    });

    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(information.shown.empty());
    EXPECT_TRUE(errors.shown.empty());
    EXPECT_FALSE(progressPanel()->share().has_value());
}

}  // namespace
