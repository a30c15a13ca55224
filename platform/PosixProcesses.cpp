// SPDX-License-Identifier: MIT
#include "platform/PosixProcesses.h"

#include "platform/Failure.h"
#include "platform/PrivateFolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Only so much of a child's output is kept: its last lines are what count.
constexpr qsizetype KeptOutput = 16 * 1024;

bool isPrinterChoice(const char* entry)
{
    return std::strncmp(entry, "LPDEST=", 7) == 0 || std::strncmp(entry, "PRINTER=", 8) == 0;
}

int openPidFd(pid_t pid)
{
#ifdef SYS_pidfd_open
    const long fd = syscall(SYS_pidfd_open, pid, 0);
    if (fd >= 0) {
        fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
        return static_cast<int>(fd);
    }
#else
    (void)pid;
#endif
    return -1;
}

// Where the kernel has no pidfd: SIGCHLD writes a byte to a pipe whose read
// end wakes the wait. The handler that was there before still runs.
int g_childPipe[2] = { -1, -1 };
struct sigaction g_previousChildAction { };

void onChildSignal(int signal, siginfo_t* info, void* context)
{
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(g_childPipe[1], &byte, 1);
    if (g_previousChildAction.sa_flags & SA_SIGINFO) {
        if (g_previousChildAction.sa_sigaction)
            g_previousChildAction.sa_sigaction(signal, info, context);
    } else if (g_previousChildAction.sa_handler != SIG_DFL && g_previousChildAction.sa_handler != SIG_IGN) {
        g_previousChildAction.sa_handler(signal);
    }
    errno = saved;
}

int childSignalFd()
{
    if (g_childPipe[0] < 0) {
        if (pipe2(g_childPipe, O_CLOEXEC | O_NONBLOCK) != 0)
            return -1;
        struct sigaction action { };
        action.sa_sigaction = onChildSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART | SA_NOCLDSTOP | SA_SIGINFO;
        sigaction(SIGCHLD, &action, &g_previousChildAction);
    }
    return g_childPipe[0];
}

void drainWakeBytes(int fd)
{
    char bytes[64];
    while (read(fd, bytes, sizeof bytes) > 0) { }
}

} // namespace

PosixProcesses::~PosixProcesses()
{
    for (auto& [pid, child] : m_children)
        release(child);
}

void PosixProcesses::release(Child& child)
{
    // Their pipes close now: a watch left over must not listen to them.
    for (const QPointer<QObject>& watcher : std::as_const(child.watchers)) {
        if (!watcher)
            continue;
        for (QSocketNotifier* notifier : watcher->findChildren<QSocketNotifier*>())
            notifier->setEnabled(false);
        watcher->deleteLater();
    }
    child.watchers.clear();
    child.temporaryFolder.reset();
    if (child.endFd >= 0)
        close(child.endFd);
    if (child.errorFd >= 0)
        close(child.errorFd);
    if (child.outputFd >= 0)
        close(child.outputFd);
    child.endFd = child.errorFd = child.outputFd = -1;
}

qint64 PosixProcesses::start(const QString& program, const QStringList& args)
{
    return spawn(program, args, -1);
}

qint64 PosixProcesses::startSharing(const QString& program, const QStringList& args, int descriptor)
{
    return spawn(program, args, descriptor);
}

