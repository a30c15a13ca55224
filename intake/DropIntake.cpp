#include "intake/DropIntake.h"

#include "app/Form1.h"

#include <QMimeData>

void DropIntake::ListView1_OLEDragDrop(const QMimeData*)
{
}
