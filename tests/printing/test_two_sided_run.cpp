// SPDX-License-Identifier: MIT
#include "base/CaptionProgressBar.h"
#include "base/WindowPointer.h"
#include "filelist/FileList.h"
#include "printing/PauseOption.h"
#include "printing/PrintRun.h"
#include "printing/StartPrinting.h"
#include "printing/TwoSidedPlan.h"
#include "tests/fakes/FakePlatform.h"

#include <QComboBox>
#include <QTest>
#include <memory>

namespace {

// The OK/Cancel question put between the passes, with %1 the number of sheets whose fronts
// printed; the tests fill it with the sum they expect, such as 6 for fronts of 2 + 1 + 2 + 1.
const QString Question = QStringLiteral(
    "The fronts are printed: %1 sheet(s). Take the whole stack out of the printer, turn it over without changing "
    "its order, put it back in the paper tray, then press OK to print the backs.");

using Side = JournalStep::Side;
using OwnSettings = QHash<int, FileSettings>;

// A step as the tests write it: "2 fronts", "4 backs".
QString stepText(const JournalStep& step)
{
    // File number, then the side word, so file 2's backs read "2 backs" and a plan can be compared
    // as plain text.
    return QStringLiteral("%1 %2").arg(step.file).arg(step.side == Side::Fronts ? "fronts" : "backs");
}

// Keeps the plan's order, so a comparison checks the order of the steps as well as which steps
// there are.
QStringList stepTexts(const QList<JournalStep>& steps)
{
    QStringList texts;
    for (const JournalStep& step : steps)
        texts << stepText(step);
    return texts;
}

// Each value is taken as Latin-1 text and set on a fresh PrintSettings, in the order given.
PrintSettings settingsWith(std::initializer_list<std::pair<PrintSetting, const char*>> values)
{
    PrintSettings settings;
    for (const auto& [setting, value] : values)
        settings.set(setting, QString::fromLatin1(value));
    return settings;
}

// Start Printing alone, over real controls, the list and fakes, with the run's
// print settings the test gives.
struct RunParts {
    // Members are built in declaration order: the widgets, then the platform copy and settings,
    // then the run that uses the pointer, bar and platform, then Start Printing that uses the run,
    // so this order must stay. The host is the parent of every widget below and is destroyed last.
    QWidget host;
    FileList* list = new FileList(&host);
    WindowPointer pointer { host };
    CaptionProgressBar* bar = new CaptionProgressBar(&host);
    QComboBox* printerChoice = new QComboBox(&host);
    QComboBox* pauseChoice = new QComboBox(&host);
    Platform platform;
    PrintSettings settings;
    PrintRun run;
    StartPrinting startPrinting;

    // Start Printing reads the settings through the lambda each time it asks, so a test can change
    // them after construction, as init and the face tests do, and still be seen at the click.
    explicit RunParts(const Platform& given)
        : platform(given)
        , run(pointer, *bar,
              PrintRun::Services { *platform.dialogs, *platform.printers, platform.printerOptions, *platform.processes,
                  *platform.clock, platform.programFolder, platform.runJournal, platform.printJobs })
        , startPrinting(*list, *printerChoice, *pauseChoice, run, *platform.dialogs, [this] { return settings; })
    {
        // A range of 0 to 100 makes the bar's value a percentage of the run's jobs, which the
        // tests read as each job's position.
        bar->setRange(0, 100);
        // Choosing Beta while the fake's default queue is Alpha makes the run switch the default
        // to Beta and put Alpha back at its end, which the tests check.
        printerChoice->addItems({ QStringLiteral("Alpha"), QStringLiteral("Beta") });
        printerChoice->setCurrentIndex(1);
        addPauseEntries(pauseChoice);
        pauseChoice->setCurrentIndex(0);
    }
};

// One job the text printer was given: which file, which side, the caption
// then and what the screen reader was told.
struct Job {
    QString file;
    QStringList sideArguments;
    QString caption;
    QString description;
    // The bar's value when the job started.
    int position = 0;
};

} // namespace

// Two-sided by hand on fakes: the plan of a run's jobs, and the run that
// prints the fronts, asks for the stack to be turned over, then prints the
// backs. The text printer is the fake's; what it prints is tested on paper
// elsewhere.
class TestTwoSidedRun : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void plan_data();
    void plan();
    void frontsThenQuestionThenBacks_data();
    void frontsThenQuestionThenBacks();
    void cancelAtTheQuestionEndsTheRun();
    void frontThatDidNotPrintHasNoBack();
    void noFrontPrintedAsksNothing();
    void stopInEachPass_data();
    void stopInEachPass();
    void runTakenUpWithItsStackTurned();
    void oneSidedRunStaysAsItWas();

