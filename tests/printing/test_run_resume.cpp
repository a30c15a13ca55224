// SPDX-License-Identifier: MIT
#include "base/MsgBox.h"
#include "filelist/FileList.h"
#include "printing/RunResume.h"
#include "tests/fakes/FakePlatform.h"
#include "tests/fakes/FakePrintJobs.h"
#include "tests/fakes/FakeRunJournal.h"

#include <QTest>

Q_DECLARE_METATYPE(JournalRun)
Q_DECLARE_METATYPE(QList<MadeJob>)

namespace {

constexpr qint64 Started = 1'700'000'000;

JournalRun runOf(const QStringList& files, const QMap<int, QString>& sent, int lastStarted)
{
    JournalRun run;
    run.journal = QStringLiteral("run-1.journal");
    run.startedAt = Started;
    run.printer = QStringLiteral("Beta");
    run.files = files;
    run.sent = sent;
    run.lastStarted = lastStarted;
    return run;
}

const QStringList Abc { QStringLiteral("/f/a.txt"), QStringLiteral("/f/b.txt"), QStringLiteral("/f/c.txt") };

} // namespace

// The offer to take up a run left behind, over a journal, a print server and
// message boxes the test sets up, and a real list.
class TestRunResume : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void notPrinted_data();
    void notPrinted();
    void yesAppendsTheFilesNotPrinted();
    void noLeavesTheListAndForgets();
    void askedOnceEitherWay();
    void nothingLeftToPrintAsksNothing();
    void serverThatCannotSayLeavesTheJournalsWord();
    void serverBusyAtFirstIsAskedAgain();
    void eachRunLeftBehindIsOffered();

private:
    std::unique_ptr<FakePlatform> m_fake;
    std::unique_ptr<FakePrintJobs> m_jobs;
    std::unique_ptr<FakeRunJournal> m_journal;
    std::unique_ptr<FileList> m_list;
    std::unique_ptr<RunResume> m_resume;
};

void TestRunResume::init()
{
    SetApplicationTitle(QStringLiteral("Quillmark"));
    m_fake = std::make_unique<FakePlatform>();
    m_jobs = std::make_unique<FakePrintJobs>();
    m_journal = std::make_unique<FakeRunJournal>();
    m_list = std::make_unique<FileList>();
    m_resume = std::make_unique<RunResume>(*m_list, m_fake->dialogs, *m_journal, *m_jobs);
}

void TestRunResume::notPrinted_data()
{
    QTest::addColumn<JournalRun>("run");
    QTest::addColumn<QList<MadeJob>>("made");
    QTest::addColumn<QStringList>("expected");
    const QString a = Abc[0], b = Abc[1], c = Abc[2];
    QTest::newRow("nothing sent") << runOf(Abc, {}, 0) << QList<MadeJob> {} << Abc;
    QTest::newRow("two sent") << runOf(Abc, { { 1, "Beta-1" }, { 2, "Beta-2" } }, 2) << QList<MadeJob> {}
                              << QStringList { c };
    QTest::newRow("killed while its text printer ran")
        << runOf(Abc, { { 1, "Beta-1" } }, 2) << QList<MadeJob> {} << QStringList { b, c };
    QTest::newRow("that text printer handed its job over")
        << runOf(Abc, { { 1, "Beta-1" } }, 2) << QList<MadeJob> { { 2, "b.txt", Started + 3 } } << QStringList { c };
    QTest::newRow("a file that failed is offered again")
        << runOf(Abc, { { 1, "Beta-1" }, { 3, "Beta-2" } }, 3) << QList<MadeJob> { { 9, "b.txt", Started + 3 } }
        << QStringList { b };
    QTest::newRow("a job made before the run is another's")
        << runOf(Abc, { { 1, "Beta-1" } }, 2) << QList<MadeJob> { { 2, "b.txt", Started - 5 } } << QStringList { b, c };
    QTest::newRow("a job the journal names is not taken twice")
        << runOf(Abc, { { 1, "Beta-7" } }, 2) << QList<MadeJob> { { 7, "b.txt", Started + 1 } } << QStringList { b, c };
    QTest::newRow("a file not started is not taken for the job")
        << runOf(Abc, { { 1, "Beta-1" } }, 2) << QList<MadeJob> { { 2, "c.txt", Started + 1 } } << QStringList { b, c };
    QTest::newRow("no start noted: any file after the last sent")
        << runOf(Abc, { { 1, "Beta-1" } }, 0) << QList<MadeJob> { { 2, "c.txt", Started + 1 } } << QStringList { b };
    const QStringList twins { QStringLiteral("/x/same.txt"), QStringLiteral("/y/same.txt") };
    QTest::newRow("the same name in two folders")
        << runOf(twins, {}, 1) << QList<MadeJob> { { 4, "same.txt", Started } } << QStringList { twins[1] };
    const QStringList odd { QStringLiteral("/f/tab\there.txt") };
    QTest::newRow("control characters in the name")
        << runOf(odd, {}, 1) << QList<MadeJob> { { 4, "tab here.txt", Started } } << QStringList {};
    const QStringList longName { QStringLiteral("/f/") + QString(300, QLatin1Char('n')) };
    QTest::newRow("a name the server cut short")
        << runOf(longName, {}, 1) << QList<MadeJob> { { 4, QString(255, QLatin1Char('n')), Started } }
        << QStringList {};
    QTest::newRow("a shorter name is another file")
        << runOf(Abc, {}, 1) << QList<MadeJob> { { 4, "a", Started } } << Abc;
}

