// SPDX-License-Identifier: MIT
#include "platform/FileRunJournal.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Lists every file, hidden ones included, so a leftover dot-file or half-written head also counts
// when a test asserts the folder is empty.
QStringList journals(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

} // namespace

// The run journal on the real file system.
class TestRunJournal : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void leftBehindReadsBackAsWritten();
    void livingRunIsNotLeftBehind();
    void endedRunLeavesNothing();
    void forgottenJournalIsGone();
    void eachJournalIsGivenOnce();
    void lineCutShortIsLeftOut();
    void headNeverPutInPlaceIsDropped();
    void unwritableFolderLeavesTheRunWithout();
    void killedAtAnyMomentLeavesAReadableJournal();
    void defaultFolderFollowsXdgState();
    void textPrintersNotesReadBack_data();
    void textPrintersNotesReadBack();
    void textPrinterThatOutlivesItsProgramHoldsTheJournal();
    void keptJournalIsTakenOverByTheNextRun();
    void takeOverCutShortByACrash();
    void stepsAndPagesReadBack();
    void notesBeyondTheStepsAreLeftOut();
    void damagedStepsInTheHead_data();
    void damagedStepsInTheHead();

private:
    // Replaced by init before each test function, so no journal survives from one test into the
    // next.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Two levels below the temporary folder and never created here, so the first begin must make
    // the whole path.
    QString m_folder;
};

void TestRunJournal::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_folder = m_dir->filePath(QStringLiteral("state/quillmark"));
}

void TestRunJournal::leftBehindReadsBackAsWritten()
{
    // Blanks, a literal %41, a line break, non-ASCII letters and a leading dash: the journal's
    // encoding must give back each name exactly.
    const QStringList files { QStringLiteral("/tmp/plain.txt"), QStringLiteral("/tmp/with space %41 and\nline.txt"),
        QStringLiteral("/tmp/\u00e9t\u00e9 \u65e5\u672c.txt"), QStringLiteral("/tmp/-leading dash") };
    // Lower bound for startedAt, which is counted in whole seconds since the epoch.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    {
        FileRunJournal journal(m_folder);
        journal.begin(files, QStringLiteral("Office 2/draft"));
        QVERIFY(QFile::exists(journal.current()));
        journal.starting(1);
        journal.sent(1, QStringLiteral("Office-12"));
        // Started but never sent, so the run read back has no sent entry for position 2.
        journal.starting(2);
        journal.starting(3);
        journal.sent(3, QStringLiteral("Odd name-14"));
        journal.starting(4);
        // The program dies here: the descriptor and its lock go, the journal stays.
    }
    // The first object is gone and its lock with it, so a fresh object finds exactly one run left
    // behind.
    FileRunJournal next(m_folder);
    const QList<JournalRun> runs = next.leftBehind();
    QCOMPARE(runs.size(), 1);
    const JournalRun& run = runs.first();
    QCOMPARE(run.files, files);
    QCOMPARE(run.printer, QStringLiteral("Office 2/draft"));
    QCOMPARE(
        run.sent, (QMap<int, QString> { { 1, QStringLiteral("Office-12") }, { 3, QStringLiteral("Odd name-14") } }));
    QCOMPARE(run.lastStarted, 4);
    QVERIFY(run.startedAt >= before && run.startedAt <= QDateTime::currentSecsSinceEpoch());
}

void TestRunJournal::livingRunIsNotLeftBehind()
{
    FileRunJournal running(m_folder);
    running.begin({ QStringLiteral("/a.txt") }, QStringLiteral("Beta"));
    // Another program (another journal object) sees a run that goes on.
    FileRunJournal other(m_folder);
    // While the first object lives, its run is not offered, either to another object or to itself.
    QVERIFY(other.leftBehind().isEmpty());
    QVERIFY(running.leftBehind().isEmpty());
    QCOMPARE(journals(m_folder).size(), 1);
}

void TestRunJournal::endedRunLeavesNothing()
{
    FileRunJournal journal(m_folder);
    journal.begin({ QStringLiteral("/a.txt"), QStringLiteral("/b.txt") }, QStringLiteral("Beta"));
    journal.starting(1);
    journal.sent(1, QStringLiteral("Beta-1"));
    // end deletes the journal file, so a completed run leaves nothing to offer.
    journal.end();
    QVERIFY(journals(m_folder).isEmpty());
    QVERIFY(FileRunJournal(m_folder).leftBehind().isEmpty());
    // A second run makes a journal of its own, and ends it too.
    journal.begin({ QStringLiteral("/c.txt") }, QStringLiteral("Beta"));
    QCOMPARE(journals(m_folder).size(), 1);
    journal.end();
    QVERIFY(journals(m_folder).isEmpty());
}

