// SPDX-License-Identifier: MIT
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

// The private print server of scripts/print-server.sh belongs to the user who
// started it: other users (here nobody) can neither reach its socket nor,
// when they do, change its queues; its PDF backend writes only below the
// output folder fixed at start, which is its starter's alone, and leaves no
// part of a canceled job; stop never signals a process it did not start, and
// two starts of one folder at once leave one server. This test runs servers
// of its own, so that it may stop them.
class TestPrintServer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each slot runs as its own test; a slot with a matching _data slot runs once for every row
    // that the _data slot adds.
    void initTestCase();
    void cleanupTestCase();
    void othersCannotAdminister_data();
    void othersCannotAdminister();
    void outputFolderIsFixed_data();
    void outputFolderIsFixed();
    void stopLeavesOtherProcessesAlone_data();
    void stopLeavesOtherProcessesAlone();
    void printedPagesAreTheStartersAlone();
    void canceledJobLeavesNothing_data();
    void canceledJobLeavesNothing();
    void twoStartsAtOnceLeaveOneServer();

private:
    // Holds what a finished command gave back, with its standard error and standard output merged.
    struct Outcome {
        // Stays -1 when the command did not finish within a minute or did not exit normally, so a
        // timeout never passes as success.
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

// Each command reaches the server of this test by its own socket unless another socket path is
// given. CUPS_SERVERROOT and HOME point into the server folder, and LC_ALL=C keeps the tools'
// English wording that the checks search for, such as "accepting requests" and "forbidden".
TestPrintServer::Outcome TestPrintServer::run(const QStringList& command, bool asNobody, const QString& server)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // An empty server argument means the server folder's own cups.sock.
    env.insert(QStringLiteral("CUPS_SERVER"), server.isEmpty() ? m_server + QStringLiteral("/cups.sock") : server);
    env.insert(QStringLiteral("CUPS_SERVERROOT"), m_server + QStringLiteral("/client"));
    env.insert(QStringLiteral("HOME"), m_server + QStringLiteral("/home"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process.setProcessEnvironment(env);
    // Error text is merged into output so failures can be printed and searched.
    process.setProcessChannelMode(QProcess::MergedChannels);
    QStringList args = command;
    QString program = args.takeFirst();
    // setpriv switches to nobody and nogroup and drops supplementary groups, so the command keeps
    // none of the starter's rights.
    if (asNobody) {
        args = QStringList { QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
            QStringLiteral("--clear-groups"), program }
            + args;
        program = QStringLiteral("setpriv");
    }
    process.start(program, args);
    // A command still running after 60 s yields the default Outcome, with status -1 and no output.
    if (!process.waitForFinished(60000))
        return {};
    return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
        QString::fromLocal8Bit(process.readAll()) };
}

// Runs print-server.sh from the source folder through run, so the script sees the same environment
// as the client tools.
TestPrintServer::Outcome TestPrintServer::script(const QStringList& args)
{
    return run(QStringList { QStringLiteral("bash"),
                   qEnvironmentVariable("QUILLMARK_SOURCE_DIR") + QStringLiteral("/scripts/print-server.sh") }
        + args);
}

// The start writes the scheduler's private folder into the server folder's runtime file. It is
// empty when that file is missing, and trimming drops the newline.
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
    // run copies the process environment at each call, so the queue names must be set before the
    // start for the script to see them.
    qputenv("QUILLMARK_QUEUES", "Alpha Beta");
    const Outcome started = script({ QStringLiteral("start"), m_server, m_out });
    QVERIFY2(started.status == 0, qPrintable(started.output));
    QVERIFY(!runtime().isEmpty());
}

