// SPDX-License-Identifier: MIT
#include "base/CaptionProgressBar.h"
#include "base/Settings.h"
#include "filelist/FileList.h"
#include "platform/LinuxPlatform.h"
#include "printing/PrintRun.h"
#include "tests/fakes/FakePlatform.h"
#include "tests/fakes/StartedWindow.h"
#include "tests/printing/FileBytes.h"
#include "tests/printing/PrintedJobs.h"
#include "tests/printing/TextPrinterProcesses.h"

#include <QDir>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <memory>
#include <optional>
#include <sys/mount.h>
#include <sys/stat.h>

// A long run against the private print server with faults injected as each
// file's turn comes, then a run ended by SIGTERM and one ended by SIGKILL and
// a restart. Afterwards every file printable at its turn printed exactly once
// and in list order, every other file is named in the closing message, no
// temporary file is left, and the user's options and settings files are
// byte for byte what they were.
class TestPrintSoak : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void longRunWithFaults();
    void runStoppedInTheMiddle();
    void runEndedBySigterm();
    void runEndedBySigkillThenRestart();
    void nothingOfTheUsersIsDisturbed();

private:
    std::unique_ptr<Form1> startProgram();
    QStringList makeFiles(const QString& prefix, int count);
    QStringList printedTitles(const QString& queue) const;
    void waitUntilIdle(const QString& queue = QString()) const;
    QStringList probeRun(const QString& position, const QStringList& files, int signal, int printedBeforeSignal);

    QTemporaryDir m_dir;
    QString m_temporary; // the TMPDIR of everything the test starts
    QString m_tiny; // a temporary folder that is full
    bool m_mounted = false;
    pid_t m_scheduler = 0;
    std::optional<QByteArray> m_options;
    std::optional<QByteArray> m_optionsBeforeTheTest;
    QByteArray m_settings;
    std::unique_ptr<LinuxPlatform> m_system;
    FakeDialogs m_dialogs;
    FakeDesktopSession m_desktopSession;
    int m_faults = 0;
    int m_files = 0;
    int m_printed = 0;
    int m_reported = 0;
};

namespace {

using FileBytes::readFile;
using FileBytes::writeFile;

QString optionsFile()
{
    return qEnvironmentVariable("HOME") + QStringLiteral("/.cups/lpoptions");
}

QString settingsFile()
{
    return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Vellorin.conf");
}

QString recordFile()
{
    return qEnvironmentVariable("XDG_STATE_HOME") + QStringLiteral("/quillmark/pending-restore");
}

// The temporary files and folders the program or its text printers left.
QStringList leftovers(const QString& folder)
{
    return QDir(folder).entryList(
        { QStringLiteral("quillmark*") }, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

void TestPrintSoak::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("CUPS_SERVER"), "runs against the private print server");
    QVERIFY(m_dir.isValid());
    // The killed probes' text printers become this test's to wait for.
    QVERIFY(TextPrinterProcesses::adoptOrphans());
    m_temporary = m_dir.filePath(QStringLiteral("tmp"));
    QVERIFY(QDir().mkpath(m_temporary));
    qputenv("TMPDIR", QFile::encodeName(m_temporary));

    // A tiny temporary folder, filled up; without the right to mount, a
    // folder that is not there stands in for it.
    m_tiny = m_dir.filePath(QStringLiteral("tiny"));
    QVERIFY(QDir().mkpath(m_tiny));
    m_mounted = ::mount("tmpfs", QFile::encodeName(m_tiny).constData(), "tmpfs", 0, "size=64k") == 0;
    if (m_mounted) {
        QFile filler(m_tiny + QStringLiteral("/filler"));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) { }
    } else {
        m_tiny = m_dir.filePath(QStringLiteral("no such folder"));
    }

    QFile pid(qEnvironmentVariable("QUILLMARK_PRINT_SERVER") + QStringLiteral("/cupsd.pid"));
    QVERIFY(pid.open(QIODevice::ReadOnly));
    m_scheduler = pid.readAll().trimmed().toInt();
    QVERIFY(m_scheduler > 0);