private:
    // Files of 3, 1, 4 and 2 pages: fronts of 2, 1, 2 and 1 page(s).
    void addFourFiles();
    void start();
    void finish();

    // Made fresh for each test in init and dropped in cleanup, with the parts going before the
    // fake they were built from.
    std::unique_ptr<FakePlatform> m_fake;
    std::unique_ptr<RunParts> m_parts;
    QList<Job> m_jobs;
    // Jobs started before the OK/Cancel question; -1 while no such question has been shown.
    int m_jobsAtQuestion = -1;
};

void TestTwoSidedRun::init()
{
    m_fake = std::make_unique<FakePlatform>();
    m_fake->printers.queues = { QStringLiteral("Alpha"), QStringLiteral("Beta") };
    m_fake->printers.defaultQueue = QStringLiteral("Alpha");
    m_parts = std::make_unique<RunParts>(m_fake->platform());
    // Every test runs two-sided by hand unless it clears the settings, as oneSidedRunStaysAsItWas
    // does.
    m_parts->settings.set(PrintSetting::Sides, QStringLiteral("manual"));
    m_jobs.clear();
    m_jobsAtQuestion = -1;
    // Records each printer process as it starts: only the side flags are kept, the file is the
    // last argument after its last slash ("/data/file 2.txt" gives "file 2.txt"), and caption,
    // description and position are read from the bar at that moment.
    m_fake->processes.onStart = [this](const FakeProcesses::Started& started) {
        QStringList sides;
        for (const QString& argument : started.args) {
            if (argument == QLatin1String("--fronts") || argument == QLatin1String("--backs")
                || argument == QLatin1String("--reverse") || argument == QLatin1String("--blank-backs"))
                sides << argument;
        }
        m_jobs << Job { started.args.last().section(QLatin1Char('/'), -1), sides, m_parts->bar->caption(),
            m_parts->bar->accessibleDescription(), m_parts->bar->value() };
    };
    // Only OK/Cancel messages count as the question; the closing message leaves the count alone.
    m_fake->dialogs.onMessage = [this](const FakeDialogs::Message& message) {
        if (message.buttons == Dialogs::Buttons::OkCancel)
            m_jobsAtQuestion = static_cast<int>(m_jobs.size());
    };
}

void TestTwoSidedRun::cleanup()
{
    m_parts.reset();
    m_fake.reset();
}

void TestTwoSidedRun::addFourFiles()
{
    // Pages of each file's fronts: the fake reports them in the job's output, and they add up to
    // the 6 sheets of the question.
    const int fronts[] = { 2, 1, 2, 1 };
    for (int i = 1; i <= 4; ++i) {
        const QString path = QStringLiteral("/data/file %1.txt").arg(i);
        m_parts->list->AppendPath(path);
        ProcessEnd end;
        // For i = 3 this reads "request id is Beta-3 (2 page(s))"; the ending is keyed by path, so
        // every job of that file ends with it.
        end.output = QStringLiteral("request id is Beta-%1 (%2 page(s))\n").arg(i).arg(fronts[i - 1]);
        m_fake->processes.endings.insert(path, end);
    }
}

void TestTwoSidedRun::start()
{
    // Starts the run the way its button would.
    m_parts->startPrinting.PushButton2_Click();
}

void TestTwoSidedRun::finish()
{
    start();
    // Waits up to a minute, running the event loop, until the run has ended.
    QTRY_VERIFY_WITH_TIMEOUT(!m_parts->run.running(), 60000);
}