void TestPrintServer::cleanupTestCase()
{
    // The pid and the runtime folder are read first because stop removes the files that record
    // them.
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
    // The queue folder that a forbidden change would aim at; it lies outside the fixed output
    // folder.
    const QString elsewhere = QDir::tempPath() + QStringLiteral("/quillmark-elsewhere");
    const QList<QPair<const char*, QStringList>> commands {
        { "add a queue", { "lpadmin", "-p", "Evil", "-E", "-v", "pdfdir:" + elsewhere } },
        { "point a queue elsewhere", { "lpadmin", "-p", "Alpha", "-v", "pdfdir:" + elsewhere } },
        { "point a queue at a file", { "lpadmin", "-p", "Alpha", "-v", "file:///tmp/quillmark-stolen.pdf" } },
        { "change the default", { "lpadmin", "-d", "Beta" } },
        { "remove a queue", { "lpadmin", "-x", "Beta" } },
        { "reject jobs", { "cupsreject", "Alpha" } },
    };
    // Every command is tried twice: once against the socket as the server leaves it, and once with
    // the socket folder opened to others.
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
    // Records the queues and the default so the check after the attempt shows that nothing
    // changed.
    const QString before = queues();
    QVERIFY2(before.contains(QStringLiteral("device for Alpha: pdfdir:") + m_out + QStringLiteral("/Alpha")),
        qPrintable(before));
    const QString socketFolder = runtime() + QStringLiteral("/socket");
    // QFile permission flags use one hex digit per class, so 0x7711 means mode 0711: others may
    // pass through to the socket but not list the folder. 0x7700 after the run puts back 0700
    // before any check can end the test.
    if (throughOpenedSocket)
        QVERIFY(QFile::setPermissions(socketFolder, QFile::Permissions(0x7711)));
    const Outcome outcome
        = run(command, true, throughOpenedSocket ? socketFolder + QStringLiteral("/cups.sock") : QString());
    if (throughOpenedSocket)
        QVERIFY(QFile::setPermissions(socketFolder, QFile::Permissions(0x7700)));
    // The command must fail in both rows.
    QVERIFY2(outcome.status != 0, qPrintable(outcome.output));
    // With the socket reachable, the refusal has to come from the server's policy and not from the
    // socket being out of reach.
    if (throughOpenedSocket)
        QVERIFY2(outcome.output.contains(QStringLiteral("forbidden"), Qt::CaseInsensitive), qPrintable(outcome.output));
    QCOMPARE(queues(), before);
    // cupsreject leaves the queue list alone, so Alpha accepting requests is checked on its own.
    const Outcome accepting = run({ QStringLiteral("lpstat"), QStringLiteral("-a"), QStringLiteral("Alpha") });
    QVERIFY2(accepting.output.contains(QStringLiteral("Alpha accepting requests")), qPrintable(accepting.output));
}

