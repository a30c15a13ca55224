// SPDX-License-Identifier: MIT
#include "base/CaptionProgressBar.h"
#include "base/MsgBox.h"
#include "filelist/FileList.h"
#include "filelist/FileListView.h"
#include "platform/Signals.h"
#include "printing/PauseOption.h"
#include "printing/PrintRun.h"
#include "printing/RunOnDesktop.h"
#include "printing/StartPrinting.h"
#include "printing/StoppedPrinter.h"
#include "tests/fakes/FakePlatform.h"
#include "tests/fakes/StartedWindow.h"

#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <memory>

namespace {

// The procedure name that reportedLines looks for in the text of error reports.
const QString RunId = QStringLiteral("Tessaly2021/08/31.Form1.PushButton2_Click");
// The closing message when files were sent; "\r\r" separates paragraphs, and failures and other
// notes are added after it.
const QString Done = QStringLiteral("Done.\r\rPrint job(s) sent to the printer.");
// The closing message's start when no file at all was sent.
const QString NoneSent = QStringLiteral("Done.");

// The lines of the error reports shown for the run, in order.
QList<int> reportedLines(const FakeDialogs& dialogs, const QString& procedure = RunId)
{
    // Only messages with the caption "Application Error" that contain "in <procedure> at line "
    // count; the three characters after that marker are read as the number, so three-digit line
    // numbers are expected.
    QList<int> lines;
    for (const FakeDialogs::Message& message : dialogs.messages) {
        const QString marker = QStringLiteral("in ") + procedure + QStringLiteral(" at line ");
        const qsizetype at = message.text.indexOf(marker);
        if (message.caption == QStringLiteral("Application Error") && at >= 0)
            lines << message.text.mid(at + marker.size(), 3).toInt();
    }
    return lines;
}

// What the window showed when a job started.
struct JobStart {
    // Filled by the hook set in init each time the text printer starts, so tests can see the
    // window's state at the moment the job began.
    QStringList args;
    int position = 0;
    QString caption;
    bool busy = false;
    QString defaultPrinter;
};

// Start Printing built alone from what it uses: the list, the pointer, the
// progress bar and the two drop-downs (real controls, filled and selected as
// start-up leaves them) and the platform services of a run.
struct RunParts {
    // Owns every control: they are created with host as parent and deleted with it; host is
    // declared first, so it exists before any of them.
    QWidget host;
    FileList* list = new FileList(&host);
    // Built over host, so the busy pointer is set on the host widget.
    WindowPointer pointer { host };
    CaptionProgressBar* bar = new CaptionProgressBar(&host);
    QComboBox* printerChoice = new QComboBox(&host);
    QComboBox* pauseChoice = new QComboBox(&host);
    Platform platform;
    // The run is given the services of the member platform, not of the argument, so its references
    // stay valid as long as RunParts lives; platform is declared before run for that reason.
    PrintRun run;
    StartPrinting startPrinting;

    // printer and pause are combo box indexes; -1 leaves a box with nothing selected.
    RunParts(const Platform& given, const QStringList& printers, int printer, int pause)
        : platform(given)
        , run(pointer, *bar,
              PrintRun::Services { *platform.dialogs, *platform.printers, platform.printerOptions, *platform.processes,
                  *platform.clock, platform.programFolder, platform.runJournal, platform.printJobs })
        , startPrinting(*list, *printerChoice, *pauseChoice, run, *platform.dialogs)
    {
        // The bar's values at rest; tests check that a finished run puts back 0 and the caption
        // "Progress Bar".
        bar->setRange(0, 100);
        bar->setValue(0);
        bar->setCaption(QStringLiteral("Progress Bar"));
        printerChoice->addItems(printers);
        printerChoice->setCurrentIndex(printer);
        addPauseEntries(pauseChoice);
        pauseChoice->setCurrentIndex(pause);
    }
};

} // namespace

// The print run on fakes: the clock, the printers and the text printer are
// the test's, the controls are real. Most tests build the run alone; those
// about its place in the window (list commands during a run, closing, start-up)
// start the window.
class TestPrintRun : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void printsEveryFileInOrderOnTheChosenPrinter_data();
    void printsEveryFileInOrderOnTheChosenPrinter();
    void emptyListOnlySaysSo();
    void progressForFourFiles();
    void pauseIsTheEntryPlusOneSecond_data();
    void pauseIsTheEntryPlusOneSecond();
    void pauseAcrossMidnight();
    void pauseEntryWithoutDigit();
    void filesAddedDuringARunAreLeftForTheNext();
    void runHoldsTheBusyPointer();
    void listEditingIsRefusedDuringARun();
    void announcesTheRunThroughItsSignals();
    void stopDuringARun_data();
    void stopDuringARun();
    void stopBetweenFiles();
    void stopAfterAFailedFile();
    void textPrinterKilledAfterHandingOver_data();
    void textPrinterKilledAfterHandingOver();
    void journalFollowsTheRun();
    void journalThatCannotBeWrittenIsSaid();
    void whereTheRunIsForScreenReaders();
    void whereTheRunIsOnTheDesktop_data();
    void whereTheRunIsOnTheDesktop();
    void stoppedPrinterIsWaitedFor();
    void stopWhileWaitingForAStoppedPrinter();
    void printerThatCannotBeAskedIsNotWaitedFor();
    void stoppedReasonInPlainWords_data();
    void stoppedReasonInPlainWords();
    void closingDuringARunRestoresTheDefault();
    void terminationSignalDuringARunRestoresTheDefault();
    void emptyPrinterChoiceStillPrints();
    void unreadableDefaultPrinter();
    void printServerGoneInTheMiddle();
    void missingTextPrinter();
    void textPrinterThatDoesNotStart();
    void failuresInTheClosingMessage_data();
    void failuresInTheClosingMessage();
    void restoreThatFailsIsSaid();
    void rowsThatGoDuringARunStillPrint();
    void editsStayRefusedWhenAnotherCommandEndsDuringARun();
    void startUpPutsBackWhatAKilledRunLeft_data();
    void startUpPutsBackWhatAKilledRunLeft();
    void waitSeconds_data();
    void waitSeconds();
    void fileNamePart_data();
    void fileNamePart();

private:
    // The run alone, over Alpha, Beta (chosen) and Gamma with 0 seconds of pause.
    void load();
    // The whole window, started over the same settings.
    void loadWindow();
    void addFiles(int count);
    // Start Printing, and the wait until the run and its closing message are over.
    void click();
    // Start Printing as the user presses it, nothing more.
    void press();
    void escape();
    PrintRun& run() const { return m_form ? m_form->printRun() : m_parts->run; }

    FileList& list() const { return m_form ? m_form->fileList() : *m_parts->list; }
    CaptionProgressBar* bar() const { return m_form ? m_form->progressBar() : m_parts->bar; }
    QComboBox* printerChoice() const { return m_form ? m_form->printerChoice() : m_parts->printerChoice; }
    QComboBox* pauseChoice() const { return m_form ? m_form->pauseChoice() : m_parts->pauseChoice; }
    WindowPointer& pointer() const { return m_form ? m_form->pointer() : m_parts->pointer; }
    QObject* context() const { return m_form ? static_cast<QObject*>(m_form.get()) : &m_parts->host; }

    std::unique_ptr<FakePlatform> m_fake;
    std::unique_ptr<Form1> m_form;
    std::unique_ptr<RunParts> m_parts;
    QList<JobStart> m_jobs;
};

