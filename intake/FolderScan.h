#pragma once

// The recursive folder scan and the file routines beside it. The scan turns
// start folders into a folder list (each entry ending in "/"), level by level;
// the intake commands then list each folder's files with GetFilesInFolder and
// add those that CanOpenFile accepts. Everything runs on the window's thread
// and lets pending window events run while the scan walks the tree.

#include <QString>
#include <QStringList>

class Dialogs;
class FileSystem;

// The growable, ordered list of folder paths the scan extends; duplicates allowed.
using FolderList = QStringList;

// Appends to folders every qualifying sub-folder of its entries, all depths
// when recurse is true, breadth-first. A folder that denies access or has
// vanished is removed from the list; other failures are reported through dialogs
// under "Marrowby2021/08/31.AddFolder.GetSubDirectories2016".
void GetSubDirectories2016(FolderList& folders, bool recurse, FileSystem& files, Dialogs& dialogs);

// True when the path's attributes can be read and carry the directory bit; never fails.
bool IsFolder(FileSystem& files, const QString& path);

// True when the name holds a character the scan refuses: a control character
// (below 32, or 127 to 159), "?", or U+FFFD (bytes that did not decode).
bool HasUnsafeChars(const QString& name);

// The names of the files in folder (with or without a trailing "/") that match
// the wildcard pattern and can be opened, in listing order. A failure of the
// listing passes to the caller.
QStringList GetFilesInFolder(FileSystem& files, QString folder, const QString& pattern);

// True when path names an existing regular file the program may open; never fails.
bool CanOpenFile(FileSystem& files, const QString& path);
