// SPDX-License-Identifier: MIT
#pragma once

#include <QFile>
#include <QProcess>
#include <QString>

// A benchmark's own print server (scripts/print-server.sh) in a folder of
// its own. The constructor points this process's CUPS clients, and every
// program it starts, at it: libcups settles on its server once, so this
// comes before anything asks for a printer.
class PrivatePrintServer {
public:
    explicit PrivatePrintServer(const QString& folder)
        : m_folder(folder)
    {
        qputenv("CUPS_SERVER", QFile::encodeName(folder + QStringLiteral("/cups.sock")));
        qputenv("CUPS_SERVERROOT", QFile::encodeName(folder + QStringLiteral("/client")));
        qputenv("HOME", QFile::encodeName(folder + QStringLiteral("/home")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder + QStringLiteral("/config")));
    }

    bool start() const { return run(QStringLiteral("start")); }
    void stop() const { run(QStringLiteral("stop")); }
    const QString& folder() const { return m_folder; }

private:
    bool run(const QString& action) const
    {
        QProcess script;
        script.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        script.start(QStringLiteral(QUILLMARK_SOURCE_DIR "/scripts/print-server.sh"), { action, m_folder });
        return script.waitForFinished(60000) && script.exitCode() == 0;
    }

    QString m_folder;
};
