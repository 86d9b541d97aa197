#include "aa.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLayout>
#include <QListWidget>
#include <QScreen>
#include <QStatusBar>
#include <QToolButton>
#include <algorithm>

#include "app_title.h"
#include "error_box.h"
#include "file_dialog_runner.h"
#include "guarded_command.h"
#include "image_list.h"
#include "merge_workflow.h"
#include "merged_text_view.h"
#include "no_tool_tips.h"
#include "pane_splitter.h"
#include "qt_message_box.h"
#include "qt_open_dialog.h"
#include "qt_run_executor.h"
#include "qt_save_dialog.h"
#include "qt_source_list.h"
#include "qt_status_panels.h"
#include "screen_reader_names.h"
#include "source_opening.h"
#include "task_bar_progress.h"
#include "tool_bar.h"
#include "ui_aa.h"

namespace {

// The left pane's width at the window's designed size (500 x 293 at 96
// dots per inch): room for a file name in the list and, in the status bar
// below it, for a five-digit item count beside "100 % complete". It stays
// so when the window is maximized: the room gained goes to the merged text,
// which is what grows; a user who wants a wider list drags the splitter.
constexpr int leftPaneWidth = 181;

// A service handed in by the caller, or else the platform's one, kept alive
// by `own`.
template <class Service, class Platform>
Service* orPlatform(Service* given, std::unique_ptr<Service>& own, QWidget* parent)
{
    if (given)
        return given;
    own = std::make_unique<Platform>(parent);
    return own.get();
}

// The left pane starts 181 pixels wide, or as wide as its status panels
// need to show their texts whole in the platform's font.
void sizePanes(PaneSplitter& splitter, QGroupBox& leftPane, int windowWidth)
{
    // The panels were just added: their sizes have not reached the layouts.
    for (QLayout* layout : leftPane.findChildren<QLayout*>())
        layout->invalidate();
    const int left = std::max(leftPaneWidth, leftPane.minimumSizeHint().width());
    splitter.setSizes({left, windowWidth - left - splitter.handleWidth()});
}

}  // namespace

TfrmZOZIdaviz::TfrmZOZIdaviz(const FormServices& services, QWidget* parent) : QMainWindow(parent), services_(services)
{
    if (!services_.fileDialogs) {
        ownFileDialogs_ = std::make_unique<QtFileDialogRunner>();
        services_.fileDialogs = ownFileDialogs_.get();
    }
    services_.informationBox =
        orPlatform<velmor::MessageBox, QtMessageBox>(services.informationBox, ownInformationBox_, this);
    services_.errorBox = orPlatform<ErrorBox, QtErrorBox>(services.errorBox, ownErrorBox_, this);

    loadLayout();
    setUpComponents();
    sourceList_ = std::make_unique<QtSourceList>(*lb_Main);
    panels_ = std::make_unique<QtStatusPanels>(*StatusBar1);
    setUpMergeRun();
    sizePanes(*Splitter1, *grpListbox, width());
    nameForScreenReaders(*this, *panels_);
    workflow_ = std::make_unique<velmor::MergeWorkflow>(
        velmor::WorkflowParts{*sourceList_, *od_Main, *sd_Main, *panels_, mergedText_, *services_.informationBox,
                              *executor_},
        services_.openSource ? services_.openSource : velmor::decode::openSourceFile);
    connectEvents();
    runGuarded(*services_.errorBox, [this] { FormCreate(); });
}

TfrmZOZIdaviz::~TfrmZOZIdaviz() = default;

void TfrmZOZIdaviz::loadLayout()
{
    Ui::TfrmZOZIdaviz ui;
    ui.setupUi(this);
    btnOpen = ui.btnOpen;
    btnUp = ui.btnUp;
    btnDown = ui.btnDown;
    btnDelete = ui.btnDelete;
    btnStart = ui.btnStart;
    btnSpace1 = ui.btnSpace1;
    btnSpace2 = ui.btnSpace2;
    btnSave = ui.btnSave;
    grpListbox = ui.grpListbox;
    grpMemo = ui.grpMemo;
    re_Main = ui.re_Main;
    tb_Main = ui.tb_Main;
    lb_Main = ui.lb_Main;
    StatusBar1 = ui.StatusBar1;
    StatusBar2 = ui.StatusBar2;
    Splitter1 = ui.Splitter1;
    // The components that are not controls.
    il_Main = new ImageList(this);
    il_Main->setObjectName(QStringLiteral("il_Main"));
    od_Main = new QtOpenDialog(*services_.fileDialogs, this);
    od_Main->setObjectName(QStringLiteral("od_Main"));
    sd_Main = new QtSaveDialog(*services_.fileDialogs, this);
    sd_Main->setObjectName(QStringLiteral("sd_Main"));
}

