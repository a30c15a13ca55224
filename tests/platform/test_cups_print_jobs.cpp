// SPDX-License-Identifier: MIT
#include "platform/CupsPrintJobs.h"
#include "platform/Failure.h"
#include "tests/printing/PrintedJobs.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// A client command of the print server; its output.
using PrintedJobs::run;

// Submits file to queue with lp (held when hold is true); the job's number.
int submit(const QString& queue, const QString& file, const QString& title, bool hold)
{
    // lp prints the new job as "request id is QUEUE-NUMBER"; a title lets the job be told apart in
    // the server's list.
    QStringList args { QStringLiteral("-d"), queue, QStringLiteral("-t"), title };
    if (hold)
        args << QStringLiteral("-H") << QStringLiteral("hold");
    const QString said = run(QStringLiteral("lp"), args << file);
    // \S+ is greedy and backtracks only to the last dash before digits, so "Office-2nd-floor-7"
    // gives 7. Without a match the result is 0, which callers reject with a check for greater than
    // zero.
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("request id is \\S+-(\\d+)")).match(said);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

// Asks once and waits for the answer.
std::optional<QList<JobStatus>> askAndWait(PrintJobs& jobs, const QList<int>& ids)
{
    // The receiver lives until askAndWait returns, so the answer always has a live context to
    // reach.
    QObject receiver;
    bool answered = false;
    std::optional<QList<JobStatus>> result;
    jobs.ask(ids, &receiver, [&](const std::optional<QList<JobStatus>>& answer) {
        answered = true;
        result = answer;
    });
    // QTRY_VERIFY_WITH_TIMEOUT ends with a bare return when it fails, which cannot compile in a
    // function that returns an optional, so it runs inside a lambda. On timeout the test is marked
    // failed and result stays empty.
    [&] {
        QTRY_VERIFY_WITH_TIMEOUT(answered, 20000);
    }();
    return result;
}

// Empty both when there was no answer at all and when the answer lacks the job; callers that check
// the state with -> rely on the job being present.
std::optional<JobStatus> find(const std::optional<QList<JobStatus>>& jobs, int id)
{
    if (jobs)
        for (const JobStatus& job : *jobs)
            if (job.id == id)
                return job;
    return std::nullopt;
}

} // namespace

// The jobs of the private print server of the test run, through the real
// CUPS client.
class TestCupsPrintJobs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void statesOfHeldCanceledAndPrintedJobs();
    void unknownJobsAreLeftOut();
    void answerComesThroughTheEventLoop();
    void goneReceiverGetsNoAnswer();
    void heldJobIsCancelledOthersAreLeftAlone();
    void noServerGivesNoAnswer();
    void jobNumbers_data();
    void jobNumbers();

private:
    // The folder holds the job file for the whole run; noServerGivesNoAnswer also takes from it
    // the path of a socket nobody listens on.
    QTemporaryDir m_dir;
    QString m_file;
};

void TestCupsPrintJobs::initTestCase()
{
    // Without a private server, these checks would queue and cancel jobs on the user's own
    // printers.
    QVERIFY2(!qEnvironmentVariableIsEmpty("CUPS_SERVER"), "runs against the private print server");
    m_file = m_dir.filePath(QStringLiteral("job.txt"));
    QFile file(m_file);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("a line\n");
}

void TestCupsPrintJobs::cleanupTestCase()
{
    // Clears whatever a failed case left held on Gamma, so later runs start from an empty queue.
    run(QStringLiteral("cancel"), { QStringLiteral("-a"), QStringLiteral("Gamma") });
}

void TestCupsPrintJobs::statesOfHeldCanceledAndPrintedJobs()
{
    CupsPrintJobs jobs;
    // Both are held, so their state can be read before anything prints.
    const int canceled = submit(QStringLiteral("Gamma"), m_file, QStringLiteral("to cancel"), true);
    const int released = submit(QStringLiteral("Gamma"), m_file, QStringLiteral("to release"), true);
    QVERIFY(canceled > 0 && released > 0);

    std::optional<QList<JobStatus>> now = askAndWait(jobs, { canceled, released });
    QVERIFY(now);
    QCOMPARE(now->size(), 2);
    QCOMPARE(find(now, canceled)->state, JobStatus::State::Held);
    QVERIFY2(find(now, canceled)->reasons.contains(QStringLiteral("job-hold-until-specified")),
        qPrintable(find(now, canceled)->reasons.join(QLatin1Char(' '))));
    QVERIFY(!find(now, canceled)->ended());

    // One held job is cancelled while the other is released with "-H resume". The loop then polls
    // for up to a minute until the released one has ended.
    run(QStringLiteral("cancel"), { QString::number(canceled) });
    run(QStringLiteral("lp"),
        { QStringLiteral("-i"), QString::number(released), QStringLiteral("-H"), QStringLiteral("resume") });
    QTRY_VERIFY_WITH_TIMEOUT(find(askAndWait(jobs, { released }), released)->ended(), 60000);
    now = askAndWait(jobs, { canceled, released });
    QCOMPARE(find(now, canceled)->state, JobStatus::State::Canceled);
    QCOMPARE(find(now, released)->state, JobStatus::State::Completed);
}

