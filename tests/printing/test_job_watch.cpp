// SPDX-License-Identifier: MIT
#include "platform/SystemClock.h"
#include "printing/JobWatch.h"
#include "tests/fakes/FakePlatform.h"
#include "tests/fakes/FakePrintJobs.h"

#include <QSignalSpy>
#include <QTest>

using State = JobStatus::State;
// Registers JobStatus so the _data functions can use it as a column type.
Q_DECLARE_METATYPE(JobStatus)

namespace {

QStringList lines(const QString& text)
{
    // A message's lines are separated by carriage returns, so splitting on '\r' gives one entry
    // per line. message checks that a file name containing line breaks still takes one line.
    return text.split(QLatin1Char('\r'));
}

} // namespace

// The job watch over a print server the test answers for.
class TestJobWatch : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void oneQuestionAtATimeForAllJobs();
    void reportComesOnceTheRunHasEnded();
    void everyJobPrintedReportsNothingMissing();
    void noQuestionOnceEveryJobHasEnded();
    void noAnswerIsAskedAgain();
    void stalledJobCountsOnceItStaysStalled_data();
    void stalledJobCountsOnceItStaysStalled();
    void stalledJobIsReportedWithinTheLimit_data();
    void stalledJobIsReportedWithinTheLimit();
    void waitingJobIsNotStalledWhileTheQueueMoves();
    void resumedJobIsWatchedOn();
    void forgottenJob_data();
    void forgottenJob();
    void eachRunIsReportedOnItsOwn();
    void runWithoutJobsReportsNothing();
    void watchedAfterItsReceiverIsGone();
    void message_data();
    void message();
    void reasons_data();
    void reasons();

private:
    // Real time, for the tests that wait with qWait. Tests that must pass the stall limit build
    // their own JobWatch over a FakeClock instead.
    SystemClock m_clock;
    // The fake server records each question. It answers from the states set on it, either by hand
    // through answerOldest or at once when autoAnswer is on.
    std::unique_ptr<FakePrintJobs> m_jobs;
    std::unique_ptr<JobWatch> m_watch;
    std::unique_ptr<QSignalSpy> m_reports;
};

void TestJobWatch::init()
{
    // The old watch is destroyed first because it holds a reference to the FakePrintJobs about to
    // be replaced.
    m_watch.reset();
    m_jobs = std::make_unique<FakePrintJobs>();
    m_watch = std::make_unique<JobWatch>(*m_jobs, m_clock);
    // Catches runWatched. Argument 0 is the unprinted files, 1 the number of jobs watched, and 2
    // the paths whose end is unknown.
    m_reports = std::make_unique<QSignalSpy>(m_watch.get(), &JobWatch::runWatched);
}

void TestJobWatch::oneQuestionAtATimeForAllJobs()
{
    m_watch->beginRun();
    m_watch->watch(QStringLiteral("/a.txt"), 11);
    m_watch->watch(QStringLiteral("/b.txt"), 12);
    // The two jobs given so far lead to a single question.
    QTRY_COMPARE(m_jobs->asked, 1);
    m_watch->watch(QStringLiteral("/c.txt"), 13);
    // While a question is open, no other goes out.
    QTest::qWait(1200);
    // Still one question after more than a second, even though a third job was added.
    QCOMPARE(m_jobs->asked, 1);
    m_jobs->set(11, State::Processing);
    m_jobs->set(12, State::Pending);
    m_jobs->set(13, State::Held);
    // Answers the open question with the fake's known states for the ids it asked about.
    m_jobs->answerOldest(m_jobs->known(m_jobs->questions.first().ids));
    // The next question asks about every job not yet ended, in one.
    QTRY_COMPARE(m_jobs->asked, 2);
    // The second question lists all three ids, including job 13, which arrived while the first
    // question was open; none of them has ended.
    QCOMPARE(m_jobs->questions.first().ids, (QList<int> { 11, 12, 13 }));
    QVERIFY(m_watch->watching());
    // requests counts the questions sent so far.
    QCOMPARE(m_watch->requests(), 2);
}

