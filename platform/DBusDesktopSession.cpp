// SPDX-License-Identifier: MIT
#include "platform/DBusDesktopSession.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QVariantMap>
#include <algorithm>

namespace {

// The desktop entry name used when neither the constructor nor the application gives one.
const QString FallbackEntry = QStringLiteral("org.example.quillmark");

} // namespace

const QString DBusDesktopSession::LauncherPath = QStringLiteral("/com/canonical/unity/launcherentry/quillmark");

DBusDesktopSession::DBusDesktopSession(const QString& desktopEntry, std::optional<QDBusConnection> bus)
    : m_desktopEntry(desktopEntry)
    , m_bus(std::move(bus))
{
}

QDBusConnection DBusDesktopSession::bus() const
{
    // A connection given to the constructor wins; otherwise the session bus is fetched on each
    // call.
    return m_bus ? *m_bus : QDBusConnection::sessionBus();
}

QString DBusDesktopSession::desktopEntry() const
{
    // The name is taken from the constructor first, then from the application's desktop file name,
    // then from FallbackEntry.
    if (!m_desktopEntry.isEmpty())
        return m_desktopEntry;
    const QString own = QGuiApplication::desktopFileName();
    return own.isEmpty() ? FallbackEntry : own;
}

void DBusDesktopSession::showProgress(double progress, bool visible)
{
    QDBusConnection bus = this->bus();
    // Without a bus nothing is sent and no error is raised.
    if (!bus.isConnected())
        return;
    QDBusMessage update = QDBusMessage::createSignal(
        LauncherPath, QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"));
    QVariantMap properties;
    // Progress is held to 0 to 1: 1.4 is sent as 1.0, -0.2 as 0.0.
    properties.insert(QStringLiteral("progress"), std::clamp(progress, 0.0, 1.0));
    properties.insert(QStringLiteral("progress-visible"), visible);
    update << QStringLiteral("application://%1.desktop").arg(desktopEntry()) << properties;
    bus.send(update);
}

void DBusDesktopSession::notify(const QString& summary, const QString& body)
{
    QDBusConnection bus = this->bus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"), QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), desktopEntry());
    // Replace id 0 asks for a new notification rather than replacing one. The empty list means no
    // actions, and timeout -1 leaves the display time to the server.
    call << QStringLiteral("Quillmark") << 0u << QStringLiteral("quillmark") << summary << body << QStringList()
         << hints << -1;
    // No reply is awaited: a missing notification service only means the
    // user learns it from the window.
    bus.send(call);
}