void TestCupsPrintJobs::unknownJobsAreLeftOut()
{
    CupsPrintJobs jobs;
    const int known = submit(QStringLiteral("Gamma"), m_file, QStringLiteral("known"), true);
    // Asked about by number, a job the server does not know fails the
    // question; the next one tells which jobs it knows.
    QVERIFY(!askAndWait(jobs, { 999999, known }));
    // The failed question is followed by one that succeeds, listing only the single known job. The
    // unknown number 999999 is simply absent from it.
    const std::optional<QList<JobStatus>> answer = askAndWait(jobs, { 999999, known });
    QVERIFY(answer);
    QCOMPARE(answer->size(), 1);
    QCOMPARE(answer->first().id, known);
    // Then it asks by number again.
    QCOMPARE(askAndWait(jobs, { known })->size(), 1);
    // The same pattern with only an unknown job: the first answer fails, and the second is an
    // empty list rather than no answer.
    QVERIFY(!askAndWait(jobs, { 999998 }));
    const std::optional<QList<JobStatus>> none = askAndWait(jobs, { 999998 });
    QVERIFY(none);
    QVERIFY(none->isEmpty());
    run(QStringLiteral("cancel"), { QString::number(known) });
}

void TestCupsPrintJobs::answerComesThroughTheEventLoop()
{
    CupsPrintJobs jobs;
    QObject receiver;
    bool answered = false;
    jobs.ask({ 1 }, &receiver, [&](const std::optional<QList<JobStatus>>&) { answered = true; });
    // ask() never waits for the server.
    QVERIFY(!answered);
    QTRY_VERIFY_WITH_TIMEOUT(answered, 20000);
}

void TestCupsPrintJobs::goneReceiverGetsNoAnswer()
{
    bool answered = false;
    {
        CupsPrintJobs jobs;
        auto receiver = std::make_unique<QObject>();
        jobs.ask({ 1 }, receiver.get(), [&](const std::optional<QList<JobStatus>>&) { answered = true; });
        // The receiver is destroyed while the question is still open.
        receiver.reset();
        // The answer still comes in, and is dropped.
        QTest::qWait(1000);
    }
    {
        // The service itself gone: nothing is posted to it.
        auto jobs = std::make_unique<CupsPrintJobs>();
        QObject receiver;
        jobs->ask({ 1 }, &receiver, [&](const std::optional<QList<JobStatus>>&) { answered = true; });
        // Here the service is destroyed first while the receiver lives on; in neither block may
        // the callback run.
        jobs.reset();
        QTest::qWait(1000);
    }
    QVERIFY(!answered);
}

void TestCupsPrintJobs::heldJobIsCancelledOthersAreLeftAlone()
{
    CupsPrintJobs jobs;
    // Held: cancelled, and it never prints.
    const int held = submit(QStringLiteral("Gamma"), m_file, QStringLiteral("held"), true);
    QVERIFY(held > 0);
    // cancelIfHeld answers at once with the job's state after the attempt.
    QCOMPARE(jobs.cancelIfHeld(held), std::optional(JobStatus::State::Canceled));
    const std::optional<JobStatus> after = find(askAndWait(jobs, { held }), held);
    QVERIFY(after);
    QCOMPARE(after->state, JobStatus::State::Canceled);
    // Not held: told as it is, and left to print.
    const int released = submit(QStringLiteral("Gamma"), m_file, QStringLiteral("released"), false);
    QVERIFY(released > 0);
    // A job that was never held may already be pending, printing or done by the time it is asked
    // about.
    const std::optional<JobStatus::State> state = jobs.cancelIfHeld(released);
    QVERIFY(state);
    QVERIFY2(*state == JobStatus::State::Pending || *state == JobStatus::State::Processing
            || *state == JobStatus::State::Completed,
        qPrintable(QString::number(int(*state))));
    // A job the server never had.
    QCOMPARE(jobs.cancelIfHeld(999999), std::optional(JobStatus::State::Unknown));
}

void TestCupsPrintJobs::noServerGivesNoAnswer()
{
    const QByteArray server = qgetenv("CUPS_SERVER");
    // A socket path in the temporary folder that nothing listens on. The old value is restored
    // before the check, because a failing QVERIFY returns and would otherwise leave the variable
    // pointing at it for later cases.
    qputenv("CUPS_SERVER", QFile::encodeName(m_dir.filePath(QStringLiteral("no.sock"))));
    CupsPrintJobs jobs;
    const std::optional<QList<JobStatus>> answer = askAndWait(jobs, { 1 });
    // With no server, cancelIfHeld gives no state at all, unlike Unknown for a job the server does
    // not have.
    QCOMPARE(jobs.cancelIfHeld(1), std::nullopt);
    qputenv("CUPS_SERVER", server);
    QVERIFY(!answer);
}

void TestCupsPrintJobs::jobNumbers_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("number");
    // The number is the digits after the last dash, or the whole name when it has no dash. Empty,
    // trailing-dash or non-digit names give 0.
    QTest::newRow("printer and number") << "Beta-12" << 12;
    QTest::newRow("dash in the printer") << "Office-2nd-floor-7" << 7;
    QTest::newRow("number alone") << "31" << 31;
    QTest::newRow("no number") << "Beta-" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("not a number") << "Beta-x1" << 0;
}

void TestCupsPrintJobs::jobNumbers()
{
    QFETCH(QString, name);
    QFETCH(int, number);
    QCOMPARE(jobNumberIn(name), number);
}

QTEST_MAIN(TestCupsPrintJobs)
#include "test_cups_print_jobs.moc"
