// The file dialog components, the filter conversion, the list adapter.
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "fake_file_dialog_runner.h"
#include "name_filters.h"
#include "no_window_open.h"
#include "qt_open_dialog.h"
#include "qt_save_dialog.h"
#include "qt_source_list.h"

namespace {

TEST(NameFilters, StoredFilterBecomesOneQtFilterPerEntry)
{
    const struct {
        std::string stored;
        QStringList qt;
    } table[] = {
        {"Partiensammlung (*.pgn)|*.pgn|", {"Partiensammlung (*.pgn)"}},
        {"Partiensammlung (*.pgn)|*.pgn", {"Partiensammlung (*.pgn)"}},
        {"Texts|*.txt;*.log|All (*.*)|*.*|", {"Texts (*.txt *.log)", "All (*.*)"}},
        {"", {}},
        {"|*.pgn|", {}},
    };
    for (const auto& row : table)
        EXPECT_EQ(qtNameFilters(row.stored), row.qt) << row.stored;
}

FileDialogSettings pgnSettings()
{
    return {"Partiensammlung (*.pgn)|*.pgn|", "pgn", 4, ""};
}

TEST(QtOpenDialog, CarriesFileNameAndFilterIndexBetweenOpenings)
{
    velmor::testing::FakeFileDialogRunner runner;
    QtOpenDialog dialog(runner, nullptr);
    // The settings are a public field, set before the first Execute and updated by each confirmed
    // one.
    dialog.settings = pgnSettings();

    runner.willPick({"/games/b.pgn", "/games/a.pgn"});
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.Files(), (std::vector<std::string>{"/games/b.pgn", "/games/a.pgn"}));
    // A cancel empties Files(); the third Execute finds no scripted answer left and so is a cancel
    // too.
    runner.willCancel();
    EXPECT_FALSE(dialog.Execute());
    EXPECT_TRUE(dialog.Files().empty());
    dialog.Execute();

    ASSERT_EQ(runner.requests.size(), 3u);
    // Filter index 4 with one entry picks that entry.
    EXPECT_EQ(runner.requests[0].nameFilterIndex, 0);
    EXPECT_EQ(runner.requests[0].initialFile, "");
    EXPECT_EQ(runner.requests[0].defaultSuffix, "pgn");
    // After a choice: the first file and the index the dialog reported.
    EXPECT_EQ(dialog.settings.filterIndex, 1);
    EXPECT_EQ(runner.requests[1].initialFile, "/games/b.pgn");
    // A cancel in between changes nothing.
    EXPECT_EQ(runner.requests[2].initialFile, "/games/b.pgn");
}

TEST(QtSaveDialog, StartsFromTheNameItIsGiven)
{
    velmor::testing::FakeFileDialogRunner runner;
    QtSaveDialog dialog(runner, nullptr);
    dialog.settings = pgnSettings();
    runner.willPick({"/games/out.pgn"});
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName(), "/games/out.pgn");
    // With the name cleared and no scripted answer left, the second showing cancels and starts
    // from an empty name.
    dialog.SetFileName("");
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.FileName(), "");
    EXPECT_EQ(runner.requests[1].initialFile, "");
    EXPECT_EQ(runner.requests[1].kind, FileDialogRequest::Kind::Save);
}

TEST(QtFileDialogRunner, ConfiguresTheDialogForItsKind)
{
    const struct {
        FileDialogRequest::Kind kind;
        QFileDialog::FileMode mode;
        QFileDialog::AcceptMode accept;
        bool noOverwritePrompt;
    } table[] = {
        {FileDialogRequest::Kind::Open, QFileDialog::ExistingFiles, QFileDialog::AcceptOpen, false},
        {FileDialogRequest::Kind::Save, QFileDialog::AnyFile, QFileDialog::AcceptSave, true},
    };
    for (const auto& row : table) {
        // A fresh request per row; the timer lambda reads it and the row by reference.
        FileDialogRequest request;
        request.kind = row.kind;
        request.nameFilters = QStringList{"Partiensammlung (*.pgn)"};
        request.defaultSuffix = "pgn";
        bool seen = false;
        // Runs inside the dialog's own modal loop, since run() blocks until the dialog closes.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            seen = true;
            EXPECT_EQ(dialog->fileMode(), row.mode);
            EXPECT_EQ(dialog->acceptMode(), row.accept);
            // Only the save dialog sets DontConfirmOverwrite.
            EXPECT_EQ(dialog->testOption(QFileDialog::DontConfirmOverwrite), row.noOverwritePrompt);
            EXPECT_EQ(dialog->nameFilters(), request.nameFilters);
            EXPECT_EQ(dialog->selectedNameFilter(), "Partiensammlung (*.pgn)");
            EXPECT_EQ(dialog->defaultSuffix(), "pgn");
            // Rejecting ends run() with an unconfirmed answer; `seen` proves the checks ran.
            dialog->reject();
        });
        EXPECT_FALSE(QtFileDialogRunner().run(nullptr, request).confirmed);
        EXPECT_TRUE(seen);
        expectNoWindowOpen();
    }
}

// What the list does as any source list does is held in tests/contract;
// here what only the list view does: show the path, and have an entry
// current without its being selected.
TEST(QtSourceList, ShowsThePathAndReportsOnlyASelectedEntry)
{
    QListWidget widget;
    QtSourceList list(widget);
    list.AddStrings({"/games/a.pgn", "/games/b.pgn"});
    // The bytes are taken as UTF-8 when shown.
    list.SetItem(1, "/games/caf\xc3\xa9.pgn");
    EXPECT_EQ(widget.item(1)->text(), QString::fromUtf8("/games/caf\xc3\xa9.pgn"));

    // An entry that is only current, as after the list takes the focus,
    // is not selected.
    widget.setCurrentRow(0, QItemSelectionModel::NoUpdate);
    EXPECT_EQ(list.ItemIndex(), -1);
}

}  // namespace

TEST(QtFileDialogRunner, SaveAddsTheDefaultExtensionToANameTypedWithoutOne)
{
    QTemporaryDir dir;
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Save;
    request.nameFilters = QStringList{"Partiensammlung (*.pgn)"};
    request.defaultSuffix = "pgn";
    // The initial file puts the dialog in dir, so only the typed name decides the answer.
    request.initialFile = dir.filePath(QStringLiteral("placeholder.pgn"));
    const struct {
        const char* typed;
        const char* chosen;
    } table[] = {{"games", "games.pgn"}, {"games.pgn", "games.pgn"}, {"games.txt", "games.txt"}};
    for (const auto& row : table) {
        // Each row schedules its own timer, which runs inside that row's dialog, types the name
        // into the file name field and presses Return.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setText(QString::fromLatin1(row.typed));
            QTest::keyClick(name, Qt::Key_Return);
        });
        const FileDialogAnswer answer = QtFileDialogRunner().run(nullptr, request);
        ASSERT_TRUE(answer.confirmed) << row.typed;
        // The default suffix is added only to a name without an extension: "games" becomes
        // games.pgn, while "games.txt" stays as typed.
        EXPECT_EQ(answer.files, QStringList{dir.filePath(QString::fromLatin1(row.chosen))}) << row.typed;
        expectNoWindowOpen();
    }
}