void TestJobWatch::reportComesOnceTheRunHasEnded()
{
    // autoAnswer answers each question at once from the states set, so the test only has to wait.
    m_jobs->autoAnswer = true;
    m_watch->beginRun();
    m_jobs->set(1, State::Completed);
    // The reason tag chooses the wording: "Canceled by a user." here.
    m_jobs->set(2, State::Canceled, { QStringLiteral("job-canceled-by-user") });
    // The fourth argument is the printer's own message, which is quoted into the reason.
    m_jobs->set(3, State::Aborted, {}, QStringLiteral("Out of toner"));
    m_watch->watch(QStringLiteral("/a.txt"), 1);
    m_watch->watch(QStringLiteral("/b.txt"), 2);
    m_watch->watch(QStringLiteral("/c.txt"), 3);
    // All three jobs have already ended, so the watch stops after the first answer.
    QTRY_VERIFY(!m_watch->watching());
    // Every job has ended, but the run itself goes on: nothing yet.
    QCOMPARE(m_reports->size(), 0);
    m_watch->endRun();
    QCOMPARE(m_reports->size(), 1);
    const auto unprinted = m_reports->first().at(0).value<QList<JobWatch::Unprinted>>();
    // Three jobs were watched and one completed. Only the canceled and aborted files are listed,
    // in the order they were watched.
    QCOMPARE(m_reports->first().at(1).toInt(), 3);
    QCOMPARE(unprinted.size(), 2);
    QCOMPARE(unprinted[0].path, QStringLiteral("/b.txt"));
    QCOMPARE(unprinted[0].reason, QStringLiteral("Canceled by a user."));
    QCOMPARE(unprinted[1].path, QStringLiteral("/c.txt"));
    QCOMPARE(unprinted[1].reason, QStringLiteral("Aborted by the print server. The printer said: \"Out of toner\"."));
    // Once only.
    m_watch->endRun();
    QTest::qWait(50);
    QCOMPARE(m_reports->size(), 1);
}

void TestJobWatch::everyJobPrintedReportsNothingMissing()
{
    m_jobs->autoAnswer = true;
    m_watch->beginRun();
    m_jobs->set(1, State::Processing);
    m_jobs->set(2, State::Pending);
    m_watch->watch(QStringLiteral("/a.txt"), 1);
    m_watch->watch(QStringLiteral("/b.txt"), 2);
    // The run ends while both jobs are still going, so the report waits for them.
    m_watch->endRun();
    QTRY_VERIFY(m_jobs->asked >= 1);
    QCOMPARE(m_reports->size(), 0);
    m_jobs->set(1, State::Completed);
    m_jobs->set(2, State::Completed);
    QTRY_COMPARE(m_reports->size(), 1);
    // Both jobs completed: the list is empty and the count of watched jobs is 2.
    QVERIFY(m_reports->first().at(0).value<QList<JobWatch::Unprinted>>().isEmpty());
    QCOMPARE(m_reports->first().at(1).toInt(), 2);
}

void TestJobWatch::noQuestionOnceEveryJobHasEnded()
{
    m_jobs->autoAnswer = true;
    // There is no beginRun here; watching a job works without one.
    m_jobs->set(5, State::Completed);
    m_watch->watch(QStringLiteral("/a.txt"), 5);
    QTRY_VERIFY(!m_watch->watching());
    const int asked = m_jobs->asked;
    // More than two seconds pass with no new question once nothing is left to follow.
    QTest::qWait(2500);
    QCOMPARE(m_jobs->asked, asked);
    // A job sent without a number is not followed at all.
    m_watch->watch(QStringLiteral("/b.txt"), 0);
    QVERIFY(!m_watch->watching());
    QTest::qWait(1200);
    QCOMPARE(m_jobs->asked, asked);
}

void TestJobWatch::noAnswerIsAskedAgain()
{
    m_jobs->autoAnswer = true;
    // With serverDown set, every question fails.
    m_jobs->serverDown = true;
    m_jobs->set(5, State::Completed);
    m_watch->watch(QStringLiteral("/a.txt"), 5);
    m_watch->endRun();
    // A failed question is asked again, at least twice while the server is down. The watch keeps
    // watching and does not report.
    QTRY_VERIFY(m_jobs->asked >= 2);
    QVERIFY(m_watch->watching());
    QCOMPARE(m_reports->size(), 0);
    m_jobs->serverDown = false;
    // Once the server answers, the completed job lets the report come, with nothing unprinted.
    QTRY_COMPARE(m_reports->size(), 1);
    QVERIFY(m_reports->first().at(0).value<QList<JobWatch::Unprinted>>().isEmpty());
}

