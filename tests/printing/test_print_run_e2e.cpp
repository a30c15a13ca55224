// SPDX-License-Identifier: MIT
#include "base/CaptionProgressBar.h"
#include "base/Settings.h"
#include "filelist/FileList.h"
#include "platform/CupsPrinters.h"
#include "platform/LinuxPlatform.h"
#include "printing/PrintRun.h"
#include "tests/fakes/FakePlatform.h"
#include "tests/fakes/StartedWindow.h"
#include "tests/printing/FileBytes.h"
#include "tests/printing/PrintedJobs.h"
#include "tests/printing/TextPrinterProcesses.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <memory>
#include <optional>

namespace {

const QString Done = QStringLiteral("Done.\r\rPrint job(s) sent to the printer.");
// The closing message's start when no file at all was sent.
const QString NoneSent = QStringLiteral("Done.");

// The job ids of a queue that lpstat lists as completed, lowest first.
QList<int> completedJobs(const QString& queue)
{
    const QString listing = PrintedJobs::run(
        QStringLiteral("lpstat"), { QStringLiteral("-W"), QStringLiteral("completed"), QStringLiteral("-o"), queue });
    QList<int> ids;
    const QRegularExpression id(
        QStringLiteral("^") + queue + QStringLiteral("-(\\d+)\\s"), QRegularExpression::MultilineOption);
    for (auto match = id.globalMatch(listing); match.hasNext();)
        ids << match.next().captured(1).toInt();
    std::sort(ids.begin(), ids.end());
    return ids;
}

// True while a text printer this process started (or adopted) runs.
bool textPrinterRunning()
{
    return !TextPrinterProcesses::children().isEmpty();
}

// True when no queue of the server holds a job that is not finished.
bool serverIdle()
{
    return PrintedJobs::run(QStringLiteral("lpstat"), { QStringLiteral("-o") }).trimmed().isEmpty();
}

pid_t schedulerPid()
{
    QFile pid(qEnvironmentVariable("QUILLMARK_PRINT_SERVER") + QStringLiteral("/cupsd.pid"));
    return pid.open(QIODevice::ReadOnly) ? pid.readAll().trimmed().toInt() : 0;
}

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget)
        : QObject(widget)
    {
        widget->installEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

// The highest job id the server has given, in any queue.
int lastJobId()
{
    const QString listing = PrintedJobs::run(
        QStringLiteral("lpstat"), { QStringLiteral("-W"), QStringLiteral("all"), QStringLiteral("-o") });
    int last = 0;
    const QRegularExpression id(QStringLiteral("^\\S+-(\\d+)\\s"), QRegularExpression::MultilineOption);
    for (auto match = id.globalMatch(listing); match.hasNext();)
        last = std::max(last, match.next().captured(1).toInt());
    return last;
}

int jobNumber(const QString& jobFile)
{
    return jobFile.section(QLatin1Char('/'), -1).section(QLatin1Char('-'), 0, 0).toInt();
}

// What the text printer says on its own about printing path: its last line
// of error output (env: extra variables for it).
QString textPrinterSays(const QString& path, const QStringList& env = {})
{
    QProcess printer;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& entry : env)
        environment.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
    printer.setProcessEnvironment(environment);
    printer.start(qEnvironmentVariable("QUILLMARK_BINARY_DIR") + QStringLiteral("/quillmark-print"),
        { QStringLiteral("/p"), path });
    printer.waitForFinished(60000);
    const QStringList lines
        = QString::fromLocal8Bit(printer.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.last().trimmed();
}

QString optionsFile()
{
    return qEnvironmentVariable("HOME") + QStringLiteral("/.cups/lpoptions");
}

QString recordFile()
{
    return qEnvironmentVariable("XDG_STATE_HOME") + QStringLiteral("/quillmark/pending-restore");
}

using FileBytes::readFile;
using FileBytes::writeFile;

} // namespace

