// SPDX-License-Identifier: MIT
#pragma once

// The folder intake that Add All and a dropped folder share: the folder and
// every sub-folder the scan finds, level by level; in each, the files that
// match the pattern, except names starting with "~", files that cannot be
// opened and hidden archive files (attribute value 34); each folder's files
// appended to the list in one step. Every step runs under the caller's guard,
// numbered with the caller's own lines, so a failure is reported and the
// intake goes on. Folders and files that vanish meanwhile are gathered by the
// scan into one report, shown when the caller asks it to.

#include <QString>

class FileList;
class FolderScan;
class Guard;

// The lines of the caller's procedure that the intake's steps report.
struct FolderIntakeLines {
    int start; // the folder list begins with the chosen folder
    int scan; // the scan of its sub-folders
    int folder; // one folder of the list, without its trailing "/"
    int list; // the matching files of that folder
    int path; // the files' full paths
    int take; // the open test and the attribute test
    int append; // the file appended to the list
};

// The scan, one for the whole command, lists with the command's pattern and
// visits each real folder once, also across several calls.
void addFolderFiles(
    FolderScan& scan, Guard& guard, const FolderIntakeLines& lines, const QString& folder, FileList& list);