void TestJobWatch::stalledJobCountsOnceItStaysStalled_data()
{
    QTest::addColumn<JobStatus>("status");
    QTest::addColumn<QString>("reason");
    // In each row the job stays stalled for the whole test. The reason names the kind of stall
    // and, where given, quotes the printer's message.
    QTest::newRow("stopped") << JobStatus { 7, State::Stopped, {}, {} }
                             << "Stopped, and not resumed within 1 minute(s).";
    QTest::newRow("held") << JobStatus { 7, State::Held, { QStringLiteral("job-hold-until-specified") }, {} }
                          << "Held, and not released within 1 minute(s).";
    QTest::newRow("printer stopped") << JobStatus {
        7, State::Pending, { QStringLiteral("printer-stopped") }, QStringLiteral("Paper jam")
    } << "Its printer is stopped, and was not started within 1 minute(s). The printer said: \"Paper jam\".";
}

void TestJobWatch::stalledJobCountsOnceItStaysStalled()
{
    QFETCH(JobStatus, status);
    QFETCH(QString, reason);
    // A limit of 0 means the second sight of the stall is already past it.
    m_watch->setStallLimit(0);
    m_jobs->autoAnswer = true;
    // The state is inserted whole, so the row's reasons and printer message reach the fake as
    // given.
    m_jobs->states.insert(7, status);
    m_watch->watch(QStringLiteral("/a.txt"), 7);
    m_watch->endRun();
    QTRY_COMPARE(m_reports->size(), 1);
    // Seen stalled twice: once to start the clock, once past the limit.
    QCOMPARE(m_jobs->asked, 2);
    const auto unprinted = m_reports->first().at(0).value<QList<JobWatch::Unprinted>>();
    QCOMPARE(unprinted.size(), 1);
    QCOMPARE(unprinted[0].reason, reason);
}

void TestJobWatch::stalledJobIsReportedWithinTheLimit_data()
{
    QTest::addColumn<JobStatus>("status");
    QTest::addColumn<QString>("reason");
    // A pending job counts as stalled with or without reasons. The printer-stopped reason changes
    // the wording, and a stopped job's "job-printing" reason does not.
    QTest::newRow("waiting, printing") << JobStatus { 7, State::Pending, { QStringLiteral("job-printing") }, {} }
                                       << "Waiting to print, and not started within 10 minute(s).";
    QTest::newRow("waiting, no reasons") << JobStatus { 7, State::Pending, {}, {} }
                                         << "Waiting to print, and not started within 10 minute(s).";
    QTest::newRow("printer stopped") << JobStatus { 7, State::Pending, { QStringLiteral("printer-stopped") }, {} }
                                     << "Its printer is stopped, and was not started within 10 minute(s).";
    QTest::newRow("held") << JobStatus { 7, State::Held, { QStringLiteral("job-hold-until-specified") }, {} }
                          << "Held, and not released within 10 minute(s).";
    QTest::newRow("stopped") << JobStatus { 7, State::Stopped, { QStringLiteral("job-printing") }, {} }
                             << "Stopped, and not resumed within 10 minute(s).";
}

