// SPDX-License-Identifier: MIT
#pragma once

// ListView1: the report-style view over the FileList. It turns the raw mouse,
// key and drag-and-drop events into the list's handlers' events, and leaves
// every decision to them.
//
// Every row has the same height, so where a row sits is arithmetic on its
// number: the view keeps nothing per row, and an insertion, a removal or a
// reset of the list costs only the rows on screen, however long the list is.
// The first row shown is the vertical scroll bar's value (scrolling goes a
// row at a time); the column and its header scroll sideways by pixels.
//
// Assistive technology reads the rows through FileListAccessible.

#include <QAbstractItemView>
#include <QAccessible>
#include <QMimeData>
#include <functional>

class QHeaderView;

class FileListView final : public QAbstractItemView {
    Q_OBJECT

public:
    explicit FileListView(QWidget* parent = nullptr);

    // The header over the list's one column.
    QHeaderView* header() const { return m_header; }

    // The row (from 0) at a height of the viewport, anywhere across its
    // width; -1 above, below or between no rows.
    int rowAt(int y) const;
    // The height every row has.
    int rowHeight() const;

    // Asked while data is dragged over the list: may it be dropped?
    std::function<bool(const QMimeData*)> acceptsDrag;

    void setModel(QAbstractItemModel* model) override;
    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;
    void reset() override;

Q_SIGNALS:
    void mouseDown(Qt::MouseButton button);
    void itemClicked(int position);
    // buttons: those held during the move (none for the pointer alone).
    void mouseMoved(Qt::MouseButtons buttons, const QPoint& point);
    void mouseUp(Qt::MouseButton button);
    void keyDown(int key, Qt::KeyboardModifiers modifiers);
    void doubleClicked();
    void dropped(const QMimeData* data);
    // A context menu asked: by the mouse at point (in the viewport), or by
    // the keyboard (the Menu key); globalPoint is where the menu goes.
    void contextMenuAsked(bool byKeyboard, const QPoint& point, const QPoint& globalPoint);

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex& index) const override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void dataChanged(
        const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles = QList<int>()) override;
    bool viewportEvent(QEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void focusInEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    int rowCount() const;
    int firstShownRow() const;
    // Rows that fit whole in the viewport; at least one.
    int wholeRowsShown() const;
    // The rectangle of a row in the viewport, across the column.
    QRect rowRect(int row) const;
    void setHoverRow(int row);
    // The list's rows changed in number from row start on: a new scroll
    // range, and a repaint when that is on screen.
    void rowsChanged(int start);
    // The vertical scroll bar's range and page from the number of rows.
    void applyScrollRange();
    // Tells a screen reader, when one listens, that rows came or went.
    void tellAssistiveTechnology(QAccessibleTableModelChangeEvent::ModelChangeType change, int first, int last);

    QHeaderView* m_header = nullptr;
    mutable int m_rowHeight = -1;
    int m_hoverRow = -1;
    bool m_inGeometryUpdate = false;
    // A change in the number of rows waits to reach the scroll bar.
    bool m_rangePending = false;
};
