// SPDX-License-Identifier: MIT
#include "platform/QtSettingsStore.h"

#include "platform/Failure.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// How long a save waits for another program that holds the file's lock (the
// same lock file QSettings uses).
constexpr int LockWaitMs = 5000;

} // namespace

QtSettingsStore::QtSettingsStore(const QString& application, const QString& section)
    : m_fileName(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/')
        + application + QStringLiteral(".conf"))
    , m_section(section)
{
}

QString QtSettingsStore::problem()
{
    if (m_state == State::Unread)
        read();
    switch (m_state) {
    case State::Unreadable:
        return QStringLiteral("The settings file %1 cannot be read or written.").arg(m_fileName);
    case State::Damaged:
        return QStringLiteral("The settings file %1 is damaged.").arg(m_fileName);
    default:
        return {};
    }
}

void QtSettingsStore::read()
{
    m_state = State::Unreadable;
    m_stamp = {};
    m_text = IniText();
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    m_readAt = now.tv_sec * 1000000000LL + now.tv_nsec;
    const QByteArray path = QFile::encodeName(m_fileName);
    struct stat info { };
    if (::stat(path.constData(), &info) != 0) {
        if (errno == ENOENT)
            m_state = State::Absent;
        return;
    }
    // Only a regular file is opened: a FIFO or a device could block the
    // read for good or answer something that is not the settings.
    if (!S_ISREG(info.st_mode))
        return;
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            m_state = State::Absent;
        return;
    }
    QByteArray bytes;
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (ok) {
        // Read straight into the text's own memory (the file can hold a
        // record of megabytes); a file that grew meanwhile is read to its end.
        qsizetype size = 0;
        bytes.resize(qMax<qsizetype>(qsizetype(info.st_size) + 1, 4096));
        for (;;) {
            if (size == bytes.size())
                bytes.resize(bytes.size() * 2);
            const ssize_t got = ::read(fd, bytes.data() + size, size_t(bytes.size() - size));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                ok = false;
            if (got <= 0)
                break;
            size += got;
        }
        bytes.truncate(size);
    }
    ::close(fd);
    if (!ok)
        return;
    m_stamp = { info.st_dev, info.st_ino, info.st_size, info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec,
        info.st_ctim.tv_sec * 1000000000LL + info.st_ctim.tv_nsec };
    m_text = IniText(std::move(bytes));
    m_state = m_text.isDamaged() ? State::Damaged : State::Readable;
}

void QtSettingsStore::refresh()
{
    if (m_state == State::Unread) {
        read();
        return;
    }
    struct stat info { };
    const QByteArray path = QFile::encodeName(m_fileName);
    if (::stat(path.constData(), &info) != 0) {
        if (errno != ENOENT || m_state != State::Absent)
            read();
        return;
    }
    const Stamp now { info.st_dev, info.st_ino, info.st_size, info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec,
        info.st_ctim.tv_sec * 1000000000LL + info.st_ctim.tv_nsec };
    // The stamp is trusted only for a file that had been left alone for a
    // while when it was read (file times advance in steps of a clock tick,
    // a few milliseconds); otherwise the file is read again.
    constexpr long long Settled = 100000000LL;
    if (m_state != State::Readable || !S_ISREG(info.st_mode) || !(now == m_stamp)
        || m_stamp.changed > m_readAt - Settled)
        read();
}

QString QtSettingsStore::get(const QString& key, const QString& defaultValue)
{
    if (m_state == State::Unread)
        read();
    if (!usable())
        return defaultValue;
    return m_text.value(m_section, key).value_or(defaultValue);
}

bool QtSettingsStore::lookAtUtf8(const QString& key, const std::function<void(QByteArrayView)>& look)
{
    if (m_state == State::Unread)
        read();
    if (!usable())
        return false;
    const std::optional<QByteArrayView> bytes = m_text.plainValue(m_section, key);
    if (!bytes)
        return false;
    look(*bytes);
    return true;
}

void QtSettingsStore::fail(const QString& why) const
{
    throw Failure(Failure::PermissionDenied, why + QStringLiteral(" The setting was not saved."));
}

void QtSettingsStore::set(const QString& key, const QString& value)
{
    refresh();
    if (!usable())
        fail(problem());
    if (m_text.value(m_section, key) == value)
        return;

    const QString cannotWrite = QStringLiteral("The settings file %1 cannot be read or written.").arg(m_fileName);
    const QFileInfo file(m_fileName);
    if (!QDir().mkpath(file.absolutePath()))
        fail(cannotWrite);
    // Programs that share the file through QSettings take this lock while
    // they read and rewrite it; so does every save here. Anything but a
    // plain file in the lock's place is left alone.
    const QString lockName = m_fileName + QStringLiteral(".lock");
    struct stat lockInfo { };
    if (::lstat(QFile::encodeName(lockName).constData(), &lockInfo) == 0 && !S_ISREG(lockInfo.st_mode))
        fail(cannotWrite);
    QLockFile lock(lockName);
    if (!lock.tryLock(LockWaitMs))
        fail(cannotWrite);

    refresh();
    if (!usable())
        fail(problem());
    if (m_text.value(m_section, key) == value)
        return;
    IniText changed = m_text;
    if (!changed.setValue(m_section, key, value)) {
        fail(QCoreApplication::translate("QtSettingsStore", "The settings file %1 ends in an unfinished line.")
                 .arg(m_fileName));
    }
    replaceFile(changed.bytes());
    m_state = State::Unread;
    read();
}

void QtSettingsStore::replaceFile(const QByteArray& bytes)
{
    const QString cannotWrite = QStringLiteral("The settings file %1 cannot be read or written.").arg(m_fileName);
    // A link to the settings (a shared dotfiles folder, say) stays a link:
    // the file it leads to is the one replaced.
    QString target = m_fileName;
    const QFileInfo file(m_fileName);
    if (file.isSymLink()) {
        target = file.canonicalFilePath();
        if (target.isEmpty())
            target = file.symLinkTarget();
    }
    const QByteArray targetPath = QFile::encodeName(target);
    struct stat old { };
    const bool existed = ::stat(targetPath.constData(), &old) == 0;
    // A file the user may not write (made read-only on purpose) is not
    // replaced behind its back, even where its folder would allow it.
    if (existed && ::faccessat(AT_FDCWD, targetPath.constData(), W_OK, AT_EACCESS) != 0)
        fail(cannotWrite);

    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = targetPath + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        fail(cannotWrite);
    bool ok = true;
    qsizetype written = 0;
    while (ok && written < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (put < 0 && errno == EINTR)
            continue;
        ok = put > 0;
        if (ok)
            written += put;
    }
    if (ok && existed) {
        ok = ::fchmod(fd, old.st_mode & 07777) == 0;
        // Only root may give the file back to its owner; anyone else owns
        // what they replace already.
        if (ok && (old.st_uid != ::geteuid() || old.st_gid != ::getegid()))
            (void)!::fchown(fd, old.st_uid, old.st_gid);
    }
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temporary.constData(), targetPath.constData()) == 0;
    if (!ok) {
        ::unlink(temporary.constData());
        fail(cannotWrite);
    }
    // The rename itself is durable once the folder is.
    const int folder
        = ::open(QFile::encodeName(QFileInfo(target).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}
