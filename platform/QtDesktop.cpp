// SPDX-License-Identifier: MIT
#include "platform/QtDesktop.h"

#include <QDesktopServices>
#include <QUrl>

bool QtDesktop::openUrl(const QString& url)
{
    // StrictMode keeps a malformed URL invalid instead of repairing it as the tolerant mode would.
    return QDesktopServices::openUrl(QUrl(url, QUrl::StrictMode));
}

bool QtDesktop::openFolder(const QString& folder)
{
    // The path becomes a file: URL, which the desktop opens with its folder handler.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}