// Start Printing from end to end: the window, the real file system, clock,
// processes, the text printer and the private print server; only the
// message boxes, the settings store and the home-page draw are fakes.
class TestPrintRunEndToEnd : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void threeFilesInOrderOnTheChosenPrinter();
    void oddPathsPrintThatFile();
    void emptyPrinterChoicePrintsOnTheDefault();
    void progressForFourFiles();
    void chosenPrinterIsTheDefault();
    void filesThatCannotPrintAreSkipped();
    void closingDuringARunRestoresTheDefault();
    void rejectingQueueIsNamedInTheMessage();
    void noServerIsNamedInTheMessage();
    void optionsFileIsLeftAsItWas_data();
    void optionsFileIsLeftAsItWas();
    void killedRunIsPutRightAtTheNextStart();
    void twoWindowsPrintAtOnce();
    void stoppedSchedulerKeepsTheWindowPainting();
    void stopByClickOrEscape_data();
    void stopByClickOrEscape();
    void stoppedQueueGetsNothingUntilStarted();

private:
    void load(const QString& savedPrinter);
    QString addFile(const QString& name, const QByteArray& text);
    // Start Printing, and the wait until the run and its closing message are over.
    void click()
    {
        QTest::mouseClick(m_form->pushButton(2), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!m_form->printRun().running(), 240000);
    }

    std::unique_ptr<LinuxPlatform> m_system;
    std::unique_ptr<FakePlatform> m_fake;
    std::unique_ptr<Form1> m_form;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestPrintRunEndToEnd::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("CUPS_SERVER"), "runs against the private print server");
    QVERIFY(QFile::exists(qEnvironmentVariable("QUILLMARK_BINARY_DIR") + QStringLiteral("/quillmark-print")));
    // A killed probe's text printer becomes this test's to wait for.
    QVERIFY(TextPrinterProcesses::adoptOrphans());
}

void TestPrintRunEndToEnd::cleanupTestCase()
{
    // No job of this test prints into the tests that follow.
    QVERIFY(TextPrinterProcesses::awaitEnd(120000));
    QTRY_VERIFY_WITH_TIMEOUT(serverIdle(), 120000);
}

