// SPDX-License-Identifier: MIT
#include "platform/LinuxFileSystem.h"

#include "platform/Failure.h"
#include "platform/NaturalOrder.h"

#include <QCoreApplication>
#include <QFile>
#include <algorithm>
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
    throw LinuxFileSystem::failureFor(error, path);
}

bool isHiddenName(QStringView name)
{
    return name.startsWith(QLatin1Char('.'));
}

// A path at or past the system's limit cannot be given to it whole; it is
// followed a folder at a time instead, each opened relative to the one
// before, as the system itself would go down it.
bool pastPathLimit(const QByteArray& path)
{
    return path.size() >= FileSystem::PathLimit;
}

// The folder that holds the last part of path, reached from the root (or the
// working folder) a part at a time; that part's name (with the path's ending
// "/", if any) in *name. -1 with errno set when a folder on the way cannot be
// reached.
int openHoldingFolder(const QByteArray& path, QByteArray* name)
{
    constexpr int Flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
    QList<QByteArray> parts = path.split('/');
    const bool endsInSlash = path.endsWith('/');
    while (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    if (parts.isEmpty()) {
        errno = ENOENT;
        return -1;
    }
    *name = parts.takeLast();
    if (endsInSlash)
        *name += '/';
    int fd = open(path.startsWith('/') ? "/" : ".", Flags);
    for (const QByteArray& part : std::as_const(parts)) {
        if (fd < 0)
            return -1;
        if (part.isEmpty() || part == ".")
            continue;
        const int inner = openat(fd, part.constData(), Flags);
        const int error = errno;
        close(fd);
        fd = inner;
        errno = error;
    }
    return fd;
}

// The attribute value of name as seen from folder (AT_FDCWD for a whole path).
int attributeValue(int folder, const char* name, bool hidden, const QString& shown)
{
    struct stat link { };
    if (fstatat(folder, name, &link, AT_SYMLINK_NOFOLLOW) != 0)
        throwErrno(errno, shown);
    int value = 0;
    struct stat target = link;
    if (S_ISLNK(link.st_mode)) {
        value |= FileSystem::ReparsePoint;
        if (fstatat(folder, name, &target, 0) != 0)
            target = link;
    }
    if (S_ISDIR(target.st_mode))
        value |= FileSystem::Directory;
    else if (S_ISREG(target.st_mode))
        value |= FileSystem::Archive;
    if (hidden)
        value |= FileSystem::Hidden;
    if (faccessat(folder, name, W_OK, 0) != 0)
        value |= FileSystem::ReadOnly;
    return value;
}

// Opening a device can have effects of its own: only what is a regular file
// is opened. For an entry the listing reported as a regular file the kernel's
// own permission check for opening it (effective ids, ACLs included) stands
// in for the open: the same answer at a third of the cost, and the same test
// `find -readable` makes. Nothing more is asked of it: a file swapped for
// something else after this test could as well be swapped after any test, so
// the text printer checks again what it opens. Anything else is looked at
// first, opened, and checked to be a regular file.
bool openTest(int folder, const char* name, bool knownRegular)
{
    constexpr int Flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    if (knownRegular)
        return faccessat(folder, name, R_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) == 0;
    struct stat before { };
    if (fstatat(folder, name, &before, 0) != 0 || !S_ISREG(before.st_mode))
        return false;
    const int fd = openat(folder, name, Flags);
    if (fd < 0)
        return false;
    struct stat info { };
    const bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    close(fd);
    return regular;
}

// A name as program text, or nothing when its bytes do not come back from the
// text unchanged (they are not valid in the file-name encoding).
std::optional<QString> decodeLosslessly(const char* bytes, std::size_t length)
{
    bool ascii = true;
    for (std::size_t i = 0; i < length; ++i) {
        if (static_cast<unsigned char>(bytes[i]) >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii)
        return QString::fromLatin1(bytes, static_cast<qsizetype>(length));
    QString text = QFile::decodeName(QByteArray::fromRawData(bytes, static_cast<qsizetype>(length)));
    const QByteArray back = QFile::encodeName(text);
    if (back.size() != static_cast<qsizetype>(length) || std::memcmp(back.constData(), bytes, length) != 0)
        return std::nullopt;
    return text;
}

} // namespace

Failure LinuxFileSystem::failureFor(int error, const QString& path)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return Failure(
            Failure::PermissionDenied, QCoreApplication::translate("FileSystem", "Permission denied: %1").arg(path));
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return Failure(
            Failure::PathNotFound, QCoreApplication::translate("FileSystem", "Path not found: %1").arg(path));
    default:
        break;
    }
    const QString reason = QStringLiteral("%1 (errno %2)").arg(QString::fromLocal8Bit(std::strerror(error))).arg(error);
    const int number = error == EIO ? Failure::DeviceIOError : Failure::PathFileAccessError;
    return Failure(number, QStringLiteral("%1: %2").arg(reason, path));
}

