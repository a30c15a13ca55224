// SPDX-License-Identifier: MIT
#pragma once

// At start-up: a print run whose program died in the middle left its journal
// behind; the person is asked once whether the files it did not print join
// the list, on the run's printer. What printed is decided by the journal,
// which the text printer notes each job's steps in: a job is made held and
// released only once it is noted as held, so a file without that note never
// printed, and only for a file noted held and not yet sent is the print
// server asked (a job it still holds is cancelled, and the file offered).
// A text printer that outlived its program still holds the journal: the
// offer waits, bounded and shown, until it has ended.

#include "platform/PrintJobs.h"
#include "platform/RunJournal.h"

#include <QObject>
#include <QStringList>

class Clock;
class Dialogs;
class FileList;
class QComboBox;

class RunResume final : public QObject {
    Q_OBJECT

public:
    // How often, and how long at most, the start looks whether the text
    // printer of a dead run has ended. Each of its requests to the server is
    // bounded at 5 s; a handful of them fit.
    static constexpr int LookMilliseconds = 250;
    static constexpr int WaitMilliseconds = 60000;

    RunResume(FileList& list, QComboBox& printerChoice, Dialogs& dialogs, RunJournal& journal, PrintJobs& jobs,
        Clock& clock, QObject* parent = nullptr)
        : QObject(parent)
        , m_list(list)
        , m_printerChoice(printerChoice)
        , m_dialogs(dialogs)
        , m_journal(journal)
        , m_jobs(jobs)
        , m_clock(clock)
    {
    }

    // Asks about each run left behind, oldest first, once no text printer
    // of a dead run is at work any more; Yes appends its files not printed,
    // in their order, and chooses its printer. Returns at once: the
    // questions come from the event loop.
    void offerResume();

    // What a run's journal, and the server where it must, tell of a file.
    enum class Verdict { Printed, NotPrinted, NotKnown };
    static Verdict verdictOf(const JournalRun& run, int position, PrintJobs& jobs);

    // "The last print run [on PRINTER] ended after K of N file(s). Add the M
    // file(s) it did not print to the list?"
    static QString question(const QString& printer, int reached, int files, int notPrinted);

Q_SIGNALS:
    // The start waits for a dead run's text printer; "" when it no longer does.
    void waiting(const QString& caption);
    // Every run left behind has been offered (or kept for the next start).
    void done();

private:
    void lookAgain(int waited);
    void offerRuns();

    FileList& m_list;
    QComboBox& m_printerChoice;
    Dialogs& m_dialogs;
    RunJournal& m_journal;
    PrintJobs& m_jobs;
    Clock& m_clock;
};
