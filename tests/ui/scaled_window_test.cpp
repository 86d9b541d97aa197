// The window, its dialogs and its boxes at the scale factor the test runs
// at: CTest runs these on a 1280x800 screen at the scales 1, 1.5 and 2.
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "error_box.h"
#include "file_dialog_runner.h"
#include "no_window_open.h"
#include "qt_message_box.h"
#include "window_fixture.h"

namespace {

// The columns, in the panel's own pixels, where its text leaves ink.
struct Ink {
    int first = -1, last = -1;
};

Ink textInk(QLabel& panel)
{
    const QImage image = panel.grab().toImage();
    // Rows and columns of the sunken frame are left out; the text is the
    // only dark thing inside it.
    const int frame = qCeil(panel.frameWidth() * image.devicePixelRatio());
    Ink ink;
    for (int x = frame; x < image.width() - frame; ++x)
        for (int y = frame; y < image.height() - frame; ++y)
            if (qGray(image.pixel(x, y)) < 100) {
                if (ink.first < 0)
                    ink.first = x;
                ink.last = x;
                break;
            }
    return ink;
}

class ScaledWindowTest : public WindowTest {};

TEST_F(ScaledWindowTest, WidestStatusTextsStayClearOfTheirPanelsFrames)
{
    QTemporaryDir dir;
    const QString game = dir.filePath("game.pgn");
    QFile file(game);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("1. e4 e5\n");
    file.close();
    show();
    dialogs.willPick({game});
    click(form->btnOpen);
    click(form->btnStart);
    QStringList more;
    for (int i = 1; i < 20000; ++i)
        more << game;
    dialogs.willPick(more);
    click(form->btnOpen);
    QApplication::processEvents();
    ASSERT_EQ(panel(0), "20000 item(s)");
    ASSERT_EQ(panel(1), "100 % complete");

    for (const char* name : {"panel0", "panel1"}) {
        SCOPED_TRACE(name);
        QLabel* label = form->StatusBar1->findChild<QLabel*>(name);
        const qreal dpr = label->devicePixelRatioF();
        const int clearance = qCeil(2 * dpr);  // two pixels at scale 1
        const int inside = qCeil(label->frameWidth() * dpr);
        const Ink ink = textInk(*label);
        ASSERT_GE(ink.first, 0) << "no text drawn";
        EXPECT_GE(ink.first, inside + clearance) << "text touches or is cut by the left border";
        EXPECT_LE(ink.last, qFloor(label->width() * dpr) - inside - clearance) << "text cut at the right";
    }
}

// Runs `show` and checks the window that it opens while it is open: it and
// its buttons lie within the screen's available area, and every wrapped
// text is as tall as it needs (a scroll area may hold it). Then closes it.
void expectModalWithinScreen(const std::function<void()>& show)
{
    bool seen = false;
    QTimer::singleShot(0, [&] {
        QWidget* window = QApplication::activeModalWidget();
        ASSERT_NE(window, nullptr);
        seen = true;
        const QRect screen = window->screen()->availableGeometry();
        EXPECT_TRUE(screen.contains(window->frameGeometry()))
            << window->metaObject()->className() << " " << window->frameGeometry().width() << "x"
            << window->frameGeometry().height() << " on " << screen.width() << "x" << screen.height();
        for (const QPushButton* button : window->findChildren<QPushButton*>()) {
            if (!button->isVisible())
                continue;
            const QRect global(button->mapToGlobal(QPoint()), button->size());
            EXPECT_TRUE(screen.contains(global)) << button->text().toStdString();
        }
        for (const QLabel* label : window->findChildren<QLabel*>()) {
            if (!label->wordWrap() || !label->isVisible())
                continue;
            EXPECT_GE(label->height(), label->heightForWidth(label->width())) << "text cut short";
        }
        static_cast<QDialog*>(window)->reject();
    });
    show();
    EXPECT_TRUE(seen);
    expectNoWindowOpen();
}

TEST(ScaledDialogs, FileDialogsFitTheScreen)
{
    for (auto kind : {FileDialogRequest::Kind::Save, FileDialogRequest::Kind::Open}) {
        FileDialogRequest request;
        request.kind = kind;
        request.nameFilters = QStringList{"Partiensammlung (*.pgn)"};
        expectModalWithinScreen([&] { QtFileDialogRunner().run(nullptr, request); });
    }
}

TEST(ScaledDialogs, BoxesFitTheScreenWithRoomForTheirCaption)
{
    // A path of thousands of bytes, as a file system allows.
    std::string longPath = "Cannot open file ";
    for (int i = 0; i < 700; ++i)
        longPath += "/games";
    longPath += ".pgn.";
    expectModalWithinScreen([&] { QtErrorBox(nullptr).ShowError(longPath); });
    expectModalWithinScreen([] { QtErrorBox(nullptr).ShowError("Cannot open file /a.pgn."); });
    expectModalWithinScreen([] { QtMessageBox(nullptr).ShowMessage("Import successful"); });

    // A window manager draws the caption in bold beside the window's icon
    // and its buttons; a box as narrow as "Import successful" cut it short.
    int width = 0;
    QString title;
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        width = box->width();
        title = box->windowTitle();
        static_cast<QDialog*>(box)->reject();
    });
    QtMessageBox(nullptr).ShowMessage("Import successful");
    QFont bold = QApplication::font("QMdiSubWindowTitleBar");
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    EXPECT_GE(width, metrics.horizontalAdvance(title) + 4 * metrics.height());
}

}  // namespace