void TestRunJournal::forgottenJournalIsGone()
{
    {
        FileRunJournal journal(m_folder);
        journal.begin({ QStringLiteral("/a.txt") }, QStringLiteral("Beta"));
    }
    FileRunJournal next(m_folder);
    const QList<JournalRun> runs = next.leftBehind();
    QCOMPARE(runs.size(), 1);
    // forget deletes the offered journal, so a later object finds nothing.
    next.forget(runs.first());
    QVERIFY(journals(m_folder).isEmpty());
    QVERIFY(FileRunJournal(m_folder).leftBehind().isEmpty());
}

void TestRunJournal::eachJournalIsGivenOnce()
{
    {
        FileRunJournal first(m_folder);
        first.begin({ QStringLiteral("/a.txt") }, QStringLiteral("Beta"));
    }
    FileRunJournal asking(m_folder);
    QCOMPARE(asking.leftBehind().size(), 1);
    // While one program offers it, neither it nor another offers it again.
    QVERIFY(asking.leftBehind().isEmpty());
    // A second object is also refused while the first still holds the journal.
    QVERIFY(FileRunJournal(m_folder).leftBehind().isEmpty());
}

void TestRunJournal::lineCutShortIsLeftOut()
{
    QString path;
    {
        FileRunJournal journal(m_folder);
        journal.begin({ QStringLiteral("/a.txt"), QStringLiteral("/b.txt") }, QStringLiteral("Beta"));
        journal.starting(1);
        journal.sent(1, QStringLiteral("Beta-1"));
        path = journal.current();
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::Append));
    // A line with no final line break, as a kill in mid-write leaves it: only the whole sent line
    // for position 1 may count.
    file.write("sent 2 Beta-");
    file.close();
    const QList<JournalRun> runs = FileRunJournal(m_folder).leftBehind();
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs.first().sent.keys(), QList<int> { 1 });
}

void TestRunJournal::headNeverPutInPlaceIsDropped()
{
    QVERIFY(QDir().mkpath(m_folder));
    // A head left under the .new name, never renamed into place.
    QFile half(m_folder + QStringLiteral("/run-1-2.new"));
    QVERIFY(half.open(QIODevice::WriteOnly));
    half.write("quillmark run journal 1\nstarted 5\nfile /a");
    half.close();
    // A head in place that has no go line; the takeover test shows a complete head ending with go.
    QFile noGo(m_folder + QStringLiteral("/run-3-4.journal"));
    QVERIFY(noGo.open(QIODevice::WriteOnly));
    noGo.write("quillmark run journal 1\nstarted 5\nfile /a\n");
    noGo.close();
    // Neither file is a usable run: nothing is offered and both are deleted.
    QVERIFY(FileRunJournal(m_folder).leftBehind().isEmpty());
    QVERIFY(journals(m_folder).isEmpty());
}

