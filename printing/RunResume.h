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
//
// A run that turned the stack over (its journal lists its jobs, the fronts
// of its files, then their backs) is not offered to the list: its rest is
// asked about as a run of its own, by the moment it ended at.
// - In the fronts (a front at or after the last one started did not print):
//   the fronts not printed, then the backs of every file whose front printed
//   or is to print.
// - Between the passes (every front printed or failed, no back started):
//   the backs of the fronts printed, the stack to be turned first.
// - In the backs: the backs not printed from the one it ended at on, the
//   stack already turned.
// A job started before the last one started that did not print failed in
// that run, which said so: it is not tried again, and a front's failure
// drops its file's back (its sheet is not in the stack). Yes keeps the
// journal for the next run to take over and hands the rest on
// (resumeAsked) with the pages of the fronts printed, when their jobs told
// them all.

#include "platform/PrintJobs.h"
#include "platform/RunJournal.h"
#include "printing/PrintRun.h"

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

    // Where a run that turned the stack over ended.
    enum class Moment { InFronts, BetweenPasses, InBacks };
    // The question for such a run [on PRINTER]:
    // - InFronts: it ended after REACHED of FILES fronts (printed or failed);
    //   the other LEFT fronts print, then BACKS backs (of the fronts printed
    //   and those to print).
    // - BetweenPasses: the fronts of BACKS files printed, and their backs
    //   are to print (reached, files and left are not said).
    // - InBacks: it ended after REACHED of FILES backs (those of the fronts
    //   printed); the other LEFT backs are to print (backs is not said).
    static QString turnedQuestion(Moment moment, const QString& printer, int reached, int files, int left, int backs);

Q_SIGNALS:
    // The start waits for a dead run's text printer; "" when it no longer does.
    void waiting(const QString& caption);
    // The person took up the rest of a run that turned the stack over: its
    // files (paths, the journal's), its printer, the jobs to print (steps),
    // the pages of its fronts printed (sheetsBefore, 0 when not all known)
    // and whether the stack is turned already (stackTurned). Its options are
    // in the steps' arguments; the pause entry is left empty for the window
    // to fill. Emitted once every run left behind has been asked about,
    // just before done().
    void resumeAsked(const PrintRequest& request);
    // Every run left behind has been offered (or kept for the next start).
    void done();

private:
    void lookAgain(int waited);
    void offerRuns();
    // A run that turned the stack over: asked about, and its rest added to
    // requests on Yes.
    void offerTurnedRun(const JournalRun& run, QList<PrintRequest>& requests);
    // The run's printer when Combo1 has it (and chosen there); Combo1's
    // printer, and a word, when it has not.
    QString printerFor(const JournalRun& run);

    FileList& m_list;
    QComboBox& m_printerChoice;
    Dialogs& m_dialogs;
    RunJournal& m_journal;
    PrintJobs& m_jobs;
    Clock& m_clock;
};
