#include "filelist/ListMouse.h"

#include "app/Form1.h"

#include <QMimeData>

void ListMouse::ListView1_ItemClick(int)
{
}

void ListMouse::ListView1_MouseDown(Qt::MouseButton)
{
}

void ListMouse::ListView1_MouseMove(const QPoint&)
{
    // The list's share of the window-wide pointer rule.
    if (!m_form.isBusy())
        m_form.setPointerMode(Form1::PointerMode::Default);
}

void ListMouse::ListView1_MouseUp(Qt::MouseButton)
{
}

bool ListMouse::ListView1_OLEDragOver(const QMimeData* data)
{
    return data && data->hasUrls();
}
