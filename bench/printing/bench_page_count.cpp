// SPDX-License-Identifier: MIT
// The pages the Print Settings dialog counts: 1,000 one-page files (or the
// number given) in the real window, from Ctrl+P until the dialog shows its
// count, against one `quillmark-print --pages` call over the same files in
// the same run (goal: at most 1.5x; best of the rounds), and the longest the
// window went without an event while counting, in rounds of their own
// (goal: at most 50 ms; the worst of the rounds).
//   build/bench/printing/bench_page_count [files] [rounds]

#include "filelist/FileList.h"
#include "platform/PosixProcesses.h"
#include "printing/PrintSettingsChoice.h"
#include "printing/PrintSettingsDialog.h"
#include "tests/fakes/FakePlatform.h"
#include "tests/fakes/StartedWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const QString TextPrinter = QStringLiteral(QUILLMARK_BINARY_DIR "/quillmark-print");

double referenceSeconds(const QStringList& files)
{
    QElapsedTimer clock;
    clock.start();
    QProcess printer;
    printer.start(TextPrinter, QStringList { QStringLiteral("--pages"), QStringLiteral("--") } + files);
    printer.waitForFinished(-1);
    const double seconds = clock.nsecsElapsed() / 1e9;
    const qsizetype lines = printer.readAllStandardOutput().count('\n');
    if (lines != files.size())
        std::printf("reference counted %lld of %lld files\n", qlonglong(lines), qlonglong(files.size()));
    return seconds;
}

struct DialogRun {
    double seconds = 0;
    double longestGapMs = 0;
    QString line;
};

// With watchGaps, a zero-delay timer notes every turn of the event loop;
// it keeps one core busy, so the time is taken in a round without it.
DialogRun dialogCount(const QStringList& files, bool watchGaps)
{
    FakePlatform fake;
    PosixProcesses processes;
    Platform platform = fake.platform();
    platform.processes = &processes;
    platform.programFolder = QStringLiteral(QUILLMARK_BINARY_DIR);
    fake.settings.values.insert(QStringLiteral("Snapshot"), QStringLiteral("x"));
    const std::unique_ptr<Form1> form = startWindow(platform);
    for (const QString& file : files)
        form->fileList().AppendPath(file);

    QElapsedTimer clock;
    clock.start();
    std::vector<qint64> ticks;
    ticks.reserve(1 << 20);
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, form.get(), [&] { ticks.push_back(clock.nsecsElapsed()); });

    DialogRun run;
    qint64 start = 0;
    qint64 end = 0;
    QObject::connect(
        &form->printSettings(), &PrintSettingsChoice::opened, form.get(), [&](PrintSettingsDialog* dialog) {
            QObject::connect(&dialog->pageCount(), &PageCount::counted, dialog, [&, dialog] {
                end = clock.nsecsElapsed();
                ticker.stop();
                QTimer::singleShot(0, dialog, [&run, dialog] {
                    run.line = dialog->countText();
                    dialog->reject();
                });
            });
        });
    form->activateWindow();
    if (watchGaps)
        ticker.start();
    start = clock.nsecsElapsed();
    QTest::keyClick(form.get(), Qt::Key_P, Qt::ControlModifier);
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
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    QTemporaryDir dir;
    QStringList files;
    for (int i = 0; i < count; ++i) {
        const QString path = dir.filePath(QStringLiteral("page %1.txt").arg(i, 4, 10, QLatin1Char('0')));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write("One page of text.\n") < 0)
            return 1;
        files << path;
    }
    double reference = 1e9;
    DialogRun best;
    best.seconds = 1e9;
    double worstGap = 0;
    for (int round = 0; round < rounds; ++round) {
        reference = std::min(reference, referenceSeconds(files));
        const DialogRun run = dialogCount(files, false);
        if (run.seconds < best.seconds)
            best = run;
        worstGap = std::max(worstGap, dialogCount(files, true).longestGapMs);
    }
    const double ratio = best.seconds / reference;
    std::printf("files: %d, rounds: %d\n", count, rounds);
    std::printf("dialog's count:    %.3f s (\"%s\")\n", best.seconds, qPrintable(best.line));
    std::printf("one --pages call:  %.3f s\n", reference);
    std::printf("ratio:             %.2fx (goal <= 1.5x) %s\n", ratio, ratio <= 1.5 ? "met" : "NOT met");
    std::printf("window's longest gap without events while counting: %.1f ms at worst (goal <= 50 ms) %s\n", worstGap,
        worstGap <= 50 ? "met" : "NOT met");
    return 0;
}
