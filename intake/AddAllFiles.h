#pragma once

class Form1;

// Add All Text Files In Folder: an extension, a folder, and every matching
// file of the folder and its sub-folders appended to the list.
class AddAllFiles {
public:
    explicit AddAllFiles(Form1& form) : m_form(form) {}
    void PushButton4_Click();

private:
    Form1& m_form;
};