void TestPrintRun::init()
{
    m_fake = std::make_unique<FakePlatform>();
    m_fake->printers.queues = { QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma") };
    m_fake->printers.defaultQueue = QStringLiteral("Alpha");
    m_fake->settings.values.insert(QStringLiteral("Snapshot"), QStringLiteral("x"));
    m_fake->settings.values.insert(QStringLiteral("Combo1"), QStringLiteral("1")); // Beta
    m_fake->settings.values.insert(QStringLiteral("Combo2"), QStringLiteral("0"));
    m_fake->files.missing.insert(m_fake->programFolder + QStringLiteral("/HAND-M.CUR"));
    m_jobs.clear();
    // The hook goes through bar() and pointer(), so it records the same facts whether the run was
    // built alone or in the window.
    m_fake->processes.onStart = [this](const FakeProcesses::Started& started) {
        m_jobs << JobStart { started.args, bar()->value(), bar()->caption(), pointer().isBusy(),
            m_fake->printers.defaultQueue };
    };
}

void TestPrintRun::cleanup()
{
    // The window and the parts go first: they use the fake platform's services, which must still
    // exist while they are destroyed.
    m_form.reset();
    m_parts.reset();
    m_fake.reset();
}

void TestPrintRun::load()
{
    // Start Printing over the fake's queue list, with Beta (index 1) chosen and the first pause
    // entry.
    m_parts = std::make_unique<RunParts>(m_fake->platform(), m_fake->printers.queues, 1, 0);
}

void TestPrintRun::loadWindow()
{
    // Start-up's own messages and default switches are cleared, so later checks see only what the
    // run does.
    m_form = startWindow(m_fake->platform());
    m_fake->dialogs.messages.clear();
    m_fake->printers.defaultsSet.clear();
}

void TestPrintRun::addFiles(int count)
{
    // Numbering continues from the current count: with four files listed, addFiles(4) adds "file
    // 5.txt" to "file 8.txt"; list positions count from 1.
    for (int i = 1; i <= count; ++i)
        list().AppendPath(QStringLiteral("/data/letters/file %1.txt").arg(list().Count() + 1));
}

void TestPrintRun::press()
{
    // In the window a real mouse click on button 2; alone, the slot is called directly.
    if (m_form)
        QTest::mouseClick(m_form->pushButton(2), Qt::LeftButton);
    else
        m_parts->startPrinting.PushButton2_Click();
}

void TestPrintRun::escape()
{
    // In the window the Escape key goes to the form; alone, the handler is called directly.
    if (m_form)
        QTest::keyClick(m_form.get(), Qt::Key_Escape);
    else
        m_parts->startPrinting.Form1_Escape();
}

void TestPrintRun::click()
{
    // QTRY_VERIFY_WITH_TIMEOUT processes events while it waits, which is what drives the run to
    // its end and its closing message.
    press();
    QTRY_VERIFY_WITH_TIMEOUT(!run().running(), 60000);
}

void TestPrintRun::printsEveryFileInOrderOnTheChosenPrinter_data()
{
    QTest::addColumn<bool>("inWindow");
    QTest::newRow("alone") << false;
    QTest::newRow("in the window") << true;
}

void TestPrintRun::printsEveryFileInOrderOnTheChosenPrinter()
{
    QFETCH(bool, inWindow);
    if (inWindow)
        loadWindow();
    else
        load();
    addFiles(3);
    QCOMPARE(printerChoice()->currentText(), QStringLiteral("Beta"));
    click();

    QCOMPARE(m_fake->processes.started.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const QString path = QStringLiteral("/data/letters/file %1.txt").arg(i + 1);
        QCOMPARE(m_fake->processes.started[i].program, QStringLiteral("/opt/quillmark/quillmark-print"));
        // The run's printer by name, then the design's "/p FILE".
        QCOMPARE(
            m_jobs[i].args, (QStringList { QStringLiteral("-d"), QStringLiteral("Beta"), QStringLiteral("/p"), path }));
        // The caption uses only the file name part, not the whole path.
        QCOMPARE(m_jobs[i].caption, QStringLiteral("Processing: file %1.txt").arg(i + 1));
        // Beta is the default printer while each job runs, not only in its arguments.
        QCOMPARE(m_jobs[i].defaultPrinter, QStringLiteral("Beta"));
        QVERIFY(m_jobs[i].busy);
    }
    // One switch to Beta at the start and one back to Alpha at the end, whatever the number of
    // files.
    QCOMPARE(m_fake->printers.defaultsSet, (QStringList { QStringLiteral("Beta"), QStringLiteral("Alpha") }));
    QCOMPARE(m_fake->printers.defaultQueue, QStringLiteral("Alpha"));

    // Everything back at rest, then the one closing message; the list stays.
    QCOMPARE(pointer().mode(), WindowPointer::Mode::Default);
    QCOMPARE(bar()->value(), 0);
    QCOMPARE(bar()->caption(), QStringLiteral("Progress Bar"));
    QCOMPARE(m_fake->dialogs.texts(), QStringList { Done });
    const FakeDialogs::Message& done = m_fake->dialogs.messages.first();
    QCOMPARE(done.caption, applicationTitle());
    QCOMPARE(done.icon, Dialogs::Icon::None);
    QCOMPARE(done.buttons, Dialogs::Buttons::Ok);
    QCOMPARE(list().Count(), 3);
}

void TestPrintRun::emptyListOnlySaysSo()
{
    load();
    // Same as the caption RunParts already set; no run begins, so the bar keeps it.
    bar()->setCaption(QStringLiteral("Progress Bar"));
    click();
    // An empty list gives one message and nothing else: no start, no default switch and no clock
    // wait.
    QCOMPARE(m_fake->dialogs.texts(), QStringList { QStringLiteral("No files added.") });
    QCOMPARE(m_fake->dialogs.messages.first().caption, applicationTitle());
    QVERIFY(m_fake->processes.started.isEmpty());
    QVERIFY(m_fake->printers.defaultsSet.isEmpty());
    QCOMPARE(pointer().mode(), WindowPointer::Mode::Default);
    QCOMPARE(m_fake->clock.waits, 0);
}

void TestPrintRun::progressForFourFiles()
{
    load();
    addFiles(4);
    click();
    QList<int> positions;
    for (const JobStart& job : m_jobs)
        positions << job.position;
    // The bar is set before each start to position times 100 over the count: 1/4 gives 25, up to
    // 4/4 giving 100.
    QCOMPARE(positions, (QList<int> { 25, 50, 75, 100 }));
}

void TestPrintRun::pauseIsTheEntryPlusOneSecond_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<double>("pause");
    // Pause entry N waits N seconds plus one: entry 5 gives 6 s.
    QTest::newRow("0 seconds") << 0 << 1.0;
    QTest::newRow("5 seconds") << 5 << 6.0;
    QTest::newRow("9 seconds") << 9 << 10.0;
}

void TestPrintRun::pauseIsTheEntryPlusOneSecond()
{
    QFETCH(int, entry);
    QFETCH(double, pause);
    load();
    addFiles(2);
    pauseChoice()->setCurrentIndex(entry);
    QList<double> starts;
    // Replaces init's hook: this test needs only the clock at each start.
    m_fake->processes.onStart = [&](const FakeProcesses::Started&) {
        starts << m_fake->clock.now;
    };
    const double before = m_fake->clock.now;
    click();
    // One 100 ms poll of the text printer, then the pause, after every file,
    // the last one included.
    QCOMPARE(starts.size(), 2);
    QCOMPARE(starts[0], before);
    // With entry 5 the second start comes 0.1 s of polling plus 6 s of pause after the first, 6.1
    // s in all.
    QVERIFY(qAbs(starts[1] - starts[0] - (0.1 + pause)) < 1e-6);
    // The pause follows the last file too: two files at entry 5 take 2 × 6.1 = 12.2 s.
    QVERIFY(qAbs(m_fake->clock.now - before - 2 * (0.1 + pause)) < 1e-6);
    // The pause waits in a few long sleeps, not in a busy loop.
    QVERIFY2(m_fake->clock.waits <= 6, qPrintable(QString::number(m_fake->clock.waits)));
}