void TestRunJournal::unwritableFolderLeavesTheRunWithout()
{
    // A file where the folder should be.
    QFile blocker(m_dir->filePath(QStringLiteral("state")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    FileRunJournal journal(m_folder);
    // begin reports the failure by returning false; the calls after it must then do nothing and
    // not fail.
    QVERIFY(!journal.begin({ QStringLiteral("/a.txt") }, QStringLiteral("Beta")));
    QVERIFY(journal.current().isEmpty());
    journal.starting(1);
    journal.sent(1, QStringLiteral("Beta-1"));
    journal.end();
    QVERIFY(journal.leftBehind().isEmpty());
}

void TestRunJournal::killedAtAnyMomentLeavesAReadableJournal()
{
    // A program that runs through journals as fast as it can, killed at a
    // moment of chance: what it leaves is either nothing or a journal whose
    // steps are a whole prefix of what it wrote.
    QStringList files;
    // Fifty files give each cycle enough writes for the kill to land mid-run.
    for (int i = 1; i <= 50; ++i)
        files << QStringLiteral("/files/file %1.txt").arg(i);
    for (int round = 0; round < 20; ++round) {
        // The child never leaves its loop; only SIGKILL ends it, so no destructor or end() runs at
        // the moment of the kill.
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            for (;;) {
                FileRunJournal journal(m_folder);
                journal.begin(files, QStringLiteral("Beta"));
                for (int i = 1; i <= files.size(); ++i) {
                    journal.starting(i);
                    journal.sent(i, QStringLiteral("Beta-%1").arg(i));
                }
                journal.end();
            }
        }
        ::usleep(1000 + QRandomGenerator::global()->bounded(30000));
        ::kill(child, SIGKILL);
        // waitpid reaps the child, so its descriptors, and the lock with them, are gone before the
        // journal is read.
        int status = 0;
        ::waitpid(child, &status, 0);

        FileRunJournal next(m_folder);
        const QList<JournalRun> runs = next.leftBehind();
        // Each cycle ends its journal before the next one begins, so at most one run can be left.
        QVERIFY(runs.size() <= 1);
        for (const JournalRun& run : runs) {
            QCOMPARE(run.files, files);
            QCOMPARE(run.printer, QStringLiteral("Beta"));
            const QList<int> sent = run.sent.keys();
            // Sent positions must run 1, 2, 3 … with no gap, and each must carry its own job name.
            for (int i = 0; i < sent.size(); ++i) {
                QCOMPARE(sent[i], i + 1);
                QCOMPARE(run.sent.value(i + 1), QStringLiteral("Beta-%1").arg(i + 1));
            }
            // lastStarted equals the sent count, or is one more when the kill fell between
            // starting and sent.
            QVERIFY(run.lastStarted == sent.size() || run.lastStarted == sent.size() + 1);
            next.forget(run);
        }
        // After forget the folder must be empty, including any half-written head the kill left
        // behind.
        QVERIFY2(journals(m_folder).isEmpty(), qPrintable(journals(m_folder).join(QLatin1Char(' '))));
    }
}

void TestRunJournal::defaultFolderFollowsXdgState()
{
    const QByteArray saved = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", "/somewhere/state");
    QCOMPARE(FileRunJournal::defaultFolder(), QStringLiteral("/somewhere/state/quillmark"));
    // A relative XDG_STATE_HOME is not used; the default falls back to HOME/.local/state.
    qputenv("XDG_STATE_HOME", "relative/state");
    QCOMPARE(FileRunJournal::defaultFolder(), qEnvironmentVariable("HOME") + QStringLiteral("/.local/state/quillmark"));
    qputenv("XDG_STATE_HOME", saved);
}

void TestRunJournal::textPrintersNotesReadBack_data()
{
    // What the text printer appends after the window's "start", and what
    // the journal then says of the file.
    QTest::addColumn<QByteArray>("notes");
    // Each expected value shows only the latest stage for file 2: a job that is also held appears
    // as held, not as made.
    QTest::addColumn<QString>("made");
    QTest::addColumn<QString>("held");
    QTest::addColumn<QString>("sent");
    QTest::newRow("nothing yet") << QByteArray() << ""
                                 << ""
                                 << "";
    QTest::newRow("job made") << QByteArray("job 2 Beta-7\n") << "Beta-7"
                              << ""
                              << "";
    QTest::newRow("document whole") << QByteArray("job 2 Beta-7\nheld 2 Beta-7\n") << ""
                                    << "Beta-7"
                                    << "";
    QTest::newRow("released") << QByteArray("job 2 Beta-7\nheld 2 Beta-7\nsent 2 Beta-7\n") << ""
                              << ""
                              << "Beta-7";
    // The cut-short held line is ignored, so the file stays at the made stage.
    QTest::newRow("a note cut short") << QByteArray("job 2 Beta-7\nheld 2 Be") << "Beta-7"
                                      << ""
                                      << "";
    // The queue name is written percent-encoded and read back decoded.
    QTest::newRow("an odd queue name") << QByteArray("job 2 Odd%20name-9\nheld 2 Odd%20name-9\n") << ""
                                       << "Odd name-9"
                                       << "";
    // File 9 and file 0 are outside the two files, so both notes are ignored.
    QTest::newRow("a note for no such file") << QByteArray("job 9 Beta-7\nheld 0 Beta-7\n") << ""
                                             << ""
                                             << "";
}

void TestRunJournal::textPrintersNotesReadBack()
{
    QFETCH(QByteArray, notes);
    QFETCH(QString, made);
    QFETCH(QString, held);
    QFETCH(QString, sent);
    {
        FileRunJournal journal(m_folder);
        journal.begin({ QStringLiteral("/a.txt"), QStringLiteral("/b.txt") }, QStringLiteral("Beta"));
        journal.starting(1);
        journal.sent(1, QStringLiteral("Beta-6"));
        journal.starting(2);
        // The text printer writes through the descriptor it inherits.
        QVERIFY(journal.descriptor() >= 0);
        // Written straight to the descriptor, bypassing the journal object, as another process
        // would; readBack must re-read the file to see it.
        QCOMPARE(::write(journal.descriptor(), notes.constData(), size_t(notes.size())), ssize_t(notes.size()));
        const std::optional<JournalRun> now = journal.readBack();
        QVERIFY(now);
        QCOMPARE(now->made.value(2), made);
        QCOMPARE(now->held.value(2), held);
        QCOMPARE(now->sent.value(2), sent);
    }
    const QList<JournalRun> runs = FileRunJournal(m_folder).leftBehind();
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs.first().made.value(2), made);
    QCOMPARE(runs.first().held.value(2), held);
    QCOMPARE(runs.first().sent.value(2), sent);
    // The object's own note for file 1 is read back unchanged alongside the appended notes.
    QCOMPARE(runs.first().sent.value(1), QStringLiteral("Beta-6"));
}

