#pragma once

// The sample files beside the program: their full paths are recorded once, in
// scrambled form under "Snapshot", and Load Sample/Example Files adds the
// recorded files that still exist and are not listed yet.

#include <QString>

class Form1;

// The key the record is scrambled with.
inline const QString SampleKey = QStringLiteral("marbling");

// Records the sample files found beside the program (start-up, while the
// record is empty). No handler of its own: failures pass to the caller.
void RecordSampleList(Form1& form);

// True when the record names a file outside the program's own sample folder:
// the program was installed or moved since the record was made, so start-up
// makes it anew. A record that cannot be read is left for the button to report.
bool SampleRecordNamesAnotherFolder(Form1& form);

// Adds the recorded sample files, then offers to open the sample folder.
void LoadSampleFiles(Form1& form);

// Load Sample/Example Files.
class SampleFiles {
public:
    explicit SampleFiles(Form1& form)
        : m_form(form)
    {
    }
    void PushButton7_Click();

private:
    Form1& m_form;
};
