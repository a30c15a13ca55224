// SPDX-License-Identifier: MIT
#pragma once

#include "platform/DesktopSession.h"

#include <QDBusConnection>
#include <optional>

// The desktop session through the session bus: the task bar's progress as
// the com.canonical.Unity.LauncherEntry signal that Plasma's task manager
// and GNOME's docks read, notifications through org.freedesktop.Notifications.
// Nothing waits for an answer: a bus that is missing, slow or empty changes
// nothing for the program.
class DBusDesktopSession final : public DesktopSession {
public:
    // The object path the LauncherEntry signal comes from.
    static const QString LauncherPath;

    // desktopEntry: the desktop entry's name without ".desktop"; "" takes
    // the application's own (QGuiApplication::desktopFileName()). bus: the
    // session bus when none is given.
    explicit DBusDesktopSession(
        const QString& desktopEntry = QString(), std::optional<QDBusConnection> bus = std::nullopt);

    void showProgress(double progress, bool visible) override;
    void notify(const QString& summary, const QString& body) override;

private:
    QString desktopEntry() const;
    QDBusConnection bus() const;

    QString m_desktopEntry;
    std::optional<QDBusConnection> m_bus;
};
