// SPDX-License-Identifier: MIT
#include "printing/PrinterSelection.h"

#include "base/MsgBox.h"
#include "base/Settings.h"
#include "platform/Failure.h"
#include "platform/Printers.h"
#include "printing/ComboPosition.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QSignalBlocker>

// Fills the printer drop-down and keeps its choice across starts: FillPrinterList lists the queue
// names and then selects either the position saved under Combo1, as adjusted by
// rememberedPosition, or, when none is saved, the default printer's place. rememberedPosition
// trusts the saved position only while that item still shows the printer name saved beside it;
// otherwise it looks the name up again. Combo1_Click saves the position and then the name, so the
// two settings stay paired. GetDefaultPrinter and SetDefaultPrinter read and change the default
// printer and report failures through dialogs.
void PrinterSelection::FillPrinterList()
{
    Printers& printers = m_printers;
    QComboBox* combo = &m_printerChoice;

    QString current;
    try {
        // defaultName may throw; current then stays empty, so the default-printer branch below is
        // skipped.
        current = printers.defaultName();
    } catch (const Failure&) {
        // No print server answering is the same as no default printer.
    }
    {
        // No change signals reach connected slots while the items are added and the selection is
        // cleared.
        const QSignalBlocker quiet(combo);
        combo->addItems(printers.names());
        // -1 leaves nothing selected until one of the branches below picks a position.
        combo->setCurrentIndex(-1);
    }

    const QString saved = m_settings.read(Settings::Key::Combo1, QString());
    // A saved position wins over the default printer; with an empty list nothing is selected at
    // all.
    if (!saved.isEmpty()) {
        if (combo->count() > 0)
            selectPosition(combo, rememberedPosition(saved));
    } else if (!current.isEmpty()) {
        // The match is exact and case-sensitive, so a default named "Office" does not match an
        // item "office".
        const int position = combo->findText(current, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (position < 0)
            throw Failure(Failure::InvalidPropertyValue,
                QCoreApplication::translate(
                    "PrinterSelection", "The default printer %1 is not in the list of printers.")
                    .arg(current));
        selectPosition(combo, position);
    }
}

int PrinterSelection::rememberedPosition(const QString& saved) const
{
    const QComboBox* combo = &m_printerChoice;
    // This is the name written by Combo1_Click beside the position.
    const QString name = m_settings.read(Settings::Key::PrinterName, QString());
    if (name.isEmpty())
        return Settings::toWholeNumber(saved);
    bool isNumber = false;
    // For example, saved "2" with name "Laser" returns 2 while item 2 reads "Laser"; if a printer
    // was added before it, findText finds "Laser" at 3.
    const int position = saved.trimmed().toInt(&isNumber);
    if (isNumber && position >= 0 && position < combo->count() && combo->itemText(position) == name)
        return position;
    // The list changed since: the printer chosen then, wherever it is now.
    const int found = combo->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (found >= 0)
        return found;
    return Settings::toWholeNumber(saved);
}

void PrinterSelection::Combo1_Click()
{
    rememberPosition(m_settings, m_dialogs, m_printerChoice, Settings::Key::Combo1);
    // Its name as well, so that the next start finds it in a changed list.
    if (m_printerChoice.currentIndex() < 0)
        return;
    try {
        m_settings.write(Settings::Key::PrinterName, m_printerChoice.currentText());
    } catch (const Failure&) {
        // Said already, for the position.
    }
}

QString GetDefaultPrinter(Printers& printers, Dialogs& dialogs)
{
    QString result;
    try {
        result = printers.defaultName();
    } catch (const Failure& failure) {
        // The dialog shows the failure's number and description; result stays empty and is
        // returned as "".
        msgBox(dialogs,
            QCoreApplication::translate(
                "PrinterSelection", "Error No: %1\r\n%2\r\nHas occured in %3\r\nPlease contact Technical Support")
                .arg(QString::number(failure.number()), failure.description(),
                    QStringLiteral("modPrinters.GetDefaultPrinter")));
    }
    return result;
}

bool SetDefaultPrinter(Printers& printers, Dialogs& dialogs, const QString& printerName, bool reportFailure)
{
    try {
        // Any std::exception is caught, not only Failure, and turns into false.
        printers.setDefault(printerName);
        return true;
    } catch (const std::exception&) {
        if (reportFailure)
            msgBox(dialogs, QCoreApplication::translate("PrinterSelection", "Cannot set printer."));
        return false;
    }
}
