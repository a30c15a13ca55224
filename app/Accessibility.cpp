// SPDX-License-Identifier: MIT
#include "app/Accessibility.h"

#include "app/Form1.h"
#include "base/CaptionProgressBar.h"
#include "filelist/FileListView.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>

void nameControlsForScreenReaders(Form1& form)
{
    FileListView* list = form.listView();
    list->setAccessibleName(QCoreApplication::translate("Form1", "Text File(s)"));
    // A list view does not read out its tooltip of its own accord.
    list->setAccessibleDescription(list->toolTip());
    // The bar is named once; its changing caption is its value.
    form.progressBar()->setAccessibleName(QCoreApplication::translate("Form1", "Progress Bar"));
    // A drop-down would otherwise be named by its current choice.
    form.printerChoice()->setAccessibleName(QCoreApplication::translate("Form1", "Select Printer"));
    form.pauseChoice()->setAccessibleName(QCoreApplication::translate("Form1", "Pause Option"));
    form.pushButton(8)->setAccessibleName(QCoreApplication::translate("Form1", "Pause help"));
}