void TestPrintRun::pauseAcrossMidnight()
{
    load();
    addFiles(1);
    pauseChoice()->setCurrentIndex(2);
    // The clock counts seconds since midnight and starts 1.5 s before it wraps.
    m_fake->clock.now = 86400 - 1.5;
    click();
    // 0.1 s of polling and the full 3 s pause, whatever the clock said.
    QVERIFY2(qAbs(m_fake->clock.now - 1.6) < 1e-6, qPrintable(QString::number(m_fake->clock.now)));
    QCOMPARE(m_fake->dialogs.texts(), QStringList { Done });
}

void TestPrintRun::pauseEntryWithoutDigit()
{
    load();
    addFiles(2);
    // No entry is selected, so the pause text has no digit to read.
    pauseChoice()->setCurrentIndex(-1);
    const double before = m_fake->clock.now;
    click();
    QCOMPARE(m_fake->processes.started.size(), 2);
    // Each of the two pauses raises its own error report, both from the same line, and the run
    // goes on.
    QCOMPARE(reportedLines(m_fake->dialogs), (QList<int> { 124, 124 }));
    // Two 0.1 s polls and no pause.
    QVERIFY(qAbs(m_fake->clock.now - before - 0.2) < 1e-6); // the polls only, no pause
    QCOMPARE(m_fake->dialogs.texts().last(), Done);
}

void TestPrintRun::filesAddedDuringARunAreLeftForTheNext()
{
    load();
    addFiles(4);
    auto record = m_fake->processes.onStart;
    // The recording hook from init is called first, so m_jobs still grows; the four extra files
    // are added during the first start only.
    m_fake->processes.onStart = [&](const FakeProcesses::Started& started) {
        record(started);
        if (m_jobs.size() == 1)
            addFiles(4);
    };
    click();
    QCOMPARE(m_jobs.size(), 4);
    QList<int> positions;
    for (const JobStart& job : m_jobs)
        positions << job.position;
    // Against eight files after the first start: 2/8, 3/8 and 4/8.
    QCOMPARE(positions, (QList<int> { 25, 25, 38, 50 }));
    // Only the four files listed when the run began are printed; the extra ones stay in the list
    // for the next run.
    QCOMPARE(m_jobs.last().args.last(), QStringLiteral("/data/letters/file 4.txt"));
    QCOMPARE(list().Count(), 8);
    QCOMPARE(m_fake->dialogs.texts(), QStringList { Done });
}

void TestPrintRun::runHoldsTheBusyPointer()
{
    load();
    addFiles(2);
    QList<bool> busy;
    // Two polls keep each job running, so the zero-delay timer fires while the job is still in
    // flight.
    m_fake->processes.pollsUntilExit = 2;
    m_fake->processes.onStart = [&](const FakeProcesses::Started&) {
        busy << pointer().isBusy();
        // Another command ends while the job prints and puts the default
        // pointer back; the run takes the hourglass again after the job.
        pointer().setMode(WindowPointer::Mode::Default);
        // The timer records the pointer during the job, after the reset just above; the run does
        // not take the hourglass again until that job has ended.
        QTimer::singleShot(0, context(), [&] { busy << pointer().isBusy(); });
    };
    click();
    // For each file: busy at its start, then not busy during the job after the other command's
    // reset.
    QCOMPARE(busy, (QList<bool> { true, false, true, false }));
    QCOMPARE(pointer().mode(), WindowPointer::Mode::Default);
}

void TestPrintRun::listEditingIsRefusedDuringARun()
{
    loadWindow();
    addFiles(3);
    // A row is selected so that Move Up, Move Down and Delete would each have something to act on.
    list().SelectAt(2);
    QStringList during;
    m_fake->processes.onStart = [&](const FakeProcesses::Started&) {
        // The edits are tried once, during the first job.
        if (m_fake->processes.started.size() != 1)
            return;
        QTest::mouseClick(m_form->pushButton(3), Qt::LeftButton); // Move Up
        QTest::mouseClick(m_form->pushButton(5), Qt::LeftButton); // Move Down
        m_form->listView()->setFocus();
        QTest::keyClick(m_form->listView(), Qt::Key_Delete);
        QTest::mouseClick(m_form->pushButton(6), Qt::LeftButton); // Clear List
        for (int i = 1; i <= list().Count(); ++i)
            during << list().PathAt(i);
    };
    click();
    const QStringList unchanged { QStringLiteral("/data/letters/file 1.txt"),
        QStringLiteral("/data/letters/file 2.txt"), QStringLiteral("/data/letters/file 3.txt") };
    QCOMPARE(during, unchanged);
    QCOMPARE(m_fake->processes.started.size(), 3);
    QCOMPARE(m_fake->dialogs.texts(), QStringList { Done });

    // Once the run is over, the same commands edit the list again.
    QTest::mouseClick(m_form->pushButton(6), Qt::LeftButton);
    // Clear List works again once the run is over.
    QCOMPARE(list().Count(), 0);
}

void TestPrintRun::announcesTheRunThroughItsSignals()
{
    load();
    addFiles(3);
    // File 2 ends with code 1 and an error line, so it is not sent; every other job prints the
    // request line set below.
    m_fake->processes.endings.insert(QStringLiteral("/data/letters/file 2.txt"),
        ProcessEnd { 1, 0, QStringLiteral("quillmark-print: refused"), {} });
    m_fake->processes.output = QStringLiteral("request id is Beta-17 (2 page(s))\n");
    QStringList heard;
    PrintRun& printRun = run();
    connect(&printRun, &PrintRun::runStarted, this, [&](const QStringList& paths, const QString& printer) {
        // The default queue is already Beta when runStarted is emitted, so the switch comes before
        // the signal.
        heard << QStringLiteral("started %1 %2 %3").arg(paths.size()).arg(printer, m_fake->printers.defaultQueue);
    });
    connect(&printRun, &PrintRun::fileStarted, this,
        [&](int index, const QString& path) { heard << QStringLiteral("file %1 %2").arg(index).arg(path); });
    connect(&printRun, &PrintRun::fileSubmitted, this, [&](int index, const QString&, const QString& job, int pages) {
        heard << QStringLiteral("submitted %1 %2 %3").arg(index).arg(job).arg(pages);
    });
    connect(&printRun, &PrintRun::fileNotSent, this, [&](int index, const QString&, const QString& reason) {
        heard << QStringLiteral("not sent %1 %2").arg(index).arg(reason);
    });
    // runEnded comes after the default is back on Alpha and before any message box; finished comes
    // after the closing message.
    connect(&printRun, &PrintRun::runEnded, this, [&](int submitted, int files, bool stopped) {
        heard << QStringLiteral("ended %1 %2 %3 %4 %5")
                     .arg(submitted)
                     .arg(files)
                     .arg(int(stopped))
                     .arg(m_fake->printers.defaultQueue)
                     .arg(m_fake->dialogs.messages.size());
    });
    connect(&printRun, &PrintRun::finished, this,
        [&] { heard << QStringLiteral("finished %1").arg(m_fake->dialogs.messages.size()); });
    click();
    // Files are numbered from 1, and the failed file gets fileNotSent instead of fileSubmitted; 2
    // sent of 3, not stopped.
    QCOMPARE(heard,
        (QStringList { QStringLiteral("started 3 Beta Beta"), QStringLiteral("file 1 /data/letters/file 1.txt"),
            QStringLiteral("submitted 1 Beta-17 2"), QStringLiteral("file 2 /data/letters/file 2.txt"),
            QStringLiteral("not sent 2 quillmark-print: refused"), QStringLiteral("file 3 /data/letters/file 3.txt"),
            QStringLiteral("submitted 3 Beta-17 2"), QStringLiteral("ended 2 3 0 Alpha 0"),
            QStringLiteral("finished 1") }));
}

