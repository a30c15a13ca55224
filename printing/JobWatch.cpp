// SPDX-License-Identifier: MIT
#include "printing/JobWatch.h"

#include "platform/Clock.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace {

constexpr double SecondsPerDay = 86400;

// Doubling the time between questions stops here.
constexpr int LongestQuietDoubling = 5;

// Stopped, held or waiting: the job goes nowhere until someone does
// something, or, when waiting, until its queue moves. A job waiting for a
// stopped printer does not always say so in its reasons.
bool stalled(const JobStatus& job)
{
    return job.state == JobStatus::State::Stopped || job.state == JobStatus::State::Held
        || job.state == JobStatus::State::Pending;
}

// The server forgot the job: a server that keeps no history removes a
// printed job and a canceled one alike. One that was printing, or was gone
// before the first question (the text printer had handed it over), has most
// likely printed; of one that was waiting nothing is known.
bool forgottenAfterPrinting(JobStatus::State lastSeen)
{
    return lastSeen == JobStatus::State::Unknown || lastSeen == JobStatus::State::Processing
        || lastSeen == JobStatus::State::Completed;
}

// A line break inside a name would read as the start of another entry.
QString shownPath(QString path)
{
    path.replace(QLatin1Char('\r'), QChar(0x240D));
    path.replace(QLatin1Char('\n'), QChar(0x240A));
    return path;
}

} // namespace

JobWatch::JobWatch(PrintJobs& jobs, Clock& clock, QObject* parent)
    : QObject(parent)
    , m_jobs(jobs)
    , m_clock(clock)
{
}

qint64 JobWatch::millisecondsSince(double start) const
{
    // The clock turns at midnight; a watch never spans a day.
    double elapsed = m_clock.secondsSinceMidnight() - start;
    if (elapsed < 0)
        elapsed += SecondsPerDay;
    return std::llround(elapsed * 1000);
}

void JobWatch::beginRun()
{
    m_runs.append(Run());
}

void JobWatch::watch(const QString& path, int jobId)
{
    if (m_runs.isEmpty() || m_runs.last().ended)
        beginRun();
    Job job;
    job.path = path;
    job.id = jobId;
    // Something new to follow: asked about soon again.
    m_quietAnswers = 0;
    if (jobId <= 0) {
        // Sent, but the server's number for it is not known: nothing to follow.
        job.done = true;
        job.printed = true;
    }
    m_runs.last().jobs.append(job);
    scheduleAsk();
}

void JobWatch::endRun()
{
    if (m_runs.isEmpty() || m_runs.last().ended)
        return;
    m_runs.last().ended = true;
    reportEndedRuns();
}

bool JobWatch::watching() const
{
    return !openJobs().isEmpty();
}

int JobWatch::askInterval() const
{
    // An answer about many jobs costs the program more to read: the more
    // jobs are open, the longer between questions.
    // While nothing changes, each answer doubles the time to the next.
    const qsizetype open = openJobs().size();
    const qint64 quiet = qint64(AskIntervalMilliseconds) << std::min(m_quietAnswers, LongestQuietDoubling);
    return static_cast<int>(std::clamp<qint64>(std::max<qint64>(open * MillisecondsPerOpenJob, quiet),
        AskIntervalMilliseconds, LongestAskIntervalMilliseconds));
}

qint64 JobWatch::untilNextAsk() const
{
    if (m_lastAsk < 0)
        return 0;
    const qint64 since = millisecondsSince(m_lastAsk);
    qint64 wait = askInterval() - since;
    // A stalled job is looked at again when its time is up, so that it is
    // reported then and not a long wait later.
    for (const Run& run : m_runs)
        for (const Job& job : run.jobs)
            if (!job.done && job.stalledSince >= 0)
                wait = std::min(wait, m_stallLimit - millisecondsSince(job.stalledSince));
    return std::max<qint64>({ wait, AskIntervalMilliseconds - since, 0 });
}

QList<int> JobWatch::openJobs() const
{
    QList<int> ids;
    for (const Run& run : m_runs)
        for (const Job& job : run.jobs)
            if (!job.done)
                ids << job.id;
    return ids;
}

void JobWatch::scheduleAsk()
{
    if (m_asking || m_scheduled || !watching())
        return;
    // At most one question a second, counted from the start of the last one.
    m_scheduled = true;
    m_clock.after(static_cast<int>(untilNextAsk()), this, [this] {
        m_scheduled = false;
        ask();
    });
}

void JobWatch::ask()
{
    const QList<int> ids = openJobs();
    if (ids.isEmpty())
        return;
    if (untilNextAsk() > 0) {
        scheduleAsk();
        return;
    }
    m_asking = true;
    m_lastAsk = m_clock.secondsSinceMidnight();
    ++m_requests;
    m_jobs.ask(ids, this, [this, ids](const std::optional<QList<JobStatus>>& answer) {
        m_asking = false;
        // No answer: the server is asked again a second later.
        if (answer)
            take(ids, *answer);
        reportEndedRuns();
        scheduleAsk();
    });
}