    // The user's own options, with a printer the server does not list, and a
    // settings file shared with another program's section.
    m_optionsBeforeTheTest = readFile(optionsFile());
    QDir(QFileInfo(optionsFile()).absolutePath()).removeRecursively();
    writeFile(optionsFile(), "Dest Ghost sides=two-sided-long-edge\nDefault Alpha\nDest Gamma/draft cpi=12\n");
    m_options = readFile(optionsFile());
    writeFile(settingsFile(), "[Other]\nkept=\"as it was\"\n\n[Quillmark]\nCombo1=1\nCombo2=0\nSnapshot=x\n");
    m_system = std::make_unique<LinuxPlatform>(Settings::Application, Settings::Section);
    startProgram(); // writes back what it reads, which must change nothing
    m_settings = readFile(settingsFile()).value_or(QByteArray());
    // Jobs that earlier tests handed over finish before the queues are
    // cleared, rather than turning up among this test's.
    waitUntilIdle();
    for (const QString& queue : { QStringLiteral("Beta"), QStringLiteral("Gamma") })
        PrintedJobs::clear(queue);
}

void TestPrintSoak::cleanupTestCase()
{
    if (m_scheduler > 0)
        ::kill(m_scheduler, SIGCONT);
    PrintedJobs::run(QStringLiteral("cupsaccept"), { QStringLiteral("Beta") });
    if (m_mounted)
        ::umount(QFile::encodeName(m_tiny).constData());
    // The tests that follow share the server's client files: they get back
    // the options they had, without this test's printer instance.
    QFile::remove(optionsFile());
    if (m_optionsBeforeTheTest)
        writeFile(optionsFile(), *m_optionsBeforeTheTest);
    qInfo("soak: %d files, %d faults injected, %d files printed, %d files reported", m_files, m_faults, m_printed,
        m_reported);
    // Nothing of this test prints on into the tests that follow.
    QVERIFY(TextPrinterProcesses::awaitEnd(120000));
    waitUntilIdle();
}

std::unique_ptr<Form1> TestPrintSoak::startProgram()
{
    Platform platform = m_system->platform();
    platform.dialogs = &m_dialogs;
    // The task bar and notifications of the machine are not the test's.
    platform.desktopSession = &m_desktopSession;
    platform.programFolder = qEnvironmentVariable("QUILLMARK_BINARY_DIR");
    m_dialogs.messages.clear();
    return startWindow(platform, [](Form1& form) { form.setEndProgram([] {}); });
}

QStringList TestPrintSoak::makeFiles(const QString& prefix, int count)
{
    QStringList paths;
    for (int i = 1; i <= count; ++i) {
        const QString path = m_dir.filePath(QStringLiteral("%1%2.txt").arg(prefix).arg(i, 2, 10, QLatin1Char('0')));
        writeFile(path, QStringLiteral("File %1 of %2\n").arg(i).arg(prefix).toUtf8());
        paths << path;
    }
    m_files += count;
    return paths;
}

QStringList TestPrintSoak::printedTitles(const QString& queue) const
{
    // Job files are "NNNNN-TITLE.pdf": in job order, the file names.
    QStringList titles;
    for (const QString& job : PrintedJobs::files(queue))
        titles << job.section(QLatin1Char('/'), -1).section(QLatin1Char('-'), 1).chopped(4);
    return titles;
}

// Until the queue (or every queue) has no job left that is not finished.
void TestPrintSoak::waitUntilIdle(const QString& queue) const
{
    const QStringList args
        = queue.isEmpty() ? QStringList { QStringLiteral("-o") } : QStringList { QStringLiteral("-o"), queue };
    QTRY_VERIFY_WITH_TIMEOUT(PrintedJobs::run(QStringLiteral("lpstat"), args).trimmed().isEmpty(), 120000);
}