void TestPrintRun::stopDuringARun_data()
{
    QTest::addColumn<bool>("inWindow");
    QTest::addColumn<bool>("byEscape");
    QTest::addColumn<bool>("yes");
    for (const bool inWindow : { false, true }) {
        for (const bool byEscape : { false, true }) {
            for (const bool yes : { true, false }) {
                // Eight rows: alone or in the window, by click or by Escape, answered Yes or No.
                const QByteArray name = QByteArray(inWindow ? "window, " : "alone, ")
                    + (byEscape ? "Escape, " : "click, ") + (yes ? "Yes" : "No");
                QTest::newRow(name.constData()) << inWindow << byEscape << yes;
            }
        }
    }
}

void TestPrintRun::stopDuringARun()
{
    QFETCH(bool, inWindow);
    QFETCH(bool, byEscape);
    QFETCH(bool, yes);
    if (inWindow) {
        // The window is made active so that the Escape key sent later actually reaches it.
        loadWindow();
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    } else {
        load();
    }
    addFiles(3);
    // Two polls keep the second job running while the question is asked.
    m_fake->processes.pollsUntilExit = 2;
    // Asked while the second file prints; the answer comes from the fake box.
    m_fake->processes.onStart = [&](const FakeProcesses::Started&) {
        if (m_fake->processes.started.size() != 2)
            return;
        // The answer is queued before the question; the zero-delay timer makes the press come from
        // the event loop during the job, not from inside the start hook.
        m_fake->dialogs.answers.push_back(yes ? Dialogs::Answer::Yes : Dialogs::Answer::No);
        QTimer::singleShot(0, context(), [&] { byEscape ? escape() : press(); });
    };
    QTRY_VERIFY(!run().running()); // nothing to wait for before the click
    click();
    const QString question = QStringLiteral("Stop printing after the current file?");
    QCOMPARE(m_fake->dialogs.texts().first(), question);
    const FakeDialogs::Message& asked = m_fake->dialogs.messages.first();
    // The question's caption, checked as a literal.
    QCOMPARE(asked.caption, QStringLiteral("Quillmark"));
    QCOMPARE(asked.buttons, Dialogs::Buttons::YesNoDefaultNo);
    QCOMPARE(asked.icon, Dialogs::Icon::None);
    // Yes: the file in flight finishes, no later one starts; the default
    // printer goes back as after every run.
    QCOMPARE(m_fake->processes.started.size(), yes ? 2 : 3);
    QCOMPARE(m_fake->dialogs.texts().last(), yes ? QStringLiteral("Stopped after 2 of 3 file(s).") : Done);
    // Exactly two messages: the question and the closing message.
    QCOMPARE(m_fake->dialogs.texts().size(), 2);
    QCOMPARE(m_fake->printers.defaultsSet, (QStringList { QStringLiteral("Beta"), QStringLiteral("Alpha") }));
    QCOMPARE(pointer().mode(), WindowPointer::Mode::Default);
    QCOMPARE(bar()->caption(), QStringLiteral("Progress Bar"));

    // Escape with no run in progress asks nothing; Start Printing prints again.
    m_fake->dialogs.messages.clear();
    escape();
    QVERIFY(m_fake->dialogs.messages.isEmpty());
    m_fake->processes.onStart = nullptr;
    click();
    // The second run prints all three files again: 2 + 3 or 3 + 3 starts in all.
    QCOMPARE(m_fake->processes.started.size(), yes ? 5 : 6);
    QCOMPARE(m_fake->dialogs.texts(), QStringList { Done });
}

void TestPrintRun::stopBetweenFiles()
{
    load();
    addFiles(3);
    // Entry 4 gives a 5 s pause, long enough for the question to come during it.
    pauseChoice()->setCurrentIndex(4);
    QList<double> asked;
    QSignalSpy ended(&run(), &PrintRun::runEnded);
    double endedAt = 0;
    connect(&run(), &PrintRun::runEnded, this, [&] { endedAt = m_fake->clock.now; });
    // In the pause after the first file: the run ends at once.
    connect(&run(), &PrintRun::fileSubmitted, this, [&](int index) {
        if (index != 1)
            return;
        m_fake->dialogs.answers.push_back(Dialogs::Answer::Yes);
        QTimer::singleShot(0, context(), [&] {
            asked << m_fake->clock.now;
            press();
        });
    });
    const double before = m_fake->clock.now;
    click();
    QCOMPARE(m_fake->processes.started.size(), 1);
    QCOMPARE(m_fake->dialogs.texts().last(), QStringLiteral("Stopped after 1 of 3 file(s)."));
    QCOMPARE(asked.size(), 1);
    // No pause was waited out.
    QVERIFY2(qAbs(endedAt - before - 0.1) < 1e-6, qPrintable(QString::number(endedAt - before)));
    QCOMPARE(ended.size(), 1);
    // runEnded gives 1 sent, 3 files, stopped.
    QCOMPARE(ended.first(), (QVariantList { 1, 3, true }));
}

void TestPrintRun::stopAfterAFailedFile()
{
    load();
    addFiles(4);
    m_fake->processes.endings.insert(QStringLiteral("/data/letters/file 2.txt"),
        ProcessEnd { 1, 0, QStringLiteral("quillmark-print: refused"), {} });
    // Asked during the third start: files 1 and 3 reach the spooler and file 2 failed, so the
    // count is "2 of 4".
    m_fake->processes.onStart = [&](const FakeProcesses::Started&) {
        if (m_fake->processes.started.size() == 3) {
            m_fake->dialogs.answers.push_back(Dialogs::Answer::Yes);
            QTimer::singleShot(0, context(), [&] { press(); });
        }
    };
    // The closing message then also carries the paragraph about the default printer not being put
    // back.
    m_fake->printerOptions.restoreFails = true;
    click();
    // K counts the files that reached the spooler; the failures follow as
    // after every run.
    QCOMPARE(m_fake->dialogs.texts().last(),
        QStringLiteral("Stopped after 2 of 4 file(s).\r\r1 of 4 file(s) could not be sent to the printer:"
                       "\r/data/letters/file 2.txt: quillmark-print: refused"
                       "\r\rYour previous default printer could not be put back: The options file "
                       "cannot be written.\rQuillmark puts it back the next time it starts."));
}

void TestPrintRun::textPrinterKilledAfterHandingOver_data()
{
    // The text printer ended by a signal, with no result line: what its
    // notes in the journal and the server say of the one file.
    QTest::addColumn<QString>("noted");
    // server < 0 marks the server as down instead of setting the job's state.
    QTest::addColumn<int>("server"); // the job's state, -1: the server cannot be asked
    QTest::addColumn<QString>("closing");
    const QString done = QStringLiteral("Done.\r\rPrint job(s) sent to the printer.");
    const QString killed = QStringLiteral("Done.\r\r1 of 1 file(s) could not be sent to the printer:\r"
                                          "/data/letters/file 1.txt: quillmark-print was ended by signal 9 (Killed).");
    // A sent entry in the journal counts as sent even though the server cannot be asked.
    QTest::newRow("released and noted") << "sent" << -1 << done;
    // A held entry counts as sent only when the server reports the job completed.
    QTest::newRow("released, not yet noted") << "held" << int(JobStatus::State::Completed) << done;
    QTest::newRow("killed before its release") << "held" << int(JobStatus::State::Held) << killed;
    QTest::newRow("killed with the document half sent") << "job" << int(JobStatus::State::Held) << killed;
    QTest::newRow("killed before the job was made") << "" << int(JobStatus::State::Pending) << killed;
    // Held, and the server cannot be asked: the file counts as not sent, and the message adds a
    // sentence naming job Beta-5.
    QTest::newRow("released or not, the server cannot say") << "held" << -1
                                                            << killed
            + QStringLiteral(
                " Its job Beta-5 may have reached the printer: the print server cannot say whether it did.");
}

