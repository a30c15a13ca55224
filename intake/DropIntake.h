#pragma once

class Form1;
class QMimeData;

// Files and folders dropped on the list: files added as dropped, folders
// scanned and their files added.
class DropIntake {
public:
    explicit DropIntake(Form1& form)
        : m_form(form)
    {
    }
    void ListView1_OLEDragDrop(const QMimeData* data);

private:
    Form1& m_form;
};
