#pragma once

#include "platform/Processes.h"

// posix_spawn from an argument list. LPDEST and PRINTER are left out of the
// child's environment, so that it prints on the user's default printer.
class PosixProcesses final : public Processes {
public:
    qint64 start(const QString& program, const QStringList& args) override;
    std::optional<int> exitStatus(qint64 pid) override;
    bool isExecutable(const QString& path) override;
};
