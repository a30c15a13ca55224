// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

class Dialogs;
class FileList;

// Add Text File(s): the multi-select file-open dialog, its chosen files
// appended to the list in the order the dialog gives them.
class AddFilesByDialog {
public:
    AddFilesByDialog(FileList& list, Dialogs& dialogs)
        : m_list(list)
        , m_dialogs(dialogs)
    {
    }
    void PushButton1_Click();

private:
    FileList& m_list;
    Dialogs& m_dialogs;
};

// The paths named by the dialog's result: none for "", the one full path as
// it stands, or for "folder NUL name NUL name ..." each folder + "/" + name
// passed through NormalizePath (so a name chosen in "/" gets one separator).
QStringList chosenPaths(const QString& fileName);
