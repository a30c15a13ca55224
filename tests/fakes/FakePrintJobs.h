// SPDX-License-Identifier: MIT
#pragma once

// The print server's jobs as a test sets them up: questions wait until the
// test answers them (or are answered from the event loop with the states
// set, when autoAnswer is on).

#include "platform/Failure.h"
#include "platform/PrintJobs.h"

#include <QHash>
#include <QPointer>
#include <QTimer>

class FakePrintJobs final : public PrintJobs {
public:
    struct Question {
        QList<int> ids;
        QPointer<QObject> receiver;
        Answer answer;
    };
    QList<Question> questions; // not yet answered, oldest first
    int asked = 0;
    bool autoAnswer = false;
    bool serverDown = false; // auto answers and cancelIfHeld() fail
    QHash<int, JobStatus> states; // what auto answers say; jobs not here are unknown
    QList<int> cancelIfHeldCalls;

    void ask(const QList<int>& ids, QObject* receiver, Answer answer) override
    {
        ++asked;
        questions.append({ ids, receiver, std::move(answer) });
        if (autoAnswer)
            QTimer::singleShot(0, receiver, [this] {
                if (!questions.isEmpty())
                    answerOldest(serverDown ? std::nullopt : std::optional(known(questions.first().ids)));
            });
    }

    std::optional<JobStatus::State> cancelIfHeld(int id) override
    {
        cancelIfHeldCalls << id;
        if (serverDown)
            return std::nullopt;
        if (!states.contains(id))
            return JobStatus::State::Unknown;
        if (states[id].state == JobStatus::State::Held)
            states[id].state = JobStatus::State::Canceled;
        else
            return states[id].state;
        return JobStatus::State::Canceled;
    }

    // Answers the oldest question that is still open.
    void answerOldest(const std::optional<QList<JobStatus>>& jobs)
    {
        const Question question = questions.takeFirst();
        if (question.receiver)
            question.answer(jobs);
    }

    // The states set for those of ids that are known.
    QList<JobStatus> known(const QList<int>& ids) const
    {
        QList<JobStatus> found;
        for (const int id : ids)
            if (states.contains(id))
                found << states.value(id);
        return found;
    }

    void set(int id, JobStatus::State state, const QStringList& reasons = {}, const QString& message = {})
    {
        states.insert(id, JobStatus { id, state, reasons, message });
    }
};
