// SPDX-License-Identifier: MIT
#include "base/Settings.h"
#include "filelist/FileList.h"
#include "platform/CupsPrinters.h"
#include "platform/LinuxPlatform.h"
#include "printing/JobWatch.h"
#include "tests/fakes/FakePlatform.h"
#include "tests/fakes/StartedWindow.h"
#include "tests/printing/FileBytes.h"
#include "tests/printing/PrintedJobs.h"
#include "tests/printing/TextPrinterProcesses.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <memory>

namespace {

const QString Done = QStringLiteral("Done.\r\rPrint job(s) sent to the printer.");

// The job numbers of a queue's jobs that are not finished, lowest first.
QList<int> openJobs(const QString& queue)
{
    const QString listing = PrintedJobs::run(QStringLiteral("lpstat"), { QStringLiteral("-o"), queue });
    QList<int> ids;
    const QRegularExpression id(
        QStringLiteral("^") + queue + QStringLiteral("-(\\d+)\\s"), QRegularExpression::MultilineOption);
    for (auto match = id.globalMatch(listing); match.hasNext();)
        ids << match.next().captured(1).toInt();
    std::sort(ids.begin(), ids.end());
    return ids;
}

QString journalFolder()
{
    return qEnvironmentVariable("XDG_STATE_HOME") + QStringLiteral("/quillmark");
}

QStringList journals()
{
    return QDir(journalFolder()).entryList({ QStringLiteral("run-*") }, QDir::Files);
}

// The file names of a queue's printed jobs ("NNNNN-TITLE.pdf"), oldest first.
QStringList printedTitles(const QString& queue)
{
    QStringList titles;
    for (const QString& job : PrintedJobs::files(queue))
        titles << job.section(QLatin1Char('/'), -1).section(QLatin1Char('-'), 1).chopped(4);
    return titles;
}

} // namespace

// The watch of a run's jobs and the offer to take up a run whose program
// was killed, from end to end: the window over the real platform, the text
// printer and the private print server; only the message boxes, the
// settings store and the home-page draw are fakes.
class TestWatchAndResume : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void heldJobCanceledFromOutsideIsReportedAfterTheClosingMessage();
    void releasedJobIsNotReported();
    void watchEndsWithTheWindow();
    void killedRunIsTakenUpAndEveryFilePrintsOnce();
    void killedRunDeclinedIsNotOfferedAgain();
    void killedBetweenJobAndDocumentIsOfferedAndItsJobNeverPrints();

private:
    void load(const QString& printerPosition);
    QString makeFile(const QString& name);
    void printAndWaitForTheClosingMessage();
    // Starts a run probe over files on printerPosition and kills it once
    // printed files have been printed; the queue's titles printed by then.
    QStringList killedRun(const QString& printerPosition, const QStringList& files, int printed);

    std::unique_ptr<LinuxPlatform> m_system;
    std::unique_ptr<FakePlatform> m_fake;
    std::unique_ptr<Form1> m_form;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestWatchAndResume::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("CUPS_SERVER"), "runs against the private print server");
    QVERIFY(TextPrinterProcesses::adoptOrphans());
}

void TestWatchAndResume::cleanupTestCase()
{
    PrintedJobs::run(QStringLiteral("lpadmin"),
        { QStringLiteral("-p"), QStringLiteral("Gamma"), QStringLiteral("-o"),
            QStringLiteral("job-hold-until-default=no-hold") });
    QVERIFY(TextPrinterProcesses::awaitEnd(120000));
    QTRY_VERIFY_WITH_TIMEOUT(openJobs(QString()).isEmpty(), 120000);
}

