// SPDX-License-Identifier: MIT
#pragma once

// Opens the Print Settings dialog (from the list's menu, a right click on the
// printer's frame or drop-down, Ctrl+P) and keeps what it chose in the
// settings file; the run reads the settings from here. A printer chosen in
// Combo1 that cannot print a kept setting (two-sided, a paper) puts that
// setting back to its default, and the dialog says so when it next opens;
// two-sided by hand every printer can print.

#include "shared/PrintSettings.h"

#include <QCoreApplication>
#include <QObject>
#include <QString>
#include <QStringList>

class Dialogs;
class FileList;
class PrintSettingsDialog;
class Printers;
class Processes;
class QComboBox;
class Settings;

class PrintSettingsChoice final : public QObject {
    Q_OBJECT

public:
    // programFolder: where the text printer lies (it counts the pages).
    PrintSettingsChoice(FileList& list, QComboBox& printerChoice, Settings& settings, Printers& printers,
        Processes& processes, Dialogs& dialogs, QString programFolder);
    ~PrintSettingsChoice() override;

    // Shows the dialog; OK keeps its settings (only the keys that changed)
    // and its printer in Combo1, Cancel keeps nothing.
    void open();
    // The dialog while it is open.
    PrintSettingsDialog* dialog() const { return m_dialog; }

    // The settings a run prints with, as the settings file holds them.
    PrintSettings runSettings() const;

    // Combo1 chose another printer: a kept setting it cannot print goes
    // back to its default.
    void Combo1_Changed();

Q_SIGNALS:
    // The dialog was shown (for what watches it, tests).
    void opened(PrintSettingsDialog* dialog);
    // The open dialog's "Print a Two-Sided Test Page": its printer and the
    // settings it shows, not yet kept.
    void testPageAsked(const QString& printer, const PrintSettings& settings);

private:
    FileList& m_list;
    QComboBox& m_printerChoice;
    Settings& m_settings;
    Printers& m_printers;
    Processes& m_processes;
    Dialogs& m_dialogs;
    const QString m_programFolder;
    PrintSettingsDialog* m_dialog = nullptr;
    // What the dialog says when it next opens.
    QStringList m_notes;
    int m_printerAsks = 0;
};
