// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// The file-system questions the program asks. Paths are program text; the
// implementation converts them to the locale's file-name encoding.
class FileSystem {
public:
    // Attribute bits, as the program tests them.
    enum Attribute : int {
        ReadOnly = 1,
        Hidden = 2,
        System = 4,
        Directory = 16,
        Archive = 32,
        ReparsePoint = 1024,
    };

    // The longest path the system takes, in bytes of its file-name encoding
    // (PATH_MAX); a folder whose path reaches it is not listed.
    static constexpr int PathLimit = 4096;

    virtual ~FileSystem() = default;

    // True when the path's modification time can be read; never fails.
    virtual bool fileExists(const QString& path) = 0;

    // The path's attribute value; throws Failure (53/70/76) when it cannot be read.
    virtual int attributes(const QString& path) = 0;

    // True only for a regular file that can be opened for reading; never fails.
    virtual bool canOpenFile(const QString& path) = 0;

    // Up to bytes of a regular file's start (what tells a PDF or an image
    // from text); empty for an empty file and for one that cannot be read.
    // Never fails.
    virtual QByteArray readStart(const QString& path, qsizetype bytes) = 0;

    // Folders opened for a walk over a tree. A folder stays open until
    // closeFolder, so that its sub-folders and files are reached by name in
    // one step instead of down the whole path again.
    using Folder = int;
    static constexpr Folder NoFolder = -1;

    // Device and inode of an open folder: the same folder, whichever path or
    // link leads to it.
    struct Identity {
        quint64 device = 0;
        quint64 inode = 0;
        friend bool operator==(const Identity&, const Identity&) = default;
    };

    struct Entry {
        QString name;
        bool hidden = false; // carries the hidden attribute bit
        bool regular = false; // the listing already says: a regular file, no link
    };

    // One pass over a folder: its sub-folders (links to folders included) and
    // its other entries whose names match the pattern, each in listing order.
    struct Listing {
        std::vector<Entry> folders;
        std::vector<Entry> files;
        // Names that match the pattern but cannot be turned into text and back
        // into the same bytes: left out, so that no file is ever listed under
        // another file's name.
        int undecodableFiles = 0;
        // Sub-folders whose names cannot be turned into text and back: left
        // out with everything in them.
        int undecodableFolders = 0;
        // A listing that broke off part-way keeps what it read; the failure
        // number (0 when none) and the system's description.
        int failure = 0;
        QString failureText;
    };

    // Opens a folder: by name inside parent when parent is open, else by path.
    // Throws Failure (70 access denied, 76 not found, or the system's number).
    virtual Folder openFolder(const QString& path, Folder parent, const QString& name) = 0;
    virtual void closeFolder(Folder folder) = 0;
    virtual Identity identityOf(Folder folder) = 0;
    // An empty pattern lists no files.
    virtual Listing readFolder(Folder folder, const QString& pattern) = 0;
    // As canOpenFile and attributes, for an entry of an open folder.
    virtual bool canOpenFileIn(Folder folder, const Entry& file) = 0;
    virtual int attributesIn(Folder folder, const QString& name) = 0;
};
