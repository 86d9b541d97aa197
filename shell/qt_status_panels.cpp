#include "qt_status_panels.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStatusBar>

#include "progress_panel.h"
#include "status_panel_accessible.h"

namespace {

constexpr int itemCountWidth = 81;

template <class Label = QLabel> Label* makePanel(QWidget& parent, const char* name)
{
    auto* label = new Label(&parent);
    label->setObjectName(QLatin1String(name));
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setTextFormat(Qt::PlainText);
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
    itemCount_->setFixedWidth(itemCountWidth);
    row->layout()->addWidget(itemCount_);
    static_cast<QHBoxLayout*>(row->layout())->addWidget(progress_, 1);
}

void QtStatusPanels::SetText(Panel panel, const std::string& text)
{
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