void TestPrintSoak::longRunWithFaults()
{
    const QStringList files = makeFiles(QStringLiteral("soak-"), 40);
    const auto name = [&](int i) {
        return QFileInfo(files[i - 1]).fileName();
    };
    auto form = startProgram();
    for (const QString& path : files)
        form->fileList().AppendPath(path);

    // What must be named in the closing message; a full temporary folder may
    // or may not stop the text printer, depending on whether it needs one.
    const QList<int> mustFail { 3, 5, 7, 9, 10, 15 };
    const int fullTemporary = 17;
    int turn = 0;
    QTimer killer;
    killer.setInterval(5);
    connect(&killer, &QTimer::timeout, this, [&] {
        const QList<pid_t> running = TextPrinterProcesses::children();
        if (running.isEmpty())
            return;
        killer.stop();
        // It waits on the stopped scheduler: killed before it hands over.
        QTimer::singleShot(300, this, [this, running] {
            for (const pid_t pid : running)
                ::kill(pid, SIGKILL);
            QTimer::singleShot(100, this, [this] { ::kill(m_scheduler, SIGCONT); });
        });
    });
    connect(form->progressBar(), &QProgressBar::valueChanged, this, [&](int value) {
        if (value == 0)
            return;
        ++turn;
        const QString path = files[turn - 1];
        switch (turn) {
        case 3: // deleted before its turn
            QFile::remove(path);
            break;
        case 5: // unreadable, also to root: a link to itself
            QFile::remove(path);
            QFile::link(path, path);
            break;
        case 7: // a FIFO where the file was
            QFile::remove(path);
            ::mkfifo(QFile::encodeName(path).constData(), 0644);
            break;
        case 9: // the queue refuses jobs for two files
            PrintedJobs::run(QStringLiteral("cupsreject"), { QStringLiteral("Beta") });
            break;
        case 11:
            PrintedJobs::run(QStringLiteral("cupsaccept"), { QStringLiteral("Beta") });
            break;
        case 12: // the scheduler stops, and goes on two seconds later
            ::kill(m_scheduler, SIGSTOP);
            QTimer::singleShot(2000, this, [this] { ::kill(m_scheduler, SIGCONT); });
            break;
        case 15: // the text printer killed in the middle of its job
            ::kill(m_scheduler, SIGSTOP);
            killer.start();
            break;
        case fullTemporary:
            qputenv("TMPDIR", QFile::encodeName(m_tiny));
            break;
        case fullTemporary + 1:
            qputenv("TMPDIR", QFile::encodeName(m_temporary));
            break;
        default:
            return;
        }
        ++m_faults;
    });
    QTest::mouseClick(form->pushButton(2), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!form->printRun().running(), 400000);
    ::kill(m_scheduler, SIGCONT);
    QCOMPARE(turn, 40);
    --m_faults; // accepting jobs again is no fault

    QCOMPARE(m_dialogs.messages.size(), 1);
    const QString message = m_dialogs.messages.first().text;
    QVERIFY2(message.startsWith(QStringLiteral("Done.\r\rPrint job(s) sent to the printer.\r\r")), qPrintable(message));
    waitUntilIdle(QStringLiteral("Beta"));
    const QStringList printed = printedTitles(QStringLiteral("Beta"));

    QStringList expected;
    int reported = 0;
    for (int i = 1; i <= 40; ++i) {
        const bool named = message.contains(QLatin1Char('\r') + files[i - 1] + QStringLiteral(": "));
        reported += named ? 1 : 0;
        if (mustFail.contains(i)) {
            QVERIFY2(named, qPrintable(name(i) + QStringLiteral(" is not named: ") + message));
        } else if (i != fullTemporary) {
            QVERIFY2(!named, qPrintable(name(i) + QStringLiteral(" is named: ") + message));
        }
        if (!named)
            expected << name(i);
    }
    QVERIFY2(message.contains(QStringLiteral("\r%1 of 40 file(s) could not be sent to the printer:").arg(reported)),
        qPrintable(message));
    QVERIFY(message.contains(files[14] + QStringLiteral(": quillmark-print was ended by signal 9")));
    // Exactly once each, in list order; on failure both lists in full (a
    // job of another program in the queue shows up by its title).
    QVERIFY2(printed == expected,
        qPrintable(QStringLiteral("printed:  %1\nexpected: %2")
                       .arg(printed.join(QLatin1Char(' ')), expected.join(QLatin1Char(' ')))));
    m_printed += printed.size();
    m_reported += reported;
    QVERIFY2(leftovers(m_temporary).isEmpty(), qPrintable(leftovers(m_temporary).join(QLatin1Char(' '))));
    if (m_mounted)
        QVERIFY2(leftovers(m_tiny).isEmpty(), qPrintable(leftovers(m_tiny).join(QLatin1Char(' '))));
    QCOMPARE(readFile(optionsFile()), m_options);
    QVERIFY(!QFile::exists(recordFile()));
}