void TestTwoSidedRun::plan_data()
{
    QTest::addColumn<PrintSettings>("run");
    QTest::addColumn<OwnSettings>("own");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("lastArguments");

    const PrintSettings byHand = settingsWith({ { PrintSetting::Sides, "manual" } });
    const PrintSettings faceUp
        = settingsWith({ { PrintSetting::Sides, "manual" }, { PrintSetting::OutputFace, "up" } });
    FileSettings manual;
    manual.sides = QStringLiteral("manual");
    FileSettings oneSided;
    oneSided.sides = QStringLiteral("one-sided");
    FileSettings twoCopies;
    twoCopies.copies = 2;

    // Face down the backs follow the list's order; face up they run last file first and each is
    // printed reversed.
    QTest::newRow("face down: backs in the list's order")
        << byHand << OwnSettings {}
        << QStringList { "1 fronts", "2 fronts", "3 fronts", "1 backs", "2 backs", "3 backs" }
        << QStringList { "-o", "sides=one-sided", "--backs" };
    QTest::newRow("face up: backs last first, each reversed")
        << faceUp << OwnSettings {}
        << QStringList { "1 fronts", "2 fronts", "3 fronts", "3 backs", "2 backs", "1 backs" }
        << QStringList { "-o", "sides=one-sided", "--backs", "--reverse" };
    // The run's settings ask for nothing, yet one file by hand makes all three two-sided, and file
    // 3, which has no settings of its own, gets blank backs and no "-o sides=one-sided".
    QTest::newRow("one file by hand turns the whole run")
        << PrintSettings() << OwnSettings { { 2, manual } }
        << QStringList { "1 fronts", "2 fronts", "3 fronts", "1 backs", "2 backs", "3 backs" }
        << QStringList { "--blank-backs", "--backs" };
    QTest::newRow("a one-sided file gets blank backs")
        << byHand << OwnSettings { { 3, oneSided } }
        << QStringList { "1 fronts", "2 fronts", "3 fronts", "1 backs", "2 backs", "3 backs" }
        << QStringList { "--blank-backs", "--backs" };
    // Copies stay on the file's own jobs as "-n 2" with collation, ahead of the side options.
    QTest::newRow("copies of a file are its own")
        << byHand << OwnSettings { { 3, twoCopies } }
        << QStringList { "1 fronts", "2 fronts", "3 fronts", "1 backs", "2 backs", "3 backs" }
        << QStringList { "-n", "2", "-o", "collate=true", "-o", "sides=one-sided", "--backs" };
    // Copies alone do not make a plan: without a file by hand there are no steps.
    QTest::newRow("no file by hand: no jobs")
        << PrintSettings() << OwnSettings { { 1, twoCopies } } << QStringList {} << QStringList {};
    QTest::newRow("printer two-sided: no jobs") << settingsWith({ { PrintSetting::Sides, "two-sided-long-edge" } })
                                                << OwnSettings {} << QStringList {} << QStringList {};
}

void TestTwoSidedRun::plan()
{
    QFETCH(PrintSettings, run);
    QFETCH(OwnSettings, own);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, lastArguments);
    // Three files numbered from 1, with their own settings keyed by that number.
    const QList<JournalStep> planned = twoSidedByHand(run, 3, own);
    QCOMPARE(stepTexts(planned), steps);
    // An empty plan has no step for file 3 to look up.
    if (planned.isEmpty())
        return;
    // The job of file 3's backs (last face down, first face up).
    const auto back3 = std::find_if(planned.cbegin(), planned.cend(),
        [](const JournalStep& step) { return step.file == 3 && step.side == Side::Backs; });
    QCOMPARE(back3->arguments, lastArguments);
    // Each file's fronts and backs differ only in their side.
    for (const JournalStep& step : planned) {
        QStringList arguments = step.arguments;
        arguments.removeAll(QStringLiteral("--fronts"));
        arguments.removeAll(QStringLiteral("--backs"));
        arguments.removeAll(QStringLiteral("--reverse"));
        QStringList same = back3->arguments;
        same.removeAll(QStringLiteral("--backs"));
        same.removeAll(QStringLiteral("--reverse"));
        if (step.file == 3)
            QCOMPARE(arguments, same);
    }
}

void TestTwoSidedRun::frontsThenQuestionThenBacks_data()
{
    QTest::addColumn<QString>("face");
    QTest::addColumn<QStringList>("backs");
    QTest::addColumn<QStringList>("backSides");
    QTest::newRow("face down") << "down" << QStringList { "file 1.txt", "file 2.txt", "file 3.txt", "file 4.txt" }
                               << QStringList { "--backs" };
    QTest::newRow("face up") << "up" << QStringList { "file 4.txt", "file 3.txt", "file 2.txt", "file 1.txt" }
                             << QStringList { "--backs", "--reverse" };
}

