#pragma once

// The pause drop-down Combo2 (0 to 9 seconds; a run waits the number plus one
// second after each job), its remembered position and its help button.

class Form1;
class QComboBox;

// Start-up lines 136 to 140: the ten entries, nothing selected yet.
void AddPauseEntries(QComboBox* combo);
// Start-up line 142: selects the remembered position (default 5). Throws
// Failure for a value that is not a position of the list.
void SelectSavedPause(Form1& form);
// Selection change: remembers the position.
void Combo2_Click(Form1& form);
// The "?" button.
void PushButton8_Click(Form1& form);
