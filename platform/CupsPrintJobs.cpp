// SPDX-License-Identifier: MIT
#include "platform/CupsPrintJobs.h"

#include "platform/BoundedCall.h"
#include "platform/Failure.h"

#include <QPointer>
#include <QSet>
#include <algorithm>
#include <cups/cups.h>
#include <mutex>
#include <sys/socket.h>
#include <thread>

struct CupsPrintJobs::Mailbox {
    std::mutex mutex;
    QObject* context = nullptr;
};

namespace {

Failure serverFailure()
{
    return Failure(Failure::DeviceUnavailable,
        QStringLiteral("The print server cannot be reached: %1").arg(QString::fromUtf8(cupsLastErrorString())));
}

// A connection to the configured server whose every wait gives up after the
// bound.
class Connection {
public:
    Connection()
    {
        m_http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
            CupsPrintJobs::CallBoundMilliseconds, nullptr);
        if (!m_http)
            throw serverFailure();
        httpSetTimeout(
            m_http, CupsPrintJobs::CallBoundMilliseconds / 1000.0, [](http_t*, void*) { return 0; }, nullptr);
    }
    ~Connection() { httpClose(m_http); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Sends a Get-Jobs request for every printer of the server; the answer,
    // or a failure.
    ipp_t* getJobs(ipp_t* request) const
    {
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, "ipp://localhost/");
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
        ipp_t* response = cupsDoRequest(m_http, request, "/");
        if (!response)
            throw serverFailure();
        if (ippGetStatusCode(response) > IPP_STATUS_OK_EVENTS_COMPLETE) {
            const Failure failure = serverFailure();
            ippDelete(response);
            throw failure;
        }
        return response;
    }

private:
    http_t* m_http = nullptr;
};

JobStatus::State stateOf(int ippState)
{
    switch (ippState) {
    case IPP_JSTATE_PENDING:
        return JobStatus::State::Pending;
    case IPP_JSTATE_HELD:
        return JobStatus::State::Held;
    case IPP_JSTATE_PROCESSING:
        return JobStatus::State::Processing;
    case IPP_JSTATE_STOPPED:
        return JobStatus::State::Stopped;
    case IPP_JSTATE_CANCELED:
        return JobStatus::State::Canceled;
    case IPP_JSTATE_ABORTED:
        return JobStatus::State::Aborted;
    case IPP_JSTATE_COMPLETED:
        return JobStatus::State::Completed;
    default:
        return JobStatus::State::Unknown;
    }
}

// The jobs of a Get-Jobs answer: one group of job attributes each.
template <class Job, class Read> QList<Job> jobsIn(ipp_t* response, Read read)
{
    QList<Job> jobs;
    Job job;
    for (ipp_attribute_t* attribute = ippFirstAttribute(response); attribute; attribute = ippNextAttribute(response)) {
        if (!ippGetName(attribute)) {
            if (job.id > 0)
                jobs << job;
            job = Job();
            continue;
        }
        if (ippGetGroupTag(attribute) == IPP_TAG_JOB)
            read(job, attribute);
    }
    if (job.id > 0)
        jobs << job;
    return jobs;
}

QList<JobStatus> statusOf(const QList<int>& ids)
{
    // One request for every job asked about: this user's jobs from the
    // lowest number on (asking by number fails the whole request when the
    // server has forgotten one of them).
    const Connection connection;
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
    ippAddBoolean(request, IPP_TAG_OPERATION, "my-jobs", 1);
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "first-job-id",
        ids.isEmpty() ? 1 : *std::min_element(ids.begin(), ids.end()));
    static const char* const wanted[] = { "job-id", "job-state", "job-state-reasons", "job-printer-state-message" };
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 4, nullptr, wanted);
    ipp_t* response = connection.getJobs(request);
    QList<JobStatus> jobs = jobsIn<JobStatus>(response, [](JobStatus& job, ipp_attribute_t* attribute) {
        const QByteArray name = ippGetName(attribute);
        if (name == "job-id")
            job.id = ippGetInteger(attribute, 0);
        else if (name == "job-state")
            job.state = stateOf(ippGetInteger(attribute, 0));
        else if (name == "job-state-reasons")
            for (int i = 0; i < ippGetCount(attribute); ++i)
                job.reasons << QString::fromUtf8(ippGetString(attribute, i, nullptr));
        else if (name == "job-printer-state-message")
            job.message = QString::fromUtf8(ippGetString(attribute, 0, nullptr)).trimmed();
    });
    ippDelete(response);
    const QSet<int> asked(ids.begin(), ids.end());
    jobs.removeIf([&](const JobStatus& job) { return !asked.contains(job.id); });
    return jobs;
}

} // namespace

CupsPrintJobs::CupsPrintJobs()
    : m_mailbox(std::make_shared<Mailbox>())
{
    m_mailbox->context = &m_context;
}

CupsPrintJobs::~CupsPrintJobs()
{
    const std::lock_guard lock(m_mailbox->mutex);
    m_mailbox->context = nullptr;
}

void CupsPrintJobs::ask(const QList<int>& ids, QObject* receiver, Answer answer)
{
    std::thread([mailbox = m_mailbox, ids, receiver = QPointer<QObject>(receiver), answer = std::move(answer)] {
        std::optional<QList<JobStatus>> jobs;
        try {
            jobs = statusOf(ids);
        } catch (const Failure&) {
            // No answer: the caller asks again later.
        }
        const std::lock_guard lock(mailbox->mutex);
        if (!mailbox->context)
            return;
        // Read on the window's thread only, where the receiver lives.
        QMetaObject::invokeMethod(
            mailbox->context,
            [receiver, answer, jobs] {
                if (receiver)
                    answer(jobs);
            },
            Qt::QueuedConnection);
    }).detach();
}

QList<MadeJob> CupsPrintJobs::madeSince(qint64 since)
{
    return runBounded<QList<MadeJob>>(CallBoundMilliseconds,
        QStringLiteral("The print server cannot be reached: it did not answer within %1 seconds.")
            .arg(CallBoundMilliseconds / 1000),
        [since] {
            const Connection connection;
            ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
            ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
            ippAddBoolean(request, IPP_TAG_OPERATION, "my-jobs", 1);
            static const char* const wanted[] = { "job-id", "job-name", "time-at-creation" };
            ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, wanted);
            ipp_t* response = connection.getJobs(request);
            QList<MadeJob> made;
            for (const MadeJob& job : jobsIn<MadeJob>(response, [](MadeJob&job, ipp_attribute_t*attribute) {
                     const QByteArray name = ippGetName(attribute);
                     if (name == "job-id")
                         job.id = ippGetInteger(attribute, 0);
                     else if (name == "job-name")
                         job.name = QString::fromUtf8(ippGetString(attribute, 0, nullptr));
                     else if (name == "time-at-creation")
                         job.madeAt = ippGetInteger(attribute, 0);
                 }))
                if (job.madeAt >= since)
                    made << job;
            ippDelete(response);
            return made;
        });
}
