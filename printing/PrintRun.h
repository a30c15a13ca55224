#pragma once

// Start Printing: every listed file, in list order, through the text printer
// on the printer chosen in Combo1 (made the user's default for the run), with
// the pause of Combo2 after each job, the progress in ProgressBar1, and the
// user's previous default printer put back at the end, or when the program
// ends in the middle of a run.

#include <QString>

class Form1;
struct Platform;

class PrintRun {
public:
    explicit PrintRun(Form1& form) : m_form(form) {}
    void PushButton2_Click();
    // Called when the program is about to end: a run cut short puts the
    // saved default printer back.
    void prepareToEnd();

private:
    void run();

    Form1& m_form;
    bool m_running = false;
    bool m_printerSwitched = false;
    QString m_savedPrinter;
};

// Waits that many seconds (across midnight too) while window events run,
// without keeping a processor busy.
void WaitSeconds(const Platform& platform, int seconds);

// The part of path after its last "/"; the whole path when it has none.
QString FileNamePart(const QString& path);
