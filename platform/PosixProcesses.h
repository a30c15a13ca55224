// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Processes.h"

#include <QByteArray>
#include <map>

// posix_spawn from an argument list. LPDEST and PRINTER are left out of the
// child's environment, so that it prints on the user's default printer. The
// child's end is seen through a pidfd (SIGCHLD where the kernel has none), so
// a wait wakes as soon as it ends. Each child has a temporary folder of its
// own (TMPDIR), removed once it has been reaped.
class PosixProcesses final : public Processes {
public:
    ~PosixProcesses() override;
    qint64 start(const QString& program, const QStringList& args) override;
    std::optional<ProcessEnd> exitStatus(qint64 pid) override;
    void waitForEnd(qint64 pid, int ms) override;
    bool awaitEnd(qint64 pid, int ms) override;
    bool isExecutable(const QString& path) override;

private:
    struct Child {
        int endFd = -1; // pidfd, readable once the child has ended
        int errorFd = -1; // read end of the child's error output
        QByteArray errorOutput;
        int outputFd = -1; // read end of the child's standard output
        QByteArray output;
        QString temporaryFolder; // the child's TMPDIR, removed after it
    };
    static void drain(int& fd, QByteArray& kept);
    static void drainOutputs(Child& child);
    static void release(Child& child);

    std::map<qint64, Child> m_children;
    bool m_swept = false;
};
