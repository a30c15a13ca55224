// SPDX-License-Identifier: MIT
#pragma once

// Routines shared by the whole window: the application title and the plain
// message box captioned with it.

#include "platform/Dialogs.h"

#include <QString>

// Cuts the name before its last blank, at least once and until it is 40
// characters or shorter. A name without a blank is kept whole.
QString shortenedTitle(const QString& productName);

// Sets the application title from the product name.
void SetApplicationTitle(const QString& productName);
QString applicationTitle();

// A message box with no icon, captioned with the application title.
Dialogs::Answer msgBox(Dialogs& dialogs, const QString& text, Dialogs::Buttons buttons = Dialogs::Buttons::Ok);
