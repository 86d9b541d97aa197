#include "screen_reader_names.h"

#include <QGroupBox>
#include <QListWidget>
#include <QToolButton>

#include "aa.h"
#include "command_button_accessible.h"
#include "merged_text_view.h"
#include "qt_status_panels.h"
#include "status_panel_accessible.h"
#include "tool_bar.h"

void nameForScreenReaders(TfrmZOZIdaviz& form, QtStatusPanels& panels)
{
    // Each command button is read by its hint, which no tooltip shows.
    const std::array<QToolButton*, 6> buttons = form.commandButtons();
    for (std::size_t i = 0; i < buttons.size(); ++i)
        exposeCommandButton(*buttons[i], QString::fromUtf8(hintTable[i]));
    form.tb_Main->setAccessibleName(QStringLiteral("Commands"));
    // A review reads the panes in the order of their widgets, which the
    // stored layout has the other way round from what is seen: the list is
    // on the left. The panes never overlap, so raising one shows nothing.
    form.grpMemo->raise();
    form.lb_Main->setAccessibleName(QStringLiteral("Source files"));
    form.re_Main->setAccessibleName(QStringLiteral("Merged text"));
    exposeStatusPanel(*panels.panel(QtStatusPanels::ItemCount), QStringLiteral("Item count"),
                      StatusPanelKind::ItemCount);
    exposeStatusPanel(*panels.panel(QtStatusPanels::Progress), QStringLiteral("Progress"), StatusPanelKind::Progress);
}
