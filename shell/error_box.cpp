/*
 * Shows an error as an application-modal critical box with one OK button.
 */
#include "error_box.h"

#include "platform_message_box.h"

void QtErrorBox::ShowError(const std::string& text)
{
    PlatformMessageBox box(QMessageBox::Critical, text, parent_);
    box.setStandardButtons(QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}
