#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Child processes started from an argument list, never through a shell.
class Processes {
public:
    virtual ~Processes() = default;
    // Starts program with args; returns its process id. Throws Failure when
    // the process cannot be started.
    virtual qint64 start(const QString& program, const QStringList& args) = 0;
    // The exit status once the process has ended (and has been reaped);
    // nullopt while it runs.
    virtual std::optional<int> exitStatus(qint64 pid) = 0;
    // True when path names a file this user may execute.
    virtual bool isExecutable(const QString& path) = 0;
};
