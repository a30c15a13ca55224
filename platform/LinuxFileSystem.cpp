#include "platform/LinuxFileSystem.h"

#include "platform/Failure.h"

#include <QCollator>
#include <QFile>
#include <QRegularExpression>
#include <cerrno>
#include <chrono>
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

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

using Dir = std::unique_ptr<DIR, DirCloser>;

int openFolder(const QString& folder)
{
    const int fd = open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        throwErrno(errno, folder);
    return fd;
}

bool isDirectoryEntry(int folder, const dirent* entry)
{
    if (entry->d_type == DT_DIR)
        return true;
    if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN)
        return false;
    struct stat info { };
    return fstatat(folder, entry->d_name, &info, 0) == 0 && S_ISDIR(info.st_mode);
}

bool isDotEntry(const char* name)
{
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

} // namespace

Failure LinuxFileSystem::failureFor(int error, const QString& path)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return Failure(Failure::PermissionDenied, QStringLiteral("Permission denied: %1").arg(path));
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return Failure(Failure::PathNotFound, QStringLiteral("Path not found: %1").arg(path));
    default:
        break;
    }
    const QString reason = QStringLiteral("%1 (errno %2)").arg(QString::fromLocal8Bit(std::strerror(error))).arg(error);
    const int number = error == EIO ? Failure::DeviceIOError : Failure::PathFileAccessError;
    return Failure(number, QStringLiteral("%1: %2").arg(reason, path));
}

int LinuxFileSystem::compareNaturally(const QString& a, const QString& b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            // Runs of digits compare as numbers: leading zeros aside, the
            // longer run is the larger number, else the first differing digit.
            qsizetype endA = i;
            while (endA < a.size() && a[endA].isDigit())
                ++endA;
            qsizetype endB = j;
            while (endB < b.size() && b[endB].isDigit())
                ++endB;
            qsizetype startA = i;
            while (startA + 1 < endA && a[startA].digitValue() == 0)
                ++startA;
            qsizetype startB = j;
            while (startB + 1 < endB && b[startB].digitValue() == 0)
                ++startB;
            if (endA - startA != endB - startB)
                return endA - startA < endB - startB ? -1 : 1;
            for (qsizetype k = 0; k < endA - startA; ++k) {
                const int da = a[startA + k].digitValue();
                const int db = b[startB + k].digitValue();
                if (da != db)
                    return da < db ? -1 : 1;
            }
            i = endA;
            j = endB;
            continue;
        }
        // Other characters compare by their case folding, one at a time (a
        // surrogate pair is taken whole).
        const qsizetype lengthA = a[i].isHighSurrogate() && i + 1 < a.size() ? 2 : 1;
        const qsizetype lengthB = b[j].isHighSurrogate() && j + 1 < b.size() ? 2 : 1;
        const int order = QStringView(a).mid(i, lengthA).compare(QStringView(b).mid(j, lengthB), Qt::CaseInsensitive);
        if (order != 0)
            return order < 0 ? -1 : 1;
        i += lengthA;
        j += lengthB;
    }
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;
    return 0;
}

namespace {

// The order names are listed in. The locale's collator is used when it really
// sorts naturally here; under the "C" locale Qt's collator compares code
// units, and then the program's own natural comparison steps in. Names equal
// but for case or leading zeros are ordered by their code units, so that a
// listing never depends on the order readdir happened to give.
class NaturalOrder {
public:
    NaturalOrder()
    {
        m_collator.setNumericMode(true);
        m_collator.setCaseSensitivity(Qt::CaseInsensitive);
        const auto before = [this](const char* a, const char* b) {
            return m_collator.compare(QLatin1String(a), QLatin1String(b)) < 0;
        };
        m_useCollator = before("file2", "file10") && before("File2", "file10") && before("a", "B") && before("B", "c");
    }

    bool operator()(const QString& a, const QString& b) const
    {
        const int order = m_useCollator ? m_collator.compare(a, b) : LinuxFileSystem::compareNaturally(a, b);
        if (order != 0)
            return order < 0;
        return a < b;
    }

    bool usesCollator() const { return m_useCollator; }

private:
    QCollator m_collator;
    bool m_useCollator = false;
};

const NaturalOrder& naturalOrder()
{
    thread_local const NaturalOrder order;
    return order;
}

} // namespace

void LinuxFileSystem::sortNaturally(QStringList& names)
{
    std::sort(names.begin(), names.end(), naturalOrder());
}

bool LinuxFileSystem::sortsWithCollator()
{
    return naturalOrder().usesCollator();
}

