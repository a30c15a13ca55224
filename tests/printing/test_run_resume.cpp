// SPDX-License-Identifier: MIT
#include "base/MsgBox.h"
#include "filelist/FileList.h"
#include "printing/RunResume.h"
#include "tests/fakes/FakePlatform.h"
#include "tests/fakes/FakePrintJobs.h"
#include "tests/fakes/FakeRunJournal.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QTest>

Q_DECLARE_METATYPE(JournalRun)
Q_DECLARE_METATYPE(RunResume::Verdict)

namespace {

constexpr qint64 Started = 1'700'000'000;

// What the journal noted of each file: "sent", "held", "job" (made) with
// the job "Beta-<position>", or "start".
JournalRun runOf(const QStringList& files, const QMap<int, QString>& notes, const QString& printer = "Beta")
{
    JournalRun run;
    run.journal = QStringLiteral("run-1.journal");
    run.startedAt = Started;
    run.printer = printer;
    run.files = files;
    for (auto note = notes.begin(); note != notes.end(); ++note) {
        const QString job = QStringLiteral("Beta-%1").arg(note.key());
        if (note.value() == u"sent")
            run.sent.insert(note.key(), job);
        else if (note.value() == u"held")
            run.held.insert(note.key(), job);
        else if (note.value() == u"job")
            run.made.insert(note.key(), job);
        run.lastStarted = note.key();
    }
    return run;
}

const QStringList Abc { QStringLiteral("/f/a.txt"), QStringLiteral("/f/b.txt"), QStringLiteral("/f/c.txt") };

} // namespace

// The offer to take up a run left behind, over a journal, a print server and
// message boxes the test sets up, and a real list and printer drop-down.
class TestRunResume : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void verdict_data();
    void verdict();
    void yesAppendsTheFilesNotPrintedOnTheRunsPrinter();
    void runWithoutPrinterAsksAsBefore();
    void printerGoneIsSaid();
    void noLeavesTheListAndForgets();
    void askedOnceEitherWay();
    void nothingLeftToPrintAsksNothing();
    void serverThatCannotSayKeepsTheJournal();
    void eachRunLeftBehindIsOffered();
    void waitsForATextPrinterThatOutlivedItsProgram();
    void waitIsBounded();

private:
    void offerAndWait();

    std::unique_ptr<FakePlatform> m_fake;
    std::unique_ptr<FakePrintJobs> m_jobs;
    std::unique_ptr<FakeRunJournal> m_journal;
    std::unique_ptr<FileList> m_list;
    std::unique_ptr<QComboBox> m_printers;
    std::unique_ptr<RunResume> m_resume;
};

void TestRunResume::init()
{
    SetApplicationTitle(QStringLiteral("Quillmark"));
    m_fake = std::make_unique<FakePlatform>();
    m_jobs = std::make_unique<FakePrintJobs>();
    m_journal = std::make_unique<FakeRunJournal>();
    m_list = std::make_unique<FileList>();
    m_printers = std::make_unique<QComboBox>();
    m_printers->addItems({ QStringLiteral("Alpha"), QStringLiteral("Beta") });
    m_resume = std::make_unique<RunResume>(*m_list, *m_printers, m_fake->dialogs, *m_journal, *m_jobs, m_fake->clock);
}

void TestRunResume::offerAndWait()
{
    QSignalSpy done(m_resume.get(), &RunResume::done);
    m_resume->offerResume();
    if (done.isEmpty())
        QVERIFY(done.wait(10000));
}

void TestRunResume::verdict_data()
{
    using State = JobStatus::State;
    using Verdict = RunResume::Verdict;
    QTest::addColumn<QString>("noted");
    QTest::addColumn<int>("server"); // a job state, or -1: the server cannot be asked
    QTest::addColumn<Verdict>("verdict");
    QTest::addColumn<bool>("asked");
    const int down = -1;
    QTest::newRow("not started") << "" << int(State::Pending) << Verdict::NotPrinted << false;
    QTest::newRow("started, no job noted") << "start" << int(State::Pending) << Verdict::NotPrinted << false;
    QTest::newRow("sent") << "sent" << down << Verdict::Printed << false;
    // Made held and never released: it cannot have printed, and a job still
    // held is cancelled.
    QTest::newRow("made, held") << "job" << int(State::Held) << Verdict::NotPrinted << true;
    QTest::newRow("made, forgotten (aborted)") << "job" << int(State::Unknown) << Verdict::NotPrinted << true;
    QTest::newRow("made, server down") << "job" << down << Verdict::NotPrinted << true;
    QTest::newRow("made, released by someone") << "job" << int(State::Pending) << Verdict::Printed << true;
    // Noted held: released or not, the server tells.
    QTest::newRow("held, still held") << "held" << int(State::Held) << Verdict::NotPrinted << true;
    QTest::newRow("held, released, pending") << "held" << int(State::Pending) << Verdict::Printed << true;
    QTest::newRow("held, released, printing") << "held" << int(State::Processing) << Verdict::Printed << true;
    QTest::newRow("held, released, printer stopped") << "held" << int(State::Stopped) << Verdict::Printed << true;
    QTest::newRow("held, released, completed") << "held" << int(State::Completed) << Verdict::Printed << true;
    // A server that keeps no history (or no name) for completed jobs: the
    // job was released, so it printed.
    QTest::newRow("held, released, forgotten") << "held" << int(State::Unknown) << Verdict::Printed << true;
    QTest::newRow("held, canceled") << "held" << int(State::Canceled) << Verdict::NotPrinted << true;
    QTest::newRow("held, aborted") << "held" << int(State::Aborted) << Verdict::NotPrinted << true;
    QTest::newRow("held, server down") << "held" << down << Verdict::NotKnown << true;
}

