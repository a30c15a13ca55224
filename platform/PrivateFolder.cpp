// SPDX-License-Identifier: MIT
#include "platform/PrivateFolder.h"

#include <QCoreApplication>
#include <QFile>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Deeper than anything the text printer or a preview makes: a tree deeper
// than this is not this program's and stays.
constexpr int MaxDepth = 16;

constexpr int FolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

bool isOwnFolder(const struct stat& info)
{
    return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 07777) == 0700;
}

// Removes everything in the folder fd, relative to it: a link is removed as
// a link, a folder is opened without following a link before it is emptied.
bool removeContents(int fd, int depth)
{
    const int listed = dup(fd);
    DIR* folder = listed >= 0 ? fdopendir(listed) : nullptr;
    if (!folder) {
        if (listed >= 0)
            close(listed);
        return false;
    }
    bool removed = true;
    while (const dirent* entry = readdir(folder)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        if (unlinkat(fd, name, 0) == 0 || errno == ENOENT)
            continue;
        if (errno != EISDIR && errno != EPERM) {
            removed = false;
            continue;
        }
        if (depth >= MaxDepth) {
            removed = false;
            continue;
        }
        const int inner = openat(fd, name, FolderFlags);
        if (inner < 0) {
            // Made a link or a file since: that goes, never what it points to.
            if ((errno != ELOOP && errno != ENOTDIR) || unlinkat(fd, name, 0) != 0)
                removed = false;
            continue;
        }
        removed = removeContents(inner, depth + 1) && removed;
        close(inner);
        if (unlinkat(fd, name, AT_REMOVEDIR) != 0 && errno != ENOENT)
            removed = false;
    }
    closedir(folder);
    return removed;
}

// Removes the folder name of parent once it is emptied through fd, when the
// name still stands for that folder.
bool removeFolder(int parent, const char* name, int fd)
{
    struct stat opened { };
    struct stat named { };
    bool removed = removeContents(fd, 1);
    if (fstat(fd, &opened) != 0 || fstatat(parent, name, &named, AT_SYMLINK_NOFOLLOW) != 0
        || opened.st_dev != named.st_dev || opened.st_ino != named.st_ino)
        return false;
    return unlinkat(parent, name, AT_REMOVEDIR) == 0 && removed;
}

bool isFolder(const QByteArray& path)
{
    struct stat info { };
    return path.startsWith('/') && stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The process id in "quillmark-PID-…", or 0.
pid_t ownerOf(const char* name)
{
    static const char prefix[] = "quillmark-";
    if (std::strncmp(name, prefix, sizeof prefix - 1) != 0)
        return 0;
    const QByteArray rest(name + sizeof prefix - 1);
    const qsizetype dash = rest.indexOf('-');
    bool isNumber = false;
    const int pid = dash > 0 ? rest.left(dash).toInt(&isNumber) : 0;
    return isNumber && pid > 0 ? pid : 0;
}

} // namespace

PrivateFolder::PrivateFolder(const QString& tag)
{
    QByteArray name = QFile::encodeName(root()) + "/quillmark-" + QByteArray::number(getpid()) + '-';
    if (!tag.isEmpty())
        name += QFile::encodeName(tag) + '-';
    name += "XXXXXX";
    if (!mkdtemp(name.data())) {
        m_error = QCoreApplication::translate("PrivateFolder", "The folder %1 could not be made: %2")
                      .arg(QFile::decodeName(name), QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    m_fd = open(name.constData(), FolderFlags);
    struct stat info { };
    if (m_fd < 0 || fstat(m_fd, &info) != 0 || !isOwnFolder(info)) {
        m_error = QCoreApplication::translate("PrivateFolder", "The folder %1 could not be opened.")
                      .arg(QFile::decodeName(name));
        if (m_fd >= 0)
            close(m_fd);
        m_fd = -1;
        rmdir(name.constData());
        return;
    }
    m_path = name;
}

PrivateFolder::~PrivateFolder()
{
    remove();
}

QString PrivateFolder::path() const
{
    return QFile::decodeName(m_path);
}

bool PrivateFolder::remove()
{
    if (m_fd < 0)
        return true;
    const qsizetype slash = m_path.lastIndexOf('/');
    const QByteArray parentPath = slash > 0 ? m_path.left(slash) : QByteArray("/");
    const int parent = open(parentPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool removed = parent >= 0 ? removeFolder(parent, m_path.constData() + slash + 1, m_fd) : false;
    if (parent >= 0)
        close(parent);
    close(m_fd);
    m_fd = -1;
    m_path.clear();
    return removed;
}

QString PrivateFolder::root()
{
    // The runtime folder counts only when it is really this user's own:
    // anyone may set the variable, or name a folder another user made.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    struct stat info { };
    if (runtime.startsWith('/') && lstat(runtime.constData(), &info) == 0 && S_ISDIR(info.st_mode)
        && info.st_uid == geteuid() && (info.st_mode & 077) == 0)
        return QFile::decodeName(runtime);
    const QByteArray chosen = qgetenv("TMPDIR");
    return isFolder(chosen) ? QFile::decodeName(chosen) : QStringLiteral("/tmp");
}

void PrivateFolder::removeLeftovers()
{
    const int rootFd = open(QFile::encodeName(root()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (rootFd < 0)
        return;
    const int listed = dup(rootFd);
    DIR* folder = listed >= 0 ? fdopendir(listed) : nullptr;
    if (!folder) {
        if (listed >= 0)
            close(listed);
        close(rootFd);
        return;
    }
    while (const dirent* entry = readdir(folder)) {
        const pid_t owner = ownerOf(entry->d_name);
        if (owner == 0 || owner == getpid() || kill(owner, 0) == 0 || errno != ESRCH)
            continue;
        // Only a folder this user made and no one else may write to: what
        // another user placed here under such a name is left alone.
        struct stat named { };
        if (fstatat(rootFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !isOwnFolder(named))
            continue;
        const int fd = openat(rootFd, entry->d_name, FolderFlags);
        if (fd < 0)
            continue;
        struct stat opened { };
        if (fstat(fd, &opened) == 0 && isOwnFolder(opened) && opened.st_dev == named.st_dev
            && opened.st_ino == named.st_ino)
            removeFolder(rootFd, entry->d_name, fd);
        close(fd);
    }
    closedir(folder);
    close(rootFd);
}
