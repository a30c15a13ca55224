#pragma once

#include <QString>

class Form1;

// Add All Text Files In Folder: an extension, a folder, and every matching
// file of the folder and its sub-folders appended to the list, level by level.
// The extension and the folder are remembered for the next run.
class AddAllFiles {
public:
    explicit AddAllFiles(Form1& form)
        : m_form(form)
    {
    }
    void PushButton4_Click();

private:
    Form1& m_form;
    // The folder last chosen, as the dialog's start folder.
    QString m_lastFolder;
};
