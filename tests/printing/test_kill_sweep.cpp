// SPDX-License-Identifier: MIT
// The window killed at many moments of a run, each kill followed at once by
// a new start that takes up the run: every file must print exactly once.
// The moments are spread evenly over a run of three files, from the press
// of Start Printing to its closing message, so that they
// fall on every part of it: a text printer starting, waiting for the
// server, handing its job over, the pause after it, the journal's writes in
// between. Once with the print server slowed, as a busy or remote one
// would be (about 1.5 s before a job is handed over), once as it is.

#include "tests/printing/PrintedJobs.h"
#include "tests/printing/TextPrinterProcesses.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

namespace {

// Kill moments for each way the server answers.
constexpr int Moments = 20;
constexpr int FilesPerRun = 3;
// How long each piece of a request to the slowed server is held back.
constexpr int DelayMilliseconds = 200;

} // namespace

class TestKillSweep : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void everyFilePrintsOnce_data();
    void everyFilePrintsOnce();

private:
    QStringList makeFiles(const QString& prefix);
    QProcessEnvironment environment(const QString& server) const;
    QString runProbe(const QStringList& args, const QString& server, int killAfter = -1);
    void waitUntilIdle() const;
    QHash<QString, int> printedCounts() const;

    QTemporaryDir m_dir;
    QProcess m_slowServer;
    QString m_slowSocket;
};

void TestKillSweep::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("CUPS_SERVER"), "runs against the private print server");
    QVERIFY(m_dir.isValid());
    QVERIFY(TextPrinterProcesses::adoptOrphans());
    m_slowSocket = m_dir.filePath(QStringLiteral("slow.sock"));
    m_slowServer.start(QStringLiteral(SLOW_PRINT_SERVER),
        { m_slowSocket, qEnvironmentVariable("CUPS_SERVER"), QString::number(DelayMilliseconds) });
    QVERIFY(m_slowServer.waitForReadyRead(10000));
    QCOMPARE(m_slowServer.readLine().trimmed(), QByteArray("listening"));
    // The probes keep their journals and records in a folder of this test's.
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("state"))));
    waitUntilIdle();
    PrintedJobs::clear(QStringLiteral("Beta"));
}

void TestKillSweep::cleanupTestCase()
{
    QVERIFY(TextPrinterProcesses::awaitEnd(120000));
    waitUntilIdle();
    m_slowServer.closeWriteChannel();
    m_slowServer.waitForFinished(10000);
}

QStringList TestKillSweep::makeFiles(const QString& prefix)
{
    QStringList paths;
    for (int i = 1; i <= FilesPerRun; ++i) {
        const QString path = m_dir.filePath(QStringLiteral("%1-%2.txt").arg(prefix).arg(i));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(QStringLiteral("File %1 of %2\n").arg(i).arg(prefix).toUtf8());
        paths << path;
    }
    return paths;
}

QProcessEnvironment TestKillSweep::environment(const QString& server) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CUPS_SERVER"), server);
    env.insert(QStringLiteral("XDG_STATE_HOME"), m_dir.filePath(QStringLiteral("state")));
    return env;
}

// Runs a probe to its end, or kills it killAfter milliseconds after it
// pressed Start Printing; what it said.
QString TestKillSweep::runProbe(const QStringList& args, const QString& server, int killAfter)
{
    QProcess probe;
    probe.setProcessEnvironment(environment(server));
    probe.start(QStringLiteral(RUN_PROBE), args);
    if (!probe.waitForStarted(10000))
        return QStringLiteral("(not started)");
    QByteArray said;
    if (killAfter >= 0) {
        // From the press on, the run is in its journal.
        while (!said.contains("starting\n") && probe.waitForReadyRead(60000))
            said += probe.readAllStandardOutput();
        probe.waitForFinished(killAfter);
        if (probe.state() != QProcess::NotRunning)
            ::kill(pid_t(probe.processId()), SIGKILL);
    }
    probe.waitForFinished(180000);
    return QString::fromUtf8(said + probe.readAllStandardOutput());
}

void TestKillSweep::waitUntilIdle() const
{
    QTRY_VERIFY_WITH_TIMEOUT(
        PrintedJobs::run(QStringLiteral("lpstat"), { QStringLiteral("-o") }).trimmed().isEmpty(), 120000);
}