void TestTwoSidedRun::frontsThenQuestionThenBacks()
{
    QFETCH(QString, face);
    QFETCH(QStringList, backs);
    QFETCH(QStringList, backSides);
    // Set on the run's settings, which Start Printing reads only at the click.
    m_parts->settings.set(PrintSetting::OutputFace, face);
    addFourFiles();
    finish();

    // Four fronts and four backs.
    QCOMPARE(m_jobs.size(), 8);
    // The fronts in the list's order, then the question with the sheets of
    // the fronts (2 + 1 + 2 + 1), then the backs in the order of the tray.
    QCOMPARE(m_jobsAtQuestion, 4);
    const FakeDialogs::Message& question = m_fake->dialogs.messages.first();
    QCOMPARE(question.text, Question.arg(6));
    QCOMPARE(question.buttons, Dialogs::Buttons::OkCancel);
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(m_jobs[i].file, QStringLiteral("file %1.txt").arg(i + 1));
        QCOMPARE(m_jobs[i].sideArguments, QStringList { "--fronts" });
        // Captions count within the pass, "fronts: 1 of 4", and start again for the backs.
        QCOMPARE(m_jobs[i].caption, QStringLiteral("Processing: file %1.txt (fronts: %1 of 4)").arg(i + 1));
        QCOMPARE(m_jobs[4 + i].file, backs[i]);
        QCOMPARE(m_jobs[4 + i].sideArguments, backSides);
        QCOMPARE(m_jobs[4 + i].caption, QStringLiteral("Processing: %1 (backs: %2 of 4)").arg(backs[i]).arg(i + 1));
        // Unlike a one-sided run, the description adds nothing to the caption.
        QCOMPARE(m_jobs[4 + i].description, m_jobs[4 + i].caption);
    }
    // The bar goes over the jobs of both passes.
    QCOMPARE(m_jobs[3].position, 50);
    QCOMPARE(m_jobs[7].position, 100);
    // The printer switched once for the whole run, and put back at its end.
    QCOMPARE(m_fake->printers.defaultsSet, (QStringList { QStringLiteral("Beta"), QStringLiteral("Alpha") }));
    QCOMPARE(m_fake->dialogs.texts().last(), QStringLiteral("Done.\r\rPrint job(s) sent to the printer."));
    // The journal holds the run's files once and its eight jobs.
    QCOMPARE(m_fake->runJournal.files.size(), 4);
    QCOMPARE(m_fake->runJournal.jobs.size(), 8);
    // Key 1 holds 2, the page count that file 1's fake output reports.
    QCOMPARE(m_fake->runJournal.pagesSent.value(1), 2);
}

void TestTwoSidedRun::cancelAtTheQuestionEndsTheRun()
{
    addFourFiles();
    // Cancel is the answer to the first question, so no back is printed.
    m_fake->dialogs.answers.push_back(Dialogs::Answer::Cancel);
    finish();
    QCOMPARE(m_jobs.size(), 4);
    QCOMPARE(m_fake->dialogs.texts().last(),
        QStringLiteral("Stopped after 4 of 8 file(s).\r\r6 sheet(s) have their front printed and no back."));
    QCOMPARE(m_fake->printers.defaultQueue, QStringLiteral("Alpha"));
    QCOMPARE(m_fake->runJournal.steps.last(), QStringLiteral("end"));
}

void TestTwoSidedRun::frontThatDidNotPrintHasNoBack()
{
    // File 2's front fails: its sheet is not in the stack, so its back is not
    // printed, and the question counts the others' sheets.
    addFourFiles();
    ProcessEnd failed;
    // A non-zero exit code replaces file 2's ending from addFourFiles.
    failed.code = 4;
    failed.message = QStringLiteral("cannot read it");
    m_fake->processes.endings.insert(QStringLiteral("/data/file 2.txt"), failed);
    finish();
    QStringList printed;
    for (const Job& job : m_jobs)
        printed << job.file + QLatin1Char(' ') + job.sideArguments.join(QLatin1Char(' '));
    QCOMPARE(printed,
        (QStringList { "file 1.txt --fronts", "file 2.txt --fronts", "file 3.txt --fronts", "file 4.txt --fronts",
            "file 1.txt --backs", "file 3.txt --backs", "file 4.txt --backs" }));
    // File 2's sheet is not counted: 2 + 2 + 1 gives 5.
    QCOMPARE(m_fake->dialogs.messages.first().text, Question.arg(5));
    QVERIFY2(m_fake->dialogs.texts().last().contains(QStringLiteral("/data/file 2.txt (fronts)")),
        qPrintable(m_fake->dialogs.texts().last()));
}

void TestTwoSidedRun::noFrontPrintedAsksNothing()
{
    m_parts->list->AppendPath(QStringLiteral("/data/gone.txt"));
    ProcessEnd failed;
    failed.code = 4;
    failed.message = QStringLiteral("gone");
    m_fake->processes.endings.insert(QStringLiteral("/data/gone.txt"), failed);
    finish();
    // The only front failed, so nothing is asked and no back is printed.
    QCOMPARE(m_jobs.size(), 1);
    QCOMPARE(m_jobsAtQuestion, -1);
    // The only message is the closing one.
    QCOMPARE(m_fake->dialogs.messages.size(), 1);
}

