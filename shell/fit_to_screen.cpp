#include "fit_to_screen.h"

#include <QApplication>
#include <QLayout>
#include <QScreen>
#include <QWindow>
#include <algorithm>

namespace {

QMargins frameOf(const QWidget& window)
{
    const QWindow* handle = window.windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

// The height `window` needs at `width`: a box that wraps its text grows
// taller as it narrows.
int heightAt(const QWidget& window, int width)
{
    const QLayout* layout = window.layout();
    if (layout && layout->hasHeightForWidth())
        return layout->totalHeightForWidth(width);
    return window.height();
}

// Shrinks the window to `room`, lowering its own limits where they do not
// fit. A box of fixed size (Qt's message box) is given the height its text
// needs at the narrower width.
void shrinkTo(QWidget& window, const QSize& room)
{
    const bool fixed = window.minimumSize() == window.maximumSize();
    window.setMinimumSize(window.minimumSize().boundedTo(room));
    if (!fixed) {
        window.resize(window.size().boundedTo(room));
        return;
    }
    const int width = std::min(window.width(), room.width());
    window.setFixedSize(width, std::min(heightAt(window, width), room.height()));
}

}  // namespace

QMargins windowFrame(const QWidget& window)
{
    const QMargins own = frameOf(window);
    if (!own.isNull())
        return own;
    for (const QWidget* other : QApplication::topLevelWidgets())
        if (other != &window && other->isVisible() && !frameOf(*other).isNull())
            return frameOf(*other);
    return {};
}

QRect roomOnScreen(const QWidget& window)
{
    const QScreen* screen = window.screen();
    return screen ? screen->availableGeometry().marginsRemoved(windowFrame(window)) : QRect();
}

void fitToScreen(QWidget& window)
{
    const QRect room = roomOnScreen(window);
    if (room.isEmpty())
        return;
    shrinkTo(window, room.size());

    QRect placed = window.geometry();
    placed.moveLeft(std::clamp(placed.left(), room.left(), std::max(room.left(), room.right() + 1 - placed.width())));
    placed.moveTop(std::clamp(placed.top(), room.top(), std::max(room.top(), room.bottom() + 1 - placed.height())));
    window.setGeometry(placed);
}