void TestJobWatch::stalledJobIsReportedWithinTheLimit()
{
    QFETCH(JobStatus, status);
    QFETCH(QString, reason);
    FakeClock clock;
    // Built over a FakeClock, so the ten-minute limit can pass without real waiting. The job
    // states are still shared with m_jobs.
    JobWatch watch(*m_jobs, clock);
    QSignalSpy reports(&watch, &JobWatch::runWatched);
    m_jobs->autoAnswer = true;
    m_jobs->states.insert(7, status);
    const double start = clock.now;
    watch.watch(QStringLiteral("/a.txt"), 7);
    watch.endRun();
    QTRY_COMPARE(reports.size(), 1);
    // Reported once it has stayed so for the limit, not a question later.
    const double limit = JobWatch::StallLimitMilliseconds / 1000.0;
    // The time elapsed is at least the limit and at most one ask interval beyond it.
    QVERIFY2(clock.now - start >= limit, qPrintable(QString::number(clock.now - start)));
    QVERIFY2(clock.now - start <= limit + JobWatch::AskIntervalMilliseconds / 1000.0,
        qPrintable(QString::number(clock.now - start)));
    const auto unprinted = reports.first().at(0).value<QList<JobWatch::Unprinted>>();
    QCOMPARE(unprinted.size(), 1);
    QCOMPARE(unprinted[0].reason, reason);
    // A job that goes nowhere is asked about less and less often: fewer
    // than one question in ten seconds on the whole.
    QVERIFY2(m_jobs->asked <= limit / 10, qPrintable(QString::number(m_jobs->asked)));
}

void TestJobWatch::waitingJobIsNotStalledWhileTheQueueMoves()
{
    FakeClock clock;
    // No autoAnswer here: every question is answered by hand, one at a time, while the fake clock
    // runs.
    JobWatch watch(*m_jobs, clock);
    QSignalSpy reports(&watch, &JobWatch::runWatched);
    m_jobs->set(1, State::Processing);
    m_jobs->set(2, State::Pending);
    watch.watch(QStringLiteral("/a.txt"), 1);
    watch.watch(QStringLiteral("/b.txt"), 2);
    watch.endRun();
    // The first job prints for most of the limit, the second waits behind it.
    const double limit = JobWatch::StallLimitMilliseconds / 1000.0;
    const double start = clock.now;
    // Loops until the clock is within 60 seconds of the limit, answering each question with both
    // jobs unchanged.
    while (clock.now - start < limit - 60) {
        // Exactly one question is open each time, since the watch sends one at a time.
        QTRY_COMPARE(m_jobs->questions.size(), 1);
        m_jobs->answerOldest(m_jobs->known(m_jobs->questions.first().ids));
    }
    // The first job finishes 60 seconds short of the limit.
    m_jobs->set(1, State::Completed);
    // The second still waits, but the queue has moved: it has time again.
    while (clock.now - start < limit + 60) {
        QTRY_COMPARE(m_jobs->questions.size(), 1);
        m_jobs->answerOldest(m_jobs->known(m_jobs->questions.first().ids));
    }
    QCOMPARE(reports.size(), 0);
    m_jobs->set(2, State::Completed);
    QTRY_COMPARE(m_jobs->questions.size(), 1);
    m_jobs->answerOldest(m_jobs->known(m_jobs->questions.first().ids));
    // The report comes with the answer that shows job 2 completed, and no later.
    QCOMPARE(reports.size(), 1);
    QVERIFY(reports.first().at(0).value<QList<JobWatch::Unprinted>>().isEmpty());
}

void TestJobWatch::resumedJobIsWatchedOn()
{
    // A one-minute limit on the real clock is longer than this test waits, so the held job cannot
    // be reported as stalled.
    m_watch->setStallLimit(60000);
    m_jobs->autoAnswer = true;
    m_jobs->set(7, State::Held);
    m_watch->watch(QStringLiteral("/a.txt"), 7);
    m_watch->endRun();
    // At least two questions about the held job, and still no report.
    QTRY_VERIFY(m_jobs->asked >= 2);
    QCOMPARE(m_reports->size(), 0);
    m_jobs->set(7, State::Completed);
    QTRY_COMPARE(m_reports->size(), 1);
    QVERIFY(m_reports->first().at(0).value<QList<JobWatch::Unprinted>>().isEmpty());
}

void TestJobWatch::forgottenJob_data()
{
    // What the server said of the job before it no longer knew it (Unknown:
    // it was gone at the first question).
    QTest::addColumn<JobStatus>("lastSeen");
    QTest::addColumn<bool>("endKnown");
    // endKnown says whether the job's disappearance counts as its end. A job gone before any
    // answer, or gone after being seen printing, counts as ended; one last seen waiting, held or
    // stopped does not.
    QTest::newRow("never seen") << JobStatus { 4, State::Unknown, {}, {} } << true;
    QTest::newRow("printing") << JobStatus { 4, State::Processing, { QStringLiteral("job-printing") }, {} } << true;
    QTest::newRow("waiting") << JobStatus { 4, State::Pending, {}, {} } << false;
    QTest::newRow("held") << JobStatus { 4, State::Held, { QStringLiteral("job-hold-until-specified") }, {} } << false;
    QTest::newRow("stopped") << JobStatus { 4, State::Stopped, {}, {} } << false;
}

