// SPDX-License-Identifier: MIT
#pragma once

// The print run: every file of a request, in its order, through the text
// printer on the request's printer (made the user's default for the run),
// with the pause of the pause entry after each job, the progress in
// ProgressBar1, and the user's printer options put back as they were at the
// end, or when the program ends in the middle of a run. The closing message
// names every file that did not reach the spooler.
//
// Nothing in the run waits: it starts a text printer and goes on when that
// printer has ended, when a pause is over, when the printer it waits for has
// been started again. Before each file it looks at the printer: a stopped
// printer (out of paper, paused by its administrator) is handed nothing and
// the run says so, until the printer is started again. So the window stays with the user, who can stop the
// run after the current file. Whoever follows the run (the task bar, the
// watch of its jobs, its journal) listens to its signals.

#include "platform/RunJournal.h"
#include "printing/RunSummary.h"
#include "printing/TextPrinterDriver.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class CaptionProgressBar;
class Clock;
class Dialogs;
class PrinterOptions;
class Printers;
class PrintJobs;
class RunJournal;
class Processes;
class WindowPointer;

// What Start Printing asks of a run: the rows of the list when it starts, the
// printer chosen and the pause entry (its first character is the digit).
struct PrintRequest {
    QStringList paths;
    // The run's print settings as the text printer's arguments, and those of
    // the files with settings of their own, by place in paths (from 1).
    QStringList options;
    QHash<int, QStringList> fileOptions;
    QStringList optionsOf(int position) const { return fileOptions.value(position, options); }
    QString printer;
    QString pauseEntry;
    // A run that turns the stack over: the fronts of its files, then their
    // backs, in the order the printer's output needs; the run asks the
    // person to turn the stack over before the first back. Empty: each
    // file is printed whole, in the order of paths.
    QList<JournalStep> steps;
    // Fronts that an earlier run printed and this one takes up: their
    // sheets are in the stack too.
    int sheetsBefore = 0;
    // The stack is already turned over (an earlier run ended in its backs):
    // no question before the backs.
    bool stackTurned = false;
};

class PrintRun final : public QObject {
    Q_OBJECT

public:
    // How long the end of the program waits for a text printer still handing
    // over its job, so that the job goes to the run's printer.
    static constexpr int HandOverMilliseconds = 5000;
    // How often a stopped printer is asked whether it has been started again.
    static constexpr int StoppedPrinterLookMilliseconds = 1000;

    // The platform services a run uses.
    struct Services {
        Dialogs& dialogs;
        Printers& printers;
        PrinterOptions* printerOptions = nullptr; // none: the saved name is put back
        Processes& processes;
        Clock& clock;
        QString programFolder;
        // The run's journal, which its text printers note their jobs in, and
        // the server's jobs, asked when a text printer ended without saying
        // what became of its job; none: the run keeps no journal.
        RunJournal* journal = nullptr;
        PrintJobs* jobs = nullptr;
    };

    PrintRun(
        WindowPointer& pointer, CaptionProgressBar& progressBar, const Services& services, QObject* parent = nullptr);

    // Starts the run, unless one is in progress. An empty request only says
    // "No files added.".
    void start(const PrintRequest& request);
    // The pause entry changed: the pauses after the following jobs take it.
    void setPauseEntry(const QString& entry) { m_pauseEntry = entry; }
    // The list now has count rows: the share of files started is taken of it
    // (of a run that turns the stack over, the share of its jobs).
    void setListCount(int count)
    {
        if (m_request.steps.isEmpty())
            m_listCount = count;
    }
    // The file in flight finishes and reaches its printer; no later file
    // starts, and the run ends as usual.
    void stopAfterCurrentFile();

    // From the start until the closing message has been closed.
    bool running() const { return m_running; }

    // The job at index (from 1) as the person is told of it: its file's
    // path, and in a run that turns the stack over, which side it prints
    // ("/home/ann/a.txt (fronts)").
    QString jobName(int index) const;

    // Called when the program is about to end: a run cut short lets its text
    // printer finish handing over its job, then puts the user's printer
    // options back. No further file starts.
    void prepareToEnd();

Q_SIGNALS:
    // The run has switched the printer and is about to start its first file;
    // paths holds the file of each job (of a run that turns the stack over,
    // each file twice).
    void runStarted(const QStringList& paths, const QString& printer);
    // File index (from 1) is about to go to the text printer.
    void fileStarted(int index, const QString& path);
    // The text printer handed the file over; the job it became as lp names
    // it ("Beta-17") and its pages, as the text printer reported them (""
    // and 0 when it did not say).
    void fileSubmitted(int index, const QString& path, const QString& jobId, int pages);
    // The file did not reach the spooler, and why.
    void fileNotSent(int index, const QString& path, const QString& reason);
    // The run is over and the printer put back, just before the closing
    // message: submitted of files reached the spooler; stopped by the user.
    void runEnded(int submitted, int files, bool stopped);
    // The closing message has been closed; a new run may start.
    void finished();

private:
    void nextFile();
    // Before the first back: the person turns the stack over, or ends the run.
    void askToTurn();
    bool turnsStack() const { return !m_request.steps.isEmpty(); }
    // A back whose front printed in this run, or in the run it takes up.
    bool frontPrinted(int file) const;
    // The sheets of this run's fronts whose backs have not printed.
    int sheetsWithoutBack() const;
    QString pathOf(int index) const;
    void lookAtPrinter();
    void startFile();
    void printFile(int generation);
    void fileDone(PrintResult result);
    // Notes a file sent in the journal; one whose text printer ended without
    // a word (killed, say) may still have been handed over: askJournal()
    // asks the journal, and the server where it must.
    void settleWithJournal(PrintResult& result);
    void askJournal(PrintResult& result);
    // In a run that turns the stack over: which side of which file printed.
    void noteSide(const PrintResult& result);
    void finish();
    void restorePrinter(int line);
    void showProgress(const QString& caption, const QString& where);

    WindowPointer& m_pointer;
    CaptionProgressBar& m_progressBar;
    Services m_services;
    TextPrinterDriver m_driver;

    // What the run is doing between its events.
    enum class Phase { Idle, Asking, Waiting, Announcing, Printing, Pausing, Turning, Closing };
    Phase m_phase = Phase::Idle;
    bool m_running = false;
    bool m_stopRequested = false;
    bool m_printerSwitched = false;
    bool m_optionsRecorded = false;
    // Bumped whenever what the run was waiting for no longer counts.
    int m_generation = 0;
    PrintRequest m_request;
    QString m_pauseEntry;
    int m_listCount = 0;
    int m_count = 0;
    int m_index = 0;
    int m_submitted = 0;
    QString m_path;
    QString m_savedPrinter;
    RunSummary m_summary;
    // A run that turns the stack over: the pages of each file's front job
    // that printed (by the file's place), the files whose backs printed,
    // and whether the person has turned the stack.
    QHash<int, int> m_frontPages;
    QSet<int> m_frontsInRun;
    QList<int> m_backsPrinted;
    bool m_turned = false;
};

// Waits that many seconds (across midnight too), then calls then; window
// events run meanwhile and no processor is kept busy.
void WaitSeconds(Clock& clock, int seconds, QObject* context, std::function<void()> then);

// The part of path after its last "/"; the whole path when it has none.
QString FileNamePart(const QString& path);
