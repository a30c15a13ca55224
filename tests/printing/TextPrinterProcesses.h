// SPDX-License-Identifier: MIT
#pragma once

// A run probe that is killed (or ends while its last job is still being
// handed over) leaves its text printer running on its own: that printer
// still submits its file, seconds later under load, to whatever queue is the
// default by then. Unless the test that killed the probe waits for it, the
// job lands in the queue of a test that runs later and spoils that test's
// count. A test that kills probes makes itself the reaper of their orphans,
// so that it can find them among its own children and wait for them.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QList>
#include <QTest>
#include <cerrno>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>

namespace TextPrinterProcesses {

// From now on, orphans of this process's children become its own children.
inline bool adoptOrphans()
{
    return prctl(PR_SET_CHILD_SUBREAPER, 1) == 0;
}

// The text printers among this process's children, those it started itself
// and those it adopted, whether still running or ended and not yet reaped.
inline QList<pid_t> childrenOf(pid_t parent);
inline QList<pid_t> children()
{
    return childrenOf(pid_t(QCoreApplication::applicationPid()));
}

// The text printers that parent started (its children named quillmark-print).
inline QList<pid_t> childrenOf(pid_t parent)
{
    QList<pid_t> found;
    const QString folder = QStringLiteral("/proc/%1/task").arg(parent);
    for (const QString& task : QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(folder + QLatin1Char('/') + task + QStringLiteral("/children"));
        if (!children.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& field : children.readAll().split(' ')) {
            const QByteArray pid = field.trimmed();
            QFile comm(QStringLiteral("/proc/%1/comm").arg(QString::fromLatin1(pid)));
            if (!pid.isEmpty() && comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "quillmark-print")
                found << pid.toInt();
        }
    }
    return found;
}

// Waits, with events running, until every text printer among this process's
// children has ended, and reaps them; false if one still runs at the
// deadline. Only for tests whose own runs are over: a run in progress reaps
// its text printer itself.
inline bool awaitEnd(int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    for (;;) {
        const QList<pid_t> running = children();
        for (const pid_t pid : running) {
            int status = 0;
            while (waitpid(pid, &status, WNOHANG) < 0 && errno == EINTR) { }
        }
        if (running.isEmpty())
            return true;
        if (deadline.hasExpired())
            return false;
        QTest::qWait(50);
    }
}

} // namespace TextPrinterProcesses
