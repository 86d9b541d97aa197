#include "tool_bar.h"

#include <QAccessibleWidget>
#include <QPainter>
#include <QPalette>
#include <qdrawutil.h>

namespace {

// A screen reader reads the strip as a tool bar, not as a plain frame.
QAccessibleInterface* accessibleToolBar(const QString& className, QObject* object)
{
    auto* bar = qobject_cast<ToolBar*>(object);
    if (!bar || className != QLatin1String(ToolBar::staticMetaObject.className()))
        return nullptr;
    return new QAccessibleWidget(bar, QAccessible::ToolBar);
}

}  // namespace

ToolBar::ToolBar(QWidget* parent) : QFrame(parent)
{
    static const bool readable = (QAccessible::installFactory(accessibleToolBar), true);
    (void)readable;
    setBackgroundRole(QPalette::Shadow);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::NoFocus);
}

void ToolBar::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    // The etched edge: a dark line over a light one.
    qDrawShadeLine(&painter, 0, 1, width(), 1, palette(), true, 1, 0);
}
