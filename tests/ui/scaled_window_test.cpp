// The window at the scale factor the test runs at: CTest runs these on a
// 1280x800 screen at the scales 1, 1.5 and 2.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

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

}  // namespace
