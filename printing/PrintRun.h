#pragma once

// Start Printing: every listed file, in list order, through the text printer
// on the printer chosen in Combo1 (made the user's default for the run), with
// the pause of Combo2 after each job, the progress in ProgressBar1, and the
// user's previous default printer put back at the end, or when the program
// ends in the middle of a run.

#include <QString>

class CaptionProgressBar;
class FileList;
class QComboBox;
class WindowPointer;
struct Platform;

class PrintRun {
public:
    PrintRun(FileList& list, WindowPointer& pointer, CaptionProgressBar& progressBar, const QComboBox& printerChoice,
             const QComboBox& pauseChoice, const Platform& platform)
        : m_list(list)
        , m_pointer(pointer)
        , m_progressBar(progressBar)
        , m_printerChoice(printerChoice)
        , m_pauseChoice(pauseChoice)
        , m_platform(platform)
    {
    }
    void PushButton2_Click();
    // Called when the program is about to end: a run cut short puts the
    // saved default printer back.
    void prepareToEnd();

private:
    void run();

    FileList& m_list;
    WindowPointer& m_pointer;
    CaptionProgressBar& m_progressBar;
    const QComboBox& m_printerChoice;
    const QComboBox& m_pauseChoice;
    const Platform& m_platform;
    bool m_running = false;
    bool m_printerSwitched = false;
    QString m_savedPrinter;
};

// Waits that many seconds (across midnight too) while window events run,
// without keeping a processor busy.
void WaitSeconds(const Platform& platform, int seconds);

// The part of path after its last "/"; the whole path when it has none.
QString FileNamePart(const QString& path);
