// SPDX-License-Identifier: MIT
#pragma once

class Dialogs;
class FileList;
class FileSystem;
class QMimeData;

// Files and folders dropped on the list: files added as dropped, folders
// scanned and their files added.
class DropIntake {
public:
    DropIntake(FileList& list, Dialogs& dialogs, FileSystem& files)
        : m_list(list)
        , m_dialogs(dialogs)
        , m_files(files)
    {
    }
    void ListView1_OLEDragDrop(const QMimeData* data);

private:
    FileList& m_list;
    Dialogs& m_dialogs;
    FileSystem& m_files;
};
