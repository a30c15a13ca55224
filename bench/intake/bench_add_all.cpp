// SPDX-License-Identifier: MIT
// Add All Text Files In Folder with "*" through the real handler and the real
// file system, against `find DIR -type f -readable` on the same warm tree in
// the same run. Each case prints its time ratio, and the longest stretch
// without window events (the file loop, which the command runs without them).
//
//   bench_add_all                 tree, flat, chain, diamond, locale
//   bench_add_all CASE...         any of: tree flat flat300k chain diamond
//                                 locale large loop
//
// tree      100,000 files in 10,000 folders          goal: within 1.5x find
// flat      one folder of 100,000 files              goal: within 2x find
// flat300k  one folder of 300,000 files              goal: within 2x find
// chain     2,000 nested folders, one file each      goal: within 5x find
// diamond   16 folders deep, each holding two links to the next: one row
// locale    flat 100,000 under en_US.UTF-8 against the same under C.UTF-8
//                                                    goal: within 1.2x
// large     1,000,000 files in 111,110 folders       goal: within 1.5x find,
//                                                    window frozen <= 1.5 s
// loop      the large tree with a link back to its root: time and memory
// wide      the large tree's 111,110 folders with one file each
//
// With QUILLMARK_BENCH_TREES set to a folder, the trees are made there once
// and kept for later runs (making the large tree takes minutes).

#include "filelist/FileList.h"
#include "platform/LinuxFileSystem.h"
#include "tests/fakes/FakePlatform.h"
#include "tests/fakes/StartedWindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A link the fixture cannot make would measure a different tree: stop.
void makeLink(const char* target, const QByteArray& link)
{
    if (::symlink(target, link.constData()) != 0) {
        std::perror(link.constData());
        std::exit(1);
    }
}

void makeFiles(const QByteArray& folder, int count)
{
    for (int i = 0; i < count; ++i) {
        const QByteArray file = folder + "/file" + QByteArray::number(i) + ".txt";
        const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0)
            ::close(fd);
    }
}

// A tree whose levels below the root hold branching[d] folders each; every
// folder below the root holds filesPerFolder files.
void makeTree(const QByteArray& folder, const std::vector<int>& branching, std::size_t depth, int filesPerFolder)
{
    if (depth > 0)
        makeFiles(folder, filesPerFolder);
    if (depth < branching.size()) {
        for (int i = 0; i < branching[depth]; ++i) {
            const QByteArray sub = folder + "/folder" + QByteArray::number(i);
            ::mkdir(sub.constData(), 0755);
            makeTree(sub, branching, depth + 1, filesPerFolder);
        }
    }
}

void makeChain(QByteArray folder, int depth)
{
    // Opened relative to each other, so that the full path never has to fit.
    int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int i = 0; i < depth && fd >= 0; ++i) {
        ::mkdirat(fd, "d", 0755);
        const int file = ::openat(fd, "f.txt", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (file >= 0)
            ::close(file);
        const int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = next;
    }
    if (fd >= 0)
        ::close(fd);
}

// root/l1 ... root/l16 side by side, l(i) holding two links to l(i+1); the
// scan starts at l1 and reaches the others only through the links.
void makeDiamond(const QByteArray& root, int levels)
{
    for (int i = 1; i <= levels; ++i)
        ::mkdir((root + "/l" + QByteArray::number(i)).constData(), 0755);
    makeFiles(root + "/l" + QByteArray::number(levels), 1);
    for (int i = 1; i < levels; ++i) {
        const QByteArray from = root + "/l" + QByteArray::number(i);
        const QByteArray to = "../l" + QByteArray::number(i + 1);
        makeLink(to.constData(), from + "/a");
        makeLink(to.constData(), from + "/b");
    }
}

// Seconds for one run of find over the tree, its output read and dropped.
double timeFind(const QString& root, qsizetype* lines)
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

long residentKb()
{
    FILE* statm = std::fopen("/proc/self/statm", "r");
    long pages = 0;
    long resident = 0;
    if (statm) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

long peakKb()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

struct AddAllRun {
    double seconds = 0;
    double longestGapMs = 0;
    int rows = 0;
    long residentGrowthKb = 0;
};

AddAllRun runAddAll(const QString& root)
{
    QElapsedTimer clock;
    clock.start();
    FakePlatform fake;
    LinuxFileSystem files;
    Platform platform = fake.platform();
    platform.files = &files;
    fake.dialogs.inputAnswers = { QStringLiteral("*") };
    fake.dialogs.browseAnswers = { root };

    const std::unique_ptr<Form1> window = startWindow(platform);
    Form1& form = *window;

    std::vector<qint64> ticks;
    ticks.reserve(1 << 20);
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, &form, [&] { ticks.push_back(clock.nsecsElapsed()); });
    ticker.start();

    const long before = residentKb();
    const qint64 start = clock.nsecsElapsed();
    form.pushButton(4)->click();
    const qint64 end = clock.nsecsElapsed();
    ticker.stop();

    AddAllRun run;
    run.seconds = (end - start) / 1e9;
    qint64 last = start;
    qint64 longest = 0;
    for (const qint64 tick : ticks) {
        if (tick < start || tick > end)
            continue;
        longest = std::max(longest, tick - last);
        last = tick;
    }
    run.longestGapMs = std::max(longest, end - last) / 1e6;
    run.rows = form.fileList().Count();
    run.residentGrowthKb = residentKb() - before;
    return run;
}

