#include "printing/ComboPosition.h"

#include "app/Form1.h"
#include "app/Main.h"
#include "platform/Failure.h"

#include <QComboBox>

void SelectPosition(QComboBox* combo, int position)
{
    if (position < -1 || position >= combo->count())
        throw Failure(Failure::InvalidPropertyValue, QStringLiteral("Invalid property value"));
    combo->setCurrentIndex(position);
}

void RememberPosition(Form1& form, QComboBox* combo, Settings::Key key)
{
    const int position = combo->currentIndex();
    if (position < 0)
        return;
    try {
        form.settings().write(key, QString::number(position));
    } catch (const Failure& failure) {
        MsgBox(form.dialogs(), failure.description());
    }
}