void TestJobWatch::forgottenJob()
{
    QFETCH(JobStatus, lastSeen);
    QFETCH(bool, endKnown);
    // A server that keeps no history forgets a job as soon as it has
    // printed, and as soon as it was canceled.
    if (lastSeen.state != State::Unknown)
        m_jobs->states.insert(4, lastSeen);
    // In the Unknown row nothing was inserted, so the server never knew job 4.
    m_watch->watch(QStringLiteral("/a.txt"), 4);
    m_watch->endRun();
    QTRY_COMPARE(m_jobs->questions.size(), 1);
    m_jobs->answerOldest(m_jobs->known(m_jobs->questions.first().ids));
    // From here on the server has forgotten every job.
    m_jobs->states.clear();
    if (lastSeen.state != State::Unknown) {
        // A job that was seen once needs a second question before it is found gone.
        QTRY_COMPARE(m_jobs->questions.size(), 1);
        m_jobs->answerOldest(m_jobs->known(m_jobs->questions.first().ids));
    }
    QTRY_COMPARE(m_reports->size(), 1);
    // Never among the files that did not print.
    const auto unprinted = m_reports->first().at(0).value<QList<JobWatch::Unprinted>>();
    QVERIFY2(unprinted.isEmpty(), qPrintable(unprinted.value(0).reason));
    // The forgotten job still counts as one job watched.
    QCOMPARE(m_reports->first().at(1).toInt(), 1);
    // The third argument lists the paths whose end is not known.
    const auto unknownEnd = m_reports->first().at(2).toStringList();
    QCOMPARE(unknownEnd, endKnown ? QStringList() : QStringList { QStringLiteral("/a.txt") });
    // Told apart from the files that did not print, in a sentence of its own.
    if (!endKnown)
        QCOMPARE(lines(JobWatch::message(unprinted, 1, unknownEnd)),
            (QStringList { QStringLiteral("The print server kept no record of how 1 job(s) ended, so whether these "
                                          "file(s) printed is not known:"),
                QStringLiteral("/a.txt") }));
    // The forgotten job is no longer watched.
    QVERIFY(!m_watch->watching());
}

void TestJobWatch::eachRunIsReportedOnItsOwn()
{
    m_jobs->autoAnswer = true;
    // Job 1 stays held through the whole first run.
    m_jobs->set(1, State::Held);
    m_watch->beginRun();
    m_watch->watch(QStringLiteral("/first.txt"), 1);
    m_watch->endRun();
    m_watch->beginRun();
    // Job 2 is already canceled when it is watched.
    m_jobs->set(2, State::Canceled);
    m_watch->watch(QStringLiteral("/second.txt"), 2);
    m_watch->endRun();
    // The later run is reported while the earlier one's job is still held.
    QTRY_COMPARE(m_reports->size(), 1);
    const auto second = m_reports->first().at(0).value<QList<JobWatch::Unprinted>>();
    QCOMPARE(second.size(), 1);
    QCOMPARE(second[0].path, QStringLiteral("/second.txt"));
    m_jobs->set(1, State::Completed);
    // The first run's report comes separately, once its held job completes, and it is empty.
    QTRY_COMPARE(m_reports->size(), 2);
    QVERIFY(m_reports->at(1).at(0).value<QList<JobWatch::Unprinted>>().isEmpty());
}

void TestJobWatch::runWithoutJobsReportsNothing()
{
    m_watch->beginRun();
    m_watch->endRun();
    QTest::qWait(50);
    // An empty run produces neither a report nor a question.
    QCOMPARE(m_reports->size(), 0);
    QCOMPARE(m_jobs->asked, 0);
}