void TestRunJournal::textPrinterThatOutlivesItsProgramHoldsTheJournal()
{
    // A program that starts a "text printer" sharing its journal, then
    // dies: while that child lives, the journal is neither offered nor
    // taken for a living run's; once it ends, it is offered.
    int toChild[2];
    QVERIFY(::pipe(toChild) == 0);
    const pid_t program = ::fork();
    QVERIFY(program >= 0);
    if (program == 0) {
        FileRunJournal journal(m_folder);
        journal.begin({ QStringLiteral("/a.txt") }, QStringLiteral("Beta"));
        journal.starting(1);
        // The grandchild inherits the journal's descriptor, and the lock stays held through it
        // after the program exits.
        if (::fork() == 0) {
            // The text printer: keeps the inherited descriptor until told.
            ::close(toChild[1]);
            char byte;
            // Returns on the parent's byte; if the write end closes first, it returns at end of
            // file.
            [[maybe_unused]] const ssize_t got = ::read(toChild[0], &byte, 1);
            const QByteArray note = "job 1 Beta-3\n";
            [[maybe_unused]] const ssize_t wrote = ::write(journal.descriptor(), note.constData(), size_t(note.size()));
            ::_exit(0);
        }
        ::_exit(0); // the program dies without a word
    }
    int status = 0;
    // Only the program is awaited; the grandchild keeps running with the inherited descriptor.
    QCOMPARE(::waitpid(program, &status, 0), program);
    ::close(toChild[0]);

    FileRunJournal next(m_folder);
    // stillHeld counts the dead program's journal, still locked through the grandchild.
    QCOMPARE(next.stillHeld(), 1);
    QVERIFY(next.leftBehind().isEmpty());
    // A living run of this program's own is not a dead run's.
    FileRunJournal living(m_folder);
    living.begin({ QStringLiteral("/b.txt") }, QStringLiteral("Beta"));
    // The living run begun by this test process does not raise the count.
    QCOMPARE(next.stillHeld(), 1);

    // The byte wakes the grandchild, which appends its job note and exits, releasing the lock.
    QCOMPARE(::write(toChild[1], "x", 1), ssize_t(1));
    ::close(toChild[1]);
    // The grandchild ends on its own schedule, so the count is polled until it drops to zero.
    QTRY_COMPARE(next.stillHeld(), 0);
    const QList<JournalRun> runs = next.leftBehind();
    QCOMPARE(runs.size(), 1);
    // The note the grandchild wrote before exiting is read back as file 1's made job.
    QCOMPARE(runs.first().made.value(1), QStringLiteral("Beta-3"));
    living.end();
}

