// SPDX-License-Identifier: MIT
#pragma once

#include <QPersistentModelIndex>
#include <QPoint>
#include <QString>
#include <Qt>

class FileList;
class FileListView;
class QMimeData;
class Resources;
class WindowPointer;

// Reordering the list by dragging a row with the mouse, and the refusal of
// dragged data that carries no files. A row is picked up by clicking it;
// while the button is held, its text trades places with the row the pointer
// reaches, and the list scrolls when the pointer comes near its top or bottom
// edge. Nothing is reordered while the window shows the busy pointer: a print
// run reads the rows by position meanwhile. Releasing any button ends the
// drag; so does the pointer moving over the list with no button held, which
// is how the list learns of a release that a menu, a dialog or another popup
// took from it (the row's own menu opens on the right button's press).
class ListMouse {
public:
    // dataFolder: where the drag pointer's picture lies.
    ListMouse(FileList& list, FileListView& view, WindowPointer& pointer, Resources& resources, QString dataFolder)
        : m_list(list)
        , m_view(view)
        , m_pointer(pointer)
        , m_resources(resources)
        , m_dataFolder(std::move(dataFolder))
    {
    }
    void ListView1_ItemClick(int position);
    void ListView1_MouseDown(Qt::MouseButton button);
    void ListView1_MouseMove(Qt::MouseButtons buttons, const QPoint& point);
    void ListView1_MouseUp(Qt::MouseButton button);
    // True when the dragged data may be dropped on the list: it carries local
    // files (a text/uri-list of file: URLs).
    bool ListView1_OLEDragOver(const QMimeData* data);

    bool buttonHeld() const { return m_buttonHeld; }

private:
    FileList& m_list;
    FileListView& m_view;
    WindowPointer& m_pointer;
    Resources& m_resources;
    const QString m_dataFolder;
    bool m_buttonHeld = false;
    // The row being dragged. It follows inserts and removals above it and
    // becomes invalid when the row itself is removed.
    QPersistentModelIndex m_movingRow;
};