void TestPrintSoak::runStoppedInTheMiddle()
{
    const QStringList files = makeFiles(QStringLiteral("stop-"), 10);
    auto form = startProgram();
    for (const QString& path : files)
        form->fileList().AppendPath(path);
    const int before = PrintedJobs::files(QStringLiteral("Beta")).size();
    // Stop is asked for while the fourth file is with its text printer.
    connect(&form->printRun(), &PrintRun::fileStarted, this, [&](int index) {
        if (index != 4)
            return;
        m_dialogs.answers.push_back(Dialogs::Answer::Yes);
        QTimer::singleShot(0, form.get(), [&] { QTest::mouseClick(form->pushButton(2), Qt::LeftButton); });
    });
    QTest::mouseClick(form->pushButton(2), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!form->printRun().running(), 400000);
    ++m_faults;
    QCOMPARE(m_dialogs.texts().first(), QStringLiteral("Stop printing after the current file?"));
    QCOMPARE(m_dialogs.texts().last(), QStringLiteral("Stopped after 4 of 10 file(s)."));
    waitUntilIdle(QStringLiteral("Beta"));
    // The file in flight reached its printer; no later one started.
    QStringList names;
    for (const QString& path : files.first(4))
        names << QFileInfo(path).fileName();
    const QStringList printed = printedTitles(QStringLiteral("Beta")).mid(before);
    QCOMPARE(printed, names);
    m_printed += printed.size();
    QCOMPARE(readFile(optionsFile()), m_options);
    QVERIFY(!QFile::exists(recordFile()));
}

QStringList TestPrintSoak::probeRun(
    const QString& position, const QStringList& files, int signal, int printedBeforeSignal)
{
    const QString queue = position == QStringLiteral("2") ? QStringLiteral("Gamma") : QStringLiteral("Beta");
    const int before = PrintedJobs::files(queue).size();
    QProcess probe;
    probe.start(QStringLiteral(RUN_PROBE), QStringList { position } + files);
    if (!probe.waitForStarted())
        return { QStringLiteral("(the probe did not start)") };
    [&] {
        QTRY_VERIFY_WITH_TIMEOUT(PrintedJobs::files(queue).size() >= before + printedBeforeSignal, 120000);
    }();
    ::kill(static_cast<pid_t>(probe.processId()), signal);
    probe.waitForFinished(60000);
    ++m_faults;
    // A text printer the probe left behind hands its job over on its own;
    // it is part of this run, and must not print into a later one.
    [&] {
        QVERIFY(TextPrinterProcesses::awaitEnd(120000));
    }();
    if (signal == SIGTERM) {
        // Ended in an orderly way: nothing left to put back.
        [&] {
            QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
            QCOMPARE(probe.exitCode(), 0);
        }();
    }
    waitUntilIdle(queue);
    return printedTitles(queue).mid(before);
}