void JobWatch::take(const QList<int>& asked, const QList<JobStatus>& answer)
{
    const QSet<int> askedAbout(asked.begin(), asked.end());
    QHash<int, JobStatus> byId;
    for (const JobStatus& status : answer)
        byId.insert(status.id, status);
    const double now = m_clock.secondsSinceMidnight();
    // A job of the watch changed; and whether one changed or is printing:
    // then its queue moves.
    bool changed = false;
    bool moved = false;
    for (Run& run : m_runs) {
        for (Job& job : run.jobs) {
            // A job watched since the question went out waits for the next.
            if (job.done || !askedAbout.contains(job.id))
                continue;
            // A job the server no longer lists has gone without a word.
            const JobStatus status = byId.value(job.id, JobStatus { job.id, JobStatus::State::Unknown, {}, {} });
            changed = changed || status.state != job.lastSeen;
            moved = moved || status.state != job.lastSeen || status.state == JobStatus::State::Processing;
            if (status.state == JobStatus::State::Unknown) {
                job.done = true;
                job.printed = forgottenAfterPrinting(job.lastSeen);
                job.endKnown = job.printed;
            } else if (status.ended()) {
                job.done = true;
                job.printed = status.state == JobStatus::State::Completed;
                if (!job.printed)
                    job.reason = reasonFor(status, false, m_stallLimit);
            } else if (!stalled(status)) {
                job.stalledSince = -1;
            } else if (job.stalledSince < 0) {
                job.stalledSince = now;
            } else if (millisecondsSince(job.stalledSince) >= m_stallLimit) {
                job.done = true;
                job.reason = reasonFor(status, true, m_stallLimit);
            }
            job.lastSeen = status.state;
        }
    }
    m_quietAnswers = changed ? 0 : m_quietAnswers + 1;
    // A job waits behind others while they print: its time starts again.
    if (moved)
        for (Run& run : m_runs)
            for (Job& job : run.jobs)
                if (!job.done && job.lastSeen == JobStatus::State::Pending)
                    job.stalledSince = now;
}

void JobWatch::reportEndedRuns()
{
    // Each run on its own: a job held in an earlier run keeps no later run's
    // report waiting. The runs are taken out before anyone hears of them: a
    // box shown for one lets answers come in meanwhile.
    QList<Run> finished;
    for (qsizetype r = 0; r < m_runs.size();) {
        const Run& run = m_runs[r];
        if (run.ended && std::all_of(run.jobs.begin(), run.jobs.end(), [](const Job& job) { return job.done; }))
            finished.append(m_runs.takeAt(r));
        else
            ++r;
    }
    for (const Run& run : std::as_const(finished)) {
        QList<Unprinted> unprinted;
        QStringList unknownEnd;
        for (const Job& job : run.jobs) {
            if (!job.endKnown)
                unknownEnd.append(job.path);
            else if (!job.printed)
                unprinted.append({ job.path, job.reason });
        }
        if (!run.jobs.isEmpty())
            Q_EMIT runWatched(unprinted, static_cast<int>(run.jobs.size()), unknownEnd);
    }
}

QString JobWatch::message(const QList<Unprinted>& unprinted, int watched, const QStringList& unknownEnd)
{
    // Lines end in a bare CR, as in the closing message of the run.
    QString text;
    if (!unprinted.isEmpty()) {
        text = tr("%1 of %2 file(s) did not print:").arg(unprinted.size()).arg(watched);
        for (qsizetype i = 0; i < unprinted.size() && i < ShownFiles; ++i)
            text += QStringLiteral("\r%1: %2").arg(shownPath(unprinted[i].path), unprinted[i].reason);
        if (unprinted.size() > ShownFiles)
            text += QLatin1Char('\r') + tr("and %1 more").arg(unprinted.size() - ShownFiles);
    }
    if (!unknownEnd.isEmpty()) {
        if (!text.isEmpty())
            text += QStringLiteral("\r\r");
        text += tr("The print server kept no record of how %n job(s) ended, so whether these file(s) printed is not "
                   "known:",
            nullptr, static_cast<int>(unknownEnd.size()));
        for (qsizetype i = 0; i < unknownEnd.size() && i < ShownFiles; ++i)
            text += QLatin1Char('\r') + shownPath(unknownEnd[i]);
        if (unknownEnd.size() > ShownFiles)
            text += QLatin1Char('\r') + tr("and %1 more").arg(unknownEnd.size() - ShownFiles);
    }
    return text;
}

QString JobWatch::reasonFor(const JobStatus& job, bool stalled, int stallLimitMilliseconds)
{
    const int minutes = std::max(1, (stallLimitMilliseconds + 59999) / 60000);
    const auto has = [&](const char* keyword) {
        return job.reasons.contains(QLatin1String(keyword));
    };
    QString reason;
    switch (job.state) {
    case JobStatus::State::Canceled:
        if (has("job-canceled-by-operator"))
            reason = tr("Canceled by an operator.");
        else if (has("job-canceled-at-device"))
            reason = tr("Canceled at the printer.");
        else if (has("job-canceled-by-user"))
            reason = tr("Canceled by a user.");
        else
            reason = tr("Canceled.");
        break;
    case JobStatus::State::Aborted:
        if (has("document-format-error") || has("document-unprintable-error"))
            reason = tr("Aborted: the printer could not print the document.");
        else
            reason = tr("Aborted by the print server.");
        break;
    case JobStatus::State::Stopped:
        reason = tr("Stopped, and not resumed within %n minute(s).", nullptr, minutes);
        break;
    case JobStatus::State::Held:
        reason = tr("Held, and not released within %n minute(s).", nullptr, minutes);
        break;
    case JobStatus::State::Pending:
        if (!stalled)
            reason = tr("Waiting to print.");
        else if (has("printer-stopped"))
            reason = tr("Its printer is stopped, and was not started within %n minute(s).", nullptr, minutes);
        else
            reason = tr("Waiting to print, and not started within %n minute(s).", nullptr, minutes);
        break;
    case JobStatus::State::Processing:
        reason = tr("Printing.");
        break;
    case JobStatus::State::Completed:
        reason = tr("Printed.");
        break;
    case JobStatus::State::Unknown:
        reason = tr("The print server no longer knows this job.");
        break;
    }
    if (!job.message.isEmpty())
        reason += QLatin1Char(' ') + tr("The printer said: \"%1\".").arg(job.message);
    return reason;
}