void TestPrintRunEndToEnd::init()
{
    CupsPrinters().setDefault(QStringLiteral("Alpha"));
    for (const QString& queue : { QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma") })
        PrintedJobs::clear(queue);
    m_dir = std::make_unique<QTemporaryDir>();
    m_system = std::make_unique<LinuxPlatform>(Settings::Application, Settings::Section);
    m_fake = std::make_unique<FakePlatform>();
}

void TestPrintRunEndToEnd::cleanup()
{
    m_form.reset();
    m_fake.reset();
    m_system.reset();
    m_dir.reset();
    CupsPrinters().setDefault(QStringLiteral("Alpha"));
}

void TestPrintRunEndToEnd::load(const QString& savedPrinter)
{
    m_fake->recordChoices(savedPrinter);
    m_form = startWindow(m_fake->overSystem(m_system->platform()));
    QVERIFY(m_fake->dialogs.messages.isEmpty());
}

QString TestPrintRunEndToEnd::addFile(const QString& name, const QByteArray& text)
{
    const QString path = m_dir->filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
    m_form->fileList().AppendPath(path);
    return path;
}

void TestPrintRunEndToEnd::threeFilesInOrderOnTheChosenPrinter()
{
    load(QStringLiteral("1"));
    QCOMPARE(m_form->printerChoice()->currentText(), QStringLiteral("Beta"));
    addFile(QStringLiteral("first.txt"), "The first file\nhas two lines\n");
    addFile(QStringLiteral("second.txt"), "Second file, one line\n");
    addFile(QStringLiteral("third.txt"), "Third and last\n");
    // The default as the first file's text printer starts, whatever the
    // machine's speed.
    QString defaultDuringTheRun;
    QObject::connect(&m_form->printRun(), &PrintRun::fileStarted, m_form.get(), [&](int index) {
        if (index == 1)
            defaultDuringTheRun = CupsPrinters().defaultName();
    });
    click();

    QCOMPARE(m_fake->dialogs.texts(), QStringList { Done });
    QCOMPARE(defaultDuringTheRun, QStringLiteral("Beta"));
    QCOMPARE(CupsPrinters().defaultName(), QStringLiteral("Alpha"));

    QTRY_COMPARE_WITH_TIMEOUT(PrintedJobs::files(QStringLiteral("Beta")).size(), 3, 60000);
    const QStringList jobs = PrintedJobs::files(QStringLiteral("Beta"));
    QVERIFY(jobs[0].endsWith(QStringLiteral("-first.txt.pdf")));
    QVERIFY(jobs[1].endsWith(QStringLiteral("-second.txt.pdf")));
    QVERIFY(jobs[2].endsWith(QStringLiteral("-third.txt.pdf")));
    QCOMPARE(PrintedJobs::bodyLines(PrintedJobs::text(jobs[0])),
        (QStringList { QStringLiteral("The first file"), QStringLiteral("has two lines") }));
    QCOMPARE(
        PrintedJobs::bodyLines(PrintedJobs::text(jobs[1])), QStringList { QStringLiteral("Second file, one line") });
    QCOMPARE(PrintedJobs::bodyLines(PrintedJobs::text(jobs[2])), QStringList { QStringLiteral("Third and last") });
    // The spooler took them in list order, and has them as completed jobs.
    QVERIFY(jobNumber(jobs[0]) < jobNumber(jobs[1]) && jobNumber(jobs[1]) < jobNumber(jobs[2]));
    for (const QString& job : jobs)
        QTRY_VERIFY_WITH_TIMEOUT(completedJobs(QStringLiteral("Beta")).contains(jobNumber(job)), 30000);
    QVERIFY(PrintedJobs::files(QStringLiteral("Alpha")).isEmpty());
    QCOMPARE(m_form->progressBar()->caption(), QStringLiteral("Progress Bar"));
    QCOMPARE(m_form->pointerMode(), Form1::PointerMode::Default);
}

void TestPrintRunEndToEnd::oddPathsPrintThatFile()
{
    load(QStringLiteral("2"));
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("my \"quoted\" folder"))));
    addFile(QStringLiteral("my \"quoted\" folder/-it's a \"file\" .txt"), "Odd name, plain text\n");
    click();
    QCOMPARE(m_fake->dialogs.texts(), QStringList { Done });
    QTRY_COMPARE_WITH_TIMEOUT(PrintedJobs::files(QStringLiteral("Gamma")).size(), 1, 60000);
    const QString job = PrintedJobs::files(QStringLiteral("Gamma")).first();
    const QString text = PrintedJobs::text(job);
    QVERIFY2(text.startsWith(QStringLiteral("-it's a \"file\" .txt\n")), qPrintable(text));
    QCOMPARE(PrintedJobs::bodyLines(text), QStringList { QStringLiteral("Odd name, plain text") });
    QCOMPARE(CupsPrinters().defaultName(), QStringLiteral("Alpha"));
}

void TestPrintRunEndToEnd::emptyPrinterChoicePrintsOnTheDefault()
{
    load(QStringLiteral("-1"));
    QCOMPARE(m_form->printerChoice()->currentText(), QString());
    addFile(QStringLiteral("plain.txt"), "Goes to the default printer\n");
    click();
    QCOMPARE(m_fake->dialogs.texts(), QStringList { Done });
    QTRY_COMPARE_WITH_TIMEOUT(PrintedJobs::files(QStringLiteral("Alpha")).size(), 1, 60000);
    QCOMPARE(CupsPrinters().defaultName(), QStringLiteral("Alpha"));
}

void TestPrintRunEndToEnd::progressForFourFiles()
{
    load(QStringLiteral("1"));
    for (int i = 1; i <= 4; ++i)
        addFile(QStringLiteral("part %1.txt").arg(i), QStringLiteral("Part %1\n").arg(i).toUtf8());
    QSignalSpy positions(m_form->progressBar(), &QProgressBar::valueChanged);
    QStringList captions;
    connect(m_form->progressBar(), &QProgressBar::valueChanged, this,
        [&] { captions << m_form->progressBar()->caption(); });
    click();
    QList<int> seen;
    for (const QList<QVariant>& change : positions)
        seen << change.first().toInt();
    QCOMPARE(seen, (QList<int> { 25, 50, 75, 100, 0 }));
    // Each position is set just before its file's name is shown.
    QCOMPARE(captions.mid(1, 3),
        (QStringList { QStringLiteral("Processing: part 1.txt"), QStringLiteral("Processing: part 2.txt"),
            QStringLiteral("Processing: part 3.txt") }));
    QTRY_COMPARE_WITH_TIMEOUT(PrintedJobs::files(QStringLiteral("Beta")).size(), 4, 60000);
}

