// SPDX-License-Identifier: MIT
#pragma once

// Builds small file trees for the intake tests inside a temporary folder.
// An entry ending in "/" is a folder, anything else a file holding its own name.

#include "filelist/FileList.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTest>
#include <fcntl.h>
#include <ftw.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// The list's rows, top to bottom.
inline QStringList listRows(const FileList& list)
{
    QStringList rows;
    for (int position = 1; position <= list.Count(); ++position)
        rows << list.PathAt(position);
    return rows;
}

inline void makeTree(const QString& root, const QStringList& entries)
{
    for (const QString& entry : entries) {
        const QString path = root + QLatin1Char('/') + entry;
        if (entry.endsWith(QLatin1Char('/'))) {
            QVERIFY2(QDir().mkpath(path), qPrintable(path));
        } else {
            QVERIFY(QDir().mkpath(path.left(path.lastIndexOf(QLatin1Char('/')))));
            QFile file(path);
            QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
            file.write(entry.toUtf8());
        }
    }
}

inline void makeLink(const QString& target, const QString& link)
{
    QVERIFY2(
        ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0, qPrintable(link));
}

inline void makeFifo(const QString& path)
{
    QVERIFY2(::mkfifo(QFile::encodeName(path).constData(), 0644) == 0, qPrintable(path));
}

// A listening Unix socket bound at path; closed again, the node stays.
inline void makeSocket(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(fd >= 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    QVERIFY(static_cast<size_t>(name.size()) < sizeof(address.sun_path));
    std::copy(name.begin(), name.end(), address.sun_path);
    QVERIFY(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0);
    ::close(fd);
}

// A folder whose name is raw bytes that are not UTF-8.
inline void makeRawFolder(const QString& parent, const QByteArray& name)
{
    const QByteArray path = QFile::encodeName(parent) + '/' + name;
    QVERIFY(::mkdir(path.constData(), 0755) == 0);
    const QByteArray file = path + "/inside.txt";
    FILE* raw = std::fopen(file.constData(), "w");
    QVERIFY(raw);
    std::fputs("x", raw);
    std::fclose(raw);
}

// The entries of a folder list relative to root, for readable comparisons.
inline QStringList relativeTo(const QString& root, const QStringList& folders)
{
    QStringList relative;
    for (const QString& folder : folders)
        relative << (folder.startsWith(root) ? folder.mid(root.size()) : folder);
    return relative;
}

// Removes a tree made by a test, names that are not UTF-8 and closed folders
// included (QDir cannot name the first, an ordinary user cannot enter the second).
inline void removeTree(const QString& root)
{
    const QByteArray path = QFile::encodeName(root);
    // Open every folder first, then remove children before their parents.
    nftw(
        path.constData(),
        [](const char* name, const struct stat* info, int kind, FTW*) {
            if (kind == FTW_D || kind == FTW_DNR)
                ::chmod(name, 0700);
            (void)info;
            return 0;
        },
        16, FTW_PHYS);
    nftw(
        path.constData(),
        [](const char* name, const struct stat*, int kind, FTW*) {
            if (kind == FTW_DP || kind == FTW_D || kind == FTW_DNR)
                ::rmdir(name);
            else
                ::unlink(name);
            return 0;
        },
        16, FTW_PHYS | FTW_DEPTH);
}

// Makes folders of long names below root, one in the other, until the
// innermost folder's path is at least bytes long; its path. Made relative to
// each parent, as paths past the system's limit can only be made.
inline QByteArray makeDeepFolders(const QString& root, int bytes)
{
    QByteArray path = QFile::encodeName(root);
    int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const QByteArray name(200, 'd');
    while (fd >= 0 && path.size() < bytes) {
        ::mkdirat(fd, name.constData(), 0755);
        const int inner = ::openat(fd, name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = inner;
        path += '/' + name;
    }
    if (fd >= 0)
        ::close(fd);
    return path;
}

// Makes an entry (a file, or a folder with a file in it when the name ends in
// "/") in the folder at path, however long path is.
inline void makeIn(const QByteArray& path, const QByteArray& entry)
{
    int fd = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (const QByteArray& part : path.split('/')) {
        if (part.isEmpty())
            continue;
        const int inner = ::openat(fd, part.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = inner;
    }
    QVERIFY(fd >= 0);
    QByteArray file = entry;
    if (entry.endsWith('/')) {
        QCOMPARE(::mkdirat(fd, entry.chopped(1).constData(), 0755), 0);
        file = entry + "inside.txt";
    }
    const int out = ::openat(fd, file.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    QVERIFY2(out >= 0, file.constData());
    QCOMPARE(::write(out, "x", 1), ssize_t(1));
    ::close(out);
    ::close(fd);
}

// Makes folders below root, one in the other, the innermost one's path
// exactly bytes long (root is shorter by more than 255 bytes); its path.
inline QByteArray makeFolderOfLength(const QString& root, int bytes)
{
    QByteArray path = QFile::encodeName(root);
    int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    while (fd >= 0) {
        const qsizetype left = bytes - path.size() - 1;
        const QByteArray name(left > 255 ? 200 : left, 'd');
        ::mkdirat(fd, name.constData(), 0755);
        const int inner = ::openat(fd, name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = inner;
        path += '/' + name;
        if (left <= 255)
            break;
    }
    if (fd >= 0)
        ::close(fd);
    return path;
}
