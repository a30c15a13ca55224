// SPDX-License-Identifier: MIT
#pragma once

// The folder picker of Add All Text Files In Folder.

#include <QString>

class Dialogs;

// Shows the folder dialog opened on startFolder and gives back the confirmed
// folder: "/" for the root, any other folder without a trailing "/", and ""
// when the user cancels.
QString BrowseFolder(Dialogs& dialogs, const QString& prompt, const QString& startFolder);