void TestPrintRunEndToEnd::chosenPrinterIsTheDefault()
{
    load(QStringLiteral("0"));
    addFile(QStringLiteral("same.txt"), "On the default printer\n");
    click();
    QCOMPARE(m_fake->dialogs.texts(), QStringList { Done });
    QTRY_COMPARE_WITH_TIMEOUT(PrintedJobs::files(QStringLiteral("Alpha")).size(), 1, 60000);
    QCOMPARE(CupsPrinters().defaultName(), QStringLiteral("Alpha"));
}

void TestPrintRunEndToEnd::filesThatCannotPrintAreSkipped()
{
    load(QStringLiteral("1"));
    addFile(QStringLiteral("before.txt"), "Before\n");
    m_form->fileList().AppendPath(m_dir->filePath(QStringLiteral("vanished.txt")));
    m_form->fileList().AppendPath(m_dir->path());
    addFile(QStringLiteral("after.txt"), "After\n");
    click();
    // The run goes on to the end and names each file that did not print,
    // with the text printer's own reason.
    const QString vanished = m_dir->filePath(QStringLiteral("vanished.txt"));
    QVERIFY(textPrinterSays(vanished).startsWith(QStringLiteral("quillmark-print: ")));
    QCOMPARE(m_fake->dialogs.texts(),
        QStringList { Done + QStringLiteral("\r\r2 of 4 file(s) could not be sent to the printer:\r") + vanished
            + QStringLiteral(": ") + textPrinterSays(vanished) + QStringLiteral("\r") + m_dir->path()
            + QStringLiteral(": ") + textPrinterSays(m_dir->path()) });
    QTRY_COMPARE_WITH_TIMEOUT(PrintedJobs::files(QStringLiteral("Beta")).size(), 2, 60000);
    const QStringList jobs = PrintedJobs::files(QStringLiteral("Beta"));
    QVERIFY(jobs[0].endsWith(QStringLiteral("-before.txt.pdf")));
    QVERIFY(jobs[1].endsWith(QStringLiteral("-after.txt.pdf")));
    QCOMPARE(CupsPrinters().defaultName(), QStringLiteral("Alpha"));
}

void TestPrintRunEndToEnd::closingDuringARunRestoresTheDefault()
{
    load(QStringLiteral("2"));
    for (int i = 1; i <= 3; ++i)
        addFile(QStringLiteral("long run %1.txt").arg(i), "text\n");
    QString defaultBeforeClosing;
    QString defaultAtTheEnd;
    bool closedDuringAJob = false;
    m_form->setEndProgram([&] {
        defaultAtTheEnd = CupsPrinters().defaultName();
        // The real program ends here; this one stops the run instead.
        m_form->fileList().Clear();
    });
    // Closed while the first text printer is still at work.
    QTimer watch;
    watch.setInterval(1);
    connect(&watch, &QTimer::timeout, this, [&] {
        if (!textPrinterRunning())
            return;
        watch.stop();
        closedDuringAJob = true;
        defaultBeforeClosing = CupsPrinters().defaultName();
        m_form->close();
    });
    watch.start();
    const int lastJobBefore = lastJobId();
    click();
    QVERIFY(closedDuringAJob);
    QCOMPARE(defaultBeforeClosing, QStringLiteral("Gamma"));
    QCOMPARE(defaultAtTheEnd, QStringLiteral("Alpha"));
    // The job in flight was handed over to Gamma before the default went back.
    const QString listing = PrintedJobs::run(QStringLiteral("lpstat"),
        { QStringLiteral("-W"), QStringLiteral("all"), QStringLiteral("-o"), QStringLiteral("Gamma") });
    QVERIFY2(listing.contains(QStringLiteral("Gamma-%1 ").arg(lastJobBefore + 1)), qPrintable(listing));
    // Closed in the middle, the run leaves the files it did not print for
    // the next start (a new program) to offer, as a crash would.
    m_form.reset();
    m_system = std::make_unique<LinuxPlatform>(Settings::Application, Settings::Section);
    m_fake->dialogs.messages.clear();
    m_fake->dialogs.answers.push_back(Dialogs::Answer::No);
    m_form = startWindow(m_fake->overSystem(m_system->platform()));
    QTRY_COMPARE(m_fake->dialogs.texts(),
        QStringList {
            QStringLiteral("The last print run on Gamma ended after 1 of 3 file(s). Add the 2 file(s) it did "
                           "not print to the list? They print on Gamma unless you choose another printer.") });
}

