// SPDX-License-Identifier: MIT
// The print run against lp, on a private print server of the benchmark's own.
//
//   bench_printing [files]     (default 20; the figure to quote is 50)
//
// Both print the same small files on the same queue, one at a time, with the
// shortest pause (1 second) after each: Quillmark through Start Printing and
// its text printer, the reference by starting `lp` for each file and sleeping.
// Printed: the time each takes beyond its pauses and their ratio, and the
// processor time Quillmark used while it paused, as a share of the pauses.
// The text printer's own time T is measured too, by starting it alone for
// each file: a run's file should cost no more than T, the one pass of
// 100 ms after the text printer ends, and 10 ms of slack.

#include "base/Settings.h"
#include "bench/PrivatePrintServer.h"
#include "filelist/FileList.h"
#include "platform/LinuxPlatform.h"
#include "platform/Printers.h"
#include "printing/PrintRun.h"
#include "tests/fakes/FakePlatform.h"
#include "tests/fakes/StartedWindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

namespace {

constexpr double PauseSeconds = 1.0; // the entry "0 seconds" pauses 1 second

double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double wallSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

// The real processes, watched: from the end of one text printer to the start
// of the next (or the end of the run) the run is pausing.
class WatchedProcesses final : public Processes {
public:
    PosixProcesses real;
    double pauseCpu = 0;
    double pauseWall = 0;
    int pauses = 0;

    qint64 start(const QString& program, const QStringList& args) override
    {
        closePause();
        return real.start(program, args);
    }
    std::optional<ProcessEnd> exitStatus(qint64 pid) override
    {
        const std::optional<ProcessEnd> status = real.exitStatus(pid);
        if (status) {
            m_pausing = true;
            m_cpu = cpuSeconds();
            m_wall = wallSeconds();
        }
        return status;
    }
    void watchEnd(qint64 pid, QObject* context, std::function<void()> ended) override
    {
        real.watchEnd(pid, context, std::move(ended));
    }
    bool awaitEnd(qint64 pid, int ms) override { return real.awaitEnd(pid, ms); }
    void end(qint64 pid) override { real.end(pid); }
    bool isExecutable(const QString& path) override { return real.isExecutable(path); }

