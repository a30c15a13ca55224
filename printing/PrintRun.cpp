#include "printing/PrintRun.h"

#include "app/Form1.h"

void PrintRun::PushButton2_Click()
{
}

void PrintRun::prepareToEnd()
{
}
