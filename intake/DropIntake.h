// SPDX-License-Identifier: MIT
#pragma once

class FileList;
class QMimeData;
struct Platform;

// Files and folders dropped on the list: files added as dropped, folders
// scanned and their files added.
class DropIntake {
public:
    DropIntake(FileList& list, const Platform& platform)
        : m_list(list)
        , m_platform(platform)
    {
    }
    void ListView1_OLEDragDrop(const QMimeData* data);

private:
    FileList& m_list;
    const Platform& m_platform;
};