    void closePause()
    {
        if (!m_pausing)
            return;
        m_pausing = false;
        pauseCpu += cpuSeconds() - m_cpu;
        pauseWall += wallSeconds() - m_wall;
        ++pauses;
    }

private:
    bool m_pausing = false;
    double m_cpu = 0;
    double m_wall = 0;
};

int spawnAndWait(const QList<QByteArray>& args)
{
    std::vector<char*> argv;
    for (const QByteArray& arg : args)
        argv.push_back(const_cast<char*>(arg.constData()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Start Printing, and the wait (events running) until the run is over.
void startPrinting(Form1& form)
{
    QEventLoop loop;
    QObject::connect(&form.printRun(), &PrintRun::finished, &loop, &QEventLoop::quit);
    form.pushButton(2)->click();
    if (form.printRun().running())
        loop.exec();
}

int jobsIn(const QString& folder)
{
    return QDir(folder).entryList({ QStringLiteral("*.pdf") }, QDir::Files).size();
}

// Waits (bounded) until the queue has written count jobs.
int waitForJobs(const QString& folder, int count)
{
    QElapsedTimer timer;
    timer.start();
    while (jobsIn(folder) < count && timer.elapsed() < 120000)
        QThread::msleep(100);
    return jobsIn(folder);
}

} // namespace

int main(int argc, char* argv[])
{
    const int files = argc > 1 ? std::atoi(argv[1]) : 20;
    if (files < 1) {
        std::fprintf(stderr, "usage: bench_printing [files]\n");
        return 2;
    }
    QTemporaryDir work;
    const PrivatePrintServer printServer(work.filePath(QStringLiteral("server")));
    const QString& server = printServer.folder();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    if (!printServer.start()) {
        std::fprintf(stderr, "bench_printing: the print server did not start\n");
        return 1;
    }
    const QString out = server + QStringLiteral("/out/Beta");

    QStringList paths;
    for (int i = 0; i <= files; ++i) {
        const QString path = work.filePath(QStringLiteral("note %1.txt").arg(i, 3, 10, QLatin1Char('0')));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(QStringLiteral("Note %1\nA short text file, as many are.\n").arg(i).toUtf8());
        paths << path;
    }
    const QString warmUp = paths.takeFirst();

    // Quillmark: the window over the real services; only the message boxes,
    // the settings and the home-page draw are stand-ins.
    LinuxPlatform system(Settings::Application, Settings::Section);
    FakePlatform fakes;
    WatchedProcesses processes;
    fakes.settings.values.insert(QStringLiteral("Snapshot"), QStringLiteral("recorded"));
    fakes.settings.values.insert(QStringLiteral("Combo1"), QStringLiteral("1")); // Beta
    fakes.settings.values.insert(QStringLiteral("Combo2"), QStringLiteral("0")); // 1 second
    Platform platform = system.platform();
    platform.dialogs = &fakes.dialogs;
    platform.desktopSession = &fakes.desktopSession;
    platform.settings = &fakes.settings;
    platform.desktop = &fakes.desktop;
    platform.random = &fakes.random;
    platform.processes = &processes;
    platform.programFolder = QStringLiteral(QUILLMARK_BINARY_DIR);
    platform.dataFolder = platform.programFolder;
    const std::unique_ptr<Form1> window = startWindow(platform);
    Form1& form = *window;

    // One job each first, so that neither pays for the server's first start.
    spawnAndWait({ "lp", "-s", "-d", "Beta", QFile::encodeName(warmUp) });
    form.fileList().AppendPath(warmUp);
    startPrinting(form);
    waitForJobs(out, 2);
    form.fileList().Clear();
    processes.closePause();
    processes.pauseCpu = processes.pauseWall = 0;
    processes.pauses = 0;

    for (const QString& path : paths)
        form.fileList().AppendPath(path);
    double runEnd = 0;
    fakes.dialogs.onMessage = [&](const FakeDialogs::Message&) {
        processes.closePause();
        runEnd = wallSeconds();
    };
    const double runStart = wallSeconds();
    startPrinting(form);
    const double runSeconds = runEnd - runStart;

    const double lpStart = wallSeconds();
    for (const QString& path : paths) {
        spawnAndWait({ "lp", "-s", "-d", "Beta", QFile::encodeName(path) });
        QThread::usleep(static_cast<unsigned long>(PauseSeconds * 1e6));
    }
    const double lpSeconds = wallSeconds() - lpStart;

    // The text printer alone, on the same queue (the default is Beta's now).
    system.platform().printers->setDefault(QStringLiteral("Beta"));
    const QByteArray textPrinter = QUILLMARK_BINARY_DIR "/quillmark-print";
    const double aloneStart = wallSeconds();
    for (const QString& path : paths)
        spawnAndWait({ textPrinter, "/p", QFile::encodeName(path) });
    const double textPrinterSeconds = (wallSeconds() - aloneStart) / files;
    const int printed = waitForJobs(out, 2 + 3 * files);
    printServer.stop();

    const double pauses = files * PauseSeconds;
    const double runBeyond = runSeconds - pauses;
    const double lpBeyond = lpSeconds - pauses;
    std::printf("files: %d, pause %.0f s after each, queue Beta of a private print server\n", files, PauseSeconds);
    std::printf("jobs printed: %d of %d\n", printed - 2, 3 * files);
    std::printf("Quillmark run: %.2f s, beyond the pauses %.2f s (%.0f ms a file)\n", runSeconds, runBeyond,
        runBeyond / files * 1000);
    std::printf("lp one by one: %.2f s, beyond the pauses %.2f s (%.0f ms a file)\n", lpSeconds, lpBeyond,
        lpBeyond / files * 1000);
    std::printf("time beyond the pauses, Quillmark / lp: %.2f\n", runBeyond / lpBeyond);
    const double goal = textPrinterSeconds + 0.100 + 0.010;
    std::printf("text printer alone: T = %.0f ms a file; goal for a file of the run: T + 100 ms + 10 ms = %.0f ms\n",
        textPrinterSeconds * 1000, goal * 1000);
    std::printf("a file of the run beyond the pause / goal: %.0f ms / %.0f ms = %.2f (goal: at most 1)\n",
        runBeyond / files * 1000, goal * 1000, runBeyond / files / goal);
    std::printf("processor time while pausing: %.3f s in %.2f s of pauses (%d) = %.2f%% (goal: under 0.5%%)\n",
        processes.pauseCpu, processes.pauseWall, processes.pauses, 100 * processes.pauseCpu / processes.pauseWall);
    return printed - 2 == 3 * files ? 0 : 1;
}
