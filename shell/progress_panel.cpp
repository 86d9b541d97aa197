#include "progress_panel.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

ProgressPanel::ProgressPanel(QWidget* parent) : QLabel(parent) {}

void ProgressPanel::setShare(std::optional<double> share)
{
    if (share)
        share = std::clamp(*share, 0.0, 1.0);
    const bool showsFill = share_ && *share_ > 0;
    share_ = share;
    // No run, and a run that has read nothing yet, look the same.
    if (showsFill || (share_ && *share_ > 0))
        update();
}

void ProgressPanel::paintEvent(QPaintEvent* event)
{
    if (share_ && *share_ > 0) {
        // A light tint of the selection colour, so the text over it reads
        // as well as on the bare panel.
        // The whole inside of the frame, not only the text's part of it.
        const int frame = frameWidth();
        const QRect inside = rect().adjusted(frame, frame, -frame, -frame);
        QRect filled = inside;
        filled.setWidth(static_cast<int>(std::lround(inside.width() * *share_)));
        QColor tint = palette().color(QPalette::Highlight);
        tint.setAlpha(70);
        QPainter(this).fillRect(filled, tint);
    }
    QLabel::paintEvent(event);
}
