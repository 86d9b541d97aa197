#pragma once
// The share of a run shown on the program's task-bar entry, through the
// desktop launcher interface that GNOME's dock, KDE's task manager and
// others read. Without a session bus it shows nothing, quietly.
#include <QDBusConnection>
#include <optional>

class TaskBarProgress {
public:
    // From 0 to 1; nothing hides the entry's progress.
    static void show(std::optional<double> share, const QDBusConnection& bus = QDBusConnection::sessionBus());
};
