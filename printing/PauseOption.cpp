#include "printing/PauseOption.h"

#include "app/ErrorReport.h"
#include "app/Form1.h"
#include "app/Main.h"
#include "printing/ComboPosition.h"

#include <QComboBox>
#include <QSignalBlocker>

void AddPauseEntries(QComboBox* combo)
{
    const QSignalBlocker quiet(combo);
    for (int n = 0; n <= 9; ++n)
        combo->addItem(QString::number(n) + QStringLiteral(" seconds"));
    combo->setCurrentIndex(-1);
}

void SelectSavedPause(Form1& form)
{
    SelectPosition(form.combo2(), Settings::toWholeNumber(form.settings().read(Settings::Key::Combo2)));
}

void Combo2_Click(Form1& form)
{
    RememberPosition(form, form.combo2(), Settings::Key::Combo2);
}

void PushButton8_Click(Form1& form)
{
    Guard guard(form.dialogs(), QStringLiteral("Tessaly2021/08/31.Form1.PushButton8_Click"));
    guard.step(100, [&] {
        MsgBox(form.dialogs(),
               QStringLiteral("Please use this pause feature if blank pages are being printed or if files are being "
                              "skipped.\r\n\r\nBy pausing, you will give time for the print jobs to queue properly "
                              "with the physical printer."));
    });
}