void TestWatchAndResume::init()
{
    CupsPrinters().setDefault(QStringLiteral("Alpha"));
    for (const QString& queue : { QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma") })
        PrintedJobs::clear(queue);
    m_dir = std::make_unique<QTemporaryDir>();
    m_system = std::make_unique<LinuxPlatform>(Settings::Application, Settings::Section);
    m_fake = std::make_unique<FakePlatform>();
}

void TestWatchAndResume::cleanup()
{
    m_form.reset();
    m_fake.reset();
    m_system.reset();
    PrintedJobs::run(QStringLiteral("cancel"), { QStringLiteral("-a"), QStringLiteral("Gamma") });
    PrintedJobs::run(QStringLiteral("lpadmin"),
        { QStringLiteral("-p"), QStringLiteral("Gamma"), QStringLiteral("-o"),
            QStringLiteral("job-hold-until-default=no-hold") });
    m_dir.reset();
    CupsPrinters().setDefault(QStringLiteral("Alpha"));
    QVERIFY(journals().isEmpty());
}

void TestWatchAndResume::load(const QString& printerPosition)
{
    m_fake->recordChoices(printerPosition);
    m_form = startWindow(m_fake->overSystem(m_system->platform()));
}

QString TestWatchAndResume::makeFile(const QString& name)
{
    const QString path = m_dir->filePath(name);
    FileBytes::writeFile(path, name.toUtf8() + "\n");
    return path;
}

void TestWatchAndResume::printAndWaitForTheClosingMessage()
{
    const qsizetype before = m_fake->dialogs.messages.size();
    QTest::mouseClick(m_form->pushButton(2), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(m_fake->dialogs.messages.size() > before, 120000);
    QCOMPARE(m_fake->dialogs.messages[before].text, Done);
}

void TestWatchAndResume::heldJobCanceledFromOutsideIsReportedAfterTheClosingMessage()
{
    // Gamma holds every new job until someone releases it.
    PrintedJobs::run(QStringLiteral("lpadmin"),
        { QStringLiteral("-p"), QStringLiteral("Gamma"), QStringLiteral("-o"),
            QStringLiteral("job-hold-until-default=indefinite") });
    load(QStringLiteral("2"));
    const QString canceled = makeFile(QStringLiteral("to_be_canceled.txt"));
    const QString released = makeFile(QStringLiteral("to_be_released.txt"));
    m_form->fileList().AppendPath(canceled);
    m_form->fileList().AppendPath(released);
    printAndWaitForTheClosingMessage();

    // The run has ended and its list can be edited again; the watch goes on.
    QVERIFY(!m_form->isBusy());
    QVERIFY(m_form->jobWatch()->watching());
    const QList<int> held = openJobs(QStringLiteral("Gamma"));
    QCOMPARE(held.size(), 2);
    PrintedJobs::run(QStringLiteral("cancel"), { QStringLiteral("Gamma-%1").arg(held[0]) });
    PrintedJobs::run(QStringLiteral("lp"),
        { QStringLiteral("-i"), QStringLiteral("Gamma-%1").arg(held[1]), QStringLiteral("-H"),
            QStringLiteral("resume") });

    QTRY_COMPARE_WITH_TIMEOUT(m_fake->dialogs.messages.size(), 2, 120000);
    const FakeDialogs::Message report = m_fake->dialogs.messages[1];
    QCOMPARE(report.caption, QStringLiteral("Quillmark"));
    const QStringList lines = report.text.split(QLatin1Char('\r'));
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], QStringLiteral("1 of 2 file(s) did not print:"));
    QVERIFY2(lines[1].startsWith(canceled + QStringLiteral(": Canceled")), qPrintable(lines[1]));
    QVERIFY(!m_form->jobWatch()->watching());
    QTRY_COMPARE_WITH_TIMEOUT(
        printedTitles(QStringLiteral("Gamma")), QStringList { QStringLiteral("to_be_released.txt") }, 60000);
}

void TestWatchAndResume::releasedJobIsNotReported()
{
    PrintedJobs::run(QStringLiteral("lpadmin"),
        { QStringLiteral("-p"), QStringLiteral("Gamma"), QStringLiteral("-o"),
            QStringLiteral("job-hold-until-default=indefinite") });
    load(QStringLiteral("2"));
    m_form->fileList().AppendPath(makeFile(QStringLiteral("released.txt")));
    printAndWaitForTheClosingMessage();
    QVERIFY(m_form->jobWatch()->watching());
    // The user turns to another window while the job waits.
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
    QVERIFY(!m_form->isActiveWindow());
    const QList<int> held = openJobs(QStringLiteral("Gamma"));
    QCOMPARE(held.size(), 1);
    PrintedJobs::run(QStringLiteral("lp"),
        { QStringLiteral("-i"), QStringLiteral("Gamma-%1").arg(held[0]), QStringLiteral("-H"),
            QStringLiteral("resume") });
    QTRY_VERIFY_WITH_TIMEOUT(!m_form->jobWatch()->watching(), 120000);
    QCOMPARE(m_fake->dialogs.texts(), QStringList { Done });
    QCOMPARE(printedTitles(QStringLiteral("Gamma")), QStringList { QStringLiteral("released.txt") });
    // No box, but the desktop says that everything printed.
    QVERIFY(!m_fake->desktopSession.notifications.isEmpty());
    QCOMPARE(
        m_fake->desktopSession.notifications.last(), QStringLiteral("Printing is complete|1 of 1 file(s) printed."));
}

void TestWatchAndResume::watchEndsWithTheWindow()
{
    PrintedJobs::run(QStringLiteral("lpadmin"),
        { QStringLiteral("-p"), QStringLiteral("Gamma"), QStringLiteral("-o"),
            QStringLiteral("job-hold-until-default=indefinite") });
    load(QStringLiteral("2"));
    m_form->fileList().AppendPath(makeFile(QStringLiteral("never_released.txt")));
    printAndWaitForTheClosingMessage();
    QVERIFY(m_form->jobWatch()->watching());
    // The window goes while a question may be on its way: nothing is shown,
    // nothing breaks.
    m_form.reset();
    PrintedJobs::run(QStringLiteral("cancel"), { QStringLiteral("-a"), QStringLiteral("Gamma") });
    QTest::qWait(2500);
    QCOMPARE(m_fake->dialogs.texts(), QStringList { Done });
}

QStringList TestWatchAndResume::killedRun(const QString& printerPosition, const QStringList& files, int printed)
{
    const QString queue = printerPosition == QStringLiteral("2") ? QStringLiteral("Gamma") : QStringLiteral("Beta");
    QProcess probe;
    probe.start(QStringLiteral(RUN_PROBE), QStringList { printerPosition } + files);
    [&] {
        QVERIFY(probe.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(PrintedJobs::files(queue).size() >= printed, 120000);
    }();
    ::kill(static_cast<pid_t>(probe.processId()), SIGKILL);
    probe.waitForFinished();
    // The text printer it had started hands its file over on its own.
    [&] {
        QVERIFY(TextPrinterProcesses::awaitEnd(120000));
        QTRY_VERIFY_WITH_TIMEOUT(openJobs(queue).isEmpty(), 120000);
    }();
    return printedTitles(queue);
}

void TestWatchAndResume::killedRunIsTakenUpAndEveryFilePrintsOnce()
{
    QStringList files;
    QStringList names;
    for (int i = 1; i <= 8; ++i) {
        names << QStringLiteral("resumed_%1.txt").arg(i);
        files << makeFile(names.last());
    }
    const QStringList first = killedRun(QStringLiteral("1"), files, 2);
    QVERIFY2(first.size() >= 2 && first.size() < files.size(), qPrintable(first.join(QLatin1Char(' '))));
    QCOMPARE(first, names.first(first.size()));
    QCOMPARE(journals().size(), 1);

    // The next start puts the default back, then, once the window is up,
    // asks once, naming the run's printer.
    m_fake->dialogs.answers.push_back(Dialogs::Answer::Yes);
    load(QStringLiteral("0"));
    QTRY_COMPARE(m_fake->dialogs.texts(),
        QStringList {
            QStringLiteral("The last print run on Beta ended after %1 of 8 file(s). Add the %2 file(s) it did "
                           "not print to the list? They print on Beta unless you choose another printer.")
                .arg(first.size())
                .arg(8 - first.size()) });
    QCOMPARE(m_fake->dialogs.messages.first().caption, QStringLiteral("Quillmark"));
    QCOMPARE(m_fake->dialogs.messages.first().buttons, Dialogs::Buttons::YesNo);
    // On the run's printer, whatever was chosen before; the journal stays
    // until the run that takes the files up begins.
    QCOMPARE(m_form->findChild<QComboBox*>(QStringLiteral("Combo1"))->currentText(), QStringLiteral("Beta"));
    QCOMPARE(journals().size(), 1);
    QCOMPARE(m_form->fileList().Count(), 8 - first.size());
    for (int i = 1; i <= m_form->fileList().Count(); ++i)
        QCOMPARE(m_form->fileList().PathAt(i), files[first.size() + i - 1]);

    m_fake->dialogs.messages.clear();
    printAndWaitForTheClosingMessage();
    QTRY_VERIFY_WITH_TIMEOUT(openJobs(QStringLiteral("Beta")).isEmpty(), 120000);
    // Every file once, in order, over both runs.
    QCOMPARE(printedTitles(QStringLiteral("Beta")), names);
}

void TestWatchAndResume::killedRunDeclinedIsNotOfferedAgain()
{
    QStringList files;
    for (int i = 1; i <= 6; ++i)
        files << makeFile(QStringLiteral("declined_%1.txt").arg(i));
    killedRun(QStringLiteral("1"), files, 1);
    m_fake->dialogs.answers.push_back(Dialogs::Answer::No);
    load(QStringLiteral("1"));
    QTRY_COMPARE(m_fake->dialogs.messages.size(), 1);
    QCOMPARE(m_form->fileList().Count(), 0);
    QVERIFY(journals().isEmpty());
    m_form.reset();
    m_fake->dialogs.messages.clear();
    load(QStringLiteral("1"));
    QTest::qWait(500);
    QVERIFY(m_fake->dialogs.messages.isEmpty());
}

void TestWatchAndResume::killedBetweenJobAndDocumentIsOfferedAndItsJobNeverPrints()
{
    // The window and its text printer killed together after the server made
    // the job and before the document was whole, on a server slowed so that
    // the moment can be hit: the server keeps a held job named after the
    // file. The next start offers the file all the same, cancels that job,
    // and the file prints once.
    QProcess slow;
    const QString slowSocket = m_dir->filePath(QStringLiteral("slow.sock"));
    slow.start(QStringLiteral(SLOW_PRINT_SERVER), { slowSocket, qEnvironmentVariable("CUPS_SERVER"), "300" });
    QVERIFY(slow.waitForReadyRead(10000));
    const QStringList files { makeFile(QStringLiteral("gap_1.txt")), makeFile(QStringLiteral("gap_2.txt")) };
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CUPS_SERVER"), slowSocket);
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(RUN_PROBE), QStringList { QStringLiteral("1") } + files);
    QVERIFY(probe.waitForStarted());
    const auto journalText = [] {
        const QStringList found = journals();
        QFile journal(journalFolder() + QLatin1Char('/') + found.value(0));
        return found.size() == 1 && journal.open(QIODevice::ReadOnly) ? journal.readAll() : QByteArray();
    };
    QTRY_VERIFY_WITH_TIMEOUT(journalText().contains("\njob 1 Beta-"), 60000);
    // The text printer first, then its window.
    const QList<pid_t> printers = TextPrinterProcesses::childrenOf(pid_t(probe.processId()));
    QCOMPARE(printers.size(), 1);
    ::kill(printers.first(), SIGKILL);
    ::kill(pid_t(probe.processId()), SIGKILL);
    probe.waitForFinished();
    QVERIFY(TextPrinterProcesses::awaitEnd(30000));
    const QByteArray notes = journalText();
    QVERIFY2(!notes.contains("\nheld 1 "), notes.constData());
    const int job = notes.mid(notes.indexOf("\njob 1 Beta-") + 12).split('\n').first().toInt();
    QVERIFY(job > 0);
    QVERIFY2(openJobs(QStringLiteral("Beta")).contains(job), "the held job is on the server");

    m_fake->dialogs.answers.push_back(Dialogs::Answer::Yes);
    load(QStringLiteral("1"));
    QTRY_COMPARE(m_fake->dialogs.texts(),
        QStringList { QStringLiteral("The last print run on Beta ended after 0 of 2 file(s). Add the 2 file(s) it did "
                                     "not print to the list? They print on Beta unless you choose another printer.") });
    QVERIFY(!openJobs(QStringLiteral("Beta")).contains(job));
    m_fake->dialogs.messages.clear();
    printAndWaitForTheClosingMessage();
    QTRY_VERIFY_WITH_TIMEOUT(openJobs(QStringLiteral("Beta")).isEmpty(), 120000);
    QCOMPARE(printedTitles(QStringLiteral("Beta")), (QStringList { "gap_1.txt", "gap_2.txt" }));
    slow.closeWriteChannel();
    slow.waitForFinished(10000);
}

QTEST_MAIN(TestWatchAndResume)
#include "test_watch_and_resume.moc"
