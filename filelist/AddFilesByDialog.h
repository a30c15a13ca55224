#pragma once

class Form1;

// Add Text File(s): the multi-select file-open dialog, its chosen files
// appended to the list in the order the dialog gives them.
class AddFilesByDialog {
public:
    explicit AddFilesByDialog(Form1& form) : m_form(form) {}
    void PushButton1_Click();

private:
    Form1& m_form;
};
