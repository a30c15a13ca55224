// SPDX-License-Identifier: MIT
#include "printing/PrintSettingsChoice.h"

#include "base/MsgBox.h"
#include "base/Settings.h"
#include "filelist/FileList.h"
#include "platform/Failure.h"
#include "platform/Printers.h"
#include "printing/PrintSettingsDialog.h"

#include <QComboBox>
#include <QPointer>

PrintSettingsChoice::PrintSettingsChoice(FileList& list, QComboBox& printerChoice, Settings& settings,
    Printers& printers, Processes& processes, Dialogs& dialogs, QString programFolder)
    : m_list(list)
    , m_printerChoice(printerChoice)
    , m_settings(settings)
    , m_printers(printers)
    , m_processes(processes)
    , m_dialogs(dialogs)
    , m_programFolder(std::move(programFolder))
{
}

PrintSettingsChoice::~PrintSettingsChoice() = default;

// The settings file is read again on each call, so a run prints with whatever open() or
// Combo1_Changed wrote last.
PrintSettings PrintSettingsChoice::runSettings() const
{
    return m_settings.readPrintSettings();
}

void PrintSettingsChoice::open()
{
    // While exec below runs its own event loop, a second call finds the dialog still open and
    // shows no second one.
    if (m_dialog)
        return;
    QStringList replaced;
    // Each key whose stored value was not valid becomes a note. These notes come before the ones
    // Combo1_Changed left for the next opening.
    const PrintSettings stored = m_settings.readPrintSettings(&replaced);
    QStringList notes;
    for (const QString& key : replaced)
        notes << PrintSettingsDialog::replacedNote(key);
    notes << m_notes;
    // The kept notes are shown once, so they are cleared as soon as they are handed on.
    m_notes.clear();
    QStringList printerNames;
    for (int i = 0; i < m_printerChoice.count(); ++i)
        printerNames << m_printerChoice.itemText(i);
    PrintSettingsDialog dialog(stored, printerNames, m_printerChoice.currentText(), notes, m_list, m_printers,
        m_processes, m_programFolder, m_printerChoice.window());
    // The dialog lives on the stack. m_dialog is set only while exec runs and is cleared right
    // after, so dialog() and the checks in Combo1_Changed never point at a dialog that is gone.
    m_dialog = &dialog;
    connect(&dialog, &PrintSettingsDialog::testPageAsked, this, &PrintSettingsChoice::testPageAsked);
    // Emitted before exec, so whatever watches can reach the dialog while it is shown.
    Q_EMIT opened(&dialog);
    const int answer = dialog.exec();
    m_dialog = nullptr;
    if (answer != QDialog::Accepted)
        return;
    const PrintSettings chosen = dialog.settings();
    try {
        // A failed write throws Failure, and the message box says so. Combo1 still takes the
        // dialog's printer below.
        m_settings.writePrintSettings(chosen);
    } catch (const Failure& failure) {
        msgBox(m_dialogs, tr("The print settings could not be kept: %1").arg(failure.description()));
    }
    // findText gives -1 for a printer Combo1 does not hold, and then Combo1 stays as it is.
    const int printer = m_printerChoice.findText(dialog.printer());
    if (printer >= 0 && printer != m_printerChoice.currentIndex())
        m_printerChoice.setCurrentIndex(printer);
}

void PrintSettingsChoice::Combo1_Changed()
{
    const QString printer = m_printerChoice.currentText();
    // While the dialog is open it asks the printer itself. An empty name cannot be asked.
    if (printer.isEmpty() || m_dialog)
        return;
    const PrintSettings stored = m_settings.readPrintSettings();
    // Nothing needs asking when two-sided is at its default or by hand and the paper is at its
    // default, since every printer can print those.
    if ((stored.isDefault(PrintSetting::Sides) || stored.isManualTwoSided()) && stored.isDefault(PrintSetting::Paper))
        return;
    // Each change numbers its ask. Choosing A and then B gives asks 1 and 2, and A's answer,
    // carrying 1, is dropped.
    const int ask = ++m_printerAsks;
    m_printers.askCapabilities(printer, this, [this, printer, ask](std::optional<PrinterCapabilities> capabilities) {
        // Only the printer chosen last counts; a printer that cannot be
        // asked keeps the settings as they are.
        if (ask != m_printerAsks || !capabilities || m_dialog)
            return;
        // The settings are read again here, since they may have changed while the printer was
        // asked.
        PrintSettings settings = m_settings.readPrintSettings();
        const QString sides = settings.value(PrintSetting::Sides);
        if (!settings.isDefault(PrintSetting::Sides) && !settings.isManualTwoSided()
            && !capabilities->sides.contains(sides)) {
            m_notes << PrintSettingsDialog::sidesNote(printer, sides);
            settings.reset(PrintSetting::Sides);
        }
        const QString paper = settings.value(PrintSetting::Paper);
        if (!paper.isEmpty() && !capabilities->media.contains(paper)) {
            m_notes << PrintSettingsDialog::paperNote(printer, paper);
            settings.reset(PrintSetting::Paper);
        }
        // The settings are written back even when neither setting was reset.
        try {
            m_settings.writePrintSettings(settings);
        } catch (const Failure& failure) {
            msgBox(m_dialogs, tr("The print settings could not be kept: %1").arg(failure.description()));
        }
    });
}