void TestPrintSoak::runEndedBySigterm()
{
    const QStringList files = makeFiles(QStringLiteral("term-"), 12);
    const QStringList printed = probeRun(QStringLiteral("2"), files, SIGTERM, 2);
    QStringList names;
    for (const QString& path : files)
        names << QFileInfo(path).fileName();
    // The files printed are the first ones of the list, each once.
    QVERIFY2(printed.size() >= 2 && printed.size() < names.size(), qPrintable(printed.join(QLatin1Char(' '))));
    QCOMPARE(printed, names.first(printed.size()));
    m_printed += printed.size();
    QCOMPARE(readFile(optionsFile()), m_options);
    QVERIFY(!QFile::exists(recordFile()));
    // Ended in an orderly way (as at logout), the run still left the files
    // it did not print for the next start to offer.
    m_dialogs.answers.push_back(Dialogs::Answer::No);
    auto form = startProgram();
    QTRY_COMPARE(m_dialogs.texts(),
        QStringList {
            QStringLiteral("The last print run on Gamma ended after %1 of 12 file(s). Add the %2 file(s) it "
                           "did not print to the list? They print on Gamma unless you choose another printer.")
                .arg(printed.size())
                .arg(12 - printed.size()) });
    QCOMPARE(form->fileList().Count(), 0);
}

void TestPrintSoak::runEndedBySigkillThenRestart()
{
    const QStringList files = makeFiles(QStringLiteral("kill-"), 12);
    const QStringList printed = probeRun(QStringLiteral("1"), files, SIGKILL, 2);
    QStringList names;
    for (const QString& path : files)
        names << QFileInfo(path).fileName();
    QVERIFY2(printed.size() >= 2 && printed.size() < names.size(), qPrintable(printed.join(QLatin1Char(' '))));
    QCOMPARE(printed, names.first(printed.size()));
    m_printed += printed.size();
    // Killed: the switch is still there, and so is the record...
    QVERIFY(QFile::exists(recordFile()));
    QVERIFY(readFile(optionsFile()) != m_options);
    // ... until the program starts again, which then offers the files the
    // killed run did not print; taken up, they print once each.
    m_dialogs.answers.push_back(Dialogs::Answer::Yes);
    auto form = startProgram();
    QTRY_COMPARE(m_dialogs.texts(),
        QStringList { QStringLiteral("The last print run on Beta ended after %1 of 12 file(s). Add the %2 file(s) it "
                                     "did not print to the list? They print on Beta unless you choose another printer.")
                          .arg(printed.size())
                          .arg(12 - printed.size()) });
    QCOMPARE(readFile(optionsFile()), m_options);
    QVERIFY(!QFile::exists(recordFile()));
    QCOMPARE(form->fileList().Count(), 12 - printed.size());
    const int before = PrintedJobs::files(QStringLiteral("Beta")).size();
    m_dialogs.messages.clear();
    QTest::mouseClick(form->pushButton(2), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!m_dialogs.messages.isEmpty(), 300000);
    QCOMPARE(m_dialogs.messages.first().text, QStringLiteral("Done.\r\rPrint job(s) sent to the printer."));
    waitUntilIdle(QStringLiteral("Beta"));
    const QStringList resumed = printedTitles(QStringLiteral("Beta")).mid(before);
    QCOMPARE(printed + resumed, names);
    m_printed += resumed.size();
    ++m_faults;
}

void TestPrintSoak::nothingOfTheUsersIsDisturbed()
{
    QCOMPARE(readFile(optionsFile()), m_options);
    QCOMPARE(readFile(settingsFile()).value_or(QByteArray()), m_settings);
    QVERIFY(m_settings.contains("[Other]\nkept="));
    // The killed program's text printer finished on its own; its folder went
    // with the next start of the program's processes or with the child.
    QTRY_VERIFY_WITH_TIMEOUT(leftovers(m_temporary).isEmpty() || TextPrinterProcesses::children().isEmpty(), 30000);
    QVERIFY2(leftovers(m_temporary).filter(QStringLiteral(".pdf")).isEmpty(),
        qPrintable(leftovers(m_temporary).join(QLatin1Char(' '))));
}

QTEST_MAIN(TestPrintSoak)
#include "test_print_soak.moc"
