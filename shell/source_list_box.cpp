#include "source_list_box.h"

#include <QPainter>

SourceListBox::SourceListBox(QWidget* parent) : QListWidget(parent) {}

QRect SourceListBox::focusRect() const
{
    if (const QListWidgetItem* item = currentItem())
        return visualItemRect(item);
    // An empty row at the top, as tall as a row of text.
    const int rowHeight = count() > 0 ? sizeHintForRow(0) : fontMetrics().height() + 2;
    return QRect(0, 0, viewport()->width(), rowHeight);
}

void SourceListBox::paintEvent(QPaintEvent* event)
{
    QListWidget::paintEvent(event);
    if (!hasFocus())
        return;
    const QListWidgetItem* item = currentItem();
    const bool onSelection = item && item->isSelected();
    // Text colour on the window colour, or on the selection's colour.
    QPen pen(palette().color(onSelection ? QPalette::HighlightedText : QPalette::Text), 1, Qt::DotLine);
    QPainter painter(viewport());
    painter.setPen(pen);
    // The line's middle half a pixel inside, so no edge falls outside the
    // viewport at any scale.
    painter.drawRect(QRectF(focusRect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

// The rectangle comes and goes with the focus, also where no entry is.
void SourceListBox::focusInEvent(QFocusEvent* event)
{
    QListWidget::focusInEvent(event);
    viewport()->update();
}

void SourceListBox::focusOutEvent(QFocusEvent* event)
{
    QListWidget::focusOutEvent(event);
    viewport()->update();
}
