// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Processes.h"

#include <QByteArray>
#include <map>

// CreateProcess from an argument list: the command line is built so that the
// child's C runtime splits it back into exactly these arguments (quotes,
// spaces and backslashes included), and the program is started by its path,
// never looked up on the search path. A program named without an extension is
// its ".exe" file, as Windows starts it. The child's end is seen through its
// process handle, so a wait wakes as soon as it ends; its error output comes
// through a pipe, and its last line says why it failed; its standard output
// comes through another and is kept too.
class WindowsProcesses final : public Processes {
public:
    ~WindowsProcesses() override;
    qint64 start(const QString& program, const QStringList& args) override;
    std::optional<ProcessEnd> exitStatus(qint64 pid) override;
    void watchEnd(qint64 pid, QObject* context, std::function<void()> ended) override;
    bool awaitEnd(qint64 pid, int ms) override;
    void end(qint64 pid) override;
    bool isExecutable(const QString& path) override;

    // One argument quoted for a command line, as the C runtime splits it.
    static QString quoteArgument(const QString& argument);
    // The file that starts for a program path: itself, or its ".exe" file
    // when it has no extension and that file is there.
    static QString programFile(const QString& program);

private:
    struct Child {
        void* process = nullptr; // HANDLE, signalled once the child has ended
        void* errorRead = nullptr; // HANDLE, read end of the child's error output
        QByteArray errorOutput;
        void* outputRead = nullptr; // HANDLE, read end of the child's standard output
        QByteArray output;
    };
    static void drain(void*& pipe, QByteArray& kept);
    static void drainOutputs(Child& child);
    static void release(Child& child);

    std::map<qint64, Child> m_children;
};