// How often each file printed on Beta: the queue's job files are named
// "NNNNN-TITLE.pdf", the title being the file's name.
QHash<QString, int> TestKillSweep::printedCounts() const
{
    QHash<QString, int> counts;
    for (const QString& job : PrintedJobs::files(QStringLiteral("Beta")))
        ++counts[job.section(QLatin1Char('/'), -1).section(QLatin1Char('-'), 1).chopped(4)];
    return counts;
}

void TestKillSweep::everyFilePrintsOnce_data()
{
    QTest::addColumn<bool>("slowed");
    QTest::newRow("server slowed") << true;
    QTest::newRow("server as it is") << false;
}

void TestKillSweep::everyFilePrintsOnce()
{
    QFETCH(bool, slowed);
    const QString server = slowed ? m_slowSocket : qEnvironmentVariable("CUPS_SERVER");
    const QString mode = slowed ? QStringLiteral("slow") : QStringLiteral("plain");

    // One run to its end tells how long a run takes, from the press of
    // Start Printing to its closing message.
    QStringList files = makeFiles(mode + QStringLiteral("-whole"));
    QProcess first;
    first.setProcessEnvironment(environment(server));
    first.start(QStringLiteral(RUN_PROBE), QStringList { QStringLiteral("1") } + files);
    QByteArray whole;
    while (!whole.contains("starting\n") && first.waitForReadyRead(60000))
        whole += first.readAllStandardOutput();
    QElapsedTimer timer;
    timer.start();
    while (!whole.contains("run ended\n") && first.waitForReadyRead(120000))
        whole += first.readAllStandardOutput();
    const qint64 runMilliseconds = timer.elapsed();
    first.waitForFinished(30000);
    QVERIFY2(whole.contains("run ended"), whole.constData());

    QStringList names;
    for (const QString& path : std::as_const(files))
        names << QFileInfo(path).fileName();
    int offered = 0;
    for (int moment = 1; moment <= Moments; ++moment) {
        files = makeFiles(QStringLiteral("%1-%2").arg(mode).arg(moment, 2, 10, QLatin1Char('0')));
        for (const QString& path : std::as_const(files))
            names << QFileInfo(path).fileName();
        const int killAfter = int(runMilliseconds * moment / (Moments + 1));
        runProbe(QStringList { QStringLiteral("1") } + files, server, killAfter);
        // At once, a new start, which takes up the run.
        const QString resumed = runProbe({ QStringLiteral("--resume"), QStringLiteral("1") }, server);
        QVERIFY2(
            resumed.contains(QStringLiteral("run ended")) || resumed.contains(QStringLiteral("nothing to take up")),
            qPrintable(QStringLiteral("moment %1 (%2 ms): %3").arg(moment).arg(killAfter).arg(resumed)));
        if (resumed.contains(QStringLiteral("run ended")))
            ++offered;
        QVERIFY(TextPrinterProcesses::awaitEnd(120000));
    }
    waitUntilIdle();

    const QHash<QString, int> counts = printedCounts();
    QStringList twice;
    QStringList lost;
    for (const QString& name : std::as_const(names)) {
        if (counts.value(name) > 1)
            twice << QStringLiteral("%1 (%2 times)").arg(name).arg(counts.value(name));
        else if (counts.value(name) == 0)
            lost << name;
    }
    qInfo("kill sweep, %s: %d kill moments over a run of %lld ms, %d resumed runs, %d files, %d printed twice, "
          "%d lost",
        qPrintable(mode), Moments, runMilliseconds, offered, int(names.size()), int(twice.size()), int(lost.size()));
    QVERIFY2(twice.isEmpty(), qPrintable(QStringLiteral("printed twice: ") + twice.join(QStringLiteral(", "))));
    QVERIFY2(lost.isEmpty(), qPrintable(QStringLiteral("never printed: ") + lost.join(QStringLiteral(", "))));
    // No job of the sweep is left waiting on the server.
    QVERIFY(PrintedJobs::run(QStringLiteral("lpstat"), { QStringLiteral("-o") }).trimmed().isEmpty());
}

QTEST_MAIN(TestKillSweep)
#include "test_kill_sweep.moc"