void TestPrintRun::textPrinterKilledAfterHandingOver()
{
    QFETCH(QString, noted);
    QFETCH(int, server);
    QFETCH(QString, closing);
    load();
    addFiles(1);
    // Signal 9 with the line "Killed" and no job line in the output, so the result comes from the
    // journal and the server.
    m_fake->processes.signal = 9;
    m_fake->processes.errorLine = QStringLiteral("Killed");
    // The journal's current record for file 1 is set before the run, as the killed text printer is
    // described as leaving it; noted picks which of its maps holds job Beta-5.
    JournalRun journal;
    journal.files = QStringList { QStringLiteral("/data/letters/file 1.txt") };
    journal.lastStarted = 1;
    if (noted == u"sent")
        journal.sent.insert(1, QStringLiteral("Beta-5"));
    else if (noted == u"held")
        journal.held.insert(1, QStringLiteral("Beta-5"));
    else if (noted == u"job")
        journal.made.insert(1, QStringLiteral("Beta-5"));
    m_fake->runJournal.current = journal;
    if (server < 0)
        m_fake->printJobs.serverDown = true;
    else
        m_fake->printJobs.set(5, JobStatus::State(server));
    QSignalSpy submitted(&run(), &PrintRun::fileSubmitted);
    click();
    QCOMPARE(m_fake->dialogs.texts().last(), closing);
    // fileSubmitted is emitted exactly when the closing message does not list the file as not
    // sent.
    QCOMPARE(submitted.size(), closing.contains(QStringLiteral("could not be sent")) ? 0 : 1);
    if (!submitted.isEmpty())
        QCOMPARE(submitted.first().at(2).toString(), QStringLiteral("Beta-5"));
    // A job still held is cancelled: it never prints after being reported.
    if (server == int(JobStatus::State::Held))
        QCOMPARE(m_fake->printJobs.states.value(5).state, JobStatus::State::Canceled);
}

void TestPrintRun::journalFollowsTheRun()
{
    // Begun before the printer is switched, each file noted before its text
    // printer starts and once it was sent, ended with the run.
    load();
    addFiles(2);
    m_fake->processes.output = QStringLiteral("request id is Beta-8 (1 page(s))\n");
    QStringList stepsAtStart;
    m_fake->processes.onStart = [&](const FakeProcesses::Started&) {
        // The last journal step at each start shows that the file was noted before its text
        // printer started.
        stepsAtStart << m_fake->runJournal.steps.last();
    };
    click();
    // "begin" carries the printer and the file count; "sent" carries the job named in the output;
    // "end" closes the run.
    QCOMPARE(m_fake->runJournal.steps,
        (QStringList { "begin Beta 2", "start 1", "sent 1 Beta-8", "start 2", "sent 2 Beta-8", "end" }));
    QCOMPARE(stepsAtStart, (QStringList { "start 1", "start 2" }));
    QCOMPARE(m_fake->printers.defaultsSet.first(), QStringLiteral("Beta"));
}

void TestPrintRun::journalThatCannotBeWrittenIsSaid()
{
    // Printed all the same, but a crash would lose the rest of the run: the
    // person is told before the first file.
    load();
    addFiles(2);
    // The journal cannot be begun; the run still prints.
    m_fake->runJournal.beginFails = true;
    click();
    // The warning comes before the closing message and names the fake platform's journal folder.
    QCOMPARE(m_fake->dialogs.texts(),
        (QStringList { QStringLiteral("The journal of this run cannot be written in /state/quillmark. If Quillmark "
                                      "stops in the middle of the run, it cannot offer the files it did not print at "
                                      "its next start."),
            QStringLiteral("Done.\r\rPrint job(s) sent to the printer.") }));
    QCOMPARE(m_fake->processes.started.size(), 2);
}

void TestPrintRun::whereTheRunIsForScreenReaders()
{
    load();
    addFiles(3);
    QStringList descriptions;
    m_fake->processes.onStart = [&](const FakeProcesses::Started&) {
        // Read at each start, when the bar already shows the file.
        descriptions << bar()->accessibleDescription();
    };
    click();
    // Each description is the caption plus "i of n".
    QCOMPARE(descriptions,
        (QStringList { QStringLiteral("Processing: file 1.txt, 1 of 3"),
            QStringLiteral("Processing: file 2.txt, 2 of 3"), QStringLiteral("Processing: file 3.txt, 3 of 3") }));
    // Cleared once the run is over.
    QCOMPARE(bar()->accessibleDescription(), QString());
}

void TestPrintRun::whereTheRunIsOnTheDesktop_data()
{
    QTest::addColumn<bool>("windowActive");
    // failing is the number of the file that fails, 0 for none; each notification is written as
    // "title|body".
    QTest::addColumn<int>("failing");
    QTest::addColumn<bool>("stop");
    QTest::addColumn<QStringList>("notifications");
    const QString ended = QStringLiteral("Printing has ended|");
    // An active window gets no notification.
    QTest::newRow("window active") << true << 0 << false << QStringList {};
    QTest::newRow("all sent") << false << 0 << false
                              << QStringList { ended + QStringLiteral("Print job(s) sent to the printer.") };
    QTest::newRow("one not sent") << false << 2 << false
                                  << QStringList { ended
                                         + QStringLiteral("1 of 3 file(s) could not be sent to the printer.") };
    QTest::newRow("stopped") << false << 0 << true
                             << QStringList { ended + QStringLiteral("Stopped after 2 of 3 file(s).") };
}

void TestPrintRun::whereTheRunIsOnTheDesktop()
{
    QFETCH(bool, windowActive);
    QFETCH(int, failing);
    QFETCH(bool, stop);
    QFETCH(QStringList, notifications);
    load();
    // The desktop view follows the run's signals; the lambda tells it whether the window is
    // active.
    RunOnDesktop onDesktop(run(), m_fake->desktopSession, [&] { return windowActive; });
    addFiles(3);
    if (failing)
        m_fake->processes.endings.insert(QStringLiteral("/data/letters/file %1.txt").arg(failing),
            ProcessEnd { 1, 0, QStringLiteral("quillmark-print: refused"), QString() });
    if (stop) {
        m_fake->processes.onStart = [&](const FakeProcesses::Started&) {
            if (m_fake->processes.started.size() == 2) {
                m_fake->dialogs.answers.push_back(Dialogs::Answer::Yes);
                QTimer::singleShot(0, context(), [&] { press(); });
            }
        };
    }
    click();
    // The fraction steps by a third per file, written with six digits; the stopped run is hidden
    // without a "1 shown" step.
    const QStringList shown = stop
        ? QStringList { QStringLiteral("0 shown"), QStringLiteral("0.333333 shown"), QStringLiteral("0.666667 shown"),
              QStringLiteral("1 hidden") }
        : QStringList { QStringLiteral("0 shown"), QStringLiteral("0.333333 shown"), QStringLiteral("0.666667 shown"),
              QStringLiteral("1 shown"), QStringLiteral("1 hidden") };
    QCOMPARE(m_fake->desktopSession.progress, shown);
    QCOMPARE(m_fake->desktopSession.notifications, notifications);
}

