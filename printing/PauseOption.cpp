// SPDX-License-Identifier: MIT
#include "printing/PauseOption.h"

#include "base/ErrorReport.h"
#include "base/MsgBox.h"
#include "printing/ComboPosition.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QSignalBlocker>

// Fills the list with ten entries, 0 to 9 seconds; the blocker keeps the combo from emitting
// selection signals while it is filled and reset.
void addPauseEntries(QComboBox* combo)
{
    const QSignalBlocker quiet(combo);
    for (int n = 0; n <= 9; ++n)
        // Every language's entry begins with its number, which the run reads.
        combo->addItem(QCoreApplication::translate("PauseOption", "%n seconds", nullptr, n));
    // The first added entry becomes selected, so -1 clears it until the remembered position is
    // chosen.
    combo->setCurrentIndex(-1);
}

void PauseOption::selectSavedPause()
{
    // The remembered value, read as a whole number, is the position to select.
    selectPosition(&m_pauseChoice, Settings::toWholeNumber(m_settings.read(Settings::Key::Combo2)));
}

void PauseOption::Combo2_Click()
{
    rememberPosition(m_settings, m_dialogs, m_pauseChoice, Settings::Key::Combo2);
}

void PauseOption::PushButton8_Click()
{
    Guard guard(m_dialogs, QStringLiteral("Tessaly2021/08/31.Form1.PushButton8_Click"));
    guard.step(100, [&] {
        // Shows the help text inside the guard, which reports any failure under this procedure's
        // name.
        msgBox(m_dialogs,
            QCoreApplication::translate("PauseOption",
                "Please use this pause feature if blank pages are being printed or if files are being "
                "skipped.\r\n\r\nBy pausing, you will give time for the print jobs to queue properly "
                "with the physical printer."));
    });
}
