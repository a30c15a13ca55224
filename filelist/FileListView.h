#pragma once

// ListView1: the report-style view over the FileList. It turns the raw mouse,
// key and drag-and-drop events into the list's handlers' events, and leaves
// every decision to them.

#include <QTreeView>

#include <functional>

#include <QMimeData>

class FileListView final : public QTreeView {
    Q_OBJECT

public:
    explicit FileListView(QWidget* parent = nullptr);

    // Asked while data is dragged over the list: may it be dropped?
    std::function<bool(const QMimeData*)> acceptsDrag;

Q_SIGNALS:
    void mouseDown(Qt::MouseButton button);
    void itemClicked(int position);
    void mouseMoved(const QPoint& point);
    void mouseUp(Qt::MouseButton button);
    void keyDown(int key, Qt::KeyboardModifiers modifiers);
    void doubleClicked();
    void dropped(const QMimeData* data);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};
