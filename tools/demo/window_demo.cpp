// Shows the main window after a small merge, for a screenshot: the files
// named on the command line are "picked" in the open dialog, the merge is
// started, and the window stays up until it is closed or killed.
#include <QApplication>
#include <QListWidget>

#include "aa.h"
#include "app_title.h"
#include "fake_file_dialog_runner.h"
#include "fake_message_box.h"
#include "image_list.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QString::fromUtf8(applicationTitle));
    QApplication::setWindowIcon(ImageList::applicationIcon());
    velmor::testing::FakeFileDialogRunner dialogs;
    dialogs.willPick(QApplication::arguments().mid(1));
    velmor::testing::FakeMessageBox unshown;  // "Import successful" would cover the window
    FormServices services;
    services.fileDialogs = &dialogs;
    services.informationBox = &unshown;
    TfrmZOZIdaviz form(services);
    form.resize(760, 430);
    form.move(20, 20);
    form.show();
    form.btnOpenClick();
    form.lb_Main->setCurrentRow(1);
    form.btnStartClick();
    return QApplication::exec();
}
