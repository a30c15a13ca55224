// SPDX-License-Identifier: MIT
#pragma once

// Start Printing (PushButton2) and Escape: with no run in progress the click
// starts one over the list's rows, the printer chosen in Combo1 and the pause
// of Combo2; during a run, the click or Escape asks whether to stop it after
// the current file. Each file prints with the run's print settings, its own
// in their place where the list holds some.

#include "shared/PrintSettings.h"

#include <functional>

class Dialogs;
class FileList;
class PrintRun;
class QComboBox;

class StartPrinting {
public:
    // runSettings: the print settings a run prints with (those kept in the
    // settings file); without it, every setting at its default.
    StartPrinting(FileList& list, const QComboBox& printerChoice, const QComboBox& pauseChoice, PrintRun& run,
        Dialogs& dialogs, std::function<PrintSettings()> runSettings = {});

    void PushButton2_Click();
    // Escape in the window: during a run, the question to stop it.
    void Form1_Escape();

private:
    void askToStop();

    FileList& m_list;
    const QComboBox& m_printerChoice;
    const QComboBox& m_pauseChoice;
    PrintRun& m_run;
    Dialogs& m_dialogs;
    std::function<PrintSettings()> m_runSettings;
};
