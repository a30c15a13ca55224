// SPDX-License-Identifier: MIT
#include "platform/windows/WindowsProcesses.h"

#include "platform/Failure.h"
#include "shared/windows/WideText.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>
#include <QWinEventNotifier>
#include <memory>
#include <vector>
#include <windows.h>

namespace {

// Only so much of a child's outputs is kept: the last lines are what count.
constexpr qsizetype KeptOutput = 16 * 1024;
// How often a wait empties the pipes, so a child that writes much never
// blocks on them.
constexpr int DrainMilliseconds = 50;

// An exit code in the range of the system's exception codes is a crash, not
// a status the program chose.
bool isException(DWORD code)
{
    return (code & 0xF0000000u) == 0xC0000000u;
}

HANDLE inheritableNul()
{
    SECURITY_ATTRIBUTES security { sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE };
    return CreateFileW(
        L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &security, OPEN_EXISTING, 0, nullptr);
}

} // namespace

WindowsProcesses::~WindowsProcesses()
{
    for (auto& [pid, child] : m_children)
        release(child);
}

void WindowsProcesses::release(Child& child)
{
    if (child.process)
        CloseHandle(child.process);
    if (child.errorRead)
        CloseHandle(child.errorRead);
    if (child.outputRead)
        CloseHandle(child.outputRead);
    child.process = child.errorRead = child.outputRead = nullptr;
}

QString WindowsProcesses::quoteArgument(const QString& argument)
{
    if (!argument.isEmpty() && !argument.contains(QRegularExpression(QStringLiteral("[ \t\n\v\"]"))))
        return argument;
    QString quoted = QStringLiteral("\"");
    int backslashes = 0;
    for (const QChar c : argument) {
        if (c == QLatin1Char('\\')) {
            ++backslashes;
            continue;
        }
        if (c == QLatin1Char('"')) {
            // Backslashes before a quote are doubled, and the quote escaped.
            quoted += QString(backslashes * 2 + 1, QLatin1Char('\\'));
            quoted += c;
        } else {
            quoted += QString(backslashes, QLatin1Char('\\'));
            quoted += c;
        }
        backslashes = 0;
    }
    // Backslashes before the closing quote are doubled.
    quoted += QString(backslashes * 2, QLatin1Char('\\'));
    quoted += QLatin1Char('"');
    return quoted;
}

QString WindowsProcesses::programFile(const QString& program)
{
    const QFileInfo info(program);
    if (info.suffix().isEmpty() && !info.isFile()) {
        const QString exe = program + QStringLiteral(".exe");
        if (QFileInfo(exe).isFile())
            return exe;
    }
    return program;
}

qint64 WindowsProcesses::start(const QString& program, const QStringList& args)
{
    const QString file = programFile(program);
    // The program's own name is the first argument, as its runtime expects;
    // the path that starts it is given on its own, so nothing is searched.
    QString commandLine = quoteArgument(QDir::toNativeSeparators(file));
    for (const QString& arg : args)
        commandLine += QLatin1Char(' ') + quoteArgument(arg);

    const auto cannotStart = [&](DWORD error) {
        return Failure(
            Failure::FileNotFound, QStringLiteral("%1 cannot be started: %2").arg(program, windowsErrorText(error)));
    };

    // The child's error output and standard output come to this process
    // through pipes: its last error line says why a file was not printed,
    // its standard output what it submitted. Its input is empty.
    SECURITY_ATTRIBUTES security { sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE };
    HANDLE errorRead = nullptr;
    HANDLE errorWrite = nullptr;
    HANDLE outputRead = nullptr;
    HANDLE outputWrite = nullptr;
    if (!CreatePipe(&errorRead, &errorWrite, &security, 64 * 1024)) {
        throw cannotStart(GetLastError());
    }
    if (!CreatePipe(&outputRead, &outputWrite, &security, 64 * 1024)) {
        const DWORD error = GetLastError();
        CloseHandle(errorRead);
        CloseHandle(errorWrite);
        throw cannotStart(error);
    }
    SetHandleInformation(errorRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(outputRead, HANDLE_FLAG_INHERIT, 0);
    HANDLE nul = inheritableNul();

    STARTUPINFOEXW startup {};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = nul;
    startup.StartupInfo.hStdOutput = outputWrite;
    startup.StartupInfo.hStdError = errorWrite;

    // Only these handles reach the child, whatever else this process holds.
    HANDLE inherited[3] = { errorWrite, outputWrite, nul };
    const DWORD inheritedCount = nul != INVALID_HANDLE_VALUE ? 3 : 2;
    SIZE_T listSize = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &listSize);
    std::vector<char> list(listSize);
    auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(list.data());
    bool haveList = InitializeProcThreadAttributeList(attributes, 1, 0, &listSize)
        && UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
            inheritedCount * sizeof(HANDLE), nullptr, nullptr);
    startup.lpAttributeList = haveList ? attributes : nullptr;

    std::wstring application = wideText(QDir::toNativeSeparators(file));
    std::wstring line = wideText(commandLine);
    PROCESS_INFORMATION process {};
    const BOOL started = CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, TRUE,
        CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT | (haveList ? EXTENDED_STARTUPINFO_PRESENT : 0), nullptr, nullptr,
        &startup.StartupInfo, &process);
    const DWORD error = started ? ERROR_SUCCESS : GetLastError();
    if (haveList)
        DeleteProcThreadAttributeList(attributes);
    CloseHandle(errorWrite);
    CloseHandle(outputWrite);
    if (nul != INVALID_HANDLE_VALUE)
        CloseHandle(nul);
    if (!started) {
        CloseHandle(errorRead);
        CloseHandle(outputRead);
        throw cannotStart(error);
    }
    CloseHandle(process.hThread);
    Child child;
    child.process = process.hProcess;
    child.errorRead = errorRead;
    child.outputRead = outputRead;
    m_children[process.dwProcessId] = child;
    return process.dwProcessId;
}