// The best of a few rounds each, find and Add All taking turns.
void compare(const char* name, const QString& root, double goal, int rounds = 2, double freezeGoalMs = 0)
{
    qsizetype found = 0;
    timeFind(root, &found); // warms the tree
    double bestFind = 1e9;
    AddAllRun best;
    best.seconds = 1e9;
    for (int round = 0; round < rounds; ++round) {
        bestFind = std::min(bestFind, timeFind(root, &found));
        const AddAllRun run = runAddAll(root);
        if (run.seconds < best.seconds)
            best = run;
    }
    std::printf("%-9s find: %lld files in %.3f s; Add All: %d rows in %.3f s; ratio %.2fx (goal: within %.1fx)\n", name,
        static_cast<long long>(found), bestFind, best.rows, best.seconds, best.seconds / bestFind, goal);
    std::printf("%-9s window frozen at most %.0f ms", name, best.longestGapMs);
    if (freezeGoalMs > 0)
        std::printf(" (goal: within %.0f ms)", freezeGoalMs);
    std::printf("; memory grew by %.1f MB\n", best.residentGrowthKb / 1024.0);
    if (best.rows != found)
        std::printf("%-9s ROWS DIFFER FROM FIND\n", name);
    std::fflush(stdout);
}

QByteArray nativePath(const QString& path)
{
    return QFile::encodeName(path);
}

// The flat case run again in a child process under the locale given, which
// prints only its time.
double timeFlatUnder(const char* locale, const QString& root)
{
    QProcess child;
    QStringList environment = QProcess::systemEnvironment();
    environment.removeIf(
        [](const QString& v) { return v.startsWith(QLatin1String("LC_")) || v.startsWith(QLatin1String("LANG")); });
    environment << QStringLiteral("LC_ALL=%1").arg(QLatin1String(locale));
    child.setEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--time-flat"), root });
    child.waitForFinished(-1);
    return child.readAllStandardOutput().trimmed().toDouble();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList cases = app.arguments().mid(1);
    if (cases.size() == 2 && cases[0] == QLatin1String("--time-flat")) {
        double best = 1e9;
        for (int round = 0; round < 3; ++round)
            best = std::min(best, runAddAll(cases[1]).seconds);
        std::printf("%.6f\n", best);
        return 0;
    }
    if (cases.isEmpty())
        cases = QStringList { "tree", "flat", "chain", "diamond", "locale" };

    QTemporaryDir temporary;
    const QString kept = qEnvironmentVariable("QUILLMARK_BENCH_TREES");
    if (kept.isEmpty() && !temporary.isValid())
        return 1;
    const QString trees = kept.isEmpty() ? temporary.path() : kept;
    std::printf("Add All \"*\" against find -type f -readable, best of the rounds, this machine: %ld cores\n",
        sysconf(_SC_NPROCESSORS_ONLN));
    for (const QString& name : std::as_const(cases)) {
        const QString root = trees + QLatin1Char('/') + name;
        const QByteArray native = nativePath(root);
        // A kept tree is complete once its marker beside it exists.
        const QByteArray marker = nativePath(trees + QStringLiteral("/.made-") + name);
        struct stat made { };
        const bool ready = !kept.isEmpty() && ::stat(marker.constData(), &made) == 0;
        if (!ready) {
            if (QFileInfo::exists(root))
                QDir(root).removeRecursively();
            ::mkdir(native.constData(), 0755);
        }
        const auto madeNow = [&] {
            if (!kept.isEmpty() && !ready) {
                const int fd = ::open(marker.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
                if (fd >= 0)
                    ::close(fd);
            }
        };
        if (name == QLatin1String("tree")) {
            if (!ready)
                makeTree(native, { 10, 9, 10, 10 }, 0, 10);
            madeNow();
            compare("tree", root, 1.5, 3);
        } else if (name == QLatin1String("flat") || name == QLatin1String("flat300k")) {
            if (!ready)
                makeFiles(native, name == QLatin1String("flat") ? 100000 : 300000);
            madeNow();
            compare(qPrintable(name), root, 2.0);
        } else if (name == QLatin1String("wide")) {
            if (!ready)
                makeTree(native, { 10, 10, 10, 10, 10 }, 0, 1);
            madeNow();
            compare("wide", root, 1.5, 1);
        } else if (name == QLatin1String("chain")) {
            if (!ready)
                makeChain(native, 2000);
            madeNow();
            compare("chain", root, 5.0, 3);
        } else if (name == QLatin1String("diamond")) {
            if (!ready)
                makeDiamond(native, 16);
            madeNow();
            const AddAllRun run = runAddAll(root + QStringLiteral("/l1"));
            std::printf("diamond   16 levels, two links each: %d row(s) in %.4f s; memory grew by %.1f MB\n", run.rows,
                run.seconds, run.residentGrowthKb / 1024.0);
        } else if (name == QLatin1String("locale")) {
            if (!ready)
                makeFiles(native, 100000);
            madeNow();
            const double plain = timeFlatUnder("C.UTF-8", root);
            const double local = timeFlatUnder("en_US.UTF-8", root);
            std::printf("locale    flat 100,000 under C.UTF-8 %.3f s, under en_US.UTF-8 %.3f s; ratio %.2fx "
                        "(goal: within 1.2x)\n",
                plain, local, local / plain);
        } else if (name == QLatin1String("large") || name == QLatin1String("loop")) {
            if (!ready) {
                makeTree(native, { 10, 10, 10, 10, 10 }, 0, 9);
                if (name == QLatin1String("loop"))
                    makeLink("..", native + "/folder0/back");
            }
            madeNow();
            compare(qPrintable(name), root, 1.5, 1, 1500);
        } else {
            std::printf("unknown case %s\n", qPrintable(name));
        }
        std::printf("peak memory of the benchmark so far: %.0f MB\n", peakKb() / 1024.0);
        std::fflush(stdout);
    }
    return 0;
}