void TestPrintRunEndToEnd::rejectingQueueIsNamedInTheMessage()
{
    load(QStringLiteral("1"));
    const QString first = addFile(QStringLiteral("refused 1.txt"), "one\n");
    const QString second = addFile(QStringLiteral("refused 2.txt"), "two\n");
    PrintedJobs::run(QStringLiteral("cupsreject"), { QStringLiteral("Beta") });
    click();
    CupsPrinters().setDefault(QStringLiteral("Beta"));
    const QString reason = textPrinterSays(first);
    const QString reason2 = textPrinterSays(second);
    CupsPrinters().setDefault(QStringLiteral("Alpha"));
    PrintedJobs::run(QStringLiteral("cupsaccept"), { QStringLiteral("Beta") });
    QVERIFY2(reason.contains(QStringLiteral("Beta")), qPrintable(reason));
    QCOMPARE(m_fake->dialogs.texts(),
        QStringList { NoneSent + QStringLiteral("\r\r2 of 2 file(s) could not be sent to the printer:\r") + first
            + QStringLiteral(": ") + reason + QStringLiteral("\r") + second + QStringLiteral(": ") + reason2 });
    QCOMPARE(CupsPrinters().defaultName(), QStringLiteral("Alpha"));
}

void TestPrintRunEndToEnd::noServerIsNamedInTheMessage()
{
    const QByteArray server = qgetenv("CUPS_SERVER");
    const QString nowhere = m_dir->filePath(QStringLiteral("no-server.sock"));
    qputenv("CUPS_SERVER", QFile::encodeName(nowhere));
    load(QString());
    const QString file = addFile(QStringLiteral("nowhere.txt"), "nowhere\n");
    click();
    const QString reason = textPrinterSays(file, { QStringLiteral("CUPS_SERVER=") + nowhere });
    qputenv("CUPS_SERVER", server);
    QCOMPARE(m_fake->dialogs.texts().size(), 2);
    QVERIFY(m_fake->dialogs.texts().first().startsWith(QStringLiteral("Error No: ")));
    QCOMPARE(m_fake->dialogs.texts().last(),
        NoneSent + QStringLiteral("\r\r1 of 1 file(s) could not be sent to the printer:\r") + file
            + QStringLiteral(": ") + reason);
}

void TestPrintRunEndToEnd::optionsFileIsLeftAsItWas_data()
{
    QTest::addColumn<std::optional<QByteArray>>("options");
    QTest::addColumn<QString>("position");
    QTest::newRow("no options file") << std::optional<QByteArray>() << "1";
    QTest::newRow("a printer the server does not list")
        << std::optional<QByteArray>("Dest Ghost sides=two-sided-long-edge\nDefault Alpha\nDest Beta/draft cpi=12\n")
        << "2";
    QTest::newRow("the chosen printer already the default")
        << std::optional<QByteArray>("Default Alpha media=iso_a5_148x210mm\n") << "0";
}

void TestPrintRunEndToEnd::optionsFileIsLeftAsItWas()
{
    QFETCH(std::optional<QByteArray>, options);
    QFETCH(QString, position);
    QDir(QFileInfo(optionsFile()).absolutePath()).removeRecursively();
    if (options)
        writeFile(optionsFile(), *options);
    load(position);
    addFile(QStringLiteral("kept.txt"), "kept\n");
    std::optional<QByteArray> during;
    QTimer::singleShot(200, m_form.get(), [&] { during = readFile(optionsFile()); });
    click();
    QCOMPARE(m_fake->dialogs.texts(), QStringList { Done });
    QVERIFY(during.has_value()); // the switch wrote it
    QCOMPARE(readFile(optionsFile()), options);
    QCOMPARE(QFileInfo::exists(QFileInfo(optionsFile()).absolutePath()), options.has_value());
    QVERIFY(!QFile::exists(recordFile()));
}

