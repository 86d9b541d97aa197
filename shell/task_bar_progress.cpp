/*
 * Sends the Unity LauncherEntry Update signal on the given bus, naming the program's desktop entry
 * and carrying the share and whether it is shown; with no connection nothing is sent.
 */
#include "task_bar_progress.h"

#include <QDBusMessage>
#include <QVariantMap>

namespace {

// The entry is found by the desktop file the program sets as its own.
constexpr const char* appUri = "application://velmor-merger.desktop";

}  // namespace

void TaskBarProgress::show(std::optional<double> share, const QDBusConnection& bus)
{
    if (!bus.isConnected())
        return;
    QDBusMessage update =
        QDBusMessage::createSignal(QStringLiteral("/org/example/VelmorMerger/launcher"),
                                   QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"));
    QVariantMap properties;
    // No share sends progress 0 with progress-visible false.
    properties.insert(QStringLiteral("progress"), share.value_or(0.0));
    properties.insert(QStringLiteral("progress-visible"), share.has_value());
    update << QString::fromLatin1(appUri) << properties;
    bus.send(update);
}
