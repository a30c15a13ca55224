#pragma once

// The user's default CUPS destination (lpoptions included, as lp takes it)
// and the submission of one PDF file to it.

#include "platform/cups/CupsDestinations.h"

#include <QByteArray>
#include <QPageSize>
#include <QString>

class DefaultDestination {
public:
    DefaultDestination();
    ~DefaultDestination();
    DefaultDestination(const DefaultDestination&) = delete;
    DefaultDestination& operator=(const DefaultDestination&) = delete;

    // False when no default printer is set (or the server cannot be asked);
    // problem() then says why.
    bool exists() const { return m_dest != nullptr; }
    QString problem() const { return m_problem; }
    QString name() const;
    // The paper the printer takes by default; an invalid size when it does
    // not say.
    QPageSize paper() const;

    // Hands the file to the spooler as one job; returns the job id once the
    // spooler has the whole file, or 0 with problem() saying why it refused.
    int submit(const QByteArray& pdfPath, const QString& title);

private:
    CupsDestinations m_all;
    cups_dest_s* m_dest = nullptr;
    QString m_problem;
};

// The job name: the text as UTF-8 without control characters, cut (at a
// character boundary) to what the spooler accepts.
QByteArray JobTitle(const QString& title);
