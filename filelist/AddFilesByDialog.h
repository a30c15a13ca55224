#pragma once

#include <QString>
#include <QStringList>

class Form1;

// Add Text File(s): the multi-select file-open dialog, its chosen files
// appended to the list in the order the dialog gives them.
class AddFilesByDialog {
public:
    explicit AddFilesByDialog(Form1& form)
        : m_form(form)
    {
    }
    void PushButton1_Click();

private:
    Form1& m_form;
};

// The paths named by the dialog's result: none for "", the one full path as
// it stands, or for "folder NUL name NUL name ..." each folder + "/" + name
// passed through NormalizePath (so a name chosen in "/" gets one separator).
QStringList ChosenPaths(const QString& fileName);