void TestPrintRun::stoppedPrinterIsWaitedFor()
{
    load();
    addFiles(2);
    // Beta runs out of paper before the second file, and is started again
    // after three looks.
    PrinterState outOfPaper;
    outOfPaper.stopped = true;
    outOfPaper.reasons = QStringList { QStringLiteral("media-empty-error"), QStringLiteral("paused") };
    QList<double> looks;
    QStringList captions;
    QStringList descriptions;
    int startsWhileStopped = 0;
    m_fake->processes.onStart = [&](const FakeProcesses::Started&) {
        if (m_fake->printers.states.contains(QStringLiteral("Beta")))
            ++startsWhileStopped;
        // Beta stops once the first job has started, so the look before the second file finds it
        // stopped.
        if (m_fake->processes.started.size() == 1)
            m_fake->printers.states.insert(QStringLiteral("Beta"), outOfPaper);
    };
    m_fake->printers.onAskState = [&](const QString& name) {
        QCOMPARE(name, QStringLiteral("Beta"));
        looks << m_fake->clock.now;
        captions << bar()->caption();
        descriptions << bar()->accessibleDescription();
        // At the fifth look Beta starts again, so the second file can start after that look.
        if (looks.size() == 5)
            m_fake->printers.states.remove(QStringLiteral("Beta"));
    };
    click();
    QCOMPARE(m_fake->processes.started.size(), 2);
    // No job starts while Beta is stopped.
    QCOMPARE(startsWhileStopped, 0);
    // One look before each file, one a second while Beta is stopped.
    QCOMPARE(looks.size(), 5);
    // Looks 2 to 5 are one second apart; the gap before look 2 also holds the poll and the pause,
    // so it is not checked.
    for (int i = 2; i < 5; ++i)
        QVERIFY2(qAbs(looks[i] - looks[i - 1] - 1.0) < 1e-6, qPrintable(QString::number(looks[i] - looks[i - 1])));
    const QString waiting = QStringLiteral("Waiting: Beta is stopped (Out of paper)");
    // Looks 3 to 5 see the waiting caption set after look 2; the reason "media-empty-error"
    // becomes "Out of paper".
    QCOMPARE(captions.mid(2), (QStringList { waiting, waiting, waiting }));
    QCOMPARE(descriptions.mid(2), (QStringList { waiting, waiting, waiting }));
    QCOMPARE(m_fake->dialogs.texts(), QStringList { Done });
}

void TestPrintRun::stopWhileWaitingForAStoppedPrinter()
{
    load();
    addFiles(2);
    PrinterState paused;
    paused.stopped = true;
    paused.reasons = QStringList { QStringLiteral("paused") };
    // The administrator's message replaces the bare "paused" in the caption.
    paused.message = QStringLiteral("Jammed in tray 2");
    m_fake->printers.states.insert(QStringLiteral("Beta"), paused);
    m_fake->printers.onAskState = [&](const QString&) {
        // At the third ask the stop is answered Yes; Beta never starts again, so the question ends
        // the wait.
        if (m_fake->printers.stateAsks.size() == 3) {
            QCOMPARE(bar()->caption(), QStringLiteral("Waiting: Beta is stopped (Jammed in tray 2)"));
            m_fake->dialogs.answers.push_back(Dialogs::Answer::Yes);
            QTimer::singleShot(0, context(), [&] { press(); });
        }
    };
    click();
    // No file started: the run stopped before the first.
    QVERIFY(m_fake->processes.started.isEmpty());
    QCOMPARE(m_fake->printers.stateAsks.size(), 3);
    QCOMPARE(m_fake->dialogs.texts(),
        (QStringList { QStringLiteral("Stop printing after the current file?"),
            QStringLiteral("Stopped after 0 of 2 file(s).") }));
    // The default is back on Alpha whether or not it had been switched.
    QCOMPARE(m_fake->printers.defaultQueue, QStringLiteral("Alpha"));
    QCOMPARE(bar()->caption(), QStringLiteral("Progress Bar"));
}

void TestPrintRun::printerThatCannotBeAskedIsNotWaitedFor()
{
    load();
    addFiles(2);
    // A queue the server does not know, or no chosen printer at all: the
    // files go to the text printer, which reports what it finds.
    m_fake->printers.queues.removeAll(QStringLiteral("Beta"));
    click();
    QCOMPARE(m_fake->processes.started.size(), 2);
    // No printer chosen: nothing is asked at all.
    printerChoice()->setCurrentIndex(-1);
    m_fake->printers.stateAsks.clear();
    click();
    QCOMPARE(m_fake->processes.started.size(), 4);
    QVERIFY(m_fake->printers.stateAsks.isEmpty());
}

void TestPrintRun::stoppedReasonInPlainWords_data()
{
    QTest::addColumn<QStringList>("reasons");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("words");
    QTest::newRow("out of paper") << QStringList { "media-empty-error" } << ""
                                  << "Out of paper";
    // A known reason beats "paused" wherever it appears in the list.
    QTest::newRow("paper needed") << QStringList { "paused", "media-needed-warning" } << ""
                                  << "Out of paper";
    // A known reason also beats the administrator's message.
    QTest::newRow("jam before a message") << QStringList { "media-jam-error" } << "Printer says 42"
                                          << "Paper jam";
    QTest::newRow("cover") << QStringList { "cover-open-report" } << ""
                           << "A cover is open";
    QTest::newRow("toner") << QStringList { "toner-empty-error" } << ""
                           << "Out of toner or ink";
    QTest::newRow("offline") << QStringList { "offline-report" } << ""
                             << "Offline";
    // The administrator's message, trimmed, is used when no known reason is given.
    QTest::newRow("administrator's words") << QStringList { "paused" } << "  Out of paper \n"
                                           << "Out of paper";
    QTest::newRow("paused, nothing said") << QStringList { "paused" } << ""
                                          << "Paused";
    // An unknown reason with no message gives "Paused".
    QTest::newRow("unknown reason") << QStringList { "com.example-weird" } << ""
                                    << "Paused";
}

void TestPrintRun::stoppedReasonInPlainWords()
{
    QFETCH(QStringList, reasons);
    QFETCH(QString, message);
    QFETCH(QString, words);
    PrinterState state;
    state.stopped = true;
    state.reasons = reasons;
    state.message = message;
    QCOMPARE(stoppedReason(state), words);
    // The caption wraps those words as "Waiting: <printer> is stopped (<words>)".
    QCOMPARE(waitingCaption(QStringLiteral("Charlie"), state),
        QStringLiteral("Waiting: Charlie is stopped (%1)").arg(words));
}

void TestPrintRun::closingDuringARunRestoresTheDefault()
{
    loadWindow();
    addFiles(3);
    int ends = 0;
    QString defaultAtEnd;
    // Counts how often the end of the program is called and records the default printer at that
    // moment.
    m_form->setEndProgram([&] {
        ++ends;
        defaultAtEnd = m_fake->printers.defaultQueue;
    });
    m_fake->processes.onStart = [&](const FakeProcesses::Started&) {
        if (m_fake->processes.started.size() == 2)
            m_form->close();
    };
    click();
    // Ended once, and Alpha was already back when the end ran.
    QCOMPARE(ends, 1);
    QCOMPARE(defaultAtEnd, QStringLiteral("Alpha"));
    QCOMPARE(m_fake->printers.defaultsSet.first(2), (QStringList { QStringLiteral("Beta"), QStringLiteral("Alpha") }));

    // Closing when no run is in progress touches no printer.
    m_fake->printers.defaultsSet.clear();
    // Shown again so the second close has a window to close.
    m_form->show();
    m_form->close();
    QCOMPARE(ends, 2);
    QVERIFY(m_fake->printers.defaultsSet.isEmpty());
}

