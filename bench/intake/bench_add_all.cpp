// Add All Text Files In Folder with "*" on a generated tree, through the real
// handler and the real file system, against `find DIR -type f -readable` on
// the same warm tree in the same run. Prints the time ratio (goal: within 2x)
// and the longest stretch without processing window events during the scan
// (goal: under 50 ms), measured by a zero-interval timer that ticks each time
// pending events are processed.

#include "fakes/FakePlatform.h"
#include "fakes/StartedWindow.h"
#include "filelist/FileList.h"
#include "platform/LinuxFileSystem.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// 10 folders, each with 9, each with 10, each with 10: 10 + 90 + 900 + 9000 =
// 10,000 folders below the root, every one holding filesPerFolder files.
constexpr int Branching[] = { 10, 9, 10, 10 };

int MakeTree(const QByteArray& folder, int depth, int filesPerFolder)
{
    int made = 0;
    if (depth > 0) {
        for (int i = 0; i < filesPerFolder; ++i) {
            const QByteArray file = folder + "/file" + QByteArray::number(i) + ".txt";
            const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (fd >= 0) {
                ::close(fd);
                ++made;
            }
        }
    }
    if (depth < static_cast<int>(std::size(Branching))) {
        for (int i = 0; i < Branching[depth]; ++i) {
            const QByteArray sub = folder + "/folder" + QByteArray::number(i);
            ::mkdir(sub.constData(), 0755);
            made += MakeTree(sub, depth + 1, filesPerFolder);
        }
    }
    return made;
}

// Seconds for one run of find over the tree, its output read and dropped.
double TimeFind(const QString& root, qsizetype* lines)
{
    QElapsedTimer timer;
    timer.start();
    QProcess find;
    find.start(
        QStringLiteral("find"), { root, QStringLiteral("-type"), QStringLiteral("f"), QStringLiteral("-readable") });
    qsizetype count = 0;
    while (find.state() != QProcess::NotRunning || find.bytesAvailable() > 0) {
        find.waitForReadyRead(1000);
        count += find.readAll().count('\n');
    }
    find.waitForFinished();
    *lines = count;
    return timer.nsecsElapsed() / 1e9;
}

// The real file system, noting when the scan starts (its first sub-folder
// listing) and ends (the first file listing after it).
class TimedFileSystem final : public FileSystem {
public:
    explicit TimedFileSystem(const QElapsedTimer& clock)
        : m_clock(clock)
    {
    }

    LinuxFileSystem real;
    qint64 scanStart = -1;
    qint64 scanEnd = -1;

    bool fileExists(const QString& path) override { return real.fileExists(path); }
    int attributes(const QString& path) override { return real.attributes(path); }
    QStringList subFolders(const QString& folder) override
    {
        if (scanStart < 0)
            scanStart = m_clock.nsecsElapsed();
        return real.subFolders(folder);
    }
    QStringList findFiles(const QString& folder, const QString& pattern) override
    {
        if (scanEnd < 0)
            scanEnd = m_clock.nsecsElapsed();
        return real.findFiles(folder, pattern);
    }
    bool canOpenFile(const QString& path) override { return real.canOpenFile(path); }
    std::optional<Identity> identity(const QString& path) override { return real.identity(path); }

private:
    const QElapsedTimer& m_clock;
};

struct AddAllRun {
    double seconds = 0;
    double scanSeconds = 0;
    double longestScanGapMs = 0;
    double longestGapMs = 0;
    int rows = 0;
};

double LongestGapMs(const std::vector<qint64>& ticks, qint64 from, qint64 to)
{
    qint64 last = from;
    qint64 longest = 0;
    for (const qint64 tick : ticks) {
        if (tick < from || tick > to)
            continue;
        longest = std::max(longest, tick - last);
        last = tick;
    }
    longest = std::max(longest, to - last);
    return longest / 1e6;
}

AddAllRun RunAddAll(const QString& root)
{
    QElapsedTimer clock;
    clock.start();
    FakePlatform fake;
    TimedFileSystem files(clock);
    Platform platform = fake.platform();
    platform.files = &files;
    fake.dialogs.inputAnswers = { QStringLiteral("*") };
    fake.dialogs.browseAnswers = { root };

    const std::unique_ptr<Form1> window = StartWindow(platform);
    Form1& form = *window;

    std::vector<qint64> ticks;
    ticks.reserve(1 << 20);
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, &form, [&] { ticks.push_back(clock.nsecsElapsed()); });
    ticker.start();

    const qint64 start = clock.nsecsElapsed();
    form.pushButton(4)->click();
    const qint64 end = clock.nsecsElapsed();
    ticker.stop();

    AddAllRun run;
    run.seconds = (end - start) / 1e9;
    run.scanSeconds = (files.scanEnd - files.scanStart) / 1e9;
    run.longestScanGapMs = LongestGapMs(ticks, files.scanStart, files.scanEnd);
    run.longestGapMs = LongestGapMs(ticks, start, end);
    run.rows = form.fileList().Count();
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int filesPerFolder = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;

    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const QString root = dir.path() + QStringLiteral("/tree");
    QElapsedTimer timer;
    timer.start();
    ::mkdir(QFile::encodeName(root).constData(), 0755);
    const int made = MakeTree(QFile::encodeName(root), 0, filesPerFolder);
    std::printf("tree: %d files in 10000 folders, made in %.2f s\n", made, timer.nsecsElapsed() / 1e9);

    qsizetype found = 0;
    TimeFind(root, &found); // warms the tree
    double bestFind = 1e9;
    double bestAddAll = 1e9;
    AddAllRun best;
    for (int round = 0; round < 2; ++round) {
        bestFind = std::min(bestFind, TimeFind(root, &found));
        const AddAllRun run = RunAddAll(root);
        if (run.seconds < bestAddAll) {
            bestAddAll = run.seconds;
            best = run;
        }
    }
    std::printf("find -type f -readable: %lld files in %.3f s\n", static_cast<long long>(found), bestFind);
    std::printf(
        "Add All \"*\":            %d files in %.3f s (scan %.3f s)\n", best.rows, best.seconds, best.scanSeconds);
    std::printf("ratio Add All / find:   %.2fx (goal: within 2x)\n", bestAddAll / bestFind);
    std::printf(
        "longest stretch without window events during the scan: %.1f ms (goal: under 50 ms)\n", best.longestScanGapMs);
    std::printf("longest stretch without window events in the whole command: %.1f ms\n", best.longestGapMs);
    return best.rows == made ? 0 : 2;
}
