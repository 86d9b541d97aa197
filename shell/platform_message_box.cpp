#include "platform_message_box.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>

#include "app_title.h"
#include "fit_to_screen.h"

namespace {

// The width a title bar needs to show `title` whole. Qt allows a little
// room beside the title, but a window manager's bar also holds the
// window's icon and up to three buttons and draws the title in bold, and
// a box as narrow as its text cut the caption to "Velm…0.2".
int captionWidth(const QString& title)
{
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(title) + 8 * metrics.height();
}

}  // namespace

PlatformMessageBox::PlatformMessageBox(Icon icon, const std::string& text, QWidget* parent)
    : QMessageBox(icon, QString::fromUtf8(applicationTitle),
                  QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size())), NoButton, parent)
{
    setTextFormat(Qt::PlainText);
}

// Qt sizes the box for its text when it is shown and again on every layout
// request, which a resize itself posts; the box is widened and fitted after
// each.
void PlatformMessageBox::showEvent(QShowEvent* event)
{
    QMessageBox::showEvent(event);
    fitCaptionAndScreen();
}

bool PlatformMessageBox::event(QEvent* event)
{
    const bool handled = QMessageBox::event(event);
    if (event->type() == QEvent::LayoutRequest && isVisible())
        fitCaptionAndScreen();
    return handled;
}

void PlatformMessageBox::fitCaptionAndScreen()
{
    widenTo(captionWidth(windowTitle()));
    // A text too long for the screen (a path of thousands of bytes) takes
    // the screen's whole width before it has to scroll.
    const QRect room = roomOnScreen(*this);
    if (!room.isEmpty() && (scrolledText_ || height() > room.height())) {
        widenTo(room.width());
        if (scrolledText_ || height() > room.height()) {
            scrollText();
            setFixedSize(room.size());
        }
    }
    fitToScreen(*this);
    // The resizes above posted a layout request that would size the box
    // for its text alone again.
    QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
}

void PlatformMessageBox::widenTo(int width)
{
    if (this->width() >= width)
        return;
    layout()->activate();
    setFixedSize(width, layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : height());
}

void PlatformMessageBox::scrollText()
{
    // Qt's box has no room for a scroll bar of its own: its text label is
    // moved into a scroll area in the same place of its grid.
    if (scrolledText_) {
        // Qt's sizing of the box turns wrapping off and on again.
        scrolledText_->setWordWrap(true);
        return;
    }
    auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    auto* grid = qobject_cast<QGridLayout*>(layout());
    if (!label || !grid || grid->indexOf(label) < 0)
        return;
    scrolledText_ = label;
    label->setWordWrap(true);
    int row = 0, column = 0, rows = 1, columns = 1;
    grid->getItemPosition(grid->indexOf(label), &row, &column, &rows, &columns);
    grid->removeWidget(label);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setWidget(label);
    grid->addWidget(scroll, row, column, rows, columns);
}