qint64 PosixProcesses::spawn(const QString& program, const QStringList& args, int shared)
{
    std::vector<QByteArray> storage;
    storage.push_back(QFile::encodeName(program));
    for (const QString& arg : args)
        storage.push_back(QFile::encodeName(arg));
    std::vector<char*> argv;
    for (QByteArray& item : storage)
        argv.push_back(item.data());
    argv.push_back(nullptr);

    // Each child gets a temporary folder of its own, removed once it has
    // been reaped: a child killed in the middle leaves nothing behind. Those
    // of programs of this user that were killed go at the first start.
    if (!m_swept) {
        m_swept = true;
        PrivateFolder::removeLeftovers();
    }
    auto folder = std::make_unique<PrivateFolder>();
    QByteArray temporary;
    if (folder->isValid())
        temporary = "TMPDIR=" + QFile::encodeName(folder->path());
    else
        folder.reset(); // the child uses the folder it inherits, and says if it cannot

    std::vector<char*> envp;
    for (char** entry = environ; entry && *entry; ++entry) {
        if (!isPrinterChoice(*entry) && !(std::strncmp(*entry, "TMPDIR=", 7) == 0 && !temporary.isEmpty()))
            envp.push_back(*entry);
    }
    if (!temporary.isEmpty())
        envp.push_back(temporary.data());
    envp.push_back(nullptr);

    // The child's error output comes to this process: its one line says why
    // a file was not printed; its standard output, which job it became.
    int errorPipe[2] = { -1, -1 };
    int outputPipe[2] = { -1, -1 };
    if (pipe2(errorPipe, O_CLOEXEC) != 0 || pipe2(outputPipe, O_CLOEXEC) != 0) {
        const int error = errno;
        for (const int fd : { errorPipe[0], errorPipe[1] })
            if (fd >= 0)
                close(fd);
        throw Failure(Failure::FileNotFound,
            QCoreApplication::translate("Processes", "%1 cannot be started: %2")
                .arg(program, QString::fromLocal8Bit(std::strerror(error))));
    }
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, errorPipe[1], STDERR_FILENO);
    posix_spawn_file_actions_adddup2(&files, outputPipe[1], STDOUT_FILENO);
    // The shared file under its number in the child. A descriptor that has
    // that number here already is moved first: a copy onto itself would keep
    // its close-on-exec mark.
    int moved = -1;
    if (shared >= 0) {
        if (shared == SharedDescriptor)
            moved = fcntl(shared, F_DUPFD_CLOEXEC, SharedDescriptor + 1);
        posix_spawn_file_actions_adddup2(&files, moved >= 0 ? moved : shared, SharedDescriptor);
    }

    // The child starts with no signal blocked and the usual dispositions,
    // whatever this process has set up for itself.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int signal : { SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGCHLD })
        sigaddset(&defaults, signal);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    const int error = posix_spawn(&pid, storage.front().constData(), &files, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
    if (moved >= 0)
        close(moved);
    close(errorPipe[1]);
    close(outputPipe[1]);
    if (error != 0) {
        close(errorPipe[0]);
        close(outputPipe[0]);
        throw Failure(Failure::FileNotFound,
            QCoreApplication::translate("Processes", "%1 cannot be started: %2")
                .arg(program, QString::fromLocal8Bit(std::strerror(error))));
    }
    fcntl(errorPipe[0], F_SETFL, fcntl(errorPipe[0], F_GETFL) | O_NONBLOCK);
    fcntl(outputPipe[0], F_SETFL, fcntl(outputPipe[0], F_GETFL) | O_NONBLOCK);
    Child child;
    child.temporaryFolder = std::move(folder);
    child.errorFd = errorPipe[0];
    child.outputFd = outputPipe[0];
    child.endFd = openPidFd(pid);
    m_children[pid] = std::move(child);
    return pid;
}

void PosixProcesses::drain(int& fd, QByteArray& kept)
{
    if (fd < 0)
        return;
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got > 0) {
            kept.append(buffer, got);
            if (kept.size() > KeptOutput)
                kept.remove(0, kept.size() - KeptOutput);
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got == 0) { // every writer has closed it
            close(fd);
            fd = -1;
        }
        return;
    }
}

void PosixProcesses::drainOutput(qint64 pid)
{
    const auto found = m_children.find(pid);
    if (found == m_children.end())
        return;
    drain(found->second.errorFd, found->second.errorOutput);
    drain(found->second.outputFd, found->second.output);
}

