#pragma once

class Form1;

// Start Printing: every listed file, in order, on the chosen printer, with a
// pause after each, and the user's default printer put back at the end.
class PrintRun {
public:
    explicit PrintRun(Form1& form) : m_form(form) {}
    void PushButton2_Click();
    // Called when the program is about to end.
    void prepareToEnd();

private:
    Form1& m_form;
};
