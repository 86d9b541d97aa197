/*
 * Gives tool buttons marked by exposeCommandButton an accessible interface that reads as a push
 * button, reports whether it is held down and offers a Press action that clicks later. Every other
 * widget is left to Qt's own interfaces.
 */
#include "command_button_accessible.h"

#include <QTimer>
#include <QToolButton>

#include "accessible_mark.h"

namespace {

constexpr const char* kMark = "commandButton";

QAccessibleInterface* makeAccessible(const QString& className, QObject* object)
{
    auto* button = qobject_cast<QToolButton*>(object);
    // Returning null lets Qt fall back to its other factories and its built-in interface.
    if (className != QLatin1String("QToolButton") || !button || !button->property(kMark).isValid())
        return nullptr;
    return new CommandButtonAccessible(button);
}

}  // namespace

CommandButtonAccessible::CommandButtonAccessible(QToolButton* button) : QAccessibleWidget(button, QAccessible::Button)
{}

QAccessible::State CommandButtonAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    // A button held down by mouse or key reads as pressed.
    state.pressed = static_cast<QToolButton*>(widget())->isDown();
    return state;
}

QStringList CommandButtonAccessible::actionNames() const
{
    // Press comes first, ahead of the actions the base offers.
    return QStringList(pressAction()) + QAccessibleWidget::actionNames();
}

void CommandButtonAccessible::doAction(const QString& actionName)
{
    if (actionName != pressAction()) {
        QAccessibleWidget::doAction(actionName);
        return;
    }
    auto* button = static_cast<QToolButton*>(widget());
    // The click is queued, so this call returns to the reader before any command dialog opens. A
    // disabled button ignores Press, and the click is dropped if the button is destroyed first.
    if (button->isEnabled())
        QTimer::singleShot(0, button, &QToolButton::click);
}

void exposeCommandButton(QToolButton& button, const QString& name)
{
    button.setAccessibleName(name);
    markForAccessible(button, kMark, true, makeAccessible);
}