void TestRunJournal::keptJournalIsTakenOverByTheNextRun()
{
    {
        FileRunJournal killed(m_folder);
        killed.begin({ QStringLiteral("/a.txt"), QStringLiteral("/b.txt") }, QStringLiteral("Beta"));
        killed.starting(1);
        killed.sent(1, QStringLiteral("Beta-1"));
    }
    {
        // Taken up, but the program ends before the next run: offered again.
        FileRunJournal asked(m_folder);
        const QList<JournalRun> runs = asked.leftBehind();
        QCOMPARE(runs.size(), 1);
        // keep leaves the journal file in place; once its object ends without a new run, the
        // journal is offered again.
        asked.keep(runs.first());
        QCOMPARE(journals(m_folder).size(), 1);
    }
    FileRunJournal asked(m_folder);
    const QList<JournalRun> runs = asked.leftBehind();
    QCOMPARE(runs.size(), 1);
    asked.keep(runs.first());
    // The next run takes it over: one journal, its own.
    asked.begin({ QStringLiteral("/b.txt") }, QStringLiteral("Beta"));
    QCOMPARE(journals(m_folder), QStringList { QFileInfo(asked.current()).fileName() });
    asked.end();
    QVERIFY(journals(m_folder).isEmpty());
}

void TestRunJournal::takeOverCutShortByACrash()
{
    // Killed after the new run's head named the old journal and before the
    // old one went: the next start offers the new run alone.
    QString oldName;
    {
        FileRunJournal killed(m_folder);
        killed.begin({ QStringLiteral("/a.txt") }, QStringLiteral("Beta"));
        oldName = QFileInfo(killed.current()).fileName();
    }
    QVERIFY(QDir().mkpath(m_folder));
    QFile newer(m_folder + QStringLiteral("/run-99-99.journal"));
    QVERIFY(newer.open(QIODevice::WriteOnly));
    // A hand-made head that names the old journal on its takes line and is complete up to go, as
    // if the takeover stopped just before deleting the old file.
    newer.write("quillmark run journal 1\nstarted 99\nprinter Beta\nfile /a.txt\ntakes " + oldName.toUtf8()
        + "\ngo\nstart 1\n");
    newer.close();
    FileRunJournal next(m_folder);
    const QList<JournalRun> runs = next.leftBehind();
    QCOMPARE(runs.size(), 1);
    // Only the newer run is offered; the old file it names is deleted, not offered on its own.
    QCOMPARE(runs.first().journal, newer.fileName());
    QCOMPARE(journals(m_folder), QStringList { QStringLiteral("run-99-99.journal") });
}

void TestRunJournal::stepsAndPagesReadBack()
{
    // The arguments of a step go to the text printer byte for byte: blanks,
    // quotes, line breaks, a file name that is not UTF-8, a leading dash, an
    // empty argument.
    const QString notUtf8 = QFile::decodeName(QByteArray("/tmp/caf\xe9 \xff.txt"));
    const QStringList files { QStringLiteral("/tmp/a b.txt"), notUtf8 };
    const QStringList awkward { QStringLiteral("--fronts"), QStringLiteral("-o"),
        QStringLiteral("job-sheets=\"none\" 'x'"), QStringLiteral("two\nlines%20"), QString(),
        QStringLiteral("-leading"), notUtf8 };
    // Each step gives a 1-based file index, a side and its arguments; the last step has an empty
    // argument list.
    const QList<JournalStep> steps {
        { 1, JournalStep::Side::Fronts, awkward },
        { 2, JournalStep::Side::Fronts, { QStringLiteral("--fronts") } },
        { 2, JournalStep::Side::Backs, { QStringLiteral("--backs"), QStringLiteral("--reverse") } },
        { 1, JournalStep::Side::Backs, {} },
    };
    {
        FileRunJournal journal(m_folder);
        QVERIFY(journal.begin(files, QStringLiteral("Beta"), steps));
        journal.starting(1);
        journal.sent(1, QStringLiteral("Beta-1"), 3);
        journal.starting(2);
        // With no page count given, pages gets no entry for position 2.
        journal.sent(2, QStringLiteral("Beta-2")); // pages not told
        journal.starting(3);
        journal.sent(3, QStringLiteral("Beta-3"), 12);
        journal.starting(4);
        const std::optional<JournalRun> now = journal.readBack();
        QVERIFY(now);
        QCOMPARE(now->steps, steps);
    }
    const QList<JournalRun> runs = FileRunJournal(m_folder).leftBehind();
    QCOMPARE(runs.size(), 1);
    const JournalRun& run = runs.first();
    QCOMPARE(run.files, files);
    QCOMPARE(run.steps, steps);
    // Positions count the steps, not the two files.
    QCOMPARE(run.lastStarted, 4);
    QCOMPARE(run.sent.keys(), (QList<int> { 1, 2, 3 }));
    QCOMPARE(run.pages, (QMap<int, int> { { 1, 3 }, { 3, 12 } }));
}

