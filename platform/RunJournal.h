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
#include <optional>

// One job of a run that turns the stack over: one side of the sheets of
// the run's file at place file (from 1), and the text printer's arguments
// for it (--fronts or --backs among them), so that the run can be taken up
// where it ended.
struct JournalStep {
    enum class Side { Fronts, Backs };
    int file = 0;
    Side side = Side::Fronts;
    QStringList arguments;
    bool operator==(const JournalStep& other) const = default;
};

// A run as its journal tells it.
struct JournalRun {
    QString journal; // which journal it is (a file name)
    qint64 startedAt = 0; // seconds since 1970
    QString printer;
    QStringList files;
    QMap<int, QString> sent; // file position (from 1) -> the job ("PRINTER-ID")
    // Files whose job was made and whose whole document reached the server,
    // not yet noted as released: the job may or may not have been.
    QMap<int, QString> held;
    // Files whose job was made, held, and never released: it cannot print.
    QMap<int, QString> made;
    int lastStarted = 0; // the last file handed to the text printer, 0 when none is known
    QStringList takesOver; // the journals of earlier runs whose files this run took up
    // A run that turns the stack over: its jobs, which the positions of the
    // notes below count (from 1), each naming its file in files; empty for
    // a run that prints each file whole, whose positions are its files'.
    QList<JournalStep> steps;
    QMap<int, int> pages; // position -> the pages its job printed, when noted
};

class RunJournal {
public:
    virtual ~RunJournal() = default;
    // A run over files on printer begins: its journal is made. A journal
    // that cannot be written leaves the run without one (false), and the run
    // goes on.
    // A run that turns the stack over gives its jobs, which the positions
    // then count.
    virtual bool begin(const QStringList& files, const QString& printer, const QList<JournalStep>& steps = {}) = 0;
    // Where the journals are kept, for the person to be told.
    virtual QString place() const = 0;
    // The file at position (from 1) goes to the text printer now.
    virtual void starting(int position) = 0;
    // The open journal that the text printer of the file just started notes
    // its job's steps in (a descriptor it inherits), -1 when there is none.
    virtual int descriptor() const = 0;
    // The run going on as its journal tells it now, the text printer's notes
    // included; nullopt when there is no journal.
    virtual std::optional<JournalRun> readBack() = 0;
    // The file at position reached the print server as job jobName, of
    // pages pages (0: not known).
    virtual void sent(int position, const QString& jobName, int pages = 0) = 0;
    // The run has ended: its journal goes.
    virtual void end() = 0;
    // The journals of runs whose program ended in the middle of them, oldest
    // first; none of a run still going on in another program.
    virtual QList<JournalRun> leftBehind() = 0;
    // Removes a journal that leftBehind() gave.
    virtual void forget(const JournalRun& run) = 0;
    // Keeps a journal that leftBehind() gave, whose files joined the list,
    // until the next run begins: that run takes it over, so that the files
    // are never offered twice, and a program that ends before then offers
    // them again at its next start.
    virtual void keep(const JournalRun& run) = 0;
    // How many journals of runs whose program has died are still held by a
    // text printer of theirs that has not ended; leftBehind() gives them
    // once it has.
    virtual int stillHeld() = 0;
};