LinuxFileSystem::Pattern::Pattern(const QString& pattern)
{
    if (pattern.isEmpty())
        return;
    if (pattern == QLatin1String("*.*") || pattern == QLatin1String("*")) {
        m_kind = Kind::Everything;
        return;
    }
    const QStringView rest = QStringView(pattern).mid(1);
    if (pattern.startsWith(QLatin1Char('*')) && !rest.contains(QLatin1Char('*')) && !rest.contains(QLatin1Char('?'))) {
        m_kind = Kind::Ending;
        m_ending = rest.toString();
        return;
    }
    QString expression;
    for (const QChar c : pattern) {
        if (c == QLatin1Char('*'))
            expression += QLatin1String(".*");
        else if (c == QLatin1Char('?'))
            expression += QLatin1Char('.');
        else
            expression += QRegularExpression::escape(QString(c));
    }
    m_kind = Kind::Expression;
    m_expression = QRegularExpression(QRegularExpression::anchoredPattern(expression),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
}

bool LinuxFileSystem::Pattern::matches(const QString& name) const
{
    switch (m_kind) {
    case Kind::Nothing:
        return false;
    case Kind::Everything:
        return true;
    case Kind::Ending:
        return name.endsWith(m_ending, Qt::CaseInsensitive);
    case Kind::Expression:
        return m_expression.match(name).hasMatch();
    }
    return false;
}

bool LinuxFileSystem::matchesPattern(const QString& name, const QString& pattern)
{
    return Pattern(pattern).matches(name);
}

bool LinuxFileSystem::fileExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    struct stat info { };
    return stat(native(path).constData(), &info) == 0;
}

int LinuxFileSystem::attributes(const QString& path)
{
    if (path.isEmpty())
        throwErrno(ENOENT, path);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'), path.endsWith(QLatin1Char('/')) ? -2 : -1);
    const bool hidden = isHiddenName(QStringView(path).mid(slash + 1));
    const QByteArray bytes = native(path);
    if (!pastPathLimit(bytes))
        return attributeValue(AT_FDCWD, bytes.constData(), hidden, path);
    QByteArray name;
    const int folder = openHoldingFolder(bytes, &name);
    if (folder < 0)
        throwErrno(errno, path);
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer { folder };
    return attributeValue(folder, name.constData(), hidden, path);
}

bool LinuxFileSystem::canOpenFile(const QString& path)
{
    if (path.isEmpty())
        return false;
    return openTest(AT_FDCWD, native(path).constData(), false);
}

