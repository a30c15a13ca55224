// SPDX-License-Identifier: MIT
#pragma once

// The print server's jobs, as the person who submitted them may see them:
// where each job of a run stands, and which jobs were made lately. Every
// question is bounded: a server that does not answer fails it, the window
// never waits on it.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// One job as the print server tells it.
struct JobStatus {
    // The job's state; Unknown when the server no longer knows the job.
    enum class State { Unknown, Pending, Held, Processing, Stopped, Canceled, Aborted, Completed };

    int id = 0;
    State state = State::Unknown;
    // The server's keywords for why the job is where it is ("job-canceled-by-user").
    QStringList reasons;
    // What the printer last said about the job, "" when nothing.
    QString message;

    // Canceled, aborted or completed: nothing more happens to the job.
    bool ended() const { return state == State::Canceled || state == State::Aborted || state == State::Completed; }
};

class PrintJobs {
public:
    // The jobs asked about that the server knows, in any order; nullopt when
    // the server could not be asked.
    using Answer = std::function<void(const std::optional<QList<JobStatus>>&)>;

    virtual ~PrintJobs() = default;

    // Asks the server once, in one request, about the jobs ids, and returns
    // at once. answer runs later, from the window's event loop, and only
    // while receiver lives.
    virtual void ask(const QList<int>& ids, QObject* receiver, Answer answer) = 0;

    // For a job that a run made and may not have released: where the job
    // stands, and if it is still held (waiting for its document or its
    // release, which will never come), it is cancelled first. The state
    // found (Canceled for a job cancelled here; Unknown for one the server
    // no longer knows), nullopt when the server cannot be asked. Window
    // events run while the server is asked.
    virtual std::optional<JobStatus::State> cancelIfHeld(int id) = 0;
};

// The number in a job's name "PRINTER-ID" (the part after the last "-"); 0
// when there is none.
inline int jobNumberIn(const QString& jobName)
{
    bool ok = false;
    const int number = jobName.mid(jobName.lastIndexOf(QLatin1Char('-')) + 1).toInt(&ok);
    return ok && number > 0 ? number : 0;
}