void WindowsProcesses::drain(void*& pipe, QByteArray& kept)
{
    if (!pipe)
        return;
    for (;;) {
        DWORD available = 0;
        if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr)) {
            // Every writer has closed it.
            CloseHandle(pipe);
            pipe = nullptr;
            return;
        }
        if (available == 0)
            return;
        char buffer[4096];
        DWORD got = 0;
        if (!ReadFile(pipe, buffer, qMin<DWORD>(available, sizeof buffer), &got, nullptr) || got == 0)
            return;
        kept.append(buffer, got);
        if (kept.size() > KeptOutput)
            kept.remove(0, kept.size() - KeptOutput);
    }
}

void WindowsProcesses::drainOutputs(Child& child)
{
    drain(child.errorRead, child.errorOutput);
    drain(child.outputRead, child.output);
}

std::optional<ProcessEnd> WindowsProcesses::exitStatus(qint64 pid)
{
    const auto found = m_children.find(pid);
    ProcessEnd end;
    if (found == m_children.end()) {
        end.code = -1; // not our child (or already seen to end): nothing to wait for
        return end;
    }
    Child& child = found->second;
    if (WaitForSingleObject(child.process, 0) == WAIT_TIMEOUT)
        return std::nullopt;
    DWORD code = 0;
    if (!GetExitCodeProcess(child.process, &code))
        code = static_cast<DWORD>(-1);
    drainOutputs(child);
    end.code = static_cast<int>(code);
    end.message = lastLineOf(child.errorOutput);
    // Read as text: the line ends of a Windows program's text output are CR LF.
    end.output = QString::fromLocal8Bit(child.output).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (isException(code))
        end.message = QStringLiteral("the program crashed (exception 0x%1)").arg(code, 8, 16, QLatin1Char('0'));
    release(child);
    m_children.erase(found);
    return end;
}

void WindowsProcesses::watchEnd(qint64 pid, QObject* context, std::function<void()> ended)
{
    // One watcher for one end: it goes once it has fired, and with context.
    auto* watcher = new QObject(context);
    auto fired = std::make_shared<bool>(false);
    auto fire = [watcher, fired, ended = std::move(ended)] {
        if (*fired)
            return;
        *fired = true;
        watcher->deleteLater();
        ended();
    };
    const auto found = m_children.find(pid);
    if (found == m_children.end() || WaitForSingleObject(found->second.process, 0) != WAIT_TIMEOUT) {
        QTimer::singleShot(0, watcher, fire);
        return;
    }
    auto* notifier = new QWinEventNotifier(found->second.process, watcher);
    QObject::connect(notifier, &QWinEventNotifier::activated, watcher, [notifier, fire] {
        notifier->setEnabled(false);
        fire();
    });
    // The pipes are read while it runs: a child that writes much must not
    // block on a full pipe.
    auto* drain = new QTimer(watcher);
    QObject::connect(drain, &QTimer::timeout, watcher, [this, pid] {
        const auto still = m_children.find(pid);
        if (still != m_children.end())
            drainOutputs(still->second);
    });
    drain->start(DrainMilliseconds);
}

void WindowsProcesses::end(qint64 pid)
{
    const auto found = m_children.find(pid);
    if (found != m_children.end())
        TerminateProcess(found->second.process, 1);
}

bool WindowsProcesses::awaitEnd(qint64 pid, int ms)
{
    const auto found = m_children.find(pid);
    if (found == m_children.end())
        return true;
    return WaitForSingleObject(found->second.process, static_cast<DWORD>(qMax(ms, 0))) != WAIT_TIMEOUT;
}

bool WindowsProcesses::isExecutable(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(programFile(path));
    const QString suffix = info.suffix().toLower();
    return info.isFile() && (suffix == QLatin1String("exe") || suffix == QLatin1String("com"));
}
