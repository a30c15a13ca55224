// SPDX-License-Identifier: MIT
// Start-up time: from starting the process to the window's first paint, for
// Quillmark's window (real settings file, print server, skin and pointers)
// against a minimal Qt Widgets window, both started as fresh processes in the
// same run. Prints the medians and their ratio. Then the same window started
// on a settings file whose sample record holds 100,000 paths, against one
// whose record holds three.
//
//   bench_startup [runs]     (default 15 runs of each, alternating)
//   bench_startup --record FOLDER PATHS
//                            writes a settings folder whose record holds
//                            PATHS paths, for profiling one start by hand:
//                            XDG_CONFIG_HOME=FOLDER bench_startup --quillmark

#include "base/Settings.h"
#include "filelist/Scramble.h"
#include "intake/SampleFiles.h"
#include "platform/Desktop.h"
#include "platform/LinuxPlatform.h"
#include "platform/QtSettingsStore.h"
#include "tests/fakes/StartedWindow.h"

#include <QApplication>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Says "shown" on the first paint of the watched window and ends the process.
class FirstPaint final : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            std::fputs("shown\n", stdout);
            std::fflush(stdout);
            std::_Exit(0);
        }
        return false;
    }
};

// The benchmark never opens a browser.
class NoDesktop final : public Desktop {
public:
    bool openUrl(const QString&) override { return true; }
    bool openFolder(const QString&) override { return true; }
};

int runQuillmark(int argc, char** argv)
{
    QApplication application(argc, argv);
    LinuxPlatform system(Settings::Application, Settings::Section);
    NoDesktop desktop;
    Platform platform = system.platform();
    platform.desktop = &desktop;
    platform.programFolder = QStringLiteral(QUILLMARK_PROGRAM_FOLDER);
    platform.dataFolder = platform.programFolder;
    Form1 form(platform);
    FirstPaint watcher;
    form.installEventFilter(&watcher);
    form.Form_Load();
    form.show();
    return QApplication::exec();
}

int runMinimal(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QPushButton(QStringLiteral("Hello")));
    FirstPaint watcher;
    window.installEventFilter(&watcher);
    window.show();
    return QApplication::exec();
}

double timeOne(const char* self, const char* mode)
{
    int out[2];
    if (pipe(out) != 0)
        std::exit(1);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char* args[] = { const_cast<char*>(self), const_cast<char*>(mode), nullptr };
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, self, &actions, nullptr, args, environ) != 0)
        std::exit(1);
    close(out[1]);
    char buffer[16] = {};
    const ssize_t got = read(out[0], buffer, sizeof buffer - 1);
    const auto end = std::chrono::steady_clock::now();
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    if (got <= 0 || std::strncmp(buffer, "shown", 5) != 0) {
        std::fprintf(stderr, "%s did not show its window\n", mode);
        std::exit(1);
    }
    return std::chrono::duration<double, std::milli>(end - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A settings folder whose sample record lists this many paths. They name
// files of the measured program's own sample folder, so start-up keeps the
// record as it is (a record naming another folder is made anew).
QString writeRecord(const QString& folder, int paths)
{
    setenv("XDG_CONFIG_HOME", folder.toLocal8Bit().constData(), 1);
    const QString samples = QStringLiteral(QUILLMARK_PROGRAM_FOLDER "/Samples/");
    QString list;
    for (int i = 0; i < paths; ++i) {
        if (i > 0)
            list += QLatin1Char('|');
        list += samples + QStringLiteral("Letter %1 to Ada.txt").arg(i, 6, 10, QLatin1Char('0'));
    }
    const QString record = Scramble(list, SampleKey);
    QtSettingsStore store(Settings::Application, Settings::Section);
    Settings(store).write(Settings::Key::Snapshot, record);
    return record;
}

// Whether the sample record in the settings folder is still the one written.
bool recordKept(const QString& folder, const QString& record)
{
    setenv("XDG_CONFIG_HOME", folder.toLocal8Bit().constData(), 1);
    QtSettingsStore store(Settings::Application, Settings::Section);
    return Settings(store).read(Settings::Key::Snapshot, QString()) == record;
}

void compareRecords(const char* self, int runs)
{
    QTemporaryDir small, large;
    const QString smallRecord = writeRecord(small.path(), 3);
    const QString largeRecord = writeRecord(large.path(), 100000);
    const auto timeWith = [&](const QTemporaryDir& folder) {
        setenv("XDG_CONFIG_HOME", folder.path().toLocal8Bit().constData(), 1);
        return timeOne(self, "--quillmark");
    };
    timeWith(small); // the first start of each writes the choices it makes
    timeWith(large);
    std::vector<double> smalls, larges;
    for (int i = 0; i < runs; ++i) {
        smalls.push_back(timeWith(small));
        larges.push_back(timeWith(large));
    }
    const QFileInfo file(large.path() + QStringLiteral("/") + Settings::Application + QStringLiteral(".conf"));
    const double s = median(smalls);
    const double l = median(larges);
    std::printf("start-up to first paint by the sample record's size, median of %d runs\n", runs);
    std::printf("  three paths                %8.1f ms\n", s);
    std::printf("  100,000 paths (%5.1f MB)   %8.1f ms\n", double(file.size()) / 1e6, l);
    std::printf("  ratio                      %8.2f x\n", l / s);
    if (!recordKept(small.path(), smallRecord) || !recordKept(large.path(), largeRecord))
        std::printf("  THE SAMPLE RECORD WAS MADE ANEW: the figures above are not of the record's size\n");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--quillmark") == 0)
        return runQuillmark(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--minimal") == 0)
        return runMinimal(argc, argv);

    QCoreApplication application(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--record") == 0) {
        writeRecord(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
        return 0;
    }
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The measured program reads and writes its settings in a folder of its own.
    QTemporaryDir config;
    setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);

    const char* self = "/proc/self/exe";
    char path[4096] = {};
    const ssize_t length = readlink(self, path, sizeof path - 1);
    if (length <= 0)
        return 1;
    timeOne(path, "--quillmark"); // warm the caches and write the first settings
    timeOne(path, "--minimal");
    std::vector<double> quillmark, minimal;
    for (int i = 0; i < runs; ++i) {
        quillmark.push_back(timeOne(path, "--quillmark"));
        minimal.push_back(timeOne(path, "--minimal"));
    }
    const double q = median(quillmark);
    const double m = median(minimal);
    std::printf("start-up to first paint, median of %d runs\n", runs);
    std::printf("  minimal Qt Widgets window  %8.1f ms\n", m);
    std::printf("  Quillmark main window      %8.1f ms\n", q);
    std::printf("  ratio                      %8.2f x\n", q / m);
    std::fflush(stdout);
    compareRecords(path, runs);
    return 0;
}