void TfrmZOZIdaviz::setUpComponents()
{
    for (QToolButton* button : commandButtons())
        button->setIcon(il_Main->image(button->property("imageIndex").toInt()));

    // The left pane keeps its width when the window grows; a drag can
    // collapse it, never the right pane.
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setCollapsible(0, true);
    Splitter1->setCollapsible(1, false);

    // The panes' children sit 2 pixels inside the etched frame and below a
    // caption strip; the style's own group-box insets would add to that.
    for (QGroupBox* pane : {grpListbox, grpMemo})
        pane->setContentsMargins(0, 0, 0, 0);

    re_Main->setSource(&mergedText_);
    // A copy the view refuses says why in the window's error box.
    re_Main->setCommandGuard(
        [this](const std::function<void()>& command) { runGuarded(*services_.errorBox, command); });

    // The status bars keep the platform's status-bar font, at the form's
    // size: panel 1 of the 181-pixel pane must hold "100 % complete".
    // They never take the keyboard focus; only the list and the merged
    // text do.
    for (QStatusBar* bar : {StatusBar1, StatusBar2}) {
        QFont font = bar->font();
        font.setPointSizeF(this->font().pointSizeF());
        bar->setFont(font);
        bar->setFocusPolicy(Qt::NoFocus);
    }
    lb_Main->setFocus();

    // No control ever shows a tooltip, a status text or a what's-this text.
    auto* noToolTips = new NoToolTips(this);
    for (QWidget* widget : findChildren<QWidget*>())
        widget->installEventFilter(noToolTips);
}

void TfrmZOZIdaviz::setUpMergeRun()
{
    executor_ = std::make_unique<QtRunExecutor>();
    // While the run's thread writes the merged text, the view lets go of
    // it and shows it empty; it reads the whole text again when the run is
    // over.
    executor_->onStarted = [this] { re_Main->setSource(nullptr); };
    executor_->onFinished = [this] { re_Main->setSource(&mergedText_); };
    panels_->onShare = [](std::optional<double> share) { TaskBarProgress::show(share); };
}

void TfrmZOZIdaviz::connectEvents()
{
    connect(btnOpen, &QToolButton::clicked, this, &TfrmZOZIdaviz::btnOpenClick);
    connect(btnSave, &QToolButton::clicked, this, &TfrmZOZIdaviz::btnSaveClick);
    connect(btnUp, &QToolButton::clicked, this, &TfrmZOZIdaviz::btnUpClick);
    connect(btnDown, &QToolButton::clicked, this, &TfrmZOZIdaviz::btnDownClick);
    connect(btnDelete, &QToolButton::clicked, this, &TfrmZOZIdaviz::btnDeleteClick);
    connect(btnStart, &QToolButton::clicked, this, &TfrmZOZIdaviz::btnStartClick);
}

void TfrmZOZIdaviz::showFirstTime()
{
    // The restored window is centred on the screen; it starts maximized.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    showMaximized();
}

bool TfrmZOZIdaviz::workGoingOn() const
{
    return executor_->running();
}

void TfrmZOZIdaviz::FormCreate()
{
    setWindowTitle(QString::fromUtf8(applicationTitle));

    const std::array<QToolButton*, 6> buttons = commandButtons();
    for (std::size_t i = 0; i < buttons.size(); ++i)
        buttons[i]->setProperty("hint", QString::fromUtf8(hintTable[i]));

    for (FileDialogSettings* dialog : {&od_Main->settings, &sd_Main->settings}) {
        dialog->defaultExt = pgnExtension;
        dialog->filter = pgnFilter;
        // 4 although the list has one filter: the index the dialogs have
        // always been set up with. An index past the list's end opens on its
        // first entry (FileDialogSettings::request), so both dialogs start
        // on "*.pgn" all the same; from the first confirmed choice on they
        // keep the index the dialog reports.
        dialog->filterIndex = 4;
    }

    StatusBar2->showMessage(QString::fromUtf8(noticeLine));
}

void TfrmZOZIdaviz::runCommand(void (velmor::MergeWorkflow::*command)())
{
    runGuarded(*services_.errorBox, [this, command] { (workflow_.get()->*command)(); });
}

void TfrmZOZIdaviz::btnOpenClick()
{
    runCommand(&velmor::MergeWorkflow::btnOpenClick);
}

void TfrmZOZIdaviz::btnSaveClick()
{
    runCommand(&velmor::MergeWorkflow::btnSaveClick);
}

void TfrmZOZIdaviz::btnUpClick()
{
    runCommand(&velmor::MergeWorkflow::btnUpClick);
}

void TfrmZOZIdaviz::btnDownClick()
{
    runCommand(&velmor::MergeWorkflow::btnDownClick);
}

void TfrmZOZIdaviz::btnDeleteClick()
{
    runCommand(&velmor::MergeWorkflow::btnDeleteClick);
}

void TfrmZOZIdaviz::btnStartClick()
{
    runCommand(&velmor::MergeWorkflow::btnStartClick);
}

void TfrmZOZIdaviz::FormClose(QCloseEvent* event)
{
    // Closing never asks: whatever the list and the merged text hold is
    // dropped and the program ends.
    event->accept();
}

void TfrmZOZIdaviz::closeEvent(QCloseEvent* event)
{
    FormClose(event);
    // A run going on ends with the window, and so does the program: the
    // run stops at its next piece and its unnamed file goes with it.
    if (event->isAccepted() && executor_->running())
        executor_->requestStop();
}
