// SPDX-License-Identifier: MIT
#include "printing/PrinterSelection.h"

#include "base/MsgBox.h"
#include "platform/Failure.h"
#include "platform/Platform.h"
#include "platform/Printers.h"
#include "printing/ComboPosition.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QSignalBlocker>

void PrinterSelection::FillPrinterList()
{
    Printers& printers = *m_platform.printers;
    QComboBox* combo = &m_printerChoice;

    QString current;
    try {
        current = printers.defaultName();
    } catch (const Failure&) {
        // No print server answering is the same as no default printer.
    }
    {
        const QSignalBlocker quiet(combo);
        combo->addItems(printers.names());
        combo->setCurrentIndex(-1);
    }

    const QString saved = m_settings.read(Settings::Key::Combo1, QString());
    if (!saved.isEmpty()) {
        if (combo->count() > 0)
            selectPosition(combo, Settings::toWholeNumber(saved));
    } else if (!current.isEmpty()) {
        const int position = combo->findText(current, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (position < 0)
            throw Failure(Failure::InvalidPropertyValue,
                QCoreApplication::translate(
                    "PrinterSelection", "The default printer %1 is not in the list of printers.")
                    .arg(current));
        selectPosition(combo, position);
    }
}

void PrinterSelection::Combo1_Click()
{
    rememberPosition(m_settings, *m_platform.dialogs, m_printerChoice, Settings::Key::Combo1);
}

QString GetDefaultPrinter(const Platform& platform)
{
    QString result;
    try {
        result = platform.printers->defaultName();
    } catch (const Failure& failure) {
        msgBox(*platform.dialogs,
            QCoreApplication::translate(
                "PrinterSelection", "Error No: %1\r\n%2\r\nHas occured in %3\r\nPlease contact Technical Support")
                .arg(QString::number(failure.number()), failure.description(),
                    QStringLiteral("modPrinters.GetDefaultPrinter")));
    }
    return result;
}

bool SetDefaultPrinter(const Platform& platform, const QString& printerName, bool reportFailure)
{
    try {
        platform.printers->setDefault(printerName);
        return true;
    } catch (const std::exception&) {
        if (reportFailure)
            msgBox(*platform.dialogs, QCoreApplication::translate("PrinterSelection", "Cannot set printer."));
        return false;
    }
}
