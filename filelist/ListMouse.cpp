// SPDX-License-Identifier: MIT
#include "filelist/ListMouse.h"

#include "base/WindowPointer.h"
#include "filelist/FileList.h"
#include "filelist/FileListView.h"
#include "platform/Failure.h"
#include "platform/Resources.h"

#include <QMimeData>
#include <QUrl>

void ListMouse::ListView1_ItemClick(int)
{
    // The drag pointer; a missing or unreadable picture leaves the pointer as
    // it is. While busy the hourglass stays: nothing can be dragged then.
    if (!m_pointer.isBusy()) {
        try {
            const QCursor drag = m_resources.loadPointer(m_dataFolder + QStringLiteral("/drag.ico"));
            m_view.viewport()->setCursor(drag);
        } catch (const Failure&) {
        }
    }
    // Pressing and moving on a row never offers the row to other programs.
    m_view.setDragEnabled(false);

    FileList& list = m_list;
    const std::optional<int> selected = list.SelectedPosition();
    m_movingRow = selected ? QPersistentModelIndex(list.index(*selected - 1, 0)) : QPersistentModelIndex();
}

void ListMouse::ListView1_MouseDown(Qt::MouseButton)
{
    m_buttonHeld = true;
}

void ListMouse::ListView1_MouseMove(Qt::MouseButtons buttons, const QPoint& point)
{
    // The list's share of the window-wide pointer rule.
    if (!m_pointer.isBusy())
        m_pointer.setMode(WindowPointer::Mode::Default);
    // No button held, yet the list never saw it released: a popup took the
    // release. The drag ended there.
    if (m_buttonHeld && buttons == Qt::NoButton)
        ListView1_MouseUp(Qt::NoButton);
    if (!m_buttonHeld)
        return;
    // A print run reads the rows by position: swapping them now could print
    // one file twice and skip another.
    if (m_pointer.editsRefused())
        return;

    FileList& list = m_list;
    const std::optional<int> under = list.RowAtPoint(point);
    if (!under || !m_movingRow.isValid())
        return;
    const int moving = m_movingRow.row() + 1;
    const int q = *under;
    const QString kept = list.PathAt(moving);
    if (kept == list.PathAt(q))
        return;
    // Each file's own print settings go along with it.
    const FileSettings keptSettings = list.SettingsAt(moving);
    const FileSettings otherSettings = list.SettingsAt(q);
    list.SetPathAt(moving, list.PathAt(q));
    list.SetPathAt(q, kept);
    list.SetSettingsAt(moving, otherSettings);
    list.SetSettingsAt(q, keptSettings);
    list.SelectAt(q);
    m_movingRow = QPersistentModelIndex(list.index(q - 1, 0));

    // Near the list's top or bottom edge (within one row's height) the next
    // row in that direction comes into view, so a drag can go on past it.
    const int rowHeight = m_view.visualRect(list.index(q - 1, 0)).height();
    if (point.y() < rowHeight && q >= 2)
        list.EnsureVisible(q - 1);
    else if (point.y() >= m_view.viewport()->height() - rowHeight && q + 1 <= list.Count())
        list.EnsureVisible(q + 1);
}

void ListMouse::ListView1_MouseUp(Qt::MouseButton)
{
    m_buttonHeld = false;
    // Back to the arrow: the list shows the window's own pointer again.
    m_view.viewport()->unsetCursor();
}

bool ListMouse::ListView1_OLEDragOver(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return false;
    const QList<QUrl> urls = data->urls();
    if (urls.isEmpty())
        return false;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            return false;
    }
    return true;
}
