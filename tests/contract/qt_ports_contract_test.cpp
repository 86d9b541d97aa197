// The contract suites of the ports run against the window's own controls,
// offscreen: the same suites that the tests' stand-ins pass in
// fake_ports_contract_test. The file dialogs are the window's components
// over a scripted runner, as the platform's dialog cannot be driven here.
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QStatusBar>
#include <QTest>
#include <memory>

#include "fake_file_dialog_runner.h"
#include "file_dialogs_contract.h"
#include "message_box_contract.h"
#include "next_box.h"
#include "no_window_open.h"
#include "progress_panel.h"
#include "qt_message_box.h"
#include "qt_open_dialog.h"
#include "qt_save_dialog.h"
#include "qt_source_list.h"
#include "qt_status_panels.h"
#include "source_list_contract.h"
#include "status_panels_contract.h"

namespace velmor::testing {
namespace {

std::string bytesOf(const QString& text)
{
    return text.toLocal8Bit().toStdString();
}

QString decoded(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

struct QtSourceListBench {
    QListWidget widget;  // as lb_Main: single selection
    QtSourceList adapter{widget};
    SourceList& list() { return adapter; }
};
INSTANTIATE_TYPED_TEST_SUITE_P(QtSourceList, SourceListContract, QtSourceListBench);

struct QtOpenDialogBench {
    FakeFileDialogRunner runner;
    QtOpenDialog adapter{runner, nullptr};
    OpenDialog& dialog() { return adapter; }
    void willPick(const Files& files)
    {
        QStringList names;
        for (const std::string& file : files)
            names << decoded(file);
        runner.willPick(names);
    }
    void willCancel() { runner.willCancel(); }
};
INSTANTIATE_TYPED_TEST_SUITE_P(QtOpenDialog, OpenDialogContract, QtOpenDialogBench);

struct QtSaveDialogBench {
    FakeFileDialogRunner runner;
    QtSaveDialog adapter{runner, nullptr};
    SaveDialog& dialog() { return adapter; }
    void willPick(const std::string& file) { runner.willPick({decoded(file)}); }
    void willCancel() { runner.willCancel(); }
};
INSTANTIATE_TYPED_TEST_SUITE_P(QtSaveDialog, SaveDialogContract, QtSaveDialogBench);

// Notes the text of a label each time it is painted.
class PaintedTexts final : public QObject {
public:
    explicit PaintedTexts(QLabel& label) : label_(label) { label.installEventFilter(this); }
    std::vector<std::string> texts;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &label_ && event->type() == QEvent::Paint)
            texts.push_back(bytesOf(label_.text()));
        return false;
    }

private:
    QLabel& label_;
};

// The panels in a status bar on screen, as in the window: only a shown
// widget paints.
struct QtStatusPanelsBench {
    QtStatusPanelsBench()
    {
        bar.resize(400, 30);
        bar.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&bar));
        QApplication::processEvents();
        paints.texts.clear();
    }
    ~QtStatusPanelsBench() { bar.hide(); }

    QStatusBar bar;
    QtStatusPanels adapter{bar};
    PaintedTexts paints{*adapter.panel(StatusPanels::Progress)};

    StatusPanels& panels() { return adapter; }
    std::string text(StatusPanels::Panel panel) const { return bytesOf(adapter.panel(panel)->text()); }
    Texts painted() const { return paints.texts; }
    std::optional<double> share() const { return adapter.progressPanel()->share(); }
};
INSTANTIATE_TYPED_TEST_SUITE_P(QtStatusPanels, StatusPanelsContract, QtStatusPanelsBench);

// The platform's box, closed with Enter as soon as it is open.
class ClosedBox final : public MessageBox {
public:
    void ShowMessage(const std::string& text) override
    {
        SeenBox seen;
        closeNextBox(seen, Qt::Key_Return);
        box_.ShowMessage(text);
        // Returned only once closed: nothing of the box is left open.
        expectNoWindowOpen();
        EXPECT_TRUE(seen.seen && seen.modal) << text;
        if (seen.seen)
            closed.push_back(bytesOf(seen.text));
    }
    std::vector<std::string> closed;

private:
    QtMessageBox box_{nullptr};
};

struct QtMessageBoxBench {
    ClosedBox adapter;
    MessageBox& box() { return adapter; }
    std::vector<std::string> closed() const { return adapter.closed; }
};
INSTANTIATE_TYPED_TEST_SUITE_P(QtMessageBox, MessageBoxContract, QtMessageBoxBench);

}  // namespace
}  // namespace velmor::testing