std::optional<ProcessEnd> PosixProcesses::exitStatus(qint64 pid)
{
    int status = 0;
    pid_t done = 0;
    do {
        done = waitpid(static_cast<pid_t>(pid), &status, WNOHANG);
    } while (done < 0 && errno == EINTR);
    if (done == 0)
        return std::nullopt;
    const auto found = m_children.find(pid);
    ProcessEnd end;
    if (found != m_children.end()) {
        drainOutput(pid);
        end.message = lastLineOf(found->second.errorOutput);
        end.output = QString::fromLocal8Bit(found->second.output);
        release(found->second);
        m_children.erase(found);
    }
    if (done < 0) {
        end.code = -1; // not our child (or already reaped): nothing to wait for
        return end;
    }
    if (WIFSIGNALED(status)) {
        end.signal = WTERMSIG(status);
        end.code = 128 + end.signal;
        end.message = QString::fromLocal8Bit(strsignal(end.signal));
        return end;
    }
    end.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return end;
}

void PosixProcesses::watchEnd(qint64 pid, QObject* context, std::function<void()> ended)
{
    // One watcher for one end: it goes once it has fired, and with context.
    auto* watcher = new QObject(context);
    auto fire = [watcher, ended = std::move(ended)]() mutable {
        if (watcher->property("fired").toBool())
            return;
        watcher->setProperty("fired", true);
        for (QSocketNotifier* notifier : watcher->findChildren<QSocketNotifier*>())
            notifier->setEnabled(false);
        watcher->deleteLater();
        const std::function<void()> then = std::move(ended);
        then();
    };
    const auto found = m_children.find(pid);
    if (found == m_children.end()) {
        // Not a running child of ours: nothing to wait for.
        QTimer::singleShot(0, watcher, std::move(fire));
        return;
    }
    Child& child = found->second;
    child.watchers.append(watcher);
    const int endFd = child.endFd >= 0 ? child.endFd : childSignalFd();
    if (endFd < 0) {
        QTimer::singleShot(100, watcher, std::move(fire)); // no way to be told: ask again soon
        return;
    }
    auto* endNotifier = new QSocketNotifier(endFd, QSocketNotifier::Read, watcher);
    const bool pidFd = endFd == child.endFd;
    QObject::connect(endNotifier, &QSocketNotifier::activated, watcher, [endFd, pidFd, fire]() mutable {
        if (!pidFd)
            drainWakeBytes(endFd);
        fire();
    });
    // A child that writes much must not block on a full pipe.
    for (const bool errorOutput : { true, false }) {
        const int fd = errorOutput ? child.errorFd : child.outputFd;
        if (fd < 0)
            continue;
        auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, watcher);
        QObject::connect(notifier, &QSocketNotifier::activated, watcher, [this, pid, errorOutput, notifier] {
            const auto still = m_children.find(pid);
            if (still == m_children.end()) {
                notifier->setEnabled(false);
                return;
            }
            Child& running = still->second;
            int& stream = errorOutput ? running.errorFd : running.outputFd;
            // Disabled before a drain that reaches the end closes the pipe.
            notifier->setEnabled(false);
            drain(stream, errorOutput ? running.errorOutput : running.output);
            if (stream >= 0)
                notifier->setEnabled(true);
        });
    }
}

void PosixProcesses::end(qint64 pid)
{
    if (m_children.count(pid) != 0)
        ::kill(static_cast<pid_t>(pid), SIGTERM);
}

bool PosixProcesses::awaitEnd(qint64 pid, int ms)
{
    const auto found = m_children.find(pid);
    if (found != m_children.end() && found->second.endFd >= 0) {
        pollfd end { found->second.endFd, POLLIN, 0 };
        int ready = 0;
        do {
            ready = poll(&end, 1, ms);
        } while (ready < 0 && errno == EINTR);
        return ready > 0;
    }
    // Without a pidfd: ask at short intervals, leaving the child unreaped.
    for (int waited = 0;; waited += 10) {
        siginfo_t info {};
        if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0)
            return true;
        if (waited >= ms)
            return false;
        usleep(10 * 1000);
    }
}

bool PosixProcesses::isExecutable(const QString& path)
{
    struct stat info { };
    const QByteArray name = QFile::encodeName(path);
    return !path.isEmpty() && stat(name.constData(), &info) == 0 && S_ISREG(info.st_mode)
        && access(name.constData(), X_OK) == 0;
}