void TestRunJournal::notesBeyondTheStepsAreLeftOut()
{
    const QList<JournalStep> steps { { 1, JournalStep::Side::Fronts, { QStringLiteral("--fronts") } },
        { 1, JournalStep::Side::Backs, { QStringLiteral("--backs") } } };
    {
        FileRunJournal journal(m_folder);
        QVERIFY(journal.begin({ QStringLiteral("/a.txt") }, QStringLiteral("Beta"), steps));
        journal.starting(1);
        journal.sent(1, QStringLiteral("Beta-1"), 2);
        // Only start 2 and job 2 are valid: start 3, job 3, held 0, sent 3 and pages 3 5 point
        // outside the two steps; pages 0 5 uses position 0; pages 2 -4 is negative; pages 2 has no
        // count.
        const QByteArray notes = "start 3\njob 3 Beta-3\nheld 0 Beta-3\nsent 3 Beta-3\npages 3 5\npages 0 5\npages 2 "
                                 "-4\npages 2\nstart 2\njob 2 Beta-2\n";
        QCOMPARE(::write(journal.descriptor(), notes.constData(), size_t(notes.size())), ssize_t(notes.size()));
    }
    const QList<JournalRun> runs = FileRunJournal(m_folder).leftBehind();
    QCOMPARE(runs.size(), 1);
    const JournalRun& run = runs.first();
    QCOMPARE(run.lastStarted, 2);
    QCOMPARE(run.sent.keys(), QList<int> { 1 });
    QVERIFY(run.held.isEmpty());
    QCOMPARE(run.made, (QMap<int, QString> { { 2, QStringLiteral("Beta-2") } }));
    // Only the page count passed to sent for position 1 survives.
    QCOMPARE(run.pages, (QMap<int, int> { { 1, 2 } }));
}

void TestRunJournal::damagedStepsInTheHead_data()
{
    // The head's lines after the files; two files.
    QTest::addColumn<QByteArray>("steps");
    // Each row breaks the head in one way: the steps count disagrees with the step lines, is
    // missing or is zero; a file index is outside 1–2; the side is unknown; fewer arguments follow
    // than announced; or the side is missing.
    QTest::newRow("fewer steps than announced") << QByteArray("steps 3\nstep 1 fronts 0\nstep 2 fronts 0\n");
    QTest::newRow("more steps than announced") << QByteArray("steps 1\nstep 1 fronts 0\nstep 2 fronts 0\n");
    QTest::newRow("steps not announced") << QByteArray("step 1 fronts 0\n");
    QTest::newRow("no steps announced") << QByteArray("steps 0\n");
    QTest::newRow("a file out of range") << QByteArray("steps 2\nstep 1 fronts 0\nstep 3 backs 0\n");
    QTest::newRow("file zero") << QByteArray("steps 1\nstep 0 fronts 0\n");
    QTest::newRow("no such side") << QByteArray("steps 1\nstep 1 middles 0\n");
    QTest::newRow("arguments cut short") << QByteArray("steps 1\nstep 1 fronts 3 --fronts -o\n");
    QTest::newRow("a step without its side") << QByteArray("steps 1\nstep 1\n");
}

void TestRunJournal::damagedStepsInTheHead()
{
    QFETCH(QByteArray, steps);
    QVERIFY(QDir().mkpath(m_folder));
    QFile damaged(m_folder + QStringLiteral("/run-5-6.journal"));
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    // A complete head with go and a sent note, so only the damaged steps lines can be the reason
    // it is refused.
    damaged.write("quillmark run journal 1\nstarted 5\nprinter Beta\nfile /a.txt\nfile /b.txt\n" + steps
        + "go\nstart 1\nsent 1 Beta-1\n");
    damaged.close();
    // Not a run that can be taken up: nothing is offered, and it goes.
    QVERIFY(FileRunJournal(m_folder).leftBehind().isEmpty());
    QVERIFY(journals(m_folder).isEmpty());
}

QTEST_MAIN(TestRunJournal)
#include "test_run_journal.moc"
