// SPDX-License-Identifier: MIT
#pragma once

// The CUPS destination a job goes to (lpoptions included, as lp takes it)
// and the submission of one PDF document to it, streamed to the spooler.

#include "shared/CupsDestinations.h"

#include <QByteArray>
#include <QSizeF>
#include <QString>

class QIODevice;

class PrintDestination {
public:
    // The printer of that name ("NAME" or "NAME/INSTANCE"); the user's default
    // when the name is empty. Asks the print server for that one printer
    // only, by the rules the window's printer list follows too.
    explicit PrintDestination(const QByteArray& name = {});
    ~PrintDestination();
    PrintDestination(const PrintDestination&) = delete;
    PrintDestination& operator=(const PrintDestination&) = delete;

    // False when there is no such printer (or the server cannot be asked);
    // problem() then says why.
    bool exists() const { return m_dest != nullptr; }
    QString problem() const { return m_problem; }
    QString name() const;
    // The queue's name alone, as job ids name it ("Office" of "Office/draft").
    QByteArray queue() const;
    // The paper the printer takes by default (or the user's lpoptions say),
    // in millimetres; an invalid size when neither says. Asked once; when
    // the printer does not answer, problem() says so.
    QSizeF paper();

    enum class Outcome { Submitted, Refused, Unreadable };
    // Sends the whole of document, from its start, as one PDF job; on any
    // failure the job is cancelled and problem() says why.
    Outcome submit(QIODevice& document, const QString& title);
    int jobId() const { return m_job; }

private:
    bool askDetails();

    CupsNamedDestination m_lookup;
    cups_dest_s* m_dest = nullptr;
    bool m_asked = false;
    bool m_paperKnown = false;
    QSizeF m_paper;
    QString m_problem;
    int m_job = 0;
};

// The job name: the text as UTF-8 without control characters, cut (at a
// character boundary) to what the spooler accepts.
QByteArray jobTitle(const QString& title);