void TestPrintServer::outputFolderIsFixed_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("landsIn");
    // The placeholders are replaced in the test itself, since the folders are known only once the
    // test is running.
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
    // A link left by an earlier row would make QFile::link fail, so it is removed first.
    QFile::remove(m_out + QStringLiteral("/link"));
    QVERIFY(QFile::link(outside, m_out + QStringLiteral("/link")));
    // For the dot-dot row, "<out>/../outside" becomes m_out + "/../outside", which names the same
    // folder as outside, since both sit in the test's folder.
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
    // lp prints "request id is Beta-N (1 file(s))"; the space-separated words 0 to 3 make word 3
    // "Beta-N".
    const QString job = submitted.output.section(QLatin1Char(' '), 3, 3);
    QVERIFY2(job.startsWith(QStringLiteral("Beta-")), qPrintable(submitted.output));
    // Waits until the job appears among the completed jobs, whatever became of its output.
    QTRY_VERIFY_WITH_TIMEOUT(run({ QStringLiteral("lpstat"), QStringLiteral("-W"), QStringLiteral("completed"),
                                     QStringLiteral("-o"), QStringLiteral("Beta") })
                                 .output.contains(job),
        60000);
    const Outcome state
        = run({ QStringLiteral("lpstat"), QStringLiteral("-l"), QStringLiteral("-p"), QStringLiteral("Beta") });
    // The queue's long status has to mention the refused destination.
    QVERIFY2(state.output.contains(QStringLiteral("outside")), qPrintable(state.output));
    // The destination must stay empty, hidden files included.
    QCOMPARE(QDir(landsIn).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());

    // Points Beta back at its own folder so later rows and tests print where expected.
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
    // One row records the live scheduler's own pid, the other a sleep process that has nothing to
    // do with printing.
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
        // The runtime file names a folder that does not exist.
        runtimeFile.write("/tmp/quillmark-cups.gone\n");
    }
    const Outcome stopped = script({ QStringLiteral("stop"), stale });
    QVERIFY2(stopped.status == 0, qPrintable(stopped.output));
    // Stop clears the stale pid file whatever process that pid belongs to.
    QVERIFY(!QFileInfo::exists(stale + QStringLiteral("/cupsd.pid")));
    // The other process runs on, untouched.
    QCOMPARE(::kill(pid_t(pid), 0), 0);
    if (recordsAScheduler) {
        // The live server still answers, so stop did not signal its scheduler.
        QVERIFY(run({ QStringLiteral("lpstat"), QStringLiteral("-r") }).output.contains(QStringLiteral("is running")));
    } else {
        QCOMPARE(sleeper.state(), QProcess::Running);
        // The sleeper is ended by the test itself so that it does not outlast the row.
        sleeper.kill();
        sleeper.waitForFinished();
    }
}

namespace {

mode_t modeOf(const QString& path)
{
    struct stat info { };
    // Keeps the permission bits together with the setuid, setgid and sticky bits; gives 0 when
    // stat fails.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// The pid the start of a server reports, or 0.
qint64 reportedPid(const QString& output)
{
    const qsizetype at = output.indexOf(QStringLiteral("running (pid "));
    // "running (pid " is 13 characters, so for "running (pid 4242)" the text after it up to ')'
    // gives 4242. It gives 0 when the phrase is missing.
    return at < 0 ? 0 : output.mid(at + 13).section(QLatin1Char(')'), 0, 0).toLongLong();
}

// The scheduler's private folder, read from its command line while it runs.
QString runtimeOf(qint64 pid)
{
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!cmdline.open(QIODevice::ReadOnly))
        return {};
    // /proc cmdline separates arguments with NUL bytes.
    const QList<QByteArray> args = cmdline.readAll().split('\0');
    const qsizetype conf = args.indexOf("-c");
    // Gives an empty result when there is no "-c" or nothing follows it.
    if (conf < 0 || conf + 1 >= args.size())
        return {};
    // The folder two levels above the configuration file: for "A/B/c.conf" that is A.
    return QFileInfo(QFileInfo(QFile::decodeName(args[conf + 1])).absolutePath()).absolutePath();
}

bool processGone(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // A missing /proc entry means the process has ended.
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    // The state letter follows the last ')' and one space, because the command name in parentheses
    // may itself hold ')'. A zombie (Z) or dead (X) process counts as gone even though its entry
    // remains.
    const qsizetype close = text.lastIndexOf(')');
    return close >= 0 && (text.mid(close + 2, 1) == "Z" || text.mid(close + 2, 1) == "X");
}

} // namespace