void TestJobWatch::watchedAfterItsReceiverIsGone()
{
    // The watch ends with the program: an answer that comes in after it is
    // gone reaches nothing.
    m_watch->watch(QStringLiteral("/a.txt"), 3);
    QTRY_COMPARE(m_jobs->asked, 1);
    // The watch is destroyed while its question is still unanswered.
    m_watch.reset();
    // An answer arriving afterwards reaches no watch. The fake's queue is then empty, with no
    // follow-up question.
    m_jobs->answerOldest(QList<JobStatus> {});
    QVERIFY(m_jobs->questions.isEmpty());
}

void TestJobWatch::message_data()
{
    QTest::addColumn<int>("unprinted");
    QTest::addColumn<int>("watched");
    QTest::addColumn<QStringList>("expected");
    // One unprinted file out of three gives a heading, then one "path: reason" line per file.
    QTest::newRow("one of three") << 1 << 3
                                  << QStringList { QStringLiteral("1 of 3 file(s) did not print:"),
                                         QStringLiteral("/f1.txt: Canceled.") };
    // Twenty unprinted files are all listed.
    QStringList twenty { QStringLiteral("20 of 40 file(s) did not print:") };
    for (int i = 1; i <= 20; ++i)
        twenty << QStringLiteral("/f%1.txt: Canceled.").arg(i);
    QTest::newRow("twenty shown") << 20 << 40 << twenty;
    QStringList more = twenty;
    // Three files past twenty: the heading counts all 23, the list stops at twenty, and a last
    // line says how many were left out.
    more[0] = QStringLiteral("23 of 40 file(s) did not print:");
    more << QStringLiteral("and 3 more");
    QTest::newRow("and more") << 23 << 40 << more;
}

void TestJobWatch::message()
{
    QFETCH(int, unprinted);
    QFETCH(int, watched);
    QFETCH(QStringList, expected);
    QList<JobWatch::Unprinted> files;
    for (int i = 1; i <= unprinted; ++i)
        files.append({ QStringLiteral("/f%1.txt").arg(i), QStringLiteral("Canceled.") });
    QCOMPARE(lines(JobWatch::message(files, watched)), expected);
    // A line break in a name does not start another line.
    const QString odd = JobWatch::message({ { QStringLiteral("/a\nb\r.txt"), QStringLiteral("Canceled.") } }, 1);
    QCOMPARE(lines(odd).size(), 2);
}

void TestJobWatch::reasons_data()
{
    QTest::addColumn<JobStatus>("status");
    QTest::addColumn<QString>("reason");
    // "processing-to-stop-point" is not one of the reasons that change the wording, so the result
    // is plain "Canceled."
    QTest::newRow("canceled") << JobStatus { 1, State::Canceled, { QStringLiteral("processing-to-stop-point") }, {} }
                              << "Canceled.";
    QTest::newRow("by an operator") << JobStatus { 1, State::Canceled, { QStringLiteral("job-canceled-by-operator") },
        {} } << "Canceled by an operator.";
    QTest::newRow("at the printer") << JobStatus { 1, State::Canceled, { QStringLiteral("job-canceled-at-device") },
        {} } << "Canceled at the printer.";
    QTest::newRow("aborted") << JobStatus { 1, State::Aborted, {}, {} } << "Aborted by the print server.";
    // A document-format error changes the aborted wording, and the printer's message is quoted
    // after it.
    QTest::newRow("unprintable") << JobStatus { 1, State::Aborted, { QStringLiteral("document-format-error") },
        QStringLiteral("Bad PDF") }
                                 << "Aborted: the printer could not print the document. The printer said: \"Bad PDF\".";
    QTest::newRow("forgotten") << JobStatus { 1, State::Unknown, {}, {} }
                               << "The print server no longer knows this job.";
}

void TestJobWatch::reasons()
{
    QFETCH(JobStatus, status);
    QFETCH(QString, reason);
    // reasonFor takes the status, a flag given false here, and the stall limit used in the stall
    // wordings.
    QCOMPARE(JobWatch::reasonFor(status, false, JobWatch::StallLimitMilliseconds), reason);
}

QTEST_MAIN(TestJobWatch)
#include "test_job_watch.moc"
