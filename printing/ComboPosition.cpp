// SPDX-License-Identifier: MIT
#include "printing/ComboPosition.h"

#include "base/MsgBox.h"
#include "platform/Failure.h"

#include <QComboBox>
#include <QCoreApplication>

void selectPosition(QComboBox* combo, int position)
{
    // -1 passes because setCurrentIndex(-1) clears the selection; with three entries, 3 or -2
    // throws and 2 selects the last.
    if (position < -1 || position >= combo->count())
        throw Failure(Failure::InvalidPropertyValue, QCoreApplication::translate("Failure", "Invalid property value"));
    combo->setCurrentIndex(position);
}

void rememberPosition(Settings& settings, Dialogs& dialogs, const QComboBox& combo, Settings::Key key)
{
    const int position = combo.currentIndex();
    // currentIndex() is -1 while nothing is selected; returning keeps the stored position
    // unchanged.
    if (position < 0)
        return;
    try {
        settings.write(key, QString::number(position));
    } catch (const Failure& failure) {
        // The failure ends here, as a message, and does not reach the caller.
        msgBox(dialogs, failure.description());
    }
}
