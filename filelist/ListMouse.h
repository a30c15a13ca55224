#pragma once

#include <QPoint>
#include <Qt>

class Form1;
class QMimeData;

// Reordering the list by dragging a row with the mouse, and the refusal of
// dragged data that carries no files.
class ListMouse {
public:
    explicit ListMouse(Form1& form) : m_form(form) {}
    void ListView1_ItemClick(int position);
    void ListView1_MouseDown(Qt::MouseButton button);
    void ListView1_MouseMove(const QPoint& point);
    void ListView1_MouseUp(Qt::MouseButton button);
    // True when the dragged data may be dropped on the list.
    bool ListView1_OLEDragOver(const QMimeData* data);

private:
    Form1& m_form;
};
