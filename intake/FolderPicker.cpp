// SPDX-License-Identifier: MIT
#include "intake/FolderPicker.h"

#include "platform/Dialogs.h"

QString BrowseFolder(Dialogs& dialogs, const QString& prompt, const QString& startFolder)
{
    // The start folder is not tested here: a missing one simply opens the
    // dialog without a preselection.
    return dialogs.browseFolder(prompt, startFolder);
}
