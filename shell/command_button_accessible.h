#pragma once
// A command button of the tool bar as a screen reader sees it: a push
// button read by its name whose "Press" action clicks it only after the
// reader's call has been answered. Qt's own tool-button interface clicks at
// once, inside the call: a command that opens a modal dialog (open, save,
// the message after a merge) then leaves the reader without an answer until
// the dialog closes, and the reader hangs or gives up on the program.
#include <QAccessibleWidget>

class QToolButton;

class CommandButtonAccessible final : public QAccessibleWidget {
public:
    explicit CommandButtonAccessible(QToolButton* button);

    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
};

// Makes `button` read as the command `name`. Call it before it is shown.
void exposeCommandButton(QToolButton& button, const QString& name);
