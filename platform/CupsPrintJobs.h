// SPDX-License-Identifier: MIT
#pragma once

#include "platform/PrintJobs.h"

#include <QObject>
#include <memory>

// The jobs of the configured CUPS server. Each question goes to the server on
// a connection and a thread of its own, whose every wait gives up after
// CallBoundMilliseconds, so that it ends by itself whatever the server does;
// ask() hands its answer back to the window's event loop.
class CupsPrintJobs final : public PrintJobs {
public:
    static constexpr int CallBoundMilliseconds = 5000;

    CupsPrintJobs();
    ~CupsPrintJobs() override;
    CupsPrintJobs(const CupsPrintJobs&) = delete;
    CupsPrintJobs& operator=(const CupsPrintJobs&) = delete;

    void ask(const QList<int>& ids, QObject* receiver, Answer answer) override;
    QList<MadeJob> madeSince(qint64 since) override;

    // Where the answers of ask() are posted to; the threads still running
    // when this object goes post nothing more.
    struct Mailbox;

private:
    QObject m_context;
    std::shared_ptr<Mailbox> m_mailbox;
};