QByteArray LinuxFileSystem::readStart(const QString& path, qsizetype bytes)
{
    if (path.isEmpty() || bytes <= 0)
        return {};
    // Not blocking on a FIFO's open, and only a regular file is read.
    const int fd = open(native(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return {};
    QByteArray head;
    struct stat info { };
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        head.resize(bytes);
        qsizetype got = 0;
        while (got < bytes) {
            const ssize_t read = ::read(fd, head.data() + got, std::size_t(bytes - got));
            if (read < 0 && errno == EINTR)
                continue;
            if (read <= 0)
                break;
            got += read;
        }
        head.truncate(got);
    }
    close(fd);
    return head;
}

FileSystem::Folder LinuxFileSystem::openFolder(const QString& path, Folder parent, const QString& name)
{
    constexpr int Flags = O_RDONLY | O_DIRECTORY | O_NOCTTY | O_CLOEXEC;
    if (parent != NoFolder) {
        const int fd = openat(parent, native(name).constData(), Flags);
        if (fd < 0)
            throwErrno(errno, path);
        return fd;
    }
    const QByteArray bytes = native(path);
    int fd = -1;
    if (!pastPathLimit(bytes)) {
        fd = open(bytes.constData(), Flags);
    } else {
        QByteArray last;
        const int holder = openHoldingFolder(bytes, &last);
        if (holder >= 0) {
            fd = openat(holder, last.constData(), Flags);
            const int error = errno;
            close(holder);
            errno = error;
        }
    }
    if (fd < 0)
        throwErrno(errno, path);
    return fd;
}

void LinuxFileSystem::closeFolder(Folder folder)
{
    if (folder != NoFolder)
        close(folder);
}

FileSystem::Identity LinuxFileSystem::identityOf(Folder folder)
{
    struct stat info { };
    if (fstat(folder, &info) != 0)
        throwErrno(errno, QString());
    return Identity { static_cast<quint64>(info.st_dev), static_cast<quint64>(info.st_ino) };
}

FileSystem::Listing LinuxFileSystem::readFolder(Folder folder, const QString& pattern)
{
    const Pattern wanted(pattern);
    const bool takeFiles = !pattern.isEmpty();
    Listing listing;
    // The entries come with their types: only links and entries of unknown
    // type need a look at what they are.
    constexpr std::size_t BufferSize = 64 * 1024;
    const std::unique_ptr<char[]> buffer(new char[BufferSize]);
    for (;;) {
        const ssize_t read = getdents64(folder, buffer.get(), BufferSize);
        if (read == 0)
            break;
        if (read < 0) {
            const Failure failure = failureFor(errno, QString());
            listing.failure = failure.number();
            listing.failureText = QString::fromLocal8Bit(std::strerror(errno));
            break;
        }
        for (ssize_t offset = 0; offset < read;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer.get() + offset);
            offset += entry->d_reclen;
            const char* bytes = entry->d_name;
            if (bytes[0] == '.' && (bytes[1] == 0 || (bytes[1] == '.' && bytes[2] == 0)))
                continue;
            bool isFolder = entry->d_type == DT_DIR;
            if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
                struct stat info { };
                isFolder = fstatat(folder, bytes, &info, 0) == 0 && S_ISDIR(info.st_mode);
            }
            if (!isFolder && !takeFiles)
                continue;
            const std::optional<QString> name = decodeLosslessly(bytes, std::strlen(bytes));
            if (isFolder) {
                // A folder whose name does not decode is left out with its tree.
                if (name)
                    listing.folders.push_back(Entry { *name, bytes[0] == '.', false });
                else
                    ++listing.undecodableFolders;
                continue;
            }
            if (!name) {
                if (wanted.matches(QFile::decodeName(bytes)))
                    ++listing.undecodableFiles;
                continue;
            }
            if (wanted.matches(*name))
                listing.files.push_back(Entry { *name, bytes[0] == '.', entry->d_type == DT_REG });
        }
    }
    NaturalOrder::sort(listing.folders);
    NaturalOrder::sort(listing.files);
    return listing;
}

bool LinuxFileSystem::canOpenFileIn(Folder folder, const Entry& file)
{
    return openTest(folder, native(file.name).constData(), file.regular);
}

int LinuxFileSystem::attributesIn(Folder folder, const QString& name)
{
    return attributeValue(folder, native(name).constData(), isHiddenName(name), name);
}