LinuxFileSystem::Pattern::Pattern(const QString& pattern)
    : m_everything(pattern == QLatin1String("*.*") || pattern == QLatin1String("*"))
{
    if (m_everything)
        return;
    QString expression;
    for (const QChar c : pattern) {
        if (c == QLatin1Char('*'))
            expression += QLatin1String(".*");
        else if (c == QLatin1Char('?'))
            expression += QLatin1Char('.');
        else
            expression += QRegularExpression::escape(QString(c));
    }
    m_expression = QRegularExpression(QRegularExpression::anchoredPattern(expression),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
}

bool LinuxFileSystem::Pattern::matches(const QString& name) const
{
    return m_everything || m_expression.match(name).hasMatch();
}

bool LinuxFileSystem::matchesPattern(const QString& name, const QString& pattern)
{
    return Pattern(pattern).matches(name);
}

// Questions about the entries of the folder just listed go through the
// descriptor of its listing rather than down the whole path again. Now and
// then the path is checked to still lead to that folder, so that a folder
// renamed or replaced meanwhile is looked up afresh by its path.
constexpr std::chrono::milliseconds ListedFolderCheckInterval { 50 };

LinuxFileSystem::LinuxFileSystem(const LinuxFileSystem&)
{
}

LinuxFileSystem& LinuxFileSystem::operator=(const LinuxFileSystem& other)
{
    if (this != &other)
        forgetListedFolder();
    return *this;
}

LinuxFileSystem::~LinuxFileSystem()
{
    forgetListedFolder();
}

void LinuxFileSystem::forgetListedFolder()
{
    if (m_listedFd >= 0)
        close(m_listedFd);
    m_listedFd = -1;
    m_listedPath.clear();
}

void LinuxFileSystem::rememberListedFolder(const QString& folder, int fd)
{
    forgetListedFolder();
    QByteArray path = native(folder);
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    struct stat info { };
    if (fstat(fd, &info) != 0) {
        close(fd);
        return;
    }
    m_listedPath = path;
    m_listedFd = fd;
    m_listedIdentity = Identity { static_cast<quint64>(info.st_dev), static_cast<quint64>(info.st_ino) };
    m_listedCheckedAt = std::chrono::steady_clock::now();
}

bool LinuxFileSystem::listedFolderStillThere()
{
    const auto now = std::chrono::steady_clock::now();
    if (now - m_listedCheckedAt <= ListedFolderCheckInterval)
        return true;
    struct stat info { };
    if (stat(m_listedPath.constData(), &info) != 0
        || Identity { static_cast<quint64>(info.st_dev), static_cast<quint64>(info.st_ino) } != m_listedIdentity) {
        forgetListedFolder();
        return false;
    }
    m_listedCheckedAt = now;
    return true;
}

LinuxFileSystem::Place LinuxFileSystem::locate(const QString& path)
{
    // Entries of the folder just listed are reached through its descriptor,
    // a one-step lookup instead of a walk down the whole path.
    QByteArray full = native(path);
    const qsizetype slash = full.lastIndexOf('/');
    if (m_listedFd < 0 || slash < 0 || slash + 1 == full.size())
        return { AT_FDCWD, full };
    QByteArray parent = full.left(slash);
    while (parent.size() > 1 && parent.endsWith('/'))
        parent.chop(1);
    if (parent.isEmpty())
        parent = "/";
    if (parent != m_listedPath || !listedFolderStillThere())
        return { AT_FDCWD, full };
    return { m_listedFd, full.mid(slash + 1) };
}

bool LinuxFileSystem::fileExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    const Place place = locate(path);
    struct stat info { };
    return fstatat(place.folder, place.name.constData(), &info, 0) == 0;
}

int LinuxFileSystem::attributes(const QString& path)
{
    if (path.isEmpty())
        throwErrno(ENOENT, path);
    const Place place = locate(path);
    struct stat link { };
    if (fstatat(place.folder, place.name.constData(), &link, AT_SYMLINK_NOFOLLOW) != 0)
        throwErrno(errno, path);
    int value = 0;
    struct stat target = link;
    if (S_ISLNK(link.st_mode)) {
        value |= ReparsePoint;
        if (fstatat(place.folder, place.name.constData(), &target, 0) != 0)
            target = link;
    }
    if (S_ISDIR(target.st_mode))
        value |= Directory;
    else if (S_ISREG(target.st_mode))
        value |= Archive;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'), path.endsWith(QLatin1Char('/')) ? -2 : -1);
    if (path.mid(slash + 1).startsWith(QLatin1Char('.')))
        value |= Hidden;
    if (faccessat(place.folder, place.name.constData(), W_OK, 0) != 0)
        value |= ReadOnly;
    return value;
}

template <class Take> void LinuxFileSystem::listFolder(const QString& folder, Take&& take)
{
    const int fd = openFolder(folder);
    const int copy = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) {
        const int error = errno;
        close(fd);
        throwErrno(error, folder);
    }
    const Dir dir(fdopendir(copy));
    if (!dir) {
        const int error = errno;
        close(copy);
        close(fd);
        throwErrno(error, folder);
    }
    errno = 0;
    while (const dirent* entry = readdir(dir.get())) {
        if (!isDotEntry(entry->d_name))
            take(fd, entry);
        errno = 0;
    }
    if (errno != 0) {
        const int error = errno;
        close(fd);
        throwErrno(error, folder);
    }
    rememberListedFolder(folder, fd);
}

QStringList LinuxFileSystem::subFolders(const QString& folder)
{
    QStringList names;
    listFolder(folder, [&names](int fd, const dirent* entry) {
        if (isDirectoryEntry(fd, entry))
            names << QFile::decodeName(entry->d_name);
    });
    sortNaturally(names);
    return names;
}

QStringList LinuxFileSystem::findFiles(const QString& folder, const QString& pattern)
{
    const Pattern wanted(pattern);
    QStringList names;
    listFolder(folder, [&names, &wanted](int fd, const dirent* entry) {
        if (isDirectoryEntry(fd, entry))
            return;
        const QString name = QFile::decodeName(entry->d_name);
        if (wanted.matches(name))
            names << name;
    });
    sortNaturally(names);
    return names;
}

bool LinuxFileSystem::canOpenFile(const QString& path)
{
    if (path.isEmpty())
        return false;
    const Place place = locate(path);
    // Opening a device can have effects of its own: only regular files are tried.
    struct stat before { };
    if (fstatat(place.folder, place.name.constData(), &before, 0) != 0 || !S_ISREG(before.st_mode))
        return false;
    const int fd = openat(place.folder, place.name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info { };
    const bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    close(fd);
    return regular;
}

std::optional<FileSystem::Identity> LinuxFileSystem::identity(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    const Place place = locate(path);
    struct stat info { };
    if (fstatat(place.folder, place.name.constData(), &info, 0) != 0)
        return std::nullopt;
    return Identity { static_cast<quint64>(info.st_dev), static_cast<quint64>(info.st_ino) };
}