void TestRunResume::verdict()
{
    QFETCH(QString, noted);
    QFETCH(int, server);
    QFETCH(RunResume::Verdict, verdict);
    QFETCH(bool, asked);
    QMap<int, QString> notes { { 1, QStringLiteral("sent") } };
    if (!noted.isEmpty())
        notes.insert(2, noted);
    const JournalRun run = runOf(Abc, notes);
    if (server < 0)
        m_jobs->serverDown = true;
    else if (server != int(JobStatus::State::Unknown))
        m_jobs->set(2, JobStatus::State(server));
    QCOMPARE(RunResume::verdictOf(run, 2, *m_jobs), verdict);
    QCOMPARE(m_jobs->cancelIfHeldCalls, asked ? QList<int> { 2 } : QList<int> {});
    // A held job is cancelled: it never prints after the file was offered.
    if (server == int(JobStatus::State::Held))
        QCOMPARE(m_jobs->states.value(2).state, JobStatus::State::Canceled);
    QCOMPARE(RunResume::verdictOf(run, 1, *m_jobs), RunResume::Verdict::Printed);
}

void TestRunResume::yesAppendsTheFilesNotPrintedOnTheRunsPrinter()
{
    m_printers->setCurrentIndex(0);
    m_list->AppendPath(QStringLiteral("/already/there.txt"));
    m_journal->left << runOf(Abc, { { 1, "sent" }, { 2, "held" } });
    m_jobs->set(2, JobStatus::State::Completed);
    m_fake->dialogs.answers.push_back(Dialogs::Answer::Yes);
    offerAndWait();

    QCOMPARE(m_fake->dialogs.messages.size(), 1);
    const FakeDialogs::Message& asked = m_fake->dialogs.messages.first();
    QCOMPARE(asked.text,
        QStringLiteral("The last print run on Beta ended after 2 of 3 file(s). Add the 1 file(s) it did not print "
                       "to the list? They print on Beta unless you choose another printer."));
    QCOMPARE(asked.caption, QStringLiteral("Quillmark"));
    QCOMPARE(asked.buttons, Dialogs::Buttons::YesNo);
    QCOMPARE(m_list->Count(), 2);
    QCOMPARE(m_list->PathAt(1), QStringLiteral("/already/there.txt"));
    QCOMPARE(m_list->PathAt(2), Abc[2]);
    QCOMPARE(m_printers->currentText(), QStringLiteral("Beta"));
    // Kept until a run takes the files over, not forgotten.
    QCOMPARE(m_journal->kept, QStringList { QStringLiteral("run-1.journal") });
    QVERIFY(m_journal->forgotten.isEmpty());
}

void TestRunResume::runWithoutPrinterAsksAsBefore()
{
    m_printers->setCurrentIndex(0);
    m_journal->left << runOf(Abc, { { 1, "start" } }, QString());
    m_fake->dialogs.answers.push_back(Dialogs::Answer::Yes);
    offerAndWait();
    QCOMPARE(m_fake->dialogs.texts(),
        QStringList { QStringLiteral(
            "The last print run ended after 0 of 3 file(s). Add the 3 file(s) it did not print to the list?") });
    QCOMPARE(m_printers->currentText(), QStringLiteral("Alpha"));
    QCOMPARE(m_list->Count(), 3);
}

void TestRunResume::printerGoneIsSaid()
{
    m_printers->setCurrentIndex(0);
    m_journal->left << runOf(Abc, { { 1, "sent" } }, QStringLiteral("Gone"));
    m_fake->dialogs.answers.push_back(Dialogs::Answer::Yes);
    offerAndWait();
    QCOMPARE(m_fake->dialogs.messages.size(), 2);
    QCOMPARE(m_fake->dialogs.messages[1].text,
        QStringLiteral("The printer Gone of the last print run is not there any more. Choose the printer for its "
                       "files."));
    QCOMPARE(m_printers->currentText(), QStringLiteral("Alpha"));
    QCOMPARE(m_list->Count(), 2);
}

