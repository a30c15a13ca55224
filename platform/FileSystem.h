#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The file-system questions the program asks. Paths are program text; the
// implementation converts them to the locale's file-name encoding.
class FileSystem {
public:
    // Attribute bits, as the program tests them.
    enum Attribute : int {
        ReadOnly = 1,
        Hidden = 2,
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

    // The direct sub-folder names of a folder, in listing order. Throws
    // Failure PermissionDenied or PathNotFound when the folder cannot be listed.
    virtual QStringList subFolders(const QString& folder) = 0;

    // Names of the files (never folders) in folder whose names match the
    // wildcard pattern, case-insensitively, in listing order. Throws Failure
    // when the folder cannot be listed.
    virtual QStringList findFiles(const QString& folder, const QString& pattern) = 0;

    // True only for a regular file that can be opened for reading; never fails.
    virtual bool canOpenFile(const QString& path) = 0;

    // Device and inode of a folder, to recognise one already visited.
    struct Identity {
        quint64 device = 0;
        quint64 inode = 0;
        friend bool operator==(const Identity&, const Identity&) = default;
    };
    virtual std::optional<Identity> identity(const QString& path) = 0;

};
