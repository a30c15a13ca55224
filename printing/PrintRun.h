// SPDX-License-Identifier: MIT
#pragma once

// Start Printing: every listed file, in list order, through the text printer
// on the printer chosen in Combo1 (made the user's default for the run), with
// the pause of Combo2 after each job, the progress in ProgressBar1, and the
// user's printer options put back as they were at the end, or when the
// program ends in the middle of a run. The closing message names every file
// that did not reach the spooler.

#include "printing/RunSummary.h"
#include "printing/TextPrinterDriver.h"

#include <QObject>
#include <QString>
#include <QStringList>

class CaptionProgressBar;
class FileList;
class QComboBox;
class WindowPointer;
struct Platform;

class PrintRun final : public QObject {
    Q_OBJECT

public:
    // How long the end of the program waits for a text printer still handing
    // over its job, so that the job goes to the run's printer.
    static constexpr int HandOverMilliseconds = 5000;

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
    // Called when the program is about to end: a run cut short lets its text
    // printer finish handing over its job, then puts the user's printer
    // options back.
    void prepareToEnd();
    bool running() const { return m_running; }

Q_SIGNALS:
    // The run has switched the printer and is about to start its first file.
    void runStarted(const QStringList& paths, const QString& printer);
    // File index (from 1) is about to go to the text printer.
    void fileStarted(int index, const QString& path);
    // The text printer handed the file over; the job it became as lp names
    // it ("Beta-17") and its pages ("" and 0 when it did not say).
    void fileSubmitted(int index, const QString& path, const QString& jobId, int pages);
    // The run is over and the printer put back, just before the closing
    // message: submitted of files reached the spooler.
    void runEnded(int submitted, int files, bool stopped);
    // The closing message has been closed; a new run may start.
    void finished();

private:
    void run();
    void restorePrinter(int line);

    FileList& m_list;
    WindowPointer& m_pointer;
    CaptionProgressBar& m_progressBar;
    const QComboBox& m_printerChoice;
    const QComboBox& m_pauseChoice;
    const Platform& m_platform;
    bool m_running = false;
    bool m_printerSwitched = false;
    bool m_optionsRecorded = false;
    QString m_savedPrinter;
    QString m_runPrinter; // the printer chosen when the run started
    RunDetails m_child;
    RunSummary m_summary;
};

// Waits that many seconds (across midnight too) while window events run,
// without keeping a processor busy.
void WaitSeconds(const Platform& platform, int seconds);

// The part of path after its last "/"; the whole path when it has none.
QString FileNamePart(const QString& path);
