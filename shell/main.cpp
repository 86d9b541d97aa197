// Velmor Merger: joins PGN files into one. No command line, settings or
// saved state are read; every run starts the same way.
#include <QApplication>
#include <cstdlib>

#include "aa.h"
#include "app_title.h"
#include "image_list.h"
#include "translations.h"

int main(int, char** argv)
{
    // Qt would take options such as -style from the command line; the
    // program reads none, so Qt is shown only the program's name.
    int argc = 1;
    QApplication app(argc, argv);
    // The display name titles every window; the task-bar entry and the
    // desktop entry find the program by these.
    QApplication::setApplicationName(QStringLiteral("velmor-merger"));
    QApplication::setApplicationDisplayName(QString::fromUtf8(applicationTitle));
    QGuiApplication::setDesktopFileName(QStringLiteral("velmor-merger"));
    QApplication::setWindowIcon(ImageList::applicationIcon());
    // The dialogs and boxes speak the user's language; the window's own
    // texts stay as they are.
    const auto platformTranslations = installPlatformTranslations();

    TfrmZOZIdaviz frmZOZIdaviz;
    // A close while a merge or a save goes on ends the program here and
    // now, without waiting for the work to wind down: what a merge made is
    // dropped with the window anyway, its unnamed file goes with the
    // process, and a save cut short leaves its target as it was.
    QObject::connect(&app, &QGuiApplication::lastWindowClosed, [&frmZOZIdaviz] {
        if (frmZOZIdaviz.workGoingOn())
            std::_Exit(0);
    });
    frmZOZIdaviz.showFirstTime();
    QApplication::exec();
    // However the window was closed, the program ends normally.
    return 0;
}
