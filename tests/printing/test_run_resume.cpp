// SPDX-License-Identifier: MIT
#include "base/MsgBox.h"
#include "filelist/FileList.h"
#include "platform/FileRunJournal.h"
#include "printing/RunResume.h"
#include "tests/fakes/FakePlatform.h"
#include "tests/fakes/FakePrintJobs.h"
#include "tests/fakes/FakeRunJournal.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

// Makes the three types known to Qt's meta-type system, so QTest data columns and QVariant can
// hold them; the verdict and answer types are columns of the data-driven tests below.
Q_DECLARE_METATYPE(JournalRun)
Q_DECLARE_METATYPE(RunResume::Verdict)
Q_DECLARE_METATYPE(Dialogs::Answer)

namespace {

using JobStates = QMap<int, int>; // job -> its state at the server, or -1: the server cannot be asked

// One fixed start time for every run that runOf builds, so the runs differ only in their files,
// printer and notes.
constexpr qint64 Started = 1'700'000'000;

// What the journal noted of each file: "sent", "held", "job" (made) with
// the job "Beta-<position>", or "start".
JournalRun runOf(const QStringList& files, const QMap<int, QString>& notes, const QString& printer = "Beta")
{
    JournalRun run;
    // Every run built here has the same journal name, and the tests expect this name in the fake
    // journal's kept and forgotten lists.
    run.journal = QStringLiteral("run-1.journal");
    run.startedAt = Started;
    run.printer = printer;
    run.files = files;
    // QMap walks its keys in ascending order, so lastStarted ends as the highest noted position.
    // For example, notes {1: sent, 2: held} give sent {1: Beta-1}, held {2: Beta-2} and
    // lastStarted 2.
    for (auto note = notes.begin(); note != notes.end(); ++note) {
        // The job name always starts with "Beta", whatever printer is passed, so a run on "Gone"
        // or on no printer still names its jobs Beta-N.
        const QString job = QStringLiteral("Beta-%1").arg(note.key());
        // A "start" note, or any other word, matches no branch: no job is noted, but lastStarted
        // still moves to that position.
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

// Three files; the verdict rows test position 2, b.txt, and keep position 1 noted sent.
const QStringList Abc { QStringLiteral("/f/a.txt"), QStringLiteral("/f/b.txt"), QStringLiteral("/f/c.txt") };

// One name has a space and one starts with a dash. turnedRun writes them to a real journal on disk
// and expects the request to carry them back unchanged.
const QStringList FourFiles { QStringLiteral("/f/one.txt"), QStringLiteral("/f/two words.txt"),
    QStringLiteral("/f/-three.txt"), QStringLiteral("/f/four.txt") };

// Steps written short: "F3" is the front of the third file, "B1" the back
// of the first; a face-up printer's backs also turn the pages round.
QList<JournalStep> stepsOf(const QString& words, bool faceUp = false)
{
    // An empty string gives no steps, because empty words are skipped; turnedRun relies on this
    // for rows that expect no request.
    QList<JournalStep> steps;
    for (const QString& word : words.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // Any word that does not start with 'F' is read as a back. The number after the letter is
        // the file position, so "B12" gives 12.
        const bool front = word.startsWith(QLatin1Char('F'));
        const int file = word.mid(1).toInt();
        // Every step carries the same options, quoted value included, so comparing steps also
        // checks that the arguments come back from the journal intact.
        QStringList arguments { front ? QStringLiteral("--fronts") : QStringLiteral("--backs"), QStringLiteral("-o"),
            QStringLiteral("cpi=12 lpi=\"7\"") };
        // Only the backs of a face-up run get "--reverse"; stepsOf("B4 B3", true) gives two back
        // steps, each ending in "--reverse".
        if (!front && faceUp)
            arguments << QStringLiteral("--reverse");
        steps << JournalStep { file, front ? JournalStep::Side::Fronts : JournalStep::Side::Backs, arguments };
    }
    return steps;
}

// The lines of a step that reached the server: "start P", "sent P Beta-P"
// and, with pages, "pages P K".
QByteArray sentNote(int position, int pages = 0)
{
    // For example, sentNote(3, 4) gives "start 3\nsent 3 Beta-3\npages 3 4\n". Positions count
    // steps, not files, so in a four-file turned run step 5 is the first back.
    QByteArray note = "start " + QByteArray::number(position) + "\nsent " + QByteArray::number(position) + " Beta-"
        + QByteArray::number(position) + '\n';
    // With pages zero or less no pages line is written, which leaves that step's sheet count
    // untold.
    if (pages > 0)
        note += "pages " + QByteArray::number(position) + ' ' + QByteArray::number(pages) + '\n';
    return note;
}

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
    void turnedRun_data();
    void turnedRun();
    void oneTurnedRunAtATime();

private:
    // Asks the resume to make its offer and blocks until it signals done, whether it finishes at
    // once or later.
    void offerAndWait();

    // init rebuilds all six objects, and askedOnceEitherWay calls init itself to start afresh
    // inside one test.
    std::unique_ptr<FakePlatform> m_fake;
    std::unique_ptr<FakePrintJobs> m_jobs;
    std::unique_ptr<FakeRunJournal> m_journal;
    std::unique_ptr<FileList> m_list;
    std::unique_ptr<QComboBox> m_printers;
    // Built last in init, because it holds references to the list, drop-down, dialogs, journal,
    // jobs and clock above it. Declared last, it is also destroyed first.
    std::unique_ptr<RunResume> m_resume;
};

void TestRunResume::init()
{
    // Message box captions and some texts use this title, as
    // yesAppendsTheFilesNotPrintedOnTheRunsPrinter and serverThatCannotSayKeepsTheJournal check.
    SetApplicationTitle(QStringLiteral("Quillmark"));
    m_fake = std::make_unique<FakePlatform>();
    m_jobs = std::make_unique<FakePrintJobs>();
    m_journal = std::make_unique<FakeRunJournal>();
    m_list = std::make_unique<FileList>();
    m_printers = std::make_unique<QComboBox>();
    // Index 0 is "Alpha" and index 1 is "Beta". Tests select Alpha first, so a switch to a run's
    // printer Beta can be seen.
    m_printers->addItems({ QStringLiteral("Alpha"), QStringLiteral("Beta") });
    m_resume = std::make_unique<RunResume>(*m_list, *m_printers, m_fake->dialogs, *m_journal, *m_jobs, m_fake->clock);
}

void TestRunResume::offerAndWait()
{
    // The spy is made before offerResume, so a done emitted inside that call is still caught and
    // no wait follows. Otherwise it waits up to ten seconds, and the QVERIFY fails the test on a
    // timeout.
    QSignalSpy done(m_resume.get(), &RunResume::done);
    m_resume->offerResume();
    if (done.isEmpty())
        QVERIFY(done.wait(10000));
}

void TestRunResume::verdict_data()
{
    using State = JobStatus::State;
    using Verdict = RunResume::Verdict;
    // Each row gives what the journal noted of file 2 and the server's answer for job 2. It also
    // gives the expected verdict and whether the server was asked to cancel the job if held.
    QTest::addColumn<QString>("noted");
    QTest::addColumn<int>("server"); // a job state, or -1: the server cannot be asked
    QTest::addColumn<Verdict>("verdict");
    QTest::addColumn<bool>("asked");
    // Any negative server value puts the fake server down instead of setting a state.
    const int down = -1;
    // An empty note adds nothing for file 2. With no job made, the file did not print and the
    // server is not asked.
    QTest::newRow("not started") << "" << int(State::Pending) << Verdict::NotPrinted << false;
    QTest::newRow("started, no job noted") << "start" << int(State::Pending) << Verdict::NotPrinted << false;
    // A job noted sent counts as printed without asking the server, so even a server that is down
    // does not change the verdict.
    QTest::newRow("sent") << "sent" << down << Verdict::Printed << false;
    // Made held and never released: it cannot have printed, and a job still
    // held is cancelled.
    QTest::newRow("made, held") << "job" << int(State::Held) << Verdict::NotPrinted << true;
    // Unknown is never set at the fake server, so job 2 has no record there. A made job that was
    // never released then counts as not printed.
    QTest::newRow("made, forgotten (aborted)") << "job" << int(State::Unknown) << Verdict::NotPrinted << true;
    // Unlike a held job, a made job with the server down is still counted as not printed, because
    // it was never released.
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
    // This is the only row whose verdict is NotKnown: the job may have been released, and nobody
    // can say.
    QTest::newRow("held, server down") << "held" << down << Verdict::NotKnown << true;
}

void TestRunResume::verdict()
{
    QFETCH(QString, noted);
    QFETCH(int, server);
    QFETCH(RunResume::Verdict, verdict);
    QFETCH(bool, asked);
    // File 1 is always noted sent, so each row also checks that the query for file 2 leaves file
    // 1's verdict Printed.
    QMap<int, QString> notes { { 1, QStringLiteral("sent") } };
    if (!noted.isEmpty())
        notes.insert(2, noted);
    const JournalRun run = runOf(Abc, notes);
    // Unknown is left unset on purpose, so the fake server has no state at all for job 2.
    if (server < 0)
        m_jobs->serverDown = true;
    else if (server != int(JobStatus::State::Unknown))
        m_jobs->set(2, JobStatus::State(server));
    QCOMPARE(RunResume::verdictOf(run, 2, *m_jobs), verdict);
    // The fake records each position it is asked to cancel-if-held. The expectation is exactly
    // {2}, or nothing at all.
    QCOMPARE(m_jobs->cancelIfHeldCalls, asked ? QList<int> { 2 } : QList<int> {});
    // A held job is cancelled: it never prints after the file was offered.
    if (server == int(JobStatus::State::Held))
        QCOMPARE(m_jobs->states.value(2).state, JobStatus::State::Canceled);
    QCOMPARE(RunResume::verdictOf(run, 1, *m_jobs), RunResume::Verdict::Printed);
}

void TestRunResume::yesAppendsTheFilesNotPrintedOnTheRunsPrinter()
{
    // Alpha is chosen and a file is already listed, so the test can see both the switch to Beta
    // and that the list is added to, not replaced.
    m_printers->setCurrentIndex(0);
    m_list->AppendPath(QStringLiteral("/already/there.txt"));
    // File 1 was sent and file 2 was held, and the server reports job 2 completed. So 2 of 3 files
    // printed, and only c.txt is left to add.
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
    // Positions start at 1: the file already there stays first, and c.txt follows it.
    QCOMPARE(m_list->Count(), 2);
    QCOMPARE(m_list->PathAt(1), QStringLiteral("/already/there.txt"));
    QCOMPARE(m_list->PathAt(2), Abc[2]);
    // Answering yes turns the drop-down to the run's printer.
    QCOMPARE(m_printers->currentText(), QStringLiteral("Beta"));
    // Kept until a run takes the files over, not forgotten.
    QCOMPARE(m_journal->kept, QStringList { QStringLiteral("run-1.journal") });
    QVERIFY(m_journal->forgotten.isEmpty());
}

void TestRunResume::runWithoutPrinterAsksAsBefore()
{
    // A run with an empty printer name gets the shorter question without "on Beta", and the
    // drop-down keeps Alpha.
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
    // "Gone" is not in the drop-down. After the question, a second message asks the user to
    // choose, and Alpha stays selected.
    m_journal->left << runOf(Abc, { { 1, "sent" } }, QStringLiteral("Gone"));
    m_fake->dialogs.answers.push_back(Dialogs::Answer::Yes);
    offerAndWait();
    QCOMPARE(m_fake->dialogs.messages.size(), 2);
    QCOMPARE(m_fake->dialogs.messages[1].text,
        QStringLiteral("The printer Gone of the last print run is not there any more. Choose the printer for its "
                       "files."));
    QCOMPARE(m_printers->currentText(), QStringLiteral("Alpha"));
    // File 1 was sent, so b.txt and c.txt are added.
    QCOMPARE(m_list->Count(), 2);
}

void TestRunResume::noLeavesTheListAndForgets()
{
    // Answering no adds nothing and makes the journal forget the run; it is not kept.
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
    // init is called again at the top of each pass, so every answer starts with new objects and an
    // empty message list.
    for (const Dialogs::Answer answer : { Dialogs::Answer::Yes, Dialogs::Answer::No }) {
        init();
        m_journal->left << runOf(Abc, { { 1, "start" } });
        m_fake->dialogs.answers.push_back(answer);
        offerAndWait();
        // The journal gives each run once to a program.
        m_journal->left.clear();
        // The second offer finds no run left, so it must show no second message.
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
    // Only a notice is shown, with no question and no answer used. The list stays empty, and the
    // journal is neither kept nor forgotten, so the run is offered again.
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
    // Runs are offered one after another in the journal's order. The queued answers are used in
    // turn: no for the first run, yes for the second.
    m_journal->left << first << second;
    m_fake->dialogs.answers = { Dialogs::Answer::No, Dialogs::Answer::Yes };
    offerAndWait();
    QCOMPARE(m_fake->dialogs.messages.size(), 2);
    // Both files of the second run are added; the first run adds nothing.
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
    // The fake calls heldNow at each look and receives the count of journals still held. The first
    // three looks return 1. The fourth puts the run in place, once only thanks to the isEmpty
    // check, and returns 0.
    m_journal->heldNow = [&] {
        if (++looks <= 3)
            return 1;
        if (m_journal->left.isEmpty())
            m_journal->left << runOf(Abc, { { 1, "sent" }, { 2, "sent" } });
        return 0;
    };
    // waiting is emitted twice: once with the text as the wait begins, and once with an empty
    // string when it ends.
    QSignalSpy waiting(m_resume.get(), &RunResume::waiting);
    m_fake->dialogs.answers.push_back(Dialogs::Answer::Yes);
    offerAndWait();
    QCOMPARE(waiting.count(), 2);
    QCOMPARE(waiting[0][0].toString(), QStringLiteral("Waiting for the last print run's text printer to finish..."));
    QCOMPARE(waiting[1][0].toString(), QString());
    // Files 1 and 2 were noted sent, so only c.txt is added.
    QCOMPARE(m_list->Count(), 1);
    QCOMPARE(m_list->PathAt(1), Abc[2]);
}

void TestRunResume::waitIsBounded()
{
    // The journal stays held at every look, so the wait runs out.
    m_journal->held = 1;
    offerAndWait();
    QCOMPARE(m_fake->dialogs.texts(),
        QStringList { QStringLiteral("A text printer of the last print run is still at work. The files that run did "
                                     "not print are offered at the next start.") });
    // The fake clock counts each pause. Integer division of the bound by the look interval gives
    // the number of looks expected before giving up.
    QCOMPARE(m_fake->clock.waits, RunResume::WaitMilliseconds / RunResume::LookMilliseconds);
}

void TestRunResume::turnedRun_data()
{
    // A run of four files that turned the stack over, its journal written
    // as the window and its text printers write it, killed after the notes.
    QTest::addColumn<bool>("faceUp"); // its backs last file first
    QTest::addColumn<QString>("printer");
    QTest::addColumn<QByteArray>("notes");
    QTest::addColumn<JobStates>("server");
    QTest::addColumn<Dialogs::Answer>("answer");
    QTest::addColumn<QStringList>("said");
    QTest::addColumn<QString>("request"); // its steps, "" for none
    QTest::addColumn<int>("sheetsBefore");
    QTest::addColumn<bool>("stackTurned");
    QTest::addColumn<bool>("journalStays");
    using Answer = Dialogs::Answer;
    // allFronts notes steps 1 to 4, the fronts, all sent, with 2 + 1 + 4 + 1 = 8 sheets.
    // betweenPasses is the question for a run that stopped right after them.
    const QByteArray allFronts = sentNote(1, 2) + sentNote(2, 1) + sentNote(3, 4) + sentNote(4, 1);
    const QString betweenPasses = QStringLiteral(
        "The last print run on Beta printed the fronts of 4 file(s) and ended before their backs. Put the stack back "
        "if you took it out, and print the backs of these 4 file(s)?");
    const int completed = int(JobStatus::State::Completed);

    // Steps 1 and 2 were sent with 2 and 3 sheets, and step 3 only started. The fronts of files 3
    // and 4 remain, then every back; the expected sheetsBefore of 5 is 2 + 3.
    QTest::newRow("in the fronts after 2")
        << false << "Beta" << sentNote(1, 2) + sentNote(2, 3) + "start 3\n"
        << QMap<int, int> {} << Answer::Yes
        << QStringList { QStringLiteral("The last print run on Beta printed two-sided by hand and ended in the "
                                        "fronts, after 2 of 4 file(s). Print the fronts of the other 2 file(s), "
                                        "then the backs of all 4?") }
        << "F3 F4 B1 B2 B3 B4" << 5 << false << true;
    // Step 2 tells no page count, so the sheets are not known and sheetsBefore drops to 0, while
    // the steps stay the same.
    QTest::newRow("in the fronts, a front's pages not told")
        << false << "Beta" << sentNote(1, 2) + sentNote(2) + "start 3\n"
        << QMap<int, int> {} << Answer::Yes
        << QStringList { QStringLiteral("The last print run on Beta printed two-sided by hand and ended in the "
                                        "fronts, after 2 of 4 file(s). Print the fronts of the other 2 file(s), "
                                        "then the backs of all 4?") }
        << "F3 F4 B1 B2 B3 B4" << 0 << false << true;
    // Empty notes mean nothing was started, so all eight steps are asked for.
    QTest::newRow("in the fronts before any")
        << false << "Beta" << QByteArray() << QMap<int, int> {} << Answer::Yes
        << QStringList { QStringLiteral("The last print run on Beta printed two-sided by hand and ended "
                                        "in the fronts, after 0 of 4 file(s). Print the fronts of the "
                                        "other 4 file(s), then the backs of all 4?") }
        << "F1 F2 F3 F4 B1 B2 B3 B4" << 0 << false << true;
    QTest::newRow("between the passes") << false << "Beta" << allFronts << QMap<int, int> {} << Answer::Yes
                                        << QStringList { betweenPasses } << "B1 B2 B3 B4" << 8 << false << true;
    // Face up, the backs run from file 4 down to 1, each with "--reverse", and the expected
    // request keeps that order.
    QTest::newRow("between the passes, face up")
        << true << "Beta" << allFronts << QMap<int, int> {} << Answer::Yes << QStringList { betweenPasses }
        << "B4 B3 B2 B1" << 8 << false << true;
    // Back step 5 (B1) was sent, and step 6 has a job made but never released, with no state at
    // the server, so it is redone. The expected 6 is the 8 front sheets less the 2 sheets of file
    // 1.
    QTest::newRow("in the backs after 1")
        << false << "Beta" << allFronts + sentNote(5) + "start 6\njob 6 Beta-6\n"
        << QMap<int, int> {} << Answer::Yes
        << QStringList { QStringLiteral("The last print run on Beta ended in the backs, after 1 of 4 file(s). Print "
                                        "the backs of the other 3 file(s)?") }
        << "B2 B3 B4" << 6 << true << true;
    // Face up, the first back printed is file 4's, with 1 sheet, so the expected sheetsBefore is 8
    // - 1 = 7 and the backs left are B3 B2 B1.
    QTest::newRow("in the backs after 1, face up")
        << true << "Beta" << allFronts + sentNote(5) + "start 6\n"
        << QMap<int, int> {} << Answer::Yes
        << QStringList { QStringLiteral("The last print run on Beta ended in the backs, after 1 of 4 file(s). Print "
                                        "the backs of the other 3 file(s)?") }
        << "B3 B2 B1" << 7 << true << true;
    // The second front's text printer failed, and the run said so: it is
    // not tried again, and no back is printed on a sheet that is not there.
    QTest::newRow("a front failed before the end")
        << false << "Beta" << sentNote(1, 2) + "start 2\n" + sentNote(3, 1) + "start 4\n"
        << QMap<int, int> {} << Answer::Yes
        << QStringList { QStringLiteral("The last print run on Beta printed two-sided by hand and ended in the "
                                        "fronts, after 3 of 4 file(s). Print the fronts of the other 1 file(s), "
                                        "then the backs of all 3?") }
        << "F4 B1 B3 B4" << 3 << false << true;
    // Fronts 1, 3 and 4 were sent with 2 + 1 + 1 = 4 sheets. B1 was sent, file 2 has no back step,
    // and B3 only started. So B3 and B4 remain, and the expected 2 is 4 less the 2 sheets of file
    // 1.
    QTest::newRow("a front failed, in the backs")
        << false << "Beta" << sentNote(1, 2) + "start 2\n" + sentNote(3, 1) + sentNote(4, 1) + sentNote(5) + "start 7\n"
        << QMap<int, int> {} << Answer::Yes
        << QStringList { QStringLiteral("The last print run on Beta ended in the backs, after 1 of 3 file(s). Print "
                                        "the backs of the other 2 file(s)?") }
        << "B3 B4" << 2 << true << true;
    // Killed after the job of the third front was whole, held, and released.
    QTest::newRow("a held job that printed")
        << false << "Beta" << sentNote(1, 2) + sentNote(2, 3) + "start 3\njob 3 Beta-3\nheld 3 Beta-3\n"
        << QMap<int, int> { { 3, completed } } << Answer::Yes
        << QStringList { QStringLiteral("The last print run on Beta printed two-sided by hand and ended "
                                        "in the fronts, after 3 of 4 file(s). Print the fronts of the "
                                        "other 1 file(s), then the backs of all 4?") }
        << "F4 B1 B2 B3 B4" << 0 << false << true;
    // The third front's job is still held, so it counts as not printed and is cancelled, and the
    // row expects the same as "in the fronts after 2".
    QTest::newRow("a held job still held")
        << false << "Beta" << sentNote(1, 2) + sentNote(2, 3) + "start 3\njob 3 Beta-3\nheld 3 Beta-3\n"
        << QMap<int, int> { { 3, int(JobStatus::State::Held) } } << Answer::Yes
        << QStringList { QStringLiteral("The last print run on Beta printed two-sided by hand and ended in the "
                                        "fronts, after 2 of 4 file(s). Print the fronts of the other 2 file(s), "
                                        "then the backs of all 4?") }
        << "F3 F4 B1 B2 B3 B4" << 5 << false << true;
    // The key 0 only carries the -1 that puts the server down. A held job with the server down is
    // not known, so there is no question and no request, and the journal stays.
    QTest::newRow("the server cannot say")
        << false << "Beta" << sentNote(1, 2) + "start 2\njob 2 Beta-2\nheld 2 Beta-2\n"
        << QMap<int, int> { { 0, -1 } } << Answer::Yes
        << QStringList { QStringLiteral("The print server cannot be reached, so it is not known which files of the "
                                        "last print run printed. Quillmark asks again at its next start.") }
        << "" << 0 << false << true;
    // Answering no asks for nothing and removes the journal.
    QTest::newRow("no") << false << "Beta" << allFronts << QMap<int, int> {} << Answer::No
                        << QStringList { betweenPasses } << "" << 0 << false << false;
    // All eight steps were sent, so nothing is said and the journal is removed.
    QTest::newRow("all printed") << false << "Beta" << allFronts + sentNote(5) + sentNote(6) + sentNote(7) + sentNote(8)
                                 << QMap<int, int> {} << Answer::Yes << QStringList {} << "" << 0 << false << false;
    QTest::newRow("without a printer")
        << false << "" << allFronts + sentNote(5) + "start 6\n"
        << QMap<int, int> {} << Answer::Yes
        << QStringList { QStringLiteral(
               "The last print run ended in the backs, after 1 of 4 file(s). Print the backs of the other 3 file(s)?") }
        << "B2 B3 B4" << 6 << true << true;
    // The run's printer is missing, so a second message names Alpha, and the request goes to
    // Alpha.
    QTest::newRow("its printer gone")
        << false << "Gone" << allFronts << QMap<int, int> {} << Answer::Yes
        << QStringList { QStringLiteral("The last print run on Gone printed the fronts of 4 file(s) and ended before "
                                        "their backs. Put the stack back if you took it out, and print the backs of "
                                        "these 4 file(s)?"),
               QStringLiteral("The printer Gone of the last print run is not there any more. The rest of that run "
                              "prints on Alpha.") }
        << "B1 B2 B3 B4" << 8 << false << true;
}

void TestRunResume::turnedRun()
{
    QFETCH(bool, faceUp);
    QFETCH(QString, printer);
    QFETCH(QByteArray, notes);
    QFETCH(JobStates, server);
    QFETCH(Dialogs::Answer, answer);
    QFETCH(QStringList, said);
    QFETCH(QString, request);
    QFETCH(int, sheetsBefore);
    QFETCH(bool, stackTurned);
    QFETCH(bool, journalStays);

    // Each row gets its own temporary folder, removed when the test function returns.
    const QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("quillmark"));
    // A face-up run prints its backs last file first, so the journal begins with the steps in that
    // order.
    const QList<JournalStep> steps = stepsOf(
        faceUp ? QStringLiteral("F1 F2 F3 F4 B4 B3 B2 B1") : QStringLiteral("F1 F2 F3 F4 B1 B2 B3 B4"), faceUp);
    {
        // A real journal over the folder begins the run. The notes are then written straight to
        // its descriptor, the way the window and its text printers write them, and every byte must
        // be written.
        FileRunJournal killed(folder);
        QVERIFY(killed.begin(FourFiles, printer, steps));
        QCOMPARE(::write(killed.descriptor(), notes.constData(), size_t(notes.size())), ssize_t(notes.size()));
    } // the program dies: its journal stays
    // A negative state puts the fake server down; any other value is set for that job.
    for (auto job = server.begin(); job != server.end(); ++job) {
        if (job.value() < 0)
            m_jobs->serverDown = true;
        else
            m_jobs->set(job.key(), JobStatus::State(job.value()));
    }
    m_printers->setCurrentIndex(0);
    m_fake->dialogs.answers.push_back(answer);

    // A second journal over the same folder reads the run that was left. The resume is built over
    // it rather than over the fake journal.
    FileRunJournal journal(folder);
    RunResume resume(*m_list, *m_printers, m_fake->dialogs, journal, *m_jobs, m_fake->clock);
    QList<PrintRequest> asked;
    // resumeAsked carries the request for the rest of the run, and every request emitted is
    // collected.
    connect(&resume, &RunResume::resumeAsked, this, [&](const PrintRequest& each) { asked << each; });
    QSignalSpy done(&resume, &RunResume::done);
    resume.offerResume();
    if (done.isEmpty())
        QVERIFY(done.wait(10000));

    QCOMPARE(m_fake->dialogs.texts(), said);
    // Nothing joins the list: the rest is a run of its own.
    QCOMPARE(m_list->Count(), 0);
    if (request.isEmpty()) {
        QVERIFY(asked.isEmpty());
    } else {
        QCOMPARE(asked.size(), 1);
        const PrintRequest& taken = asked.first();
        QCOMPARE(taken.paths, FourFiles);
        // A request from a run on "Gone" goes to Alpha; any other printer, the empty name
        // included, is kept.
        QCOMPARE(taken.printer, printer == u"Gone" ? QStringLiteral("Alpha") : printer);
        QCOMPARE(taken.steps, stepsOf(request, faceUp));
        QCOMPARE(taken.sheetsBefore, sheetsBefore);
        QCOMPARE(taken.stackTurned, stackTurned);
        QVERIFY(taken.pauseEntry.isEmpty());
        // The drop-down shows Beta only when the run was on Beta. Otherwise it keeps Alpha at
        // index 0.
        QCOMPARE(m_printers->currentText(), printer == u"Beta" ? QStringLiteral("Beta") : QStringLiteral("Alpha"));
    }
    // One journal file stays when the run is taken up or cannot be judged; none stays after a no
    // or a finished run.
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), journalStays ? 1 : 0);
    if (!request.isEmpty()) {
        // Kept: the run of the rest takes the journal over.
        journal.begin(FourFiles, printer, asked.first().steps);
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList { QFileInfo(journal.current()).fileName() });
        journal.end();
    }
}