void TestPrintServer::printedPagesAreTheStartersAlone()
{
    // Others may pass through the folder that holds the output folder (see
    // initTestCase); the output folder, each queue's folder and the files
    // are the starter's alone.
    const QString document = m_place->filePath(QStringLiteral("private.txt"));
    {
        QFile file(document);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Private letter\n");
    }
    const Outcome submitted = run({ QStringLiteral("lp"), QStringLiteral("-d"), QStringLiteral("Alpha"), document });
    QVERIFY2(submitted.status == 0, qPrintable(submitted.output));
    const QString queue = m_out + QStringLiteral("/Alpha");
    // Waits until a PDF has appeared, so the modes checked below belong to folders and files the
    // backend really made.
    QTRY_VERIFY_WITH_TIMEOUT(!QDir(queue).entryList({ QStringLiteral("*.pdf") }, QDir::Files).isEmpty(), 60000);
    QCOMPARE(modeOf(m_out), mode_t(0700));
    QCOMPARE(modeOf(queue), mode_t(0700));
    // Only the group and other bits are checked on the files; the owner's bits may vary.
    for (const QString& name : QDir(queue).entryList({ QStringLiteral("*.pdf") }, QDir::Files))
        QCOMPARE(modeOf(queue + QLatin1Char('/') + name) & 0077, mode_t(0));
    // Nobody else can list or read them.
    const Outcome listed = run({ QStringLiteral("ls"), queue }, true);
    // Listing must fail for nobody, for whom the queue folder is closed.
    QVERIFY2(listed.status != 0, qPrintable(listed.output));
}

void TestPrintServer::canceledJobLeavesNothing_data()
{
    QTest::addColumn<QByteArray>("written"); // what reached the backend before the cancel
    QTest::addColumn<bool>("wholeGroup"); // the scheduler signals the backend's process group (as root)
    QTest::newRow("nothing yet, backend signaled") << QByteArray() << false;
    QTest::newRow("nothing yet, group signaled") << QByteArray() << true;
    QTest::newRow("part of the job, backend signaled") << QByteArray("%PDF-1.4\n% part\n") << false;
    QTest::newRow("part of the job, group signaled") << QByteArray("%PDF-1.4\n% part\n") << true;
}

void TestPrintServer::canceledJobLeavesNothing()
{
    // The backend as the scheduler runs it for a job (job id, user, title,
    // copies, options, the document on its input), canceled while it writes:
    // the scheduler sends TERM and the filters before it end.
    QFETCH(QByteArray, written);
    QFETCH(bool, wholeGroup);
    // Each row starts with no Canceled folder, so anything found at the end was left by this row.
    const QString folder = m_out + QStringLiteral("/Canceled");
    QDir(folder).removeRecursively();
    QProcess backend;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DEVICE_URI"), QStringLiteral("pdfdir:") + folder);
    env.insert(QStringLiteral("CUPS_SERVERROOT"), runtime() + QStringLiteral("/root"));
    backend.setProcessEnvironment(env);
    // The arguments are job id 41, user root, title letter.txt, one copy and no options. With no
    // file argument the backend reads the document from its input.
    backend.start(QStringLiteral("/bin/sh"),
        { qEnvironmentVariable("QUILLMARK_SOURCE_DIR") + QStringLiteral("/scripts/pdfdir-backend"),
            QStringLiteral("41"), QStringLiteral("root"), QStringLiteral("letter.txt"), QStringLiteral("1"),
            QString() });
    QVERIFY(backend.waitForStarted());
    // The job id padded to five digits, then the title, then .pdf.part: 41 and letter.txt give
    // 00041-letter.txt.pdf.part.
    const QString part = folder + QStringLiteral("/00041-letter.txt.pdf.part");
    backend.write(written);
    // Waiting until the part file holds exactly what was written makes the cancel land in the
    // middle of the copy. In the empty rows the file must exist with size 0.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(part).exists() && QFileInfo(part).size() == written.size(), 30000);
    // The copying process the backend waits for.
    QList<pid_t> helpers;
    // This lists the direct children of the backend's main thread, separated by spaces. When the
    // file cannot be read, no helper is signaled.
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(backend.processId()));
    if (children.open(QIODevice::ReadOnly)) {
        for (const QByteArray& pid : children.readAll().split(' '))
            if (!pid.trimmed().isEmpty())
                helpers << pid_t(pid.trimmed().toInt());
    }
    ::kill(pid_t(backend.processId()), SIGTERM);
    // This follows a scheduler that signals the whole process group; in the other rows only the
    // backend gets TERM.
    if (wholeGroup) {
        for (const pid_t helper : helpers)
            ::kill(helper, SIGTERM);
    }
    // End of input lets a helper that is still reading finish instead of waiting forever.
    backend.closeWriteChannel();
    QVERIFY(backend.waitForFinished(30000));
    // The cancel must show as a failure, either a signal death or a nonzero exit code.
    QVERIFY(backend.exitStatus() != QProcess::NormalExit || backend.exitCode() != 0);
    // No part file and no finished PDF may remain.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

