/*
 * Shows the text in a box with no icon, whose only OK button is both the default and the escape
 * button.
 */
#include "qt_message_box.h"

#include <QPushButton>

#include "platform_message_box.h"

void QtMessageBox::ShowMessage(const std::string& text)
{
    PlatformMessageBox box(QMessageBox::NoIcon, text, parent_);
    QPushButton* ok = box.addButton(QMessageBox::Ok);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
}
