// The share of a run as a desktop's task bar hears it: the launcher entry's
// Update signal on a private session bus.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QProcess>
#include <gtest/gtest.h>

#include "task_bar_progress.h"

namespace {

// A session bus of the test's own, gone with it.
class PrivateBus {
public:
    // Starts a session bus daemon in the foreground that prints its address on standard output,
    // and reads that first line as the address; if nothing comes within ten seconds, the address
    // stays empty.
    PrivateBus()
    {
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (daemon_.waitForReadyRead(10000))
            address = QString::fromUtf8(daemon_.readLine()).trimmed();
    }
    // Kills the daemon and waits for it to end, so no bus outlives the test.
    ~PrivateBus()
    {
        daemon_.kill();
        daemon_.waitForFinished();
    }
    QString address;

private:
    QProcess daemon_;
};

// Keeps the argument list of each Update signal it receives, in arrival order.
class Listener : public QObject {
    Q_OBJECT
public:
    QList<QVariantList> updates;

public slots:
    void update(const QDBusMessage& message) { updates << message.arguments(); }
};

TEST(TaskBarProgressTest, TellsTheShareAndHidesItAgain)
{
    PrivateBus bus;
    if (bus.address.isEmpty())
        GTEST_FAIL() << "dbus-daemon did not start";
    // The two connections take different names because connectToBus hands back the existing
    // connection for a name already in use.
    QDBusConnection sender = QDBusConnection::connectToBus(bus.address, QStringLiteral("sender"));
    QDBusConnection listening = QDBusConnection::connectToBus(bus.address, QStringLiteral("listener"));
    ASSERT_TRUE(sender.isConnected());
    Listener listener;
    // An empty service and path match the signal from any sender and any object.
    ASSERT_TRUE(listening.connect(QString(), QString(), QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                  QStringLiteral("Update"), &listener, SLOT(update(QDBusMessage))));

    TaskBarProgress::show(0.25, sender);
    TaskBarProgress::show(std::nullopt, sender);
    QDeadlineTimer deadline(10000);
    // Signals arrive through the event loop, so events are processed in 20 ms slices until both
    // updates have come or ten seconds have passed.
    while (listener.updates.size() < 2 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

    ASSERT_EQ(listener.updates.size(), 2);
    for (const QVariantList& update : listener.updates)
        EXPECT_EQ(update.value(0).toString(), QStringLiteral("application://velmor-merger.desktop"));
    // The second signal argument arrives as a D-Bus argument and must be cast before it can be
    // read as a map of properties.
    const QVariantMap shown = qdbus_cast<QVariantMap>(listener.updates[0].value(1));
    const QVariantMap hidden = qdbus_cast<QVariantMap>(listener.updates[1].value(1));
    EXPECT_DOUBLE_EQ(shown.value(QStringLiteral("progress")).toDouble(), 0.25);
    EXPECT_TRUE(shown.value(QStringLiteral("progress-visible")).toBool());
    EXPECT_FALSE(hidden.value(QStringLiteral("progress-visible")).toBool());
    // Both named connections are closed here, before the bus object ends and kills the daemon.
    QDBusConnection::disconnectFromBus(QStringLiteral("sender"));
    QDBusConnection::disconnectFromBus(QStringLiteral("listener"));
}

}  // namespace

#include "task_bar_progress_test.moc"
