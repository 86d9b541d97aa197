/*
 * Opens the save dialog through the runner with a request built from settings; a confirmed answer
 * with a file stores its first path in local 8-bit encoding, then passes the answer to
 * takeFilterIndex.
 */
#include "qt_save_dialog.h"

#include <QFile>
#include <QWidget>

QtSaveDialog::QtSaveDialog(FileDialogRunner& runner, QWidget* owner) : QObject(owner), runner_(runner), owner_(owner) {}

bool QtSaveDialog::Execute()
{
    const FileDialogAnswer answer = runner_.run(owner_, settings.request(FileDialogRequest::Kind::Save));
    if (!answer.confirmed || answer.files.isEmpty())
        return false;
    settings.fileName = QFile::encodeName(answer.files.front()).toStdString();
    settings.takeFilterIndex(answer);
    return true;
}
