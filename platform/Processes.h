// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// How a child process ended.
struct ProcessEnd {
    // The exit status; meaningless when signal is not 0.
    int code = 0;
    // The signal that ended the process, 0 when it exited by itself.
    int signal = 0;
    // The last non-empty line the process wrote on its error output, or the
    // signal's name when a signal ended it.
    QString message;
    // What the process wrote on its standard output (its last 16 KB).
    QString output;
};

// Child processes started from an argument list, never through a shell.
class Processes {
public:
    virtual ~Processes() = default;
    // Starts program with args; returns its process id. Its error output and
    // its standard output are kept for exitStatus(). Throws Failure when the process cannot be
    // started.
    virtual qint64 start(const QString& program, const QStringList& args) = 0;
    // How the process ended, once it has (it is reaped then); nullopt while it
    // runs.
    virtual std::optional<ProcessEnd> exitStatus(qint64 pid) = 0;
    // Lets window events run for ms milliseconds, or less when the process
    // ends before: its end wakes the wait at once.
    virtual void waitForEnd(qint64 pid, int ms) = 0;
    // Waits up to ms milliseconds for the process to end, without window
    // events; true when it has ended (it is not reaped).
    virtual bool awaitEnd(qint64 pid, int ms) = 0;
    // True when path names a file this user may execute.
    virtual bool isExecutable(const QString& path) = 0;
};
