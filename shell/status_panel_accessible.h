#pragma once
// What a screen reader hears of the two panels under the source list. Each
// is read by its short name and the text it shows ("Item count: 3
// item(s)"), so a change of the text is a change of the name and is
// announced as one. The progress panel reads as a progress bar whose value,
// from 0 to 100, is how far the merge run has come: the share of source
// bytes done while a run goes on (the panel's fill), else the percentage
// its text shows.
#include <QAccessibleWidget>

class QLabel;

enum class StatusPanelKind { ItemCount, Progress };

class StatusPanelAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    StatusPanelAccessible(QLabel* label, StatusPanelKind kind);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text kind) const override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return 100; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    QLabel* label() const;

    StatusPanelKind kind_;
};

// Makes `label` read as the status panel `name` of `kind`. Call it before
// the label is shown.
void exposeStatusPanel(QLabel& label, const QString& name, StatusPanelKind kind);

// Tells assistive technology that `label`, a status panel, shows a new text.
void announceStatusPanelChange(QLabel& label);
// Tells assistive technology that the progress panel `label` has a new value.
void announceProgressValue(QLabel& label);
