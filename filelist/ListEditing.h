#pragma once

#include <Qt>

class Form1;

// Move Up, Move Down, removing the selected row (Delete key, double-click)
// and Clear List. Each does nothing while the window shows the busy pointer.
class ListEditing {
public:
    explicit ListEditing(Form1& form)
        : m_form(form)
    {
    }
    void PushButton3_Click();
    void PushButton5_Click();
    void PushButton6_Click();
    void ListView1_KeyDown(int key, Qt::KeyboardModifiers modifiers);
    void ListView1_DblClick();

private:
    // Remove: the selected row goes, with no question and no new selection.
    void RemoveSelected();

    Form1& m_form;
};
