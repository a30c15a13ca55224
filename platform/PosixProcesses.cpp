#include "platform/PosixProcesses.h"

#include "platform/Failure.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

bool isPrinterChoice(const char* entry)
{
    return std::strncmp(entry, "LPDEST=", 7) == 0 || std::strncmp(entry, "PRINTER=", 8) == 0;
}

} // namespace

qint64 PosixProcesses::start(const QString& program, const QStringList& args)
{
    std::vector<QByteArray> storage;
    storage.push_back(QFile::encodeName(program));
    for (const QString& arg : args)
        storage.push_back(QFile::encodeName(arg));
    std::vector<char*> argv;
    for (QByteArray& item : storage)
        argv.push_back(item.data());
    argv.push_back(nullptr);

    std::vector<char*> envp;
    for (char** entry = environ; entry && *entry; ++entry) {
        if (!isPrinterChoice(*entry))
            envp.push_back(*entry);
    }
    envp.push_back(nullptr);

    // The child starts with no signal blocked and the usual dispositions,
    // whatever this process has set up for itself.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int signal : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGCHLD})
        sigaddset(&defaults, signal);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    const int error = posix_spawn(&pid, storage.front().constData(), nullptr, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    if (error != 0)
        throw Failure(Failure::FileNotFound, QStringLiteral("%1 cannot be started: %2")
                                                 .arg(program, QString::fromLocal8Bit(std::strerror(error))));
    return pid;
}

std::optional<int> PosixProcesses::exitStatus(qint64 pid)
{
    int status = 0;
    pid_t done = 0;
    do {
        done = waitpid(static_cast<pid_t>(pid), &status, WNOHANG);
    } while (done < 0 && errno == EINTR);
    if (done == 0)
        return std::nullopt;
    if (done < 0)
        return -1; // not our child (or already reaped): nothing to wait for
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return std::nullopt;
}

bool PosixProcesses::isExecutable(const QString& path)
{
    struct stat info {};
    const QByteArray name = QFile::encodeName(path);
    return !path.isEmpty() && stat(name.constData(), &info) == 0 && S_ISREG(info.st_mode)
        && access(name.constData(), X_OK) == 0;
}
