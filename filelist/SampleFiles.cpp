/*
 * Sample-file recording and the Load Sample handler, both with empty bodies.
 */
#include "filelist/SampleFiles.h"

#include "app/Form1.h"

void RecordSampleList(Form1&)
{
}

void SampleFiles::PushButton7_Click()
{
}
