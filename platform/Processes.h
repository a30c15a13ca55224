// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QObject;

// How a child process ended.
struct ProcessEnd {
    // The exit status; meaningless when signal is not 0.
    int code = 0;
    // The signal that ended the process, 0 when it exited by itself.
    int signal = 0;
    // The last non-empty line the process wrote on its error output, or the
    // signal's name when a signal ended it.
    QString message;
    // What it wrote on its standard output (the last few kilobytes).
    QString output;
};

// The last line of a process's output that is not blank, as ProcessEnd's
// message keeps it: the program's own last word.
inline QString lastLineOf(const QByteArray& output)
{
    const QList<QByteArray> lines = output.split('\n');
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        const QByteArray trimmed = line->trimmed();
        if (!trimmed.isEmpty())
            return QString::fromLocal8Bit(trimmed);
    }
    return {};
}

// Child processes started from an argument list, never through a shell.
class Processes {
public:
    virtual ~Processes() = default;
    // Starts program with args; returns its process id. Its standard and
    // error output are kept for exitStatus(). Throws Failure when the process
    // cannot be started.
    virtual qint64 start(const QString& program, const QStringList& args) = 0;
    // The descriptor number under which startSharing() gives a child the
    // open file it shares.
    static constexpr int SharedDescriptor = 3;
    // Starts program as start() does, and gives it the open file descriptor
    // as its SharedDescriptor: the same open file, with its locks, so that
    // the file stays locked while either process lives. Where processes
    // share no descriptors, as start().
    virtual qint64 startSharing(const QString& program, const QStringList& args, int descriptor)
    {
        (void)descriptor;
        return start(program, args);
    }
    // How the process ended, once it has (it is reaped then); nullopt while it
    // runs.
    virtual std::optional<ProcessEnd> exitStatus(qint64 pid) = 0;
    // Calls ended once, from the event loop, when the process may have ended
    // (ask exitStatus(); watch again when it still runs); never once context
    // is gone. Nothing waits meanwhile.
    virtual void watchEnd(qint64 pid, QObject* context, std::function<void()> ended) = 0;
    // Waits up to ms milliseconds for the process to end, without window
    // events; true when it has ended (it is not reaped).
    virtual bool awaitEnd(qint64 pid, int ms) = 0;
    // Asks a running process to end (SIGTERM); it is reaped by exitStatus().
    virtual void end(qint64 pid) = 0;
    // True when path names a file this user may execute.
    virtual bool isExecutable(const QString& path) = 0;
};
