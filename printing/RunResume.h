// SPDX-License-Identifier: MIT
#pragma once

// At start-up: a print run whose program died in the middle left its journal
// behind; the person is asked once whether the files it did not print join
// the list. A file whose job reached the print server (noted in the journal,
// or found on the server: a text printer that outlived the program hands its
// job over on its own) is never offered again, so nothing prints twice.

#include "platform/PrintJobs.h"
#include "platform/RunJournal.h"

#include <QStringList>

class Dialogs;
class FileList;

class RunResume {
public:
    RunResume(FileList& list, Dialogs& dialogs, RunJournal& journal, PrintJobs& jobs)
        : m_list(list)
        , m_dialogs(dialogs)
        , m_journal(journal)
        , m_jobs(jobs)
    {
    }

    // Asks about each run left behind, oldest first; Yes appends its files
    // not printed, in their order. Either way its journal goes.
    void offerResume();

    // The files of run that did not reach the print server, in their order;
    // made: the jobs the server has made since the run began (those of the
    // run's files its journal does not name are found among them by name).
    static QStringList notPrinted(const JournalRun& run, const QList<MadeJob>& made);

    // "The last print run ended after K of N file(s). Add the M file(s) it
    // did not print to the list?"
    static QString question(int reached, int files, int notPrinted);

private:
    FileList& m_list;
    Dialogs& m_dialogs;
    RunJournal& m_journal;
    PrintJobs& m_jobs;
};
