#include "filelist/ListEditing.h"

#include "app/Form1.h"

void ListEditing::PushButton3_Click()
{
}

void ListEditing::PushButton5_Click()
{
}

void ListEditing::PushButton6_Click()
{
}

void ListEditing::ListView1_KeyDown(int, Qt::KeyboardModifiers)
{
}

void ListEditing::ListView1_DblClick()
{
}
