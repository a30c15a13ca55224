// SPDX-License-Identifier: MIT
#include "app/DesktopIdentity.h"

#include <QGuiApplication>

// Both names come from the DesktopIdentity constants, which are plain ASCII, so fromLatin1 keeps
// them unchanged.
void setDesktopIdentity()
{
    QGuiApplication::setApplicationName(QString::fromLatin1(DesktopIdentity::WindowClass));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(DesktopIdentity::DesktopFileName));
}