void TestPrintRunEndToEnd::killedRunIsPutRightAtTheNextStart()
{
    const QByteArray mine("Dest Ghost sides=two-sided-long-edge\nDefault Alpha\n");
    writeFile(optionsFile(), mine);
    QStringList args { QStringLiteral("1") };
    for (int i = 1; i <= 10; ++i) {
        const QString path = m_dir->filePath(QStringLiteral("killed %1.txt").arg(i));
        writeFile(path, "text\n");
        args << path;
    }
    QProcess probe;
    probe.start(QStringLiteral(RUN_PROBE), args);
    QVERIFY(probe.waitForStarted());
    // Killed once the switch has been made and recorded.
    QTRY_VERIFY_WITH_TIMEOUT(readFile(recordFile()).value_or(QByteArray()).contains("\nafter ")
            && !readFile(recordFile()).value_or(QByteArray()).contains("\nafter -"),
        60000);
    ::kill(static_cast<pid_t>(probe.processId()), SIGKILL);
    QVERIFY(probe.waitForFinished());
    // The text printer it had started goes on alone and hands its file over
    // to the queue that is still the default.
    QVERIFY(TextPrinterProcesses::awaitEnd(120000));
    QVERIFY(readFile(optionsFile()) != std::optional<QByteArray>(mine));
    // The killed run's journal would make the next start offer its files
    // again (test_watch_and_resume follows that); here only the options count.
    const QDir state(qEnvironmentVariable("XDG_STATE_HOME") + QStringLiteral("/quillmark"));
    for (const QString& journal : state.entryList({ QStringLiteral("run-*") }, QDir::Files))
        QFile::remove(state.filePath(journal));

    // The next start puts the user's options back before anything else.
    load(QStringLiteral("0"));
    QCOMPARE(readFile(optionsFile()), std::optional<QByteArray>(mine));
    QVERIFY(!QFile::exists(recordFile()));
    QCOMPARE(CupsPrinters().defaultName(), QStringLiteral("Alpha"));
}