void TestPrintRun::terminationSignalDuringARunRestoresTheDefault()
{
    loadWindow();
    addFiles(2);
    QString defaultAtSignal;
    // The handler prepares the end and records the default printer right after.
    onTerminationSignal(m_form.get(), [&] {
        m_form->prepareToEnd();
        defaultAtSignal = m_fake->printers.defaultQueue;
    });
    // Three polls keep the first job running when SIGTERM is raised.
    m_fake->processes.pollsUntilExit = 3;
    m_fake->processes.onStart = [&](const FakeProcesses::Started&) {
        if (m_fake->processes.started.size() == 1)
            std::raise(SIGTERM);
    };
    click();
    QCOMPARE(defaultAtSignal, QStringLiteral("Alpha"));
    // The job in flight was let finish before the default went back.
    QCOMPARE(m_fake->processes.awaits, 1);
    // Only the order of the first three option calls is checked.
    QCOMPARE(m_fake->printerOptions.calls.first(3),
        (QStringList { QStringLiteral("before"), QStringLiteral("after"), QStringLiteral("restore") }));
}

void TestPrintRun::emptyPrinterChoiceStillPrints()
{
    load();
    addFiles(2);
    // No printer is selected.
    printerChoice()->setCurrentIndex(-1);
    click();
    // The switch fails without a word; the files go to the default printer.
    QCOMPARE(m_jobs.size(), 2);
    // No switch was made: the job ran with the default, Alpha.
    QCOMPARE(m_jobs[0].defaultPrinter, QStringLiteral("Alpha"));
    QCOMPARE(m_fake->dialogs.texts(), QStringList { Done });
    QCOMPARE(m_fake->printers.defaultQueue, QStringLiteral("Alpha"));
}

void TestPrintRun::unreadableDefaultPrinter()
{
    load();
    addFiles(1);
    // The server cannot be reached, so the default printer cannot be read.
    m_fake->printers.serverDown = true;
    click();
    QCOMPARE(m_fake->processes.started.size(), 1);
    // An error report with its error number, then the file is printed and the closing message
    // follows.
    QCOMPARE(m_fake->dialogs.texts(),
        (QStringList { QStringLiteral("Error No: 68\r\nThe print server cannot be reached.\r\nHas occured in "
                                      "modPrinters.GetDefaultPrinter\r\nPlease contact Technical Support"),
            Done }));
    // No switch at all, because there is no default to put back.
    QVERIFY(m_fake->printers.defaultsSet.isEmpty());
}

void TestPrintRun::printServerGoneInTheMiddle()
{
    load();
    addFiles(3);
    // From the second start on, the server is down and jobs end with status 3; the second job's
    // own end already uses these values.
    m_fake->processes.onStart = [&](const FakeProcesses::Started&) {
        if (m_fake->processes.started.size() == 2) {
            m_fake->printers.serverDown = true;
            m_fake->processes.exitCode = 3;
            m_fake->processes.errorLine = QStringLiteral("quillmark-print: the print server cannot be reached");
        }
    };
    click();
    // The run goes on to the end and names the files the text printer could
    // not hand over, in its words; the options go back without the server.
    QCOMPARE(m_fake->processes.started.size(), 3);
    QCOMPARE(m_fake->dialogs.texts(),
        QStringList { Done
            + QStringLiteral("\r\r2 of 3 file(s) could not be sent to the printer:"
                             "\r/data/letters/file 2.txt: quillmark-print: the print server cannot be reached"
                             "\r/data/letters/file 3.txt: quillmark-print: the print server cannot be reached") });
    // The default still switches back, though the server is down.
    QCOMPARE(m_fake->printers.defaultsSet, (QStringList { QStringLiteral("Beta"), QStringLiteral("Alpha") }));
    QCOMPARE(pointer().mode(), WindowPointer::Mode::Default);
}

void TestPrintRun::missingTextPrinter()
{
    // Set before load, so the run's driver sees it from its first file.
    m_fake->processes.executable = false;
    load();
    addFiles(2);
    click();
    QVERIFY(m_fake->processes.started.isEmpty());
    // Each file shows the not-found box; none was sent, so the closing message starts with "Done."
    // alone and lists both paths with the program path.
    QCOMPARE(m_fake->dialogs.texts(),
        (QStringList { QStringLiteral("Notepad could not be found."), QStringLiteral("Notepad could not be found."),
            NoneSent
                + QStringLiteral("\r\r2 of 2 file(s) could not be sent to the printer:"
                                 "\r/data/letters/file 1.txt: quillmark-print could not be found at "
                                 "/opt/quillmark/quillmark-print."
                                 "\r/data/letters/file 2.txt: quillmark-print could not be found at "
                                 "/opt/quillmark/quillmark-print.") }));
    // The default is Alpha at the end.
    QCOMPARE(m_fake->printers.defaultQueue, QStringLiteral("Alpha"));
}

void TestPrintRun::textPrinterThatDoesNotStart()
{
    m_fake->processes.failToStart = true;
    load();
    addFiles(2);
    const double before = m_fake->clock.now;
    click();
    const QString reason
        = QStringLiteral("quillmark-print could not be started: /opt/quillmark/quillmark-print cannot be started");
    // A start that fails shows no box for the file; only the closing message lists the reason.
    QCOMPARE(m_fake->dialogs.texts(),
        QStringList { NoneSent + QStringLiteral("\r\r2 of 2 file(s) could not be sent to the printer:")
            + QStringLiteral("\r/data/letters/file 1.txt: ") + reason + QStringLiteral("\r/data/letters/file 2.txt: ")
            + reason });
    // No wait for a process that never started; the pauses still follow.
    QVERIFY(qAbs(m_fake->clock.now - before - 2.0) < 1e-6);
}

void TestPrintRun::failuresInTheClosingMessage_data()
{
    QTest::addColumn<int>("files");
    QTest::addColumn<QList<int>>("failing");
    QTest::addColumn<QString>("expected");
    // Each failure is one "\r"-led line: the path, then the text printer's words.
    const QString line = QStringLiteral("\r/data/letters/file %1.txt: quillmark-print: refused");
    QTest::newRow("all sent") << 3 << QList<int> {} << Done;
    QTest::newRow("one of three") << 3 << QList<int> { 2 }
                                  << Done + QStringLiteral("\r\r1 of 3 file(s) could not be sent to the printer:")
            + line.arg(2);
    QTest::newRow("none of two") << 2 << QList<int> { 1, 2 }
                                 << NoneSent + QStringLiteral("\r\r2 of 2 file(s) could not be sent to the printer:")
            + line.arg(1) + line.arg(2);
    QList<int> many;
    QString twenty;
    // 23 failures: the first 20 are listed and the remaining 3 are counted as "and 3 more".
    for (int i = 1; i <= 23; ++i) {
        many << i;
        if (i <= 20)
            twenty += line.arg(i);
    }
    QTest::newRow("twenty shown, the rest counted")
        << 24 << many
        << Done + QStringLiteral("\r\r23 of 24 file(s) could not be sent to the printer:") + twenty
            + QStringLiteral("\rand 3 more");
}

void TestPrintRun::failuresInTheClosingMessage()
{
    QFETCH(int, files);
    QFETCH(QList<int>, failing);
    QFETCH(QString, expected);
    load();
    addFiles(files);
    for (const int i : failing)
        m_fake->processes.endings.insert(QStringLiteral("/data/letters/file %1.txt").arg(i),
            ProcessEnd { 1, 0, QStringLiteral("quillmark-print: refused"), QString() });
    click();
    QCOMPARE(m_fake->processes.started.size(), files);
    QCOMPARE(m_fake->dialogs.texts(), QStringList { expected });
}

