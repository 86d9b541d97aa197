#include "accessible_mark.h"

#include <QSet>
#include <QWidget>

void markForAccessible(QWidget& widget, const char* mark, const QVariant& value, QAccessible::InterfaceFactory factory)
{
    static QSet<QAccessible::InterfaceFactory> installed;
    if (!installed.contains(factory)) {
        QAccessible::installFactory(factory);
        installed.insert(factory);
    }
    // Qt keeps the first interface made for an object: one made before the
    // mark, by Qt's own factory, would stay. Dropping it costs nothing when
    // none was made: the look-up then makes one just for this.
    if (!widget.property(mark).isValid()) {
        if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(&widget))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    }
    widget.setProperty(mark, value);
}
