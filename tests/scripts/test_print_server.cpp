// SPDX-License-Identifier: MIT
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/stat.h>

// The private print server of scripts/print-server.sh belongs to the user who
// started it: other users (here nobody) can neither reach its socket nor,
// when they do, change its queues; its PDF backend writes only below the
// output folder fixed at start; stop never signals a process it did not start.
// This test runs a server of its own, so that it may stop it.
class TestPrintServer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void othersCannotAdminister_data();
    void othersCannotAdminister();
    void outputFolderIsFixed_data();
    void outputFolderIsFixed();
    void stopLeavesOtherProcessesAlone_data();
    void stopLeavesOtherProcessesAlone();

private:
    struct Outcome {
        int status = -1;
        QString output;
    };
    // Runs a command with the server's environment, as root or as nobody.
    Outcome run(const QStringList& command, bool asNobody = false, const QString& server = {});
    Outcome script(const QStringList& args);
    QString queues() { return run({ QStringLiteral("lpstat"), QStringLiteral("-v"), QStringLiteral("-d") }).output; }
    QString runtime() const;

    std::unique_ptr<QTemporaryDir> m_place;
    QString m_server;
    QString m_out;
};

TestPrintServer::Outcome TestPrintServer::run(const QStringList& command, bool asNobody, const QString& server)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CUPS_SERVER"), server.isEmpty() ? m_server + QStringLiteral("/cups.sock") : server);
    env.insert(QStringLiteral("CUPS_SERVERROOT"), m_server + QStringLiteral("/client"));
    env.insert(QStringLiteral("HOME"), m_server + QStringLiteral("/home"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    QStringList args = command;
    QString program = args.takeFirst();
    if (asNobody) {
        args = QStringList { QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
            QStringLiteral("--clear-groups"), program }
            + args;
        program = QStringLiteral("setpriv");
    }
    process.start(program, args);
    if (!process.waitForFinished(60000))
        return {};
    return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
        QString::fromLocal8Bit(process.readAll()) };
}

TestPrintServer::Outcome TestPrintServer::script(const QStringList& args)
{
    return run(QStringList { QStringLiteral("bash"),
                   qEnvironmentVariable("QUILLMARK_SOURCE_DIR") + QStringLiteral("/scripts/print-server.sh") }
        + args);
}

