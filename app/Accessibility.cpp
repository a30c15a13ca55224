#include "app/Accessibility.h"

#include "app/CaptionProgressBar.h"
#include "app/Form1.h"
#include "filelist/FileListView.h"

#include <QComboBox>
#include <QPushButton>

void NameControlsForScreenReaders(Form1& form)
{
    FileListView* list = form.listView1();
    list->setAccessibleName(QStringLiteral("Text File(s)"));
    // A list view does not read out its tooltip of its own accord.
    list->setAccessibleDescription(list->toolTip());
    // The bar is named once; its changing caption is its value.
    form.progressBar1()->setAccessibleName(QStringLiteral("Progress Bar"));
    // A drop-down would otherwise be named by its current choice.
    form.combo1()->setAccessibleName(QStringLiteral("Select Printer"));
    form.combo2()->setAccessibleName(QStringLiteral("Pause Option"));
    form.pushButton(8)->setAccessibleName(QStringLiteral("Pause help"));
}