void TestRunResume::noLeavesTheListAndForgets()
{
    m_journal->left << runOf(Abc, { { 1, "start" } });
    m_fake->dialogs.answers.push_back(Dialogs::Answer::No);
    offerAndWait();
    QCOMPARE(m_fake->dialogs.messages.size(), 1);
    QCOMPARE(m_list->Count(), 0);
    QCOMPARE(m_journal->forgotten.size(), 1);
    QVERIFY(m_journal->kept.isEmpty());
}

void TestRunResume::askedOnceEitherWay()
{
    for (const Dialogs::Answer answer : { Dialogs::Answer::Yes, Dialogs::Answer::No }) {
        init();
        m_journal->left << runOf(Abc, { { 1, "start" } });
        m_fake->dialogs.answers.push_back(answer);
        offerAndWait();
        // The journal gives each run once to a program.
        m_journal->left.clear();
        offerAndWait();
        QCOMPARE(m_fake->dialogs.messages.size(), 1);
    }
}

void TestRunResume::nothingLeftToPrintAsksNothing()
{
    // Killed in the pause after the last file.
    m_journal->left << runOf(Abc, { { 1, "sent" }, { 2, "sent" }, { 3, "sent" } });
    offerAndWait();
    QVERIFY(m_fake->dialogs.messages.isEmpty());
    QCOMPARE(m_journal->forgotten.size(), 1);
}

void TestRunResume::serverThatCannotSayKeepsTheJournal()
{
    // The second file's job may have been released just before the crash,
    // and the server cannot be asked: offered, it could print twice.
    m_journal->left << runOf(Abc, { { 1, "sent" }, { 2, "held" } });
    m_jobs->serverDown = true;
    offerAndWait();
    QCOMPARE(m_fake->dialogs.texts(),
        QStringList { QStringLiteral("The print server cannot be reached, so it is not known which files of the last "
                                     "print run printed. Quillmark asks again at its next start.") });
    QCOMPARE(m_list->Count(), 0);
    QVERIFY(m_journal->forgotten.isEmpty());
    QVERIFY(m_journal->kept.isEmpty());
}

void TestRunResume::eachRunLeftBehindIsOffered()
{
    JournalRun first = runOf({ QStringLiteral("/1.txt") }, { { 1, "start" } });
    first.journal = QStringLiteral("first");
    JournalRun second = runOf({ QStringLiteral("/2.txt"), QStringLiteral("/3.txt") }, { { 1, "start" } });
    second.journal = QStringLiteral("second");
    m_journal->left << first << second;
    m_fake->dialogs.answers = { Dialogs::Answer::No, Dialogs::Answer::Yes };
    offerAndWait();
    QCOMPARE(m_fake->dialogs.messages.size(), 2);
    QCOMPARE(m_list->Count(), 2);
    QCOMPARE(m_list->PathAt(1), QStringLiteral("/2.txt"));
    QCOMPARE(m_journal->forgotten, QStringList { QStringLiteral("first") });
    QCOMPARE(m_journal->kept, QStringList { QStringLiteral("second") });
}

void TestRunResume::waitsForATextPrinterThatOutlivedItsProgram()
{
    // The dead run's text printer holds its journal for three more looks;
    // only then does the journal give the run, with its job noted sent.
    int looks = 0;
    m_journal->heldNow = [&] {
        if (++looks <= 3)
            return 1;
        if (m_journal->left.isEmpty())
            m_journal->left << runOf(Abc, { { 1, "sent" }, { 2, "sent" } });
        return 0;
    };
    QSignalSpy waiting(m_resume.get(), &RunResume::waiting);
    m_fake->dialogs.answers.push_back(Dialogs::Answer::Yes);
    offerAndWait();
    QCOMPARE(waiting.count(), 2);
    QCOMPARE(waiting[0][0].toString(), QStringLiteral("Waiting for the last print run's text printer to finish..."));
    QCOMPARE(waiting[1][0].toString(), QString());
    QCOMPARE(m_list->Count(), 1);
    QCOMPARE(m_list->PathAt(1), Abc[2]);
}

void TestRunResume::waitIsBounded()
{
    m_journal->held = 1;
    offerAndWait();
    QCOMPARE(m_fake->dialogs.texts(),
        QStringList { QStringLiteral("A text printer of the last print run is still at work. The files that run did "
                                     "not print are offered at the next start.") });
    QCOMPARE(m_fake->clock.waits, RunResume::WaitMilliseconds / RunResume::LookMilliseconds);
}

QTEST_MAIN(TestRunResume)
#include "test_run_resume.moc"
