// SPDX-License-Identifier: MIT
#include "printing/StartPrinting.h"

#include "base/Vendor.h"
#include "filelist/FileList.h"
#include "platform/Dialogs.h"
#include "printing/PrintRun.h"
#include "printing/TwoSidedPlan.h"

#include <QComboBox>
#include <QCoreApplication>

// Turns the window's state into print runs. The constructor forwards pause-entry edits and list
// row changes to the PrintRun, so a running run sees them. PushButton2_Click either asks to stop a
// running run or builds a PrintRequest from the list's paths and per-file settings, the run
// settings, Combo1's printer and Combo2's pause entry, and starts it. Escape asks to stop only
// during a run.
StartPrinting::StartPrinting(FileList& list, const QComboBox& printerChoice, const QComboBox& pauseChoice,
    PrintRun& run, Dialogs& dialogs, std::function<PrintSettings()> runSettings)
    : m_list(list)
    , m_printerChoice(printerChoice)
    , m_pauseChoice(pauseChoice)
    , m_run(run)
    , m_dialogs(dialogs)
    , m_runSettings(std::move(runSettings))
{
    // The pause entry is read after every job, the list's length whenever a
    // file starts: a run takes their changes as they come.
    QObject::connect(&m_pauseChoice, &QComboBox::currentTextChanged, &m_run,
        [this](const QString& entry) { m_run.setPauseEntry(entry); });
    // The count is read anew from the list on each change.
    const auto countRows = [this] {
        m_run.setListCount(m_list.Count());
    };
    // Insertions, removals and resets together cover every way the row count changes.
    QObject::connect(&m_list, &QAbstractItemModel::rowsInserted, &m_run, countRows);
    QObject::connect(&m_list, &QAbstractItemModel::rowsRemoved, &m_run, countRows);
    QObject::connect(&m_list, &QAbstractItemModel::modelReset, &m_run, countRows);
}

void StartPrinting::PushButton2_Click()
{
    if (m_run.running()) {
        askToStop();
        return;
    }
    PrintRequest request;
    const int count = m_list.Count();
    request.paths.reserve(count);
    // Without a settings function the run uses default PrintSettings.
    const PrintSettings run = m_runSettings ? m_runSettings() : PrintSettings();
    request.options = run.arguments();
    QHash<int, FileSettings> settings;
    // Rows are 1-based, and fileOptions and settings are keyed by the same row number.
    for (int i = 1; i <= count; ++i) {
        request.paths << m_list.PathAt(i);
        // Only files with their own settings get entries; their arguments are built with the run's
        // settings passed in.
        if (const FileSettings own = m_list.SettingsAt(i); !own.isEmpty()) {
            request.fileOptions.insert(i, own.arguments(run));
            settings.insert(i, own);
        }
    }
    // Two-sided by hand, for the run or for one of its files: the fronts of
    // every file, then the backs.
    request.steps = twoSidedByHand(run, count, settings);
    request.printer = m_printerChoice.currentText();
    request.pauseEntry = m_pauseChoice.currentText();
    m_run.start(request);
}

void StartPrinting::Form1_Escape()
{
    if (m_run.running())
        askToStop();
}

void StartPrinting::askToStop()
{
    // The default button is No, so pressing Enter keeps the run going.
    const Dialogs::Answer answer
        = m_dialogs.message(QCoreApplication::translate("StartPrinting", "Stop printing after the current file?"),
            Vendor::ProductName, Dialogs::Icon::None, Dialogs::Buttons::YesNoDefaultNo);
    // The run stops after the current file, not at once.
    if (answer == Dialogs::Answer::Yes)
        m_run.stopAfterCurrentFile();
}
