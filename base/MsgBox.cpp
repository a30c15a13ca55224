// SPDX-License-Identifier: MIT
#include "base/MsgBox.h"

#include <QGuiApplication>

QString shortenedTitle(const QString& productName)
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

namespace {

// Kept here rather than as Qt's application display name: the window system
// would add that name to every window's caption.
QString g_applicationTitle;

} // namespace

void SetApplicationTitle(const QString& productName)
{
    g_applicationTitle = shortenedTitle(productName);
}

QString applicationTitle()
{
    return g_applicationTitle.isEmpty() ? QGuiApplication::applicationName() : g_applicationTitle;
}

Dialogs::Answer msgBox(Dialogs& dialogs, const QString& text, Dialogs::Buttons buttons)
{
    return dialogs.message(text, applicationTitle(), Dialogs::Icon::None, buttons);
}