void TestTwoSidedRun::stopInEachPass_data()
{
    QTest::addColumn<int>("stopAtJob");
    QTest::addColumn<int>("jobs");
    QTest::addColumn<QString>("closing");
    // Stop at the second job: files 1 and 2 have fronts, 2 + 1 = 3 sheets with no back.
    QTest::newRow("in the fronts")
        << 2 << 2 << "Stopped after 2 of 8 file(s).\r\r3 sheet(s) have their front printed and no back.";
    // Stop at the sixth job, file 2's back: the backs of files 3 and 4 are left, 2 + 1 = 3 sheets.
    QTest::newRow("in the backs")
        << 6 << 6 << "Stopped after 6 of 8 file(s).\r\r3 sheet(s) have their front printed and no back.";
}

void TestTwoSidedRun::stopInEachPass()
{
    QFETCH(int, stopAtJob);
    QFETCH(int, jobs);
    QFETCH(QString, closing);
    addFourFiles();
    const auto onStart = m_fake->processes.onStart;
    // Records the job first, so the count includes the job just started, then asks the run to stop
    // once that file is done.
    m_fake->processes.onStart = [&](const FakeProcesses::Started& started) {
        onStart(started);
        if (m_jobs.size() == stopAtJob)
            m_parts->run.stopAfterCurrentFile();
    };
    finish();
    QCOMPARE(m_jobs.size(), jobs);
    QCOMPARE(m_fake->dialogs.texts().last(), closing);
    QCOMPARE(m_fake->printers.defaultQueue, QStringLiteral("Alpha"));
}

// Starts the run directly with a request, without Start Printing or the file list.
void TestTwoSidedRun::runTakenUpWithItsStackTurned()
{
    // An earlier run printed the fronts and the first back: the backs of the
    // other files print with no question.
    PrintRequest request;
    request.paths = QStringList { QStringLiteral("/data/a.txt"), QStringLiteral("/data/b.txt") };
    request.printer = QStringLiteral("Beta");
    request.pauseEntry = QStringLiteral("0");
    // Only file 2's back is left to print; sheetsBefore carries the 3 sheets of the fronts printed
    // earlier.
    request.steps = { { 2, Side::Backs, { QStringLiteral("--backs") } } };
    request.sheetsBefore = 3;
    request.stackTurned = true;
    // The stack is already turned, so no question is asked and only b.txt prints.
    m_parts->run.start(request);
    QTRY_VERIFY_WITH_TIMEOUT(!m_parts->run.running(), 60000);
    QCOMPARE(m_jobs.size(), 1);
    QCOMPARE(m_jobs[0].file, QStringLiteral("b.txt"));
    QCOMPARE(m_jobsAtQuestion, -1);

    // Not yet turned: the question counts the earlier fronts' sheets.
    m_jobs.clear();
    request.stackTurned = false;
    m_fake->dialogs.messages.clear();
    m_parts->run.start(request);
    QTRY_VERIFY_WITH_TIMEOUT(!m_parts->run.running(), 60000);
    QCOMPARE(m_jobsAtQuestion, 0);
    // The question is asked before any job, counting sheetsBefore's 3.
    QCOMPARE(m_fake->dialogs.messages.first().text, Question.arg(3));
    QCOMPARE(m_jobs.size(), 1);
}

void TestTwoSidedRun::oneSidedRunStaysAsItWas()
{
    // Without two-sided by hand nothing of the run changes: one job a file,
    // no question, the captions as they were.
    m_parts->settings = PrintSettings();
    addFourFiles();
    finish();
    QCOMPARE(m_jobs.size(), 4);
    QCOMPARE(m_jobsAtQuestion, -1);
    QCOMPARE(m_jobs[1].caption, QStringLiteral("Processing: file 2.txt"));
    // The one-sided description adds the file's place in the list to the caption.
    QCOMPARE(m_jobs[1].description, QStringLiteral("Processing: file 2.txt, 2 of 4"));
    QVERIFY(m_jobs[1].sideArguments.isEmpty());
    // The journal gets no jobs for a one-sided run.
    QVERIFY(m_fake->runJournal.jobs.isEmpty());
}

QTEST_MAIN(TestTwoSidedRun)
#include "test_two_sided_run.moc"
