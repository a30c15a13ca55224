// SPDX-License-Identifier: MIT
// The job watch against a private print server of the benchmark's own.
//
//   bench_job_watch [jobs] [seconds]     (default 20 jobs, 20 seconds)
//
// Submits the jobs held (as a run's jobs wait for a release), and watches
// them as the window does: the questions asked of the server a second and
// the processor time this process used (its threads included) as a share of
// the time watched. Then releases every job but one, which is canceled, and
// measures again once the watch has reported: no question at all. The
// reference is the same process idle in its event loop for the same time.

#include "bench/PrivatePrintServer.h"
#include "platform/CupsPrintJobs.h"
#include "platform/SystemClock.h"
#include "printing/JobWatch.h"
#include "tests/printing/PrintedJobs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <sys/resource.h>

namespace {

double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A client command of the print server; its output.
using PrintedJobs::run;

// Runs the event loop for ms milliseconds.
void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The real service, with the moment of each question noted.
class TimedPrintJobs final : public PrintJobs {
public:
    CupsPrintJobs real;
    QElapsedTimer clock;
    QList<qint64> asked; // milliseconds since the clock started

    TimedPrintJobs() { clock.start(); }
    void ask(const QList<int>& ids, QObject* receiver, Answer answer) override
    {
        asked << clock.elapsed();
        real.ask(ids, receiver, std::move(answer));
    }
    std::optional<JobStatus::State> cancelIfHeld(int id) override { return real.cancelIfHeld(id); }

    // The shortest time between two questions, in milliseconds.
    qint64 shortestGap() const
    {
        qint64 shortest = -1;
        for (qsizetype i = 1; i < asked.size(); ++i)
            if (shortest < 0 || asked[i] - asked[i - 1] < shortest)
                shortest = asked[i] - asked[i - 1];
        return shortest;
    }
};

struct Share {
    double seconds = 0;
    double cpu = 0;
    int requests = 0;
};

Share measure(const JobWatch* watch, int ms)
{
    const int requests = watch ? watch->requests() : 0;
    const double cpu = cpuSeconds();
    QElapsedTimer clock;
    clock.start();
    spin(ms);
    return { clock.elapsed() / 1000.0, cpuSeconds() - cpu, watch ? watch->requests() - requests : 0 };
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const int jobs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const int seconds = argc > 2 ? std::max(2, std::atoi(argv[2])) : 20;

    QTemporaryDir dir(QStringLiteral("/tmp/quillmark-bench-watch.XXXXXX"));
    const PrivatePrintServer server(dir.filePath(QStringLiteral("server")));
    if (!server.start()) {
        std::fprintf(stderr, "the private print server did not start\n");
        return 1;
    }
    const QString file = dir.filePath(QStringLiteral("page.txt"));
    QFile text(file);
    if (!text.open(QIODevice::WriteOnly))
        return 1;
    text.write("one line\n");
    text.close();

    QList<int> ids;
    const QRegularExpression id(QStringLiteral("request id is \\S+-(\\d+)"));
    for (int i = 0; i < jobs; ++i) {
        const QRegularExpressionMatch match = id.match(run(QStringLiteral("lp"),
            { QStringLiteral("-d"), QStringLiteral("Beta"), QStringLiteral("-H"), QStringLiteral("hold"), file }));
        if (match.hasMatch())
            ids << match.captured(1).toInt();
    }
    if (ids.size() != jobs) {
        std::fprintf(stderr, "only %lld of %d jobs were taken\n", static_cast<long long>(ids.size()), jobs);
        server.stop();
        return 1;
    }

    const Share idle = measure(nullptr, seconds * 1000);

    TimedPrintJobs printJobs;
    SystemClock systemClock;
    JobWatch watch(printJobs, systemClock);
    int reports = 0;
    int unprinted = -1;
    QObject::connect(
        &watch, &JobWatch::runWatched, &watch, [&](const QList<JobWatch::Unprinted>& files, int, const QStringList&) {
            ++reports;
            unprinted = static_cast<int>(files.size());
        });
    watch.beginRun();
    for (int i = 0; i < ids.size(); ++i)
        watch.watch(QStringLiteral("/file %1.txt").arg(i + 1), ids[i]);
    watch.endRun();
    const Share held = measure(&watch, seconds * 1000);

    run(QStringLiteral("cancel"), { QString::number(ids.first()) });
    for (int i = 1; i < ids.size(); ++i)
        run(QStringLiteral("lp"),
            { QStringLiteral("-i"), QString::number(ids[i]), QStringLiteral("-H"), QStringLiteral("resume") });
    QElapsedTimer ending;
    ending.start();
    while (watch.watching() && ending.elapsed() < 120000)
        spin(100);
    const double endedAfter = ending.elapsed() / 1000.0;
    const Share after = measure(&watch, seconds * 1000);
    server.stop();

    std::printf("%d jobs held, watched for %.2f s: %d questions to the server (one request each); shortest time "
                "between two: %lld ms (goal: at least 1000 ms)\n",
        jobs, held.seconds, held.requests, static_cast<long long>(printJobs.shortestGap()));
    std::printf("processor time while watching: %.4f s in %.2f s = %.3f%% (goal: under 0.5%%); idle reference: %.4f s "
                "in %.2f s = %.3f%%\n",
        held.cpu, held.seconds, 100 * held.cpu / held.seconds, idle.cpu, idle.seconds, 100 * idle.cpu / idle.seconds);
    std::printf("released %d, canceled 1: every job ended %.2f s later; %d report(s), %d file(s) not printed\n",
        jobs - 1, endedAfter, reports, unprinted);
    std::printf("after every job ended, %.2f s: %d questions to the server (goal: none); processor time %.3f%%\n",
        after.seconds, after.requests, 100 * after.cpu / after.seconds);
    return printJobs.shortestGap() >= 1000 && after.requests == 0 && reports == 1 && unprinted == 1 ? 0 : 1;
}
