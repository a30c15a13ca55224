// SPDX-License-Identifier: MIT
#pragma once

// The pause drop-down Combo2 (0 to 9 seconds; a run waits the number plus one
// second after each job), its remembered position and its help button.

class Dialogs;
class QComboBox;
class Settings;

// Start-up lines 136 to 140: the ten entries, nothing selected yet.
void addPauseEntries(QComboBox* combo);

class PauseOption {
public:
    PauseOption(QComboBox& pauseChoice, Settings& settings, Dialogs& dialogs)
        : m_pauseChoice(pauseChoice)
        , m_settings(settings)
        , m_dialogs(dialogs)
    {
    }
    // Start-up line 142: selects the remembered position (default 5). Throws
    // Failure for a value that is not a position of the list.
    void selectSavedPause();
    // Selection change: remembers the position.
    void Combo2_Click();
    // The "?" button.
    void PushButton8_Click();

private:
    QComboBox& m_pauseChoice;
    Settings& m_settings;
    Dialogs& m_dialogs;
};
