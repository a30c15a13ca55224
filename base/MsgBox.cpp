#include "base/MsgBox.h"

#include <QGuiApplication>

QString ShortenedTitle(const QString& productName)
{
    QString title = productName;
    do {
        const qsizetype blank = title.lastIndexOf(QLatin1Char(' '));
        if (blank < 0)
            break;
        title.truncate(blank);
    } while (title.size() > 40);
    return title;
}

void SetApplicationTitle(const QString& productName)
{
    QGuiApplication::setApplicationDisplayName(ShortenedTitle(productName));
}

QString ApplicationTitle()
{
    return QGuiApplication::applicationDisplayName();
}

Dialogs::Answer MsgBox(Dialogs& dialogs, const QString& text, Dialogs::Buttons buttons)
{
    return dialogs.message(text, ApplicationTitle(), Dialogs::Icon::None, buttons);
}
