// SPDX-License-Identifier: MIT
#pragma once

#include <Qt>

class Dialogs;
class FileList;
class FileListView;
class WindowPointer;

// Move Up, Move Down, removing the selected row (Delete key, double-click)
// and Clear List. Each does nothing while the window shows the busy pointer.
class ListEditing {
public:
    ListEditing(FileList& list, FileListView& view, const WindowPointer& pointer, Dialogs& dialogs)
        : m_list(list)
        , m_view(view)
        , m_pointer(pointer)
        , m_dialogs(dialogs)
    {
    }
    void PushButton3_Click();
    void PushButton5_Click();
    void PushButton6_Click();
    void ListView1_KeyDown(int key, Qt::KeyboardModifiers modifiers);
    void ListView1_DblClick();

private:
    // Remove: the selected row goes, with no question; the command selects no
    // other row (the view may keep the row that moves into its place current).
    void removeSelected();

    FileList& m_list;
    FileListView& m_view;
    const WindowPointer& m_pointer;
    Dialogs& m_dialogs;
};
