// SPDX-License-Identifier: MIT
#include "platform/DBusDesktopSession.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <QVariantMap>

namespace {

// Stands in for the desktop's notification service on the private bus.
class NotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    QStringList received; // "app|summary|body|desktop-entry"

public Q_SLOTS:
    uint Notify(const QString& app, uint replaces, const QString& icon, const QString& summary, const QString& body,
        const QStringList& actions, const QVariantMap& hints, int timeout)
    {
        Q_UNUSED(replaces);
        Q_UNUSED(icon);
        Q_UNUSED(actions);
        Q_UNUSED(timeout);
        received << QStringList { app, summary, body, hints.value(QStringLiteral("desktop-entry")).toString() }.join(
            u'|');
        return 1;
    }
};

// Hears the task bar's progress the way a dock does.
class LauncherListener : public QObject {
    Q_OBJECT

public:
    QStringList heard; // "application://…|progress|visible"

public Q_SLOTS:
    void update(const QString& app, const QVariantMap& properties)
    {
        heard << QStringLiteral("%1|%2|%3")
                     .arg(app)
                     .arg(properties.value(QStringLiteral("progress")).toDouble())
                     .arg(properties.value(QStringLiteral("progress-visible")).toBool());
    }
};

} // namespace

// The desktop session over a private session bus that the test starts: what
// a dock and a notification service hear, and that a missing bus or a bus
// without listeners changes nothing.
class TestDesktopSession : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void progressReachesTheTaskBar();
    void notificationReachesTheService();
    void nobodyListening();
    void noBusAtAll();

private:
    QProcess m_daemon;
    QString m_address;
};

void TestDesktopSession::initTestCase()
{
    m_daemon.start(QStringLiteral("dbus-daemon"),
        { QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address") });
    QVERIFY2(m_daemon.waitForStarted(), "dbus-daemon (package dbus-daemon) is needed");
    QTRY_VERIFY_WITH_TIMEOUT(m_daemon.canReadLine(), 10000);
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    QVERIFY(!m_address.isEmpty());
    // The program's own session bus is this one, never the machine's.
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
    QVERIFY(QDBusConnection::sessionBus().isConnected());
}

void TestDesktopSession::cleanupTestCase()
{
    m_daemon.terminate();
    m_daemon.waitForFinished();
}

void TestDesktopSession::progressReachesTheTaskBar()
{
    QDBusConnection dock = QDBusConnection::connectToBus(m_address, QStringLiteral("dock"));
    QVERIFY(dock.isConnected());
    LauncherListener listener;
    // The bus names the slot by its signature: there is no other way to
    // connect to a signal of another process.
    QVERIFY(dock.connect(QString(), QString(), QStringLiteral("com.canonical.Unity.LauncherEntry"),
        QStringLiteral("Update"), &listener, SLOT(update(QString, QVariantMap))));
    DBusDesktopSession session(QStringLiteral("org.example.quillmark"));
    session.showProgress(0, true);
    session.showProgress(0.5, true);
    session.showProgress(1, false);
    QTRY_COMPARE(listener.heard.size(), 3);
    QCOMPARE(listener.heard,
        (QStringList { QStringLiteral("application://org.example.quillmark.desktop|0|1"),
            QStringLiteral("application://org.example.quillmark.desktop|0.5|1"),
            QStringLiteral("application://org.example.quillmark.desktop|1|0") }));
    QDBusConnection::disconnectFromBus(QStringLiteral("dock"));
}

void TestDesktopSession::notificationReachesTheService()
{
    QDBusConnection desktop = QDBusConnection::connectToBus(m_address, QStringLiteral("notifications"));
    NotificationService service;
    QVERIFY(desktop.registerObject(
        QStringLiteral("/org/freedesktop/Notifications"), &service, QDBusConnection::ExportAllSlots));
    QVERIFY(desktop.registerService(QStringLiteral("org.freedesktop.Notifications")));
    DBusDesktopSession session(QStringLiteral("org.example.quillmark"));
    session.notify(QStringLiteral("Printing has ended"), QStringLiteral("Stopped after 2 of 3 file(s)."));
    QTRY_COMPARE(service.received.size(), 1);
    QCOMPARE(service.received.first(),
        QStringLiteral("Quillmark|Printing has ended|Stopped after 2 of 3 file(s).|org.example.quillmark"));
    desktop.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
    QDBusConnection::disconnectFromBus(QStringLiteral("notifications"));
}

void TestDesktopSession::nobodyListening()
{
    // No dock, no notification service: the calls return at once and
    // nothing is shown or reported.
    DBusDesktopSession session;
    QElapsedTimer timer;
    timer.start();
    session.showProgress(0.25, true);
    session.notify(QStringLiteral("Printing has ended"), QStringLiteral("Print job(s) sent to the printer."));
    QTest::qWait(100);
    QVERIFY(timer.elapsed() < 5000);
}

void TestDesktopSession::noBusAtAll()
{
    const QDBusConnection none = QDBusConnection::connectToBus(
        QStringLiteral("unix:path=/nonexistent/quillmark-no-bus"), QStringLiteral("none"));
    QVERIFY(!none.isConnected());
    DBusDesktopSession session(QStringLiteral("org.example.quillmark"), none);
    session.showProgress(0.5, true);
    session.notify(QStringLiteral("Printing has ended"), QStringLiteral("Print job(s) sent to the printer."));
    QDBusConnection::disconnectFromBus(QStringLiteral("none"));
}

QTEST_MAIN(TestDesktopSession)
#include "test_desktop_session.moc"
