#pragma once

#include "app/Settings.h"

class Form1;
class QComboBox;

// Selects the entry at a zero-based position; -1 selects nothing. Throws
// Failure InvalidPropertyValue for any other position outside the list.
void SelectPosition(QComboBox* combo, int position);

// Writes the drop-down's selected position under key. Nothing is written while
// nothing is selected; a store that cannot be written is told to the user.
void RememberPosition(Form1& form, QComboBox* combo, Settings::Key key);
