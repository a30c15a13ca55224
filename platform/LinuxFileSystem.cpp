#include "platform/LinuxFileSystem.h"

#include "platform/Failure.h"

#include <QCollator>
#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

[[noreturn]] void throwErrno(int error, const QString& path)
{
    const QString reason = QString::fromLocal8Bit(std::strerror(error));
    switch (error) {
    case EACCES:
    case EPERM:
        throw Failure(Failure::PermissionDenied, QStringLiteral("Permission denied: %1").arg(path));
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        throw Failure(Failure::PathNotFound, QStringLiteral("Path not found: %1").arg(path));
    default:
        throw Failure(error, QStringLiteral("%1: %2").arg(reason, path));
    }
}

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

using Dir = std::unique_ptr<DIR, DirCloser>;

Dir openFolder(const QString& folder)
{
    Dir dir(opendir(native(folder).constData()));
    if (!dir)
        throwErrno(errno, folder);
    return dir;
}

bool isDirectoryEntry(const QByteArray& folder, const dirent* entry)
{
    if (entry->d_type == DT_DIR)
        return true;
    if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN)
        return false;
    struct stat info {};
    const QByteArray full = folder + '/' + entry->d_name;
    return stat(full.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool isDotEntry(const char* name)
{
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

} // namespace

void LinuxFileSystem::sortNaturally(QStringList& names)
{
    QCollator collator;
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(names.begin(), names.end(),
                     [&collator](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
}

bool LinuxFileSystem::matchesPattern(const QString& name, const QString& pattern)
{
    if (pattern == QLatin1String("*.*") || pattern == QLatin1String("*"))
        return true;
    QString expression;
    for (const QChar c : pattern) {
        if (c == QLatin1Char('*'))
            expression += QLatin1String(".*");
        else if (c == QLatin1Char('?'))
            expression += QLatin1Char('.');
        else
            expression += QRegularExpression::escape(QString(c));
    }
    const QRegularExpression re(QRegularExpression::anchoredPattern(expression),
                                QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return re.match(name).hasMatch();
}

bool LinuxFileSystem::fileExists(const QString& path)
{
    struct stat info {};
    return !path.isEmpty() && stat(native(path).constData(), &info) == 0;
}

int LinuxFileSystem::attributes(const QString& path)
{
    const QByteArray name = native(path);
    struct stat link {};
    if (path.isEmpty())
        throwErrno(ENOENT, path);
    if (lstat(name.constData(), &link) != 0)
        throwErrno(errno, path);
    int value = 0;
    struct stat target = link;
    if (S_ISLNK(link.st_mode)) {
        value |= ReparsePoint;
        if (stat(name.constData(), &target) != 0)
            target = link;
    }
    if (S_ISDIR(target.st_mode))
        value |= Directory;
    else if (S_ISREG(target.st_mode))
        value |= Archive;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'), path.endsWith(QLatin1Char('/')) ? -2 : -1);
    if (path.mid(slash + 1).startsWith(QLatin1Char('.')))
        value |= Hidden;
    if (access(name.constData(), W_OK) != 0)
        value |= ReadOnly;
    return value;
}

QStringList LinuxFileSystem::subFolders(const QString& folder)
{
    const Dir dir = openFolder(folder);
    const QByteArray base = native(folder);
    QStringList names;
    errno = 0;
    while (const dirent* entry = readdir(dir.get())) {
        if (!isDotEntry(entry->d_name) && isDirectoryEntry(base, entry))
            names << QFile::decodeName(entry->d_name);
        errno = 0;
    }
    if (errno != 0)
        throwErrno(errno, folder);
    sortNaturally(names);
    return names;
}

QStringList LinuxFileSystem::findFiles(const QString& folder, const QString& pattern)
{
    const Dir dir = openFolder(folder);
    const QByteArray base = native(folder);
    QStringList names;
    errno = 0;
    while (const dirent* entry = readdir(dir.get())) {
        if (!isDotEntry(entry->d_name) && !isDirectoryEntry(base, entry)) {
            const QString name = QFile::decodeName(entry->d_name);
            if (matchesPattern(name, pattern))
                names << name;
        }
        errno = 0;
    }
    if (errno != 0)
        throwErrno(errno, folder);
    sortNaturally(names);
    return names;
}

bool LinuxFileSystem::canOpenFile(const QString& path)
{
    if (path.isEmpty())
        return false;
    // Opening a device can have effects of its own: only regular files are tried.
    struct stat before {};
    const QByteArray name = native(path);
    if (stat(name.constData(), &before) != 0 || !S_ISREG(before.st_mode))
        return false;
    const int fd = open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    const bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    close(fd);
    return regular;
}

std::optional<FileSystem::Identity> LinuxFileSystem::identity(const QString& path)
{
    struct stat info {};
    if (stat(native(path).constData(), &info) != 0)
        return std::nullopt;
    return Identity{static_cast<quint64>(info.st_dev), static_cast<quint64>(info.st_ino)};
}

QByteArray LinuxFileSystem::readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(Failure::FileNotFound, QStringLiteral("%1: %2").arg(file.errorString(), path));
    return file.readAll();
}
