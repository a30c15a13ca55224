// SPDX-License-Identifier: MIT
#pragma once

// The journal of a print run: its files, its printer, and which files
// reached the print server, with their jobs. It is kept while the run goes
// on so that a program that dies in the middle (killed, crashed, the power
// gone) leaves behind what the next start needs to offer the rest of the
// run again; a run that ends removes it.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// A run as its journal tells it.
struct JournalRun {
    QString journal; // which journal it is (a file name)
    qint64 startedAt = 0; // seconds since 1970
    QString printer;
    QStringList files;
    QMap<int, QString> sent; // file position (from 1) -> the job ("PRINTER-ID")
    int lastStarted = 0; // the last file handed to the text printer, 0 when none is known
};

class RunJournal {
public:
    virtual ~RunJournal() = default;
    // A run over files on printer begins: its journal is made. A journal
    // that cannot be written leaves the run without one, and the run goes on.
    virtual void begin(const QStringList& files, const QString& printer) = 0;
    // The file at position (from 1) goes to the text printer now.
    virtual void starting(int position) = 0;
    // The file at position reached the print server as job jobName.
    virtual void sent(int position, const QString& jobName) = 0;
    // The run has ended: its journal goes.
    virtual void end() = 0;
    // The journals of runs whose program ended in the middle of them, oldest
    // first; none of a run still going on in another program.
    virtual QList<JournalRun> leftBehind() = 0;
    // Removes a journal that leftBehind() gave.
    virtual void forget(const JournalRun& run) = 0;
};
