#pragma once

// Start Printing: every listed file, in list order, through the text printer
// on the printer chosen in Combo1 (made the user's default for the run), with
// the pause of Combo2 after each job, the progress in ProgressBar1, and the
// user's printer options put back as they were at the end, or when the
// program ends in the middle of a run. The closing message names every file
// that did not reach the spooler.

#include "printing/NotepadDriver.h"
#include "printing/RunSummary.h"

#include <QString>

class Form1;
struct Platform;

class PrintRun {
public:
    // How long the end of the program waits for a text printer still handing
    // over its job, so that the job goes to the run's printer.
    static constexpr int HandOverMilliseconds = 5000;

    explicit PrintRun(Form1& form) : m_form(form) {}
    void PushButton2_Click();
    // Called when the program is about to end: a run cut short lets its text
    // printer finish handing over its job, then puts the user's printer
    // options back.
    void prepareToEnd();
    bool running() const { return m_running; }

private:
    void run();
    void restorePrinter(int line);

    Form1& m_form;
    bool m_running = false;
    bool m_printerSwitched = false;
    bool m_optionsRecorded = false;
    QString m_savedPrinter;
    RunDetails m_child;
    RunSummary m_summary;
};

// Waits that many seconds (across midnight too) while window events run,
// without keeping a processor busy.
void WaitSeconds(const Platform& platform, int seconds);

// The part of path after its last "/"; the whole path when it has none.
QString FileNamePart(const QString& path);
