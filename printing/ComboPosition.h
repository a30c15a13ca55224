// SPDX-License-Identifier: MIT
#pragma once

#include "base/Settings.h"

class Dialogs;
class QComboBox;

// Selects the entry at a zero-based position; -1 selects nothing. Throws
// Failure InvalidPropertyValue for any other position outside the list.
void selectPosition(QComboBox* combo, int position);

// Writes the drop-down's selected position under key. Nothing is written while
// nothing is selected; a store that cannot be written is told to the user.
void rememberPosition(Settings& settings, Dialogs& dialogs, const QComboBox& combo, Settings::Key key);