QString TestPrintServer::runtime() const
{
    QFile file(m_server + QStringLiteral("/runtime"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(file.readAll()).trimmed();
}

void TestPrintServer::initTestCase()
{
    m_place = std::make_unique<QTemporaryDir>();
    QVERIFY(m_place->isValid());
    // Others may pass through the test's folder: only the server's own
    // protection keeps them out.
    QVERIFY(QFile::setPermissions(m_place->path(), QFile::Permissions(0x7755)));
    m_server = m_place->filePath(QStringLiteral("server"));
    m_out = m_place->filePath(QStringLiteral("out"));
    qputenv("QUILLMARK_QUEUES", "Alpha Beta");
    const Outcome started = script({ QStringLiteral("start"), m_server, m_out });
    QVERIFY2(started.status == 0, qPrintable(started.output));
    QVERIFY(!runtime().isEmpty());
}

void TestPrintServer::cleanupTestCase()
{
    QFile pidFile(m_server + QStringLiteral("/cupsd.pid"));
    QVERIFY(pidFile.open(QIODevice::ReadOnly));
    const pid_t pid = pid_t(pidFile.readAll().trimmed().toLong());
    pidFile.close();
    const QString folder = runtime();
    QCOMPARE(script({ QStringLiteral("stop"), m_server }).status, 0);
    // The scheduler it started has ended and its folders are gone.
    QTRY_VERIFY_WITH_TIMEOUT(::kill(pid, 0) != 0, 30000);
    QVERIFY(!QFileInfo::exists(folder));
}

void TestPrintServer::othersCannotAdminister_data()
{
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<bool>("throughOpenedSocket");
    const QString elsewhere = QDir::tempPath() + QStringLiteral("/quillmark-elsewhere");
    const QList<QPair<const char*, QStringList>> commands {
        { "add a queue", { "lpadmin", "-p", "Evil", "-E", "-v", "pdfdir:" + elsewhere } },
        { "point a queue elsewhere", { "lpadmin", "-p", "Alpha", "-v", "pdfdir:" + elsewhere } },
        { "point a queue at a file", { "lpadmin", "-p", "Alpha", "-v", "file:///tmp/quillmark-stolen.pdf" } },
        { "change the default", { "lpadmin", "-d", "Beta" } },
        { "remove a queue", { "lpadmin", "-x", "Beta" } },
        { "reject jobs", { "cupsreject", "Alpha" } },
    };
    for (const auto& [name, command] : commands) {
        QTest::addRow("%s, socket as it is", name) << command << false;
        // Were the socket reachable, the server's policy still refuses.
        QTest::addRow("%s, socket opened", name) << command << true;
    }
}

void TestPrintServer::othersCannotAdminister()
{
    QFETCH(QStringList, command);
    QFETCH(bool, throughOpenedSocket);
    const QString before = queues();
    QVERIFY2(before.contains(QStringLiteral("device for Alpha: pdfdir:") + m_out + QStringLiteral("/Alpha")),
        qPrintable(before));
    const QString socketFolder = runtime() + QStringLiteral("/socket");
    if (throughOpenedSocket)
        QVERIFY(QFile::setPermissions(socketFolder, QFile::Permissions(0x7711)));
    const Outcome outcome
        = run(command, true, throughOpenedSocket ? socketFolder + QStringLiteral("/cups.sock") : QString());
    if (throughOpenedSocket)
        QVERIFY(QFile::setPermissions(socketFolder, QFile::Permissions(0x7700)));
    QVERIFY2(outcome.status != 0, qPrintable(outcome.output));
    if (throughOpenedSocket)
        QVERIFY2(outcome.output.contains(QStringLiteral("forbidden"), Qt::CaseInsensitive), qPrintable(outcome.output));
    QCOMPARE(queues(), before);
    const Outcome accepting = run({ QStringLiteral("lpstat"), QStringLiteral("-a"), QStringLiteral("Alpha") });
    QVERIFY2(accepting.output.contains(QStringLiteral("Alpha accepting requests")), qPrintable(accepting.output));
}

void TestPrintServer::outputFolderIsFixed_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("landsIn");
    QTest::newRow("another folder") << QStringLiteral("<outside>") << QStringLiteral("<outside>");
    QTest::newRow("dot-dot out of the folder") << QStringLiteral("<out>/../outside") << QStringLiteral("<outside>");
    QTest::newRow("link out of the folder") << QStringLiteral("<out>/link") << QStringLiteral("<outside>");
}

void TestPrintServer::outputFolderIsFixed()
{
    QFETCH(QString, folder);
    QFETCH(QString, landsIn);
    const QString outside = m_place->filePath(QStringLiteral("outside"));
    QVERIFY(QDir().mkpath(outside));
    QFile::remove(m_out + QStringLiteral("/link"));
    QVERIFY(QFile::link(outside, m_out + QStringLiteral("/link")));
    folder.replace(QStringLiteral("<outside>"), outside).replace(QStringLiteral("<out>"), m_out);
    landsIn.replace(QStringLiteral("<outside>"), outside);

    // Even the owner cannot make the backend write outside the folder fixed
    // at start: the job is refused and nothing is written.
    QCOMPARE(run({ QStringLiteral("lpadmin"), QStringLiteral("-p"), QStringLiteral("Beta"), QStringLiteral("-v"),
                     QStringLiteral("pdfdir:") + folder })
                 .status,
        0);
    const QString document = m_place->filePath(QStringLiteral("letter.txt"));
    {
        QFile file(document);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Dear Ada,\n");
    }
    const Outcome submitted = run({ QStringLiteral("lp"), QStringLiteral("-d"), QStringLiteral("Beta"), document });
    QCOMPARE(submitted.status, 0);
    const QString job = submitted.output.section(QLatin1Char(' '), 3, 3);
    QVERIFY2(job.startsWith(QStringLiteral("Beta-")), qPrintable(submitted.output));
    QTRY_VERIFY_WITH_TIMEOUT(run({ QStringLiteral("lpstat"), QStringLiteral("-W"), QStringLiteral("completed"),
                                     QStringLiteral("-o"), QStringLiteral("Beta") })
                                 .output.contains(job),
        60000);
    const Outcome state
        = run({ QStringLiteral("lpstat"), QStringLiteral("-l"), QStringLiteral("-p"), QStringLiteral("Beta") });
    QVERIFY2(state.output.contains(QStringLiteral("outside")), qPrintable(state.output));
    QCOMPARE(QDir(landsIn).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());

    QCOMPARE(run({ QStringLiteral("lpadmin"), QStringLiteral("-p"), QStringLiteral("Beta"), QStringLiteral("-v"),
                     QStringLiteral("pdfdir:") + m_out + QStringLiteral("/Beta") })
                 .status,
        0);
}

void TestPrintServer::stopLeavesOtherProcessesAlone_data()
{
    QTest::addColumn<bool>("recordsAScheduler");
    QTest::newRow("an unrelated process has the pid") << false;
    QTest::newRow("another server's scheduler has the pid") << true;
}

void TestPrintServer::stopLeavesOtherProcessesAlone()
{
    QFETCH(bool, recordsAScheduler);
    // A server folder left from an earlier boot: its pid file names a
    // process that is not its scheduler.
    const QString stale = m_place->filePath(QStringLiteral("stale"));
    QVERIFY(QDir().mkpath(stale));
    QProcess sleeper;
    qint64 pid = 0;
    if (recordsAScheduler) {
        QFile own(m_server + QStringLiteral("/cupsd.pid"));
        QVERIFY(own.open(QIODevice::ReadOnly));
        pid = own.readAll().trimmed().toLongLong();
    } else {
        sleeper.start(QStringLiteral("sleep"), { QStringLiteral("600") });
        QVERIFY(sleeper.waitForStarted());
        pid = sleeper.processId();
    }
    {
        QFile file(stale + QStringLiteral("/cupsd.pid"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::number(pid) + '\n');
        QFile runtimeFile(stale + QStringLiteral("/runtime"));
        QVERIFY(runtimeFile.open(QIODevice::WriteOnly));
        runtimeFile.write("/tmp/quillmark-cups.gone\n");
    }
    const Outcome stopped = script({ QStringLiteral("stop"), stale });
    QVERIFY2(stopped.status == 0, qPrintable(stopped.output));
    QVERIFY(!QFileInfo::exists(stale + QStringLiteral("/cupsd.pid")));
    // The other process runs on, untouched.
    QCOMPARE(::kill(pid_t(pid), 0), 0);
    if (recordsAScheduler) {
        QVERIFY(run({ QStringLiteral("lpstat"), QStringLiteral("-r") }).output.contains(QStringLiteral("is running")));
    } else {
        QCOMPARE(sleeper.state(), QProcess::Running);
        sleeper.kill();
        sleeper.waitForFinished();
    }
}

QTEST_MAIN(TestPrintServer)
#include "test_print_server.moc"
