#include "printing/PrinterSelection.h"

#include "app/Form1.h"
#include "app/Main.h"
#include "platform/Failure.h"
#include "platform/Printers.h"
#include "printing/ComboPosition.h"

#include <QComboBox>
#include <QSignalBlocker>

void FillPrinterList(Form1& form)
{
    Printers& printers = *form.platform().printers;
    QComboBox* combo = form.combo1();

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

    const QString saved = form.settings().read(Settings::Key::Combo1, QString());
    if (!saved.isEmpty()) {
        if (combo->count() > 0)
            SelectPosition(combo, Settings::toWholeNumber(saved));
    } else if (!current.isEmpty()) {
        const int position = combo->findText(current, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (position < 0)
            throw Failure(Failure::InvalidPropertyValue,
                          QStringLiteral("The default printer %1 is not in the list of printers.").arg(current));
        SelectPosition(combo, position);
    }
}

void Combo1_Click(Form1& form)
{
    RememberPosition(form, form.combo1(), Settings::Key::Combo1);
}

QString GetDefaultPrinter(Form1& form)
{
    QString result;
    try {
        result = form.platform().printers->defaultName();
    } catch (const Failure& failure) {
        MsgBox(form.dialogs(), QStringLiteral("Error No: ") + QString::number(failure.number()) + QStringLiteral("\r\n")
                                   + failure.description() + QStringLiteral("\r\n") + QStringLiteral("Has occured in ")
                                   + QStringLiteral("modPrinters.GetDefaultPrinter") + QStringLiteral("\r\n")
                                   + QStringLiteral("Please contact Technical Support"));
    }
    return result;
}

bool SetDefaultPrinter(Form1& form, const QString& printerName, bool reportFailure)
{
    try {
        form.platform().printers->setDefault(printerName);
        return true;
    } catch (const std::exception&) {
        if (reportFailure)
            MsgBox(form.dialogs(), QStringLiteral("Cannot set printer."));
        return false;
    }
}
