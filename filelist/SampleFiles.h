#pragma once

class Form1;

// Records the sample files found beside the program (start-up, while the
// record is empty).
void RecordSampleList(Form1& form);

// Load Sample/Example Files.
class SampleFiles {
public:
    explicit SampleFiles(Form1& form) : m_form(form) {}
    void PushButton7_Click();

private:
    Form1& m_form;
};
