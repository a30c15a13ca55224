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
        m_useCollator = before("file2", "file10") && before("File2", "file10") && before("a", "B")
            && before("B", "c");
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
                                      QRegularExpression::CaseInsensitiveOption
                                          | QRegularExpression::DotMatchesEverythingOption);
}

bool LinuxFileSystem::Pattern::matches(const QString& name) const
{
    return m_everything || m_expression.match(name).hasMatch();
}

bool LinuxFileSystem::matchesPattern(const QString& name, const QString& pattern)
{
    return Pattern(pattern).matches(name);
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
    const Pattern wanted(pattern);
    QStringList names;
    errno = 0;
    while (const dirent* entry = readdir(dir.get())) {
        if (!isDotEntry(entry->d_name) && !isDirectoryEntry(base, entry)) {
            const QString name = QFile::decodeName(entry->d_name);
            if (wanted.matches(name))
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
