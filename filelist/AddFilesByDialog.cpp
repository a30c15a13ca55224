#include "filelist/AddFilesByDialog.h"

#include "app/Form1.h"

void AddFilesByDialog::PushButton1_Click()
{
}
