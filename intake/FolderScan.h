// SPDX-License-Identifier: MIT
#pragma once

// The recursive folder scan and the file routines beside it. The scan turns
// start folders into a folder list (each entry ending in "/"), level by level;
// the intake commands then take each folder's files and add those that can be
// opened. Everything runs on the window's thread and lets pending window
// events run while the scan walks the tree.
//
// One scan visits each real folder once: a folder met again (same device and
// inode), whichever link leads to it, is left out until forgetMetFolders, so link loops, diamonds of
// links and whole system trees end in time and memory bounded by the folders
// really there. Each folder is opened once for the scan, relative to its
// parent, and read in one pass that yields both its sub-folders and its files.

#include "platform/Failure.h"
#include "platform/FileSystem.h"

#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

class Dialogs;
class FileList;

// The growable, ordered list of folder paths the scan extends; duplicates allowed.
using FolderList = QStringList;

// The files of one folder of the list, as the intake's file loop takes them:
// those that passed every test, in listing order, and the failures of the
// tests that could not be made, in the order they happened.
struct FolderFiles {
    QStringList names;
    std::vector<Failure> failures;
};

// One folder intake (one Add All, one drop): the scans of its start folders
// and the files found in them.
//
// Each folder's files are listed, tested and decided while the scan has the
// folder open, with window events running as for the rest of the scan. The
// intake's file loop, which runs without events, then only appends what the
// scan decided: no command of this program changes files, so the files look
// the same to it then as a moment later in the loop.
class FolderScan {
public:
    // Files are listed with the wildcard pattern ("" lists none). Failures the
    // intake gathers are shown under procedure.
    FolderScan(FileSystem& files, Dialogs& dialogs, QString pattern = {}, QString procedure = {});
    ~FolderScan();
    FolderScan(const FolderScan&) = delete;
    FolderScan& operator=(const FolderScan&) = delete;

    // GetSubDirectories2016: appends to folders every qualifying sub-folder of
    // its entries, all depths when recurse is true, breadth-first. A folder
    // that denies access or has vanished leaves the list, and so does one this
    // intake has already scanned. Other failures are reported under
    // "Marrowby2021/08/31.AddFolder.GetSubDirectories2016". The files of each
    // folder that stays are decided on the way; a file that vanishes before
    // its attributes are read is noted under fileLine. When list is given,
    // the rows the files will make are prepared there as they are decided.
    void scanFolders(FolderList& folders, bool recurse = true, int fileLine = 0, FileList* list = nullptr);

    // Forgets the folders met so far: the next scan visits them again. Each
    // folder of a drop is scanned on its own this way.
    void forgetMetFolders() { m_seen.clear(); }

    // GetFilesInFolder with the tests of the file loop, for the entry at
    // position (from 0) of the list last scanned: its files that match the
    // pattern, do not begin with "~", can be opened and are not hidden
    // archive files (attribute value 34). Decided by the scan where it could
    // list the folder; otherwise the folder is listed and its files tested
    // now, without events: a folder that has vanished since is noted under
    // line and gives no files, other failures are thrown.
    FolderFiles filesIn(qsizetype position, int line);

    // A dropped path whose name does not decode to text and back: left out.
    void noteUndecodable(const QString& where);

    // Shows what the intake gathered: one report for everything that vanished
    // (the first one's text and line, and how many more), one message for the
    // files left out because their names do not decode, one for the files
    // left out because their paths reach the system's limit, and one for the
    // folders left out with everything in them (names that do not decode or
    // that hold "?" or control characters, paths that reach the limit).
    void showGatheredReports();

private:
    struct Node {
        QString path; // the entry, ending in "/"
        QString name; // its name in the parent folder
        qsizetype parent = -1;
        bool hidden = false;
        bool decided = false; // the files below are this folder's, all tested
        int pendingChildren = 0; // children still to be opened through handle
        FileSystem::Folder handle = FileSystem::NoFolder;
        FolderFiles files;
    };
    enum class Visit { Removed, Kept, Listed };

    FileSystem::Folder openNode(qsizetype node);
    void keepOrClose(qsizetype node, int children);
    void closeNode(qsizetype node);
    bool firstVisit(FileSystem::Folder handle);
    // tooLong: the folder's path reaches the system's limit, so its
    // sub-folders are not listed: they are counted as left out.
    Visit visit(qsizetype node, bool list, std::vector<qsizetype>& children, bool tooLong = false);
    void noteFolderLeftOut(const QString& parent, int count = 1);
    void countUndecodable(qsizetype node, const FileSystem::Listing& listing);
    void decideFiles(qsizetype node, FileSystem::Folder handle, std::vector<FileSystem::Entry>& files);
    void noteVanished(const Failure& failure, int line);
    void pendingEvents();

    FileSystem& m_files;
    Dialogs& m_dialogs;
    QString m_pattern;
    QString m_procedure;

    std::vector<Node> m_nodes;
    std::vector<qsizetype> m_order; // node of each entry of the list last scanned
    QHash<QPair<quint64, quint64>, bool> m_seen;
    int m_openHandles = 0;
    int m_fileLine = 0;
    FileList* m_list = nullptr;
    bool m_filePhase = false; // the file loop runs: no events
    QElapsedTimer m_sinceEvents;

    int m_vanished = 0;
    int m_vanishedLine = 0;
    QString m_vanishedText;
    int m_undecodable = 0;
    QString m_undecodableWhere;
    int m_tooLongFiles = 0;
    QString m_tooLongWhere;
    int m_foldersLeftOut = 0;
    QString m_foldersLeftOutWhere;
};

// GetSubDirectories2016 as one scan of its own.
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
