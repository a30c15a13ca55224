// SPDX-License-Identifier: MIT
#pragma once

// The CUPS destination a job goes to (lpoptions included, as lp takes it)
// and the submission of one PDF document to it, streamed to the spooler.
// Every request goes over one connection of its own that waits at most
// BoundMilliseconds for the server: a print server that hangs (stopped,
// overloaded) is named as one that cannot be reached.

#include "shared/CupsDestinations.h"
#include "textprinter/JobOptions.h"

#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>

class QIODevice;

class PrintDestination {
public:
    static constexpr int BoundMilliseconds = 5000;

    // The printer of that name ("NAME" or "NAME/INSTANCE"); the user's default
    // when the name is empty. Asks the print server for that one printer
    // only, by the rules the window's printer list follows too.
    explicit PrintDestination(const QByteArray& name = {}, int boundMilliseconds = BoundMilliseconds);
    ~PrintDestination();
    PrintDestination(const PrintDestination&) = delete;
    PrintDestination& operator=(const PrintDestination&) = delete;

    // False when there is no such printer (or the server cannot be asked);
    // problem() then says why.
    bool exists() const { return m_dest != nullptr; }
    // Why the lookup found none.
    CupsLookup lookup() const { return m_lookupResult; }
    QString problem() const { return m_problem; }
    QString name() const;
    // The queue's name alone, as job ids name it ("Office" of "Office/draft").
    QByteArray queue() const;
    // The paper the printer takes by default (or the user's lpoptions say),
    // in millimetres; an invalid size when neither says. Asked once; when
    // the printer does not answer, problem() says so.
    QSizeF paper();

    enum class Outcome { Submitted, Refused, Unreadable, Unreachable, Unnoted };
    // Notes a step of the job in the run's journal, durably, before the job
    // goes on: word is one of JournalLines' ("job", "held", "sent"); false
    // when it could not be noted.
    using Note = std::function<bool(const char* word, const QByteArray& job)>;
    // Sends the whole of document, from its start, as one job of that MIME
    // type (a PDF by default) with the destination's own options and then
    // options; on any failure the job is
    // cancelled and problem() says why.
    //
    // With note, the job is made held, and released only once the whole
    // document is with the server and noted as "held": whoever reads the
    // journal after a crash knows that a job without that note never
    // prints. A note that cannot be written before the release cancels the
    // job (Unnoted).
    Outcome submit(QIODevice& document, const QString& title, const JobOptions& options = {}, const Note& note = {},
        const char* format = nullptr);
    int jobId() const { return m_job; }

private:
    bool askDetails();
    // Lets the held job print, with the hold the options asked for, if any.
    bool release(const char* hold);
    // Cancels the job, over a connection of its own when this one broke.
    void cancel();
    // True when the connection gave up waiting for the server.
    bool timedOut() const;
    QString unreachable() const;

    _http_s* m_http = nullptr;
    std::unique_ptr<CupsNamedDestination> m_lookup;
    CupsLookup m_lookupResult = CupsLookup::Found;
    cups_dest_s* m_dest = nullptr;
    bool m_asked = false;
    bool m_paperKnown = false;
    QSizeF m_paper;
    QString m_problem;
    int m_job = 0;
    int m_bound = BoundMilliseconds;
};

// The job name: the text as UTF-8 without control characters, cut (at a
// character boundary) to what the spooler accepts.
QByteArray jobTitle(const QString& title);
