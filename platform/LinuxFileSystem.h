#pragma once

#include "platform/FileSystem.h"

// The file system through POSIX calls. Listings come in natural order
// (case-insensitive, digits compared as numbers), as a file manager shows them.
class LinuxFileSystem final : public FileSystem {
public:
    bool fileExists(const QString& path) override;
    int attributes(const QString& path) override;
    QStringList subFolders(const QString& folder) override;
    QStringList findFiles(const QString& folder, const QString& pattern) override;
    bool canOpenFile(const QString& path) override;
    std::optional<Identity> identity(const QString& path) override;
    QByteArray readFile(const QString& path) override;

    // Case-insensitive wildcard match with "*" and "?"; "*.*" matches every
    // name, with or without a dot.
    static bool matchesPattern(const QString& name, const QString& pattern);
    static void sortNaturally(QStringList& names);
};
