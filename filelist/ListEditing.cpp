// SPDX-License-Identifier: MIT
#include "filelist/ListEditing.h"

#include "base/ErrorReport.h"
#include "base/WindowPointer.h"
#include "filelist/FileList.h"
#include "filelist/FileListView.h"

#include <optional>

void ListEditing::PushButton3_Click()
{
    Guard guard(m_dialogs, QStringLiteral("Tessaly2021/08/31.Form1.PushButton3_Click"));
    FileList& list = m_list;

    // A print run or a folder intake is reading the list.
    if (m_pointer.editsRefused())
        return;
    std::optional<int> selected;
    guard.step(100, [&] {
        if (list.Count() > 0)
            selected = list.SelectedPosition();
    });
    if (!selected)
        return;
    const int p = *selected;
    if (p < 2) {
        guard.step(102, [&] { m_view.setFocus(Qt::OtherFocusReason); });
        return;
    }
    // The row goes only once its copy is in, so a failure loses no row; the
    // copy takes the row's own print settings along.
    guard.step(104, [&] {
        list.InsertPathAt(p - 1, list.PathAt(p));
        list.SetSettingsAt(p - 1, list.SettingsAt(p + 1));
        list.RemoveAt(p + 1);
    });
    guard.step(106, [&] {
        list.SelectAt(p - 1);
        list.EnsureVisible(p - 1);
        m_view.setFocus(Qt::OtherFocusReason);
    });
}

void ListEditing::PushButton5_Click()
{
    Guard guard(m_dialogs, QStringLiteral("Tessaly2021/08/31.Form1.PushButton5_Click"));
    FileList& list = m_list;

    if (m_pointer.editsRefused())
        return;
    std::optional<int> selected;
    int n = 0;
    guard.step(100, [&] {
        n = list.Count();
        if (n > 0)
            selected = list.SelectedPosition();
    });
    if (!selected)
        return;
    const int p = *selected;
    if (p >= n) {
        guard.step(102, [&] { m_view.setFocus(Qt::OtherFocusReason); });
        return;
    }
    guard.step(104, [&] {
        list.InsertPathAt(p + 2, list.PathAt(p));
        list.SetSettingsAt(p + 2, list.SettingsAt(p));
        list.RemoveAt(p);
    });
    guard.step(106, [&] {
        list.SelectAt(p + 1);
        list.EnsureVisible(p + 1);
        m_view.setFocus(Qt::OtherFocusReason);
    });
}

void ListEditing::PushButton6_Click()
{
    Guard guard(m_dialogs, QStringLiteral("Tessaly2021/08/31.Form1.PushButton6_Click"));

    if (m_pointer.editsRefused())
        return;
    guard.step(100, [&] { m_list.Clear(); });
}

void ListEditing::ListView1_KeyDown(int key, Qt::KeyboardModifiers)
{
    // Delete removes the selected row whatever Shift, Ctrl or Alt are held.
    if (key != Qt::Key_Delete)
        return;
    removeSelected();
}

void ListEditing::ListView1_DblClick()
{
    // The selected row goes, not necessarily the one under the pointer.
    removeSelected();
}

void ListEditing::removeSelected()
{
    if (m_pointer.editsRefused())
        return;
    FileList& list = m_list;
    if (list.Count() == 0)
        return;
    if (const std::optional<int> p = list.SelectedPosition())
        list.RemoveAt(*p);
}
