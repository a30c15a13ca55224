// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Failure.h"
#include "platform/FileSystem.h"

#include <QRegularExpression>

// The file system through POSIX calls. A walk opens each folder once, relative
// to its parent, reads its entries with their types in one pass, and tests
// files by name on the folder's descriptor. Listings come in natural order.
// A folder's path too long for the system to take whole is followed a folder
// at a time, so that such a folder is still opened and read.
class LinuxFileSystem final : public FileSystem {
public:
    // The failure for an errno value met on path: 70 for denied access, 76
    // for a path that is not there, 57 for an input/output error and 75 for
    // anything else, the errno value kept in the description.
    static Failure failureFor(int error, const QString& path);

    bool fileExists(const QString& path) override;
    int attributes(const QString& path) override;
    bool canOpenFile(const QString& path) override;
    QByteArray readStart(const QString& path, qsizetype bytes) override;

    Folder openFolder(const QString& path, Folder parent, const QString& name) override;
    void closeFolder(Folder folder) override;
    Identity identityOf(Folder folder) override;
    Listing readFolder(Folder folder, const QString& pattern) override;
    bool canOpenFileIn(Folder folder, const Entry& file) override;
    int attributesIn(Folder folder, const QString& name) override;

    // Case-insensitive wildcard match with "*" and "?"; "*.*" matches every
    // name, with or without a dot.
    static bool matchesPattern(const QString& name, const QString& pattern);

    // A wildcard pattern made ready once for matching many names.
    class Pattern {
    public:
        explicit Pattern(const QString& pattern);
        bool matches(const QString& name) const;

    private:
        enum class Kind { Nothing, Everything, Ending, Expression };
        Kind m_kind = Kind::Nothing;
        QString m_ending; // "*" followed by this text, without wildcards
        QRegularExpression m_expression;
    };
};
