// SPDX-License-Identifier: MIT
#pragma once

#include "platform/PrivateFolder.h"
#include "platform/Processes.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <map>
#include <memory>

// posix_spawn from an argument list. LPDEST and PRINTER are left out of the
// child's environment, so that it prints on the user's default printer. The
// child's end is seen through a pidfd (SIGCHLD where the kernel has none), so
// its end is seen as soon as it comes. Each child has a temporary folder of its
// own (TMPDIR, a PrivateFolder), removed once it has been reaped.
class PosixProcesses final : public Processes {
public:
    ~PosixProcesses() override;
    qint64 start(const QString& program, const QStringList& args) override;
    qint64 startSharing(const QString& program, const QStringList& args, int descriptor) override;
    std::optional<ProcessEnd> exitStatus(qint64 pid) override;
    void watchEnd(qint64 pid, QObject* context, std::function<void()> ended) override;
    bool awaitEnd(qint64 pid, int ms) override;
    void end(qint64 pid) override;
    bool isExecutable(const QString& path) override;

private:
    struct Child {
        int endFd = -1; // pidfd, readable once the child has ended
        int errorFd = -1; // read end of the child's error output
        int outputFd = -1; // read end of its standard output
        QByteArray errorOutput;
        QByteArray output;
        std::unique_ptr<PrivateFolder> temporaryFolder; // the child's TMPDIR, removed after it
        QList<QPointer<QObject>> watchers; // of watchEnd(), gone once it is reaped
    };
    qint64 spawn(const QString& program, const QStringList& args, int shared);
    void drainOutput(qint64 pid);
    static void drain(int& fd, QByteArray& kept);
    static void release(Child& child);

    std::map<qint64, Child> m_children;
    bool m_swept = false;
};