void TestRunResume::notPrinted()
{
    QFETCH(JournalRun, run);
    QFETCH(QList<MadeJob>, made);
    QFETCH(QStringList, expected);
    QCOMPARE(RunResume::notPrinted(run, made), expected);
}

void TestRunResume::yesAppendsTheFilesNotPrinted()
{
    m_list->AppendPath(QStringLiteral("/already/there.txt"));
    m_journal->left << runOf(Abc, { { 1, "Beta-1" } }, 2);
    m_jobs->made << MadeJob { 2, QStringLiteral("b.txt"), Started + 2 };
    m_fake->dialogs.answers.push_back(Dialogs::Answer::Yes);
    m_resume->offerResume();

    QCOMPARE(m_fake->dialogs.messages.size(), 1);
    const FakeDialogs::Message& asked = m_fake->dialogs.messages.first();
    QCOMPARE(asked.text,
        QStringLiteral(
            "The last print run ended after 2 of 3 file(s). Add the 1 file(s) it did not print to the list?"));
    QCOMPARE(asked.caption, QStringLiteral("Quillmark"));
    QCOMPARE(asked.buttons, Dialogs::Buttons::YesNo);
    QCOMPARE(m_list->Count(), 2);
    QCOMPARE(m_list->PathAt(1), QStringLiteral("/already/there.txt"));
    QCOMPARE(m_list->PathAt(2), Abc[2]);
    QCOMPARE(m_jobs->madeSinceCalls, QList<qint64> { Started - 1 });
    QCOMPARE(m_journal->forgotten, QStringList { QStringLiteral("run-1.journal") });
}

void TestRunResume::noLeavesTheListAndForgets()
{
    m_journal->left << runOf(Abc, {}, 1);
    m_fake->dialogs.answers.push_back(Dialogs::Answer::No);
    m_resume->offerResume();
    QCOMPARE(m_fake->dialogs.texts(),
        QStringList { QStringLiteral(
            "The last print run ended after 0 of 3 file(s). Add the 3 file(s) it did not print to the list?") });
    QCOMPARE(m_list->Count(), 0);
    QCOMPARE(m_journal->forgotten.size(), 1);
}

void TestRunResume::askedOnceEitherWay()
{
    for (const Dialogs::Answer answer : { Dialogs::Answer::Yes, Dialogs::Answer::No }) {
        init();
        m_journal->left << runOf(Abc, {}, 1);
        m_fake->dialogs.answers.push_back(answer);
        m_resume->offerResume();
        m_resume->offerResume();
        QCOMPARE(m_fake->dialogs.messages.size(), 1);
        QVERIFY(m_journal->left.isEmpty());
    }
}

void TestRunResume::nothingLeftToPrintAsksNothing()
{
    // Killed in the pause after the last file.
    m_journal->left << runOf(Abc, { { 1, "Beta-1" }, { 2, "Beta-2" }, { 3, "Beta-3" } }, 3);
    m_resume->offerResume();
    QVERIFY(m_fake->dialogs.messages.isEmpty());
    QCOMPARE(m_journal->forgotten.size(), 1);
}

void TestRunResume::serverThatCannotSayLeavesTheJournalsWord()
{
    m_journal->left << runOf(Abc, { { 1, "Beta-1" } }, 2);
    m_jobs->made << MadeJob { 2, QStringLiteral("b.txt"), Started + 2 };
    m_jobs->serverDown = true;
    m_fake->dialogs.answers.push_back(Dialogs::Answer::Yes);
    m_resume->offerResume();
    QCOMPARE(m_fake->dialogs.messages.size(), 1);
    QCOMPARE(m_list->Count(), 2);
    QCOMPARE(m_list->PathAt(1), Abc[1]);
}

void TestRunResume::serverBusyAtFirstIsAskedAgain()
{
    // The second file's job reached the server after the journal's last
    // word; the server misses the first question and answers the second.
    m_journal->left << runOf(Abc, { { 1, "Beta-1" } }, 2);
    m_jobs->made << MadeJob { 2, QStringLiteral("b.txt"), Started + 2 };
    m_jobs->madeSinceFailures = 1;
    m_fake->dialogs.answers.push_back(Dialogs::Answer::Yes);
    m_resume->offerResume();
    QCOMPARE(m_jobs->madeSinceCalls.size(), 2);
    QCOMPARE(m_fake->dialogs.texts(),
        QStringList { QStringLiteral(
            "The last print run ended after 2 of 3 file(s). Add the 1 file(s) it did not print to the list?") });
    QCOMPARE(m_list->Count(), 1);
    QCOMPARE(m_list->PathAt(1), Abc[2]);
}

void TestRunResume::eachRunLeftBehindIsOffered()
{
    JournalRun first = runOf({ QStringLiteral("/1.txt") }, {}, 1);
    first.journal = QStringLiteral("first");
    JournalRun second = runOf({ QStringLiteral("/2.txt"), QStringLiteral("/3.txt") }, {}, 1);
    second.journal = QStringLiteral("second");
    m_journal->left << first << second;
    m_fake->dialogs.answers = { Dialogs::Answer::No, Dialogs::Answer::Yes };
    m_resume->offerResume();
    QCOMPARE(m_fake->dialogs.messages.size(), 2);
    QCOMPARE(m_list->Count(), 2);
    QCOMPARE(m_list->PathAt(1), QStringLiteral("/2.txt"));
    QCOMPARE(m_journal->forgotten, (QStringList { QStringLiteral("first"), QStringLiteral("second") }));
}

QTEST_MAIN(TestRunResume)
#include "test_run_resume.moc"
