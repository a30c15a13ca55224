// SPDX-License-Identifier: MIT
#include "platform/CupsPrintJobs.h"

#include "platform/BoundedCall.h"
#include "platform/Failure.h"
#include "shared/CupsJobRequest.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSet>
#include <algorithm>
#include <condition_variable>
#include <cups/cups.h>
#include <deque>
#include <mutex>
#include <sys/socket.h>
#include <thread>

// The one thread that asks the server, the questions waiting for it, and
// where its answers go. The thread keeps its connection between questions.
struct CupsPrintJobs::Worker {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> questions;
    bool ending = false;
    QObject* context = nullptr; // null once the service has gone
};

namespace {

Failure serverFailure()
{
    return Failure(Failure::DeviceUnavailable,
        QCoreApplication::translate("CupsPrintJobs", "The print server cannot be reached: %1")
            .arg(QString::fromUtf8(cupsLastErrorString())));
}

// The server has forgotten a job asked about by its number: that fails the
// whole request.
struct JobForgotten { };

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
    // or a failure (JobForgotten for a "not found" answer to jobs asked
    // about by number).
    ipp_t* getJobs(ipp_t* request, bool byNumber = false) const
    {
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, "ipp://localhost/");
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
        ipp_t* response = cupsDoRequest(m_http, request, "/");
        if (!response)
            throw serverFailure();
        const ipp_status_t status = ippGetStatusCode(response);
        if (status > IPP_STATUS_OK_EVENTS_COMPLETE) {
            ippDelete(response);
            if (status == IPP_STATUS_ERROR_NOT_FOUND && byNumber)
                throw JobForgotten();
            throw serverFailure();
        }
        return response;
    }

    // Sends a request about one job; the answer, nullptr when the server
    // does not know the job or refused the request, a failure when it
    // cannot be asked.
    ipp_t* request(ipp_t* request, const char* resource) const
    {
        ipp_t* response = cupsDoRequest(m_http, request, resource);
        if (!response)
            throw serverFailure();
        if (ippGetStatusCode(response) > IPP_STATUS_OK_EVENTS_COMPLETE) {
            ippDelete(response);
            return nullptr;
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

// One request about the jobs ids: by their numbers, or, broad, this user's
// jobs from the lowest of the numbers on (which leaves out those the server
// has forgotten, and costs more).
QList<JobStatus> statusOf(const Connection& connection, const QList<int>& ids, bool broad)
{
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
    if (broad) {
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
        ippAddBoolean(request, IPP_TAG_OPERATION, "my-jobs", 1);
        ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "first-job-id",
            ids.isEmpty() ? 1 : *std::min_element(ids.begin(), ids.end()));
    } else {
        const std::vector<int> numbers(ids.begin(), ids.end());
        ippAddIntegers(
            request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-ids", static_cast<int>(numbers.size()), numbers.data());
    }
    static const char* const wanted[] = { "job-id", "job-state", "job-state-reasons", "job-printer-state-message" };
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 4, nullptr, wanted);
    ipp_t* response = connection.getJobs(request, !broad);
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
    : m_worker(std::make_shared<Worker>())
{
    m_worker->context = &m_context;
}

CupsPrintJobs::~CupsPrintJobs()
{
    // The thread ends by itself once its question, if any, is done (within
    // the bound); its answer goes nowhere.
    const std::lock_guard lock(m_worker->mutex);
    m_worker->context = nullptr;
    m_worker->ending = true;
    m_worker->questions.clear();
    m_worker->wake.notify_all();
}

void CupsPrintJobs::ask(const QList<int>& ids, QObject* receiver, Answer answer)
{
    const std::lock_guard lock(m_worker->mutex);
    m_worker->questions.push_back(
        [worker = m_worker.get(), ids, receiver = QPointer<QObject>(receiver), answer = std::move(answer)] {
            thread_local std::unique_ptr<Connection> connection;
            // After a job the server had forgotten, the next question is a
            // broad one, which tells which jobs are gone.
            thread_local bool broad = false;
            std::optional<QList<JobStatus>> jobs;
            try {
                if (!connection)
                    connection = std::make_unique<Connection>();
                jobs = statusOf(*connection, ids, broad);
                broad = false;
            } catch (const JobForgotten&) {
                // No answer this time: one request per question.
                broad = true;
            } catch (const Failure&) {
                // No answer: the caller asks again later, on a new connection.
                connection.reset();
            }
            const std::lock_guard lock(worker->mutex);
            if (!worker->context)
                return;
            // Read on the window's thread only, where the receiver lives.
            QMetaObject::invokeMethod(
                worker->context,
                [receiver, answer, jobs] {
                    if (receiver)
                        answer(jobs);
                },
                Qt::QueuedConnection);
        });
    m_worker->wake.notify_one();
    if (m_started)
        return;
    m_started = true;
    std::thread([worker = m_worker] {
        for (;;) {
            std::function<void()> question;
            {
                std::unique_lock lock(worker->mutex);
                worker->wake.wait(lock, [&] { return worker->ending || !worker->questions.empty(); });
                if (worker->ending)
                    return;
                question = std::move(worker->questions.front());
                worker->questions.pop_front();
            }
            question();
        }
    }).detach();
}

std::optional<JobStatus::State> CupsPrintJobs::cancelIfHeld(int id)
{
    try {
        return runBounded<JobStatus::State>(CallBoundMilliseconds,
            QCoreApplication::translate(
                "CupsPrintJobs", "The print server cannot be reached: it did not answer within %1 seconds.")
                .arg(CallBoundMilliseconds / 1000),
            [id] {
                const Connection connection;
                const auto state = [&] {
                    ipp_t* request = newJobRequest(IPP_OP_GET_JOB_ATTRIBUTES, id);
                    ippAddString(
                        request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "job-state");
                    ipp_t* response = connection.request(request, "/jobs");
                    if (!response)
                        return JobStatus::State::Unknown;
                    ipp_attribute_t* value = ippFindAttribute(response, "job-state", IPP_TAG_ENUM);
                    const JobStatus::State found = value ? stateOf(ippGetInteger(value, 0)) : JobStatus::State::Unknown;
                    ippDelete(response);
                    return found;
                };
                const JobStatus::State before = state();
                if (before != JobStatus::State::Held)
                    return before;
                if (ipp_t* canceled = connection.request(newJobRequest(IPP_OP_CANCEL_JOB, id), "/jobs")) {
                    ippDelete(canceled);
                    return JobStatus::State::Canceled;
                }
                // Not cancelled: released meanwhile, or gone.
                return state();
            });
    } catch (const Failure&) {
        return std::nullopt;
    }
}
