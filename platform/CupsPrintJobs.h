// SPDX-License-Identifier: MIT
#pragma once

#include "platform/PrintJobs.h"

#include <QObject>
#include <memory>

// The jobs of the configured CUPS server. ask() hands its question to one
// thread of the service's own, which keeps a connection to the server whose
// every wait gives up after CallBoundMilliseconds, so that each question
// ends by itself whatever the server does; the answer comes back through
// the window's event loop. cancelIfHeld() asks on a connection of its own.
class CupsPrintJobs final : public PrintJobs {
public:
    static constexpr int CallBoundMilliseconds = 5000;

    CupsPrintJobs();
    ~CupsPrintJobs() override;
    CupsPrintJobs(const CupsPrintJobs&) = delete;
    CupsPrintJobs& operator=(const CupsPrintJobs&) = delete;

    void ask(const QList<int>& ids, QObject* receiver, Answer answer) override;
    std::optional<JobStatus::State> cancelIfHeld(int id) override;

    struct Worker;

private:
    QObject m_context; // where the answers of ask() are posted to
    std::shared_ptr<Worker> m_worker;
    bool m_started = false;
};
