// SPDX-License-Identifier: MIT
#pragma once

// The printer drop-down Combo1 and the user's default printer, which the print
// run switches to the chosen printer and back.

#include <QString>

class Dialogs;
class Printers;
class QComboBox;
class Settings;

class PrinterSelection {
public:
    PrinterSelection(QComboBox& printerChoice, Settings& settings, Printers& printers, Dialogs& dialogs)
        : m_printerChoice(printerChoice)
        , m_settings(settings)
        , m_printers(printers)
        , m_dialogs(dialogs)
    {
    }
    // Start-up line 144: the print queues, with the remembered position or, on
    // the first start, the default printer selected. Where the printer list
    // changed since the position was saved, the printer saved with it is
    // selected where it is now (and its position saved). Throws Failure when
    // the remembered position or the default printer is not in the list.
    void FillPrinterList();
    // Selection change: remembers the position, and the printer's name.
    void Combo1_Click();

private:
    // The position to select for the saved one: where the printer saved
    // with it is now, when the list changed since.
    int rememberedPosition(const QString& saved) const;

    QComboBox& m_printerChoice;
    Settings& m_settings;
    Printers& m_printers;
    Dialogs& m_dialogs;
};

// The default printer's name; "" after a failure, which it shows itself.
QString GetDefaultPrinter(Printers& printers, Dialogs& dialogs);
// Makes printerName the default; false when that fails ("Cannot set printer."
// is shown when reportFailure is true).
bool SetDefaultPrinter(Printers& printers, Dialogs& dialogs, const QString& printerName, bool reportFailure);
