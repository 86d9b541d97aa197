/*
 * Gives the status-bar labels marked by exposeStatusPanel their own accessible interface. The mark
 * is a dynamic property holding the panel's kind. makeAccessible, which is handed to
 * markForAccessible, builds a StatusPanelAccessible only for a QLabel that carries that mark. A
 * panel is read by its accessible name joined with its text, and a progress panel also answers as
 * a value from 0 to 100. The two announce functions send events only for marked labels, and only
 * while velmor::accessibleEventsHeard is true.
 */
#include "status_panel_accessible.h"

#include <QLabel>
#include <QRegularExpression>

#include <cmath>

#include "accessible_events.h"
#include "accessible_mark.h"
#include "progress_panel.h"

namespace {

// The dynamic property that marks a label as a status panel, and its kind.
constexpr const char* kKindProperty = "statusPanelKind";

std::optional<StatusPanelKind> kindOf(const QObject& object)
{
    const QVariant kind = object.property(kKindProperty);
    // A label that was never marked has no such property, and so it has no kind.
    if (!kind.isValid())
        return std::nullopt;
    return static_cast<StatusPanelKind>(kind.toInt());
}

QAccessibleInterface* makeAccessible(const QString& className, QObject* object)
{
    auto* label = qobject_cast<QLabel*>(object);
    if (className != QLatin1String("QLabel") || !label)
        return nullptr;
    const std::optional<StatusPanelKind> kind = kindOf(*label);
    return kind ? new StatusPanelAccessible(label, *kind) : nullptr;
}

// The percentage at the start of the progress text; 0 for none.
int shownPercentage(const QString& text)
{
    static const QRegularExpression leadingNumber(QStringLiteral("^\\d+"));
    // "37 % complete" gives 37; a text with no leading digit gives an empty capture, which toInt
    // turns into 0.
    return leadingNumber.match(text).captured().toInt();
}

int progressValue(const QLabel& label)
{
    const auto* panel = dynamic_cast<const ProgressPanel*>(&label);
    if (panel && panel->share())
        return static_cast<int>(std::lround(*panel->share() * 100));
    return shownPercentage(label.text());
}

}  // namespace

StatusPanelAccessible::StatusPanelAccessible(QLabel* label, StatusPanelKind kind)
    : QAccessibleWidget(label, kind == StatusPanelKind::Progress ? QAccessible::ProgressBar : QAccessible::StaticText),
      kind_(kind)
{}

QLabel* StatusPanelAccessible::label() const
{
    return static_cast<QLabel*>(widget());
}

void* StatusPanelAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // Only a progress panel offers the value interface; the item count panel reads as plain text
    // with no value.
    if (type == QAccessible::ValueInterface && kind_ == StatusPanelKind::Progress)
        return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString StatusPanelAccessible::text(QAccessible::Text kind) const
{
    QString shown = label()->text();
    switch (kind) {
    case QAccessible::Name:
        // The name "Item count" with the text "3 item(s)" reads as "Item count: 3 item(s)"; with
        // no text it reads as the name alone.
        return shown.isEmpty() ? label()->accessibleName() : label()->accessibleName() + QStringLiteral(": ") + shown;
    case QAccessible::Value:
        return shown;
    default:
        return QAccessibleWidget::text(kind);
    }
}

QVariant StatusPanelAccessible::currentValue() const
{
    return progressValue(*label());
}

void exposeStatusPanel(QLabel& label, const QString& name, StatusPanelKind kind)
{
    // The name of its own: the label then no longer takes its text for its
    // name, and the text is added to the name here.
    label.setAccessibleName(name);
    markForAccessible(label, kKindProperty, static_cast<int>(kind), makeAccessible);
}

void announceStatusPanelChange(QLabel& label)
{
    const std::optional<StatusPanelKind> kind = kindOf(label);
    if (!kind || !velmor::accessibleEventsHeard())
        return;
    QAccessibleEvent nameChanged(&label, QAccessible::NameChanged);
    velmor::sendAccessibleEvent(nameChanged);
    // A progress panel also sends its value, so the bar's reading follows the new text.
    if (*kind == StatusPanelKind::Progress)
        announceProgressValue(label);
}

void announceProgressValue(QLabel& label)
{
    // kindOf gives nullopt for an unmarked label, and nullopt never equals Progress.
    if (kindOf(label) != StatusPanelKind::Progress || !velmor::accessibleEventsHeard())
        return;
    QAccessibleValueChangeEvent valueChanged(&label, progressValue(label));
    velmor::sendAccessibleEvent(valueChanged);
}