void TestPrintRunEndToEnd::twoWindowsPrintAtOnce()
{
    // Two windows of one user (two programs) print at once: the second
    // starts while the first has switched the default to its printer. Each
    // window's files go to its own printer, in its order; both say "Done.";
    // afterwards the user's options are as they were, byte for byte.
    // Jobs of earlier tests still on their way land first.
    QTRY_VERIFY_WITH_TIMEOUT(serverIdle(), 120000);
    for (const QString& queue : { QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma") })
        PrintedJobs::clear(queue);
    const QByteArray mine("Dest Ghost sides=two-sided-long-edge\nDefault Alpha\n");
    writeFile(optionsFile(), mine);
    const auto files = [&](const QString& prefix, int count) {
        QStringList paths;
        for (int i = 1; i <= count; ++i) {
            paths << m_dir->filePath(QStringLiteral("%1 %2.txt").arg(prefix).arg(i));
            writeFile(paths.last(), QStringLiteral("%1 file %2\n").arg(prefix).arg(i).toUtf8());
        }
        return paths;
    };
    const QStringList first = files(QStringLiteral("first"), 10);
    const QStringList second = files(QStringLiteral("second"), 3);
    QProcess firstWindow;
    firstWindow.start(QStringLiteral(RUN_PROBE), QStringList { QStringLiteral("2") } + first); // Gamma
    QVERIFY(firstWindow.waitForStarted());
    // The second starts once the first has switched the default.
    QTRY_VERIFY_WITH_TIMEOUT(readFile(recordFile()).value_or(QByteArray()).contains("\nafter ")
            && !readFile(recordFile()).value_or(QByteArray()).contains("\nafter -"),
        60000);
    QCOMPARE(CupsPrinters().defaultName(), QStringLiteral("Gamma"));
    QProcess secondWindow;
    secondWindow.start(QStringLiteral(RUN_PROBE), QStringList { QStringLiteral("1") } + second); // Beta
    QVERIFY(secondWindow.waitForStarted());
    QVERIFY(secondWindow.waitForFinished(180000));
    // The second start left the first run's record alone, and the second
    // run's end left it to the first, which is still in progress.
    if (firstWindow.state() == QProcess::Running) {
        QVERIFY(readFile(recordFile())
                    .value_or(QByteArray())
                    .contains("\nowner " + QByteArray::number(firstWindow.processId()) + ' '));
    }
    QVERIFY(firstWindow.waitForFinished(180000));
    const QString expected
        = QStringLiteral("starting\nmessage: Done.\\r\\rPrint job(s) sent to the printer.\nrun ended\n");
    QCOMPARE(QString::fromLocal8Bit(secondWindow.readAllStandardOutput()), expected);
    QCOMPARE(QString::fromLocal8Bit(firstWindow.readAllStandardOutput()), expected);

    const auto bodies = [](const QString& queue) {
        QStringList texts;
        for (const QString& job : PrintedJobs::files(queue))
            texts << PrintedJobs::bodyLines(PrintedJobs::text(job));
        return texts;
    };
    QTRY_COMPARE_WITH_TIMEOUT(PrintedJobs::files(QStringLiteral("Gamma")).size(), 10, 60000);
    QTRY_COMPARE_WITH_TIMEOUT(PrintedJobs::files(QStringLiteral("Beta")).size(), 3, 60000);
    QStringList firstTexts;
    for (int i = 1; i <= 10; ++i)
        firstTexts << QStringLiteral("first file %1").arg(i);
    QCOMPARE(bodies(QStringLiteral("Gamma")), firstTexts);
    QCOMPARE(bodies(QStringLiteral("Beta")),
        (QStringList {
            QStringLiteral("second file 1"), QStringLiteral("second file 2"), QStringLiteral("second file 3") }));
    QVERIFY(PrintedJobs::files(QStringLiteral("Alpha")).isEmpty());
    QCOMPARE(readFile(optionsFile()), std::optional<QByteArray>(mine));
    QVERIFY(!QFile::exists(recordFile()));
    QCOMPARE(CupsPrinters().defaultName(), QStringLiteral("Alpha"));
}

void TestPrintRunEndToEnd::stoppedSchedulerKeepsTheWindowPainting()
{
    load(QStringLiteral("1"));
    addFile(QStringLiteral("while stopped.txt"), "text\n");
    const pid_t scheduler = schedulerPid();
    QVERIFY(scheduler > 0);
    // The window asks for a repaint every 50 ms; a window held by a call
    // that waits on the scheduler gets none of them painted.
    auto* counter = new PaintCounter(m_form->progressBar());
    QTimer repaint;
    connect(&repaint, &QTimer::timeout, m_form.get(), [&] { m_form->progressBar()->update(); });
    repaint.start(50);
    // The scheduler goes on once the run has given up on it and starts the
    // text printer (which waits for it as long as it takes).
    int paintsWhileStopped = -1;
    QTimer watch;
    watch.setInterval(5);
    connect(&watch, &QTimer::timeout, this, [&] {
        if (!textPrinterRunning())
            return;
        watch.stop();
        paintsWhileStopped = counter->count;
        ::kill(scheduler, SIGCONT);
    });
    QVERIFY(::kill(scheduler, SIGSTOP) == 0);
    struct Resume {
        pid_t pid;
        ~Resume() { ::kill(pid, SIGCONT); }
    } resume { scheduler };
    watch.start();
    click();

    // The run's questions to the stopped scheduler gave up by themselves,
    // reported as a server that cannot be reached, and the window painted
    // meanwhile (each question waits its 5 s bound: about a hundred repaints;
    // even a loaded machine paints a fraction of them).
    QVERIFY2(paintsWhileStopped >= 10, qPrintable(QString::number(paintsWhileStopped)));
    const QStringList texts = m_fake->dialogs.texts();
    QCOMPARE(texts.size(), 2);
    QVERIFY2(texts.first().startsWith(QStringLiteral("Error No: 68\r\nThe print server cannot be reached: ")),
        qPrintable(texts.first()));
    QVERIFY2(texts.first().contains(QStringLiteral("Has occured in modPrinters.GetDefaultPrinter")),
        qPrintable(texts.first()));
    // The file itself went once the scheduler was back.
    QCOMPARE(texts.last(), Done);
    QVERIFY(!QFile::exists(recordFile()));
}

void TestPrintRunEndToEnd::stopByClickOrEscape_data()
{
    QTest::addColumn<bool>("byEscape");
    QTest::addColumn<bool>("yes");
    QTest::newRow("click, Yes") << false << true;
    QTest::newRow("click, No") << false << false;
    QTest::newRow("Escape, Yes") << true << true;
    QTest::newRow("Escape, No") << true << false;
}

void TestPrintRunEndToEnd::stopByClickOrEscape()
{
    QFETCH(bool, byEscape);
    QFETCH(bool, yes);
    load(QStringLiteral("1"));
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    for (int i = 1; i <= 3; ++i)
        addFile(QStringLiteral("stop-%1.txt").arg(i), QStringLiteral("Stop %1\n").arg(i).toUtf8());
    // Asked in the pause after the first file.
    connect(&m_form->printRun(), &PrintRun::fileSubmitted, this, [&](int index) {
        if (index != 1)
            return;
        m_fake->dialogs.answers.push_back(yes ? Dialogs::Answer::Yes : Dialogs::Answer::No);
        QTimer::singleShot(0, m_form.get(), [&] {
            if (byEscape)
                QTest::keyClick(m_form.get(), Qt::Key_Escape);
            else
                QTest::mouseClick(m_form->pushButton(2), Qt::LeftButton);
        });
    });
    click();
    QCOMPARE(m_fake->dialogs.texts().first(), QStringLiteral("Stop printing after the current file?"));
    QCOMPARE(m_fake->dialogs.texts().last(), yes ? QStringLiteral("Stopped after 1 of 3 file(s).") : Done);
    QCOMPARE(CupsPrinters().defaultName(), QStringLiteral("Alpha"));
    QTRY_COMPARE_WITH_TIMEOUT(PrintedJobs::files(QStringLiteral("Beta")).size(), yes ? 1 : 3, 60000);
    QVERIFY(PrintedJobs::files(QStringLiteral("Beta")).first().endsWith(QStringLiteral("-stop-1.txt.pdf")));
    QVERIFY(!QFile::exists(recordFile()));
}

void TestPrintRunEndToEnd::stoppedQueueGetsNothingUntilStarted()
{
    load(QStringLiteral("1"));
    addFile(QStringLiteral("waited 1.txt"), "Waited for\n");
    addFile(QStringLiteral("waited 2.txt"), "Waited for too\n");
    PrintedJobs::run(QStringLiteral("cupsdisable"),
        { QStringLiteral("-r"), QStringLiteral("Out of paper"), QStringLiteral("Beta") });
    struct Enable {
        ~Enable() { PrintedJobs::run(QStringLiteral("cupsenable"), { QStringLiteral("Beta") }); }
    } enable;
    int started = 0;
    connect(&m_form->printRun(), &PrintRun::fileStarted, this, [&] { ++started; });
    QTest::mouseClick(m_form->pushButton(2), Qt::LeftButton);
    const QString waiting = QStringLiteral("Waiting: Beta is stopped (Out of paper)");
    QTRY_COMPARE_WITH_TIMEOUT(m_form->progressBar()->caption(), waiting, 30000);
    QCOMPARE(m_form->progressBar()->accessibleDescription(), waiting);
    // Three more looks: still nothing handed to the stopped queue.
    QTest::qWait(3000);
    QCOMPARE(started, 0);
    QVERIFY(PrintedJobs::run(QStringLiteral("lpstat"), { QStringLiteral("-o"), QStringLiteral("Beta") })
                .trimmed()
                .isEmpty());
    PrintedJobs::run(QStringLiteral("cupsenable"), { QStringLiteral("Beta") });
    QTRY_VERIFY_WITH_TIMEOUT(!m_form->printRun().running(), 120000);
    QCOMPARE(started, 2);
    QCOMPARE(m_fake->dialogs.texts(), QStringList { Done });
    QTRY_COMPARE_WITH_TIMEOUT(PrintedJobs::files(QStringLiteral("Beta")).size(), 2, 60000);
}

QTEST_MAIN(TestPrintRunEndToEnd)
#include "test_print_run_e2e.moc"