void TestPrintRun::restoreThatFailsIsSaid()
{
    load();
    addFiles(1);
    m_fake->printerOptions.restoreFails = true;
    click();
    QCOMPARE(m_fake->dialogs.texts(),
        QStringList { Done
            + QStringLiteral("\r\rYour previous default printer could not be put back: The options file "
                             "cannot be written.\rQuillmark puts it back the next time it starts.") });
    // The record of the default to go back to is still pending, so the next start can try again.
    QVERIFY(m_fake->printerOptions.pending());
}

void TestPrintRun::rowsThatGoDuringARunStillPrint()
{
    load();
    addFiles(3);
    m_fake->processes.onStart = [&](const FakeProcesses::Started&) {
        // Rows that go while the run prints (no command of the window can
        // do this, but the run must not depend on it): the run prints what
        // was listed when it started; the bar cannot show 2 or 3 of 1.
        if (m_fake->processes.started.size() == 1) {
            // Removed from the end first, so RemoveAt(3) and RemoveAt(2) remove files 3 and 2 by
            // their original positions.
            list().RemoveAt(3);
            list().RemoveAt(2);
        }
    };
    click();
    QCOMPARE(m_fake->processes.started.size(), 3);
    QCOMPARE(m_fake->processes.started[2].args.last(), QStringLiteral("/data/letters/file 3.txt"));
    // Each of the two later files raises an error report from the same line, and both are still
    // printed.
    QCOMPARE(reportedLines(m_fake->dialogs), (QList<int> { 112, 112 }));
    QCOMPARE(m_fake->dialogs.texts().last(), Done);
}

void TestPrintRun::editsStayRefusedWhenAnotherCommandEndsDuringARun()
{
    loadWindow();
    addFiles(4);
    // Two polls keep the first job running while the zero-delay timer's edits run.
    m_fake->processes.pollsUntilExit = 2;
    QStringList during;
    m_fake->processes.onStart = [&](const FakeProcesses::Started&) {
        if (m_fake->processes.started.size() != 1)
            return;
        // Add All ends while the job prints and puts the default pointer back.
        pointer().setMode(WindowPointer::Mode::Default);
        QTimer::singleShot(0, context(), [&] {
            list().SelectAt(2);
            m_form->listView()->setFocus();
            QTest::keyClick(m_form->listView(), Qt::Key_Delete);
            QTest::mouseClick(m_form->pushButton(3), Qt::LeftButton); // Move Up
            // A double click on the first row is tried as well.
            QTest::mouseDClick(m_form->listView()->viewport(), Qt::LeftButton, {},
                m_form->listView()->visualRect(list().index(0, 0)).center());
            QTest::mouseClick(m_form->pushButton(6), Qt::LeftButton); // Clear List
            for (int i = 1; i <= list().Count(); ++i)
                during << list().PathAt(i);
        });
    };
    click();
    QCOMPARE(during.size(), 4);
    QStringList printed;
    for (const FakeProcesses::Started& started : m_fake->processes.started)
        printed << started.args.last();
    // Printed in the order the list still shows during the run: nothing was moved, removed or
    // cleared.
    QCOMPARE(printed, during);
    QCOMPARE(m_fake->dialogs.texts(), QStringList { Done });

    // Once the run is over Delete works again.
    list().SelectAt(2);
    m_form->listView()->setFocus();
    QTest::keyClick(m_form->listView(), Qt::Key_Delete);
    // Once the run is over, Delete removes the selected row: 4 - 1 = 3.
    QCOMPARE(list().Count(), 3);
}

void TestPrintRun::startUpPutsBackWhatAKilledRunLeft_data()
{
    QTest::addColumn<bool>("restoreFails");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("put back") << false << QStringList {};
    QTest::newRow("cannot be put back")
        << true
        << QStringList { QStringLiteral(
               "Your previous default printer could not be put back: The options file cannot be "
               "written.\rQuillmark tries again the next time it starts.") };
}

void TestPrintRun::startUpPutsBackWhatAKilledRunLeft()
{
    QFETCH(bool, restoreFails);
    QFETCH(QStringList, messages);
    // A run killed with Beta switched in left its record behind.
    m_fake->printerOptions.recorded = true;
    m_fake->printerOptions.recordedDefault = QStringLiteral("Alpha");
    m_fake->printerOptions.restoreFails = restoreFails;
    m_fake->printers.defaultQueue = QStringLiteral("Beta");
    // Without a saved choice, the printer box shows the default as it is after start-up.
    m_fake->settings.values.remove(QStringLiteral("Combo1"));
    m_form = startWindow(m_fake->platform());
    QCOMPARE(m_fake->dialogs.texts(), messages);
    // Start-up tries exactly one restore.
    QCOMPARE(m_fake->printerOptions.calls, QStringList { QStringLiteral("restore") });
    // The list preselects the user's own default, not the run's printer.
    QCOMPARE(printerChoice()->currentText(), restoreFails ? QStringLiteral("Beta") : QStringLiteral("Alpha"));

    // A run then keeps the earlier record rather than saving Beta as the
    // default to go back to.
    m_fake->printerOptions.restoreFails = false;
    m_fake->dialogs.messages.clear();
    addFiles(1);
    click();
    QCOMPARE(m_fake->printers.defaultQueue, QStringLiteral("Alpha"));
}

void TestPrintRun::waitSeconds_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<double>("end");
    QTest::newRow("noon") << 43200.0 << 6 << 43206.0;
    QTest::newRow("zero") << 43200.0 << 0 << 43200.0;
    // The clock wraps at 86400 s: 86399.25 + 1 ends at 0.25.
    QTest::newRow("just before midnight") << 86399.25 << 1 << 0.25;
    // 86395 + 10 = 86405 wraps to 5.
    QTest::newRow("across midnight") << 86395.0 << 10 << 5.0;
    QTest::newRow("from midnight") << 0.0 << 10 << 10.0;
}

void TestPrintRun::waitSeconds()
{
    QFETCH(double, start);
    QFETCH(int, seconds);
    QFETCH(double, end);
    FakeClock clock;
    clock.now = start;
    int events = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, &ticker, [&] { ++events; });
    ticker.start(0);
    bool over = false;
    // The ticker is the context object for the callback and also counts event loop turns.
    WaitSeconds(clock, seconds, &ticker, [&] { over = true; });
    QTRY_VERIFY(over);
    QVERIFY2(qAbs(clock.now - end) < 1e-6, qPrintable(QString::number(clock.now, 'f', 3)));
    // Window events ran while it waited.
    QCOMPARE(events > 0, seconds > 0);
}

void TestPrintRun::fileNamePart_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    // Only "/" separates: the part after the last "/" is the name.
    QTest::newRow("full path") << "/home/ann/notes.txt"
                               << "notes.txt";
    QTest::newRow("no separator") << "notes.txt"
                                  << "notes.txt";
    // A path ending in "/" has an empty name.
    QTest::newRow("ends in separator") << "/home/ann/"
                                       << "";
    // A backslash is part of the name.
    QTest::newRow("backslash is a character") << "/home/ann/a\\b.txt"
                                              << "a\\b.txt";
    QTest::newRow("quotes and blanks") << "/tmp/\"my\" file .txt"
                                       << "\"my\" file .txt";
    QTest::newRow("empty") << ""
                           << "";
}

void TestPrintRun::fileNamePart()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QCOMPARE(FileNamePart(path), name);
}

QTEST_MAIN(TestPrintRun)
#include "test_print_run.moc"
