// Qt's translations: the platform's dialogs and boxes in the user's
// language, the program's own texts as they are.
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>
#include <gtest/gtest.h>

#include "error_box.h"
#include "file_dialog_runner.h"
#include "no_window_open.h"
#include "translations.h"

namespace {

// The texts of the visible buttons or labels of a window, without their
// shortcut marks.
template <class Widget> QStringList visibleTexts(const QWidget& window)
{
    QStringList texts;
    for (const Widget* widget : window.findChildren<Widget*>())
        if (widget->isVisible())
            texts << widget->text().remove(QLatin1Char('&'));
    return texts;
}

TEST(PlatformTranslations, GermanDialogsAroundUnchangedProgramTexts)
{
    // Set from the locale directly: the test must not depend on a locale
    // generated on the machine.
    const auto translator = installPlatformTranslations(QLocale(QLocale::German, QLocale::Germany));
    ASSERT_NE(translator, nullptr) << "qtbase_de.qm missing from "
                                   << QLibraryInfo::path(QLibraryInfo::TranslationsPath).toStdString();

    QStringList dialogButtons, dialogLabels;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        dialogButtons = visibleTexts<QPushButton>(*dialog);
        dialogLabels = visibleTexts<QLabel>(*dialog);
        static_cast<QDialog*>(dialog)->reject();
    });
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Save;
    request.nameFilters = QStringList{"Partiensammlung (*.pgn)"};
    QtFileDialogRunner().run(nullptr, request);
    EXPECT_TRUE(dialogButtons.contains("Abbrechen")) << dialogButtons.join('|').toStdString();
    EXPECT_TRUE(dialogLabels.contains("Dateiname:")) << dialogLabels.join('|').toStdString();

    QString title, text;
    QStringList boxButtons;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        boxButtons = visibleTexts<QPushButton>(*box);
        box->accept();
    });
    QtErrorBox(nullptr).ShowError("Cannot open file /games/a.pgn.");
    EXPECT_EQ(title, "Velmor Merger 0.0.2");
    EXPECT_EQ(text, "Cannot open file /games/a.pgn.");
    EXPECT_EQ(boxButtons, QStringList{"OK"});
    expectNoWindowOpen();
}

}  // namespace