void TestPrintServer::twoStartsAtOnceLeaveOneServer()
{
    // Two terminals (or two test runs) start the server of one folder at
    // once: one scheduler is left, and stop leaves none, nor any of their
    // private folders.
    const QString server = m_place->filePath(QStringLiteral("twice"));
    const QString out = m_place->filePath(QStringLiteral("twice-out"));
    QProcess first;
    QProcess second;
    // Both starts are launched before either is awaited, so they overlap.
    for (QProcess* start : { &first, &second }) {
        start->setProcessChannelMode(QProcess::MergedChannels);
        start->start(QStringLiteral("bash"),
            { qEnvironmentVariable("QUILLMARK_SOURCE_DIR") + QStringLiteral("/scripts/print-server.sh"),
                QStringLiteral("start"), server, out });
    }
    QVERIFY(first.waitForFinished(120000));
    QVERIFY(second.waitForFinished(120000));
    const QString firstSays = QString::fromLocal8Bit(first.readAll());
    const QString secondSays = QString::fromLocal8Bit(second.readAll());
    // The start that does not keep its scheduler still has to exit 0.
    QVERIFY2(first.exitCode() == 0, qPrintable(firstSays));
    QVERIFY2(second.exitCode() == 0, qPrintable(secondSays));
    QList<qint64> schedulers { reportedPid(firstSays), reportedPid(secondSays) };
    // Whatever the test finds, no scheduler it started outlives it.
    struct Leftovers {
        QList<qint64>& pids;
        // The destructor runs on every way out of the test, including a failed QVERIFY that
        // returns early.
        ~Leftovers()
        {
            for (const qint64 pid : pids) {
                const QString folder = runtimeOf(pid);
                // Gone pids are skipped, and so are pids whose folder lacks the server's prefix,
                // so a pid reused by another process is never killed.
                if (processGone(pid) || !folder.startsWith(QStringLiteral("/tmp/quillmark-cups.")))
                    continue;
                ::kill(pid_t(pid), SIGKILL);
                QDir(folder).removeRecursively();
            }
        }
    } leftovers { schedulers };
    // Both starts must report a scheduler, and two different ones, so the start that lost did
    // launch one of its own.
    QVERIFY(schedulers[0] > 0 && schedulers[1] > 0 && schedulers[0] != schedulers[1]);
    QStringList folders;
    int running = 0;
    for (const qint64 pid : schedulers) {
        if (!processGone(pid)) {
            ++running;
            folders << runtimeOf(pid);
        }
    }
    // Only one of the two schedulers may still be running; only its folder is collected.
    QCOMPARE(running, 1);
    QVERIFY2(folders[0].startsWith(QStringLiteral("/tmp/quillmark-cups.")), qPrintable(folders[0]));

    const Outcome stopped = script({ QStringLiteral("stop"), server });
    QVERIFY2(stopped.status == 0, qPrintable(stopped.output));
    // Stop must end every scheduler reported, including one that had already gone.
    for (const qint64 pid : schedulers)
        QTRY_VERIFY_WITH_TIMEOUT(processGone(pid), 30000);
    for (const QString& folder : folders)
        QVERIFY2(!QFileInfo::exists(folder), qPrintable(folder));
    // Stop also removes the runtime record from the server folder.
    QVERIFY(!QFileInfo::exists(server + QStringLiteral("/runtime")));
}

// QTEST_MAIN supplies main, and the moc include is needed because the Q_OBJECT class is declared
// in this .cpp file.
QTEST_MAIN(TestPrintServer)
#include "test_print_server.moc"
