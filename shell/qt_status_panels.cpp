#include "qt_status_panels.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QStatusBar>
#include <algorithm>
#include <cmath>

#include "messages.h"
#include "progress_panel.h"
#include "status_panel_accessible.h"

namespace {

// Panel 0's width in the window's designed font: an item count of five
// digits and " item(s)", leaving panel 1 the rest of the left pane's bar
// (177 pixels inside the pane's frame) for "100 % complete". Fixed, so the
// progress text does not shift as the count grows.
constexpr int itemCountWidth = 81;
// Room between a panel's text and its sunken frame on either side.
constexpr int textGap = 3;
// The widest texts the panels must show whole at any scale and in any
// font: an item count of five digits and a finished run.
constexpr int widestItemCount = 99999;
constexpr int widestProgress = 100;

// The width `label` needs to show `text` clear of its frame.
int widthFor(const QLabel& label, const std::string& text)
{
    const QFontMetricsF metrics(label.font());
    const double textWidth = metrics.horizontalAdvance(QString::fromStdString(text));
    return static_cast<int>(std::ceil(textWidth)) + 2 * (label.frameWidth() + textGap);
}

template <class Label = QLabel> Label* makePanel(QWidget& parent, const char* name)
{
    auto* label = new Label(&parent);
    label->setObjectName(QLatin1String(name));
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setTextFormat(Qt::PlainText);
    label->setContentsMargins(textGap, 0, textGap, 0);
    // The bar's font, not the one the platform gives labels.
    label->setFont(parent.parentWidget()->font());
    return label;
}

// Both panels side by side in one item of the bar, so they lie as close
// together as the bar's own items cannot.
QWidget* addPanelRow(QStatusBar& bar)
{
    auto* row = new QWidget(&bar);
    row->setObjectName(QStringLiteral("panels"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // The panels draw their own sunken frames.
    bar.setStyleSheet(QStringLiteral("QStatusBar::item { border: 0px; }"));
    bar.addWidget(row, 1);
    return row;
}

}  // namespace

QtStatusPanels::QtStatusPanels(QStatusBar& bar) : bar_(bar)
{
    QWidget* row = addPanelRow(bar);
    itemCount_ = makePanel(*row, "panel0");
    progress_ = makePanel<ProgressPanel>(*row, "panel1");
    // Panel 0 keeps its width unless its texts need more in this font.
    itemCount_->setFixedWidth(
        std::max(itemCountWidth, widthFor(*itemCount_, velmor::messages::itemCount(widestItemCount))));
    progress_->setMinimumWidth(widthFor(*progress_, velmor::messages::progress(widestProgress)));
    row->layout()->addWidget(itemCount_);
    static_cast<QHBoxLayout*>(row->layout())->addWidget(progress_, 1);
}

void QtStatusPanels::SetText(Panel panel, const std::string& text)
{
    // A count of six digits and more widens panel 0 rather than lose digits.
    if (panel == ItemCount)
        itemCount_->setFixedWidth(std::max(itemCount_->minimumWidth(), widthFor(*itemCount_, text)));
    QLabel* label = this->panel(panel);
    label->setText(QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size())));
    announceStatusPanelChange(*label);
}

QLabel* QtStatusPanels::panel(Panel panel) const
{
    return panel == ItemCount ? itemCount_ : progress_;
}

void QtStatusPanels::Refresh()
{
    // Painted now, so every source's value is seen, however quickly the
    // next one follows.
    bar_.repaint();
}

void QtStatusPanels::SetShare(std::optional<double> share)
{
    progress_->setShare(share);
    announceProgressValue(*progress_);
    if (onShare)
        onShare(share);
}
