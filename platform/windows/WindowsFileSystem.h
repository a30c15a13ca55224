// SPDX-License-Identifier: MIT
#pragma once

#include "platform/FileSystem.h"

#include <QString>
#include <map>

// The file system through the Windows calls. Attribute values are the
// system's own (GetFileAttributes), system and reparse-point bits included.
// A name the system code page cannot carry is treated as the original
// program, which worked in that code page, would meet it: it is never listed
// and cannot be opened. The wildcard search is the system's own
// (FindFirstFile); listings come in natural order, as Explorer shows them.
class WindowsFileSystem final : public FileSystem {
public:
    ~WindowsFileSystem() override;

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

private:
    struct OpenFolder {
        QString path;
        void* handle = nullptr; // HANDLE of the folder, held while it is open
    };
    QString pathOf(Folder folder, const QString& name) const;

    std::map<Folder, OpenFolder> m_folders;
    Folder m_next = 0;
};
