/*
 * Runs the open dialog through the runner with a request built from settings, and keeps the chosen
 * paths in file-system encoding. The owner is its QObject parent, so deleting the owner deletes
 * it.
 */
#include "qt_open_dialog.h"

#include <QFile>
#include <QWidget>

QtOpenDialog::QtOpenDialog(FileDialogRunner& runner, QWidget* owner) : QObject(owner), runner_(runner), owner_(owner) {}

bool QtOpenDialog::Execute()
{
    // Cleared first, so a cancelled dialog leaves Files empty.
    files_.clear();
    const FileDialogAnswer answer = runner_.run(owner_, settings.request(FileDialogRequest::Kind::Open));
    if (!answer.confirmed || answer.files.isEmpty())
        return false;
    for (const QString& file : answer.files)
        files_.push_back(QFile::encodeName(file).toStdString());
    // The next opening starts at the first file of this choice.
    settings.fileName = files_.front();
    settings.takeFilterIndex(answer);
    return true;
}