void TestRunResume::oneTurnedRunAtATime()
{
    // Two runs that turn the stack over, both ended between their passes:
    // the first is taken up; the second stays untouched for the next start,
    // since the run of the first takes over every journal kept.
    JournalRun first = runOf({ QStringLiteral("/1.txt") }, { { 1, "sent" } });
    first.journal = QStringLiteral("first");
    // Two steps, F1 and B1, with the front sent, so each run stopped between its passes.
    first.steps = stepsOf(QStringLiteral("F1 B1"), false);
    // The second run is a copy of the first under another journal name.
    JournalRun second = first;
    second.journal = QStringLiteral("second");
    m_journal->left << first << second;
    m_fake->dialogs.answers = { Dialogs::Answer::Yes, Dialogs::Answer::Yes };
    QList<PrintRequest> asked;
    connect(m_resume.get(), &RunResume::resumeAsked, this, [&](const PrintRequest& each) { asked << each; });
    offerAndWait();
    // Two yes answers are queued, but only one question is asked and only one request is emitted,
    // for B1.
    QCOMPARE(m_fake->dialogs.messages.size(), 1);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().steps, stepsOf(QStringLiteral("B1"), false));
    QCOMPARE(m_journal->kept, QStringList { QStringLiteral("first") });
    QVERIFY(m_journal->forgotten.isEmpty());
    // The fake journal still holds both runs; only the first was kept, and the second was neither
    // kept nor forgotten.
    QCOMPARE(m_journal->left.size(), 2);
}

QTEST_MAIN(TestRunResume)
#include "test_run_resume.moc"
