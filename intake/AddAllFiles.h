// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class Dialogs;
class FileList;
class FileSystem;
class Settings;
class WindowPointer;

// Add All Text Files In Folder: an extension, a folder, and every matching
// file of the folder and its sub-folders appended to the list, level by level.
// The extension and the folder are remembered for the next run.
class AddAllFiles {
public:
    AddAllFiles(FileList& list, Settings& settings, WindowPointer& pointer, Dialogs& dialogs, FileSystem& files)
        : m_list(list)
        , m_settings(settings)
        , m_pointer(pointer)
        , m_dialogs(dialogs)
        , m_files(files)
    {
    }
    void PushButton4_Click();

private:
    FileList& m_list;
    Settings& m_settings;
    WindowPointer& m_pointer;
    Dialogs& m_dialogs;
    FileSystem& m_files;
    // The folder last chosen, as the dialog's start folder.
    QString m_lastFolder;
};
