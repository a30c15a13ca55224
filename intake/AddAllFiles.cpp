#include "intake/AddAllFiles.h"

#include "app/Form1.h"

void AddAllFiles::PushButton4_Click()
{
}
