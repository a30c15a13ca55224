// SPDX-License-Identifier: MIT
#include "app/Accessibility.h"

#include "app/Form1.h"
#include "base/CaptionProgressBar.h"
#include "filelist/FileListView.h"

#include <QComboBox>
#include <QPushButton>

void nameControlsForScreenReaders(Form1& form)
{
    FileListView* list = form.listView();
    list->setAccessibleName(QStringLiteral("Text File(s)"));
    // A list view does not read out its tooltip of its own accord.
    list->setAccessibleDescription(list->toolTip());
    // The bar is named once; its changing caption is its value.
    form.progressBar()->setAccessibleName(QStringLiteral("Progress Bar"));
    // A drop-down would otherwise be named by its current choice.
    form.printerChoice()->setAccessibleName(QStringLiteral("Select Printer"));
    form.pauseChoice()->setAccessibleName(QStringLiteral("Pause Option"));
    form.pushButton(8)->setAccessibleName(QStringLiteral("Pause help"));
}
