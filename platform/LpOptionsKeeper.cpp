// SPDX-License-Identifier: MIT
#include "platform/LpOptionsKeeper.h"

#include "platform/Failure.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const QByteArray RecordHeader = "quillmark pending restore";

QString homeFolder()
{
    const QByteArray home = qgetenv("HOME");
    if (!home.isEmpty())
        return QFile::decodeName(home);
    if (const passwd* entry = getpwuid(getuid()))
        return QFile::decodeName(entry->pw_dir);
    return {};
}

Failure cannotWrite(const QString& file, const QString& why)
{
    return Failure(Failure::PermissionDenied,
        QCoreApplication::translate("LpOptionsKeeper", "%1 cannot be written: %2").arg(file, why));
}

void writeWhole(const QString& file, const QByteArray& bytes)
{
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        throw cannotWrite(file, QCoreApplication::translate("LpOptionsKeeper", "its folder cannot be made"));
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        throw cannotWrite(file, out.errorString());
}

// "Default" or "Dest", the line's printer name (with its instance) and the
// rest of the line.
struct Entry {
    QByteArray keyword;
    QByteArray name;
    QByteArray rest;
};

std::optional<Entry> entryOf(const QByteArray& line)
{
    const QByteArray trimmed = line.trimmed();
    const qsizetype blank = trimmed.indexOf(' ');
    if (blank < 0)
        return std::nullopt;
    const QByteArray keyword = trimmed.left(blank).toLower();
    if (keyword != "default" && keyword != "dest")
        return std::nullopt;
    const QByteArray after = trimmed.mid(blank + 1).trimmed();
    const qsizetype end = after.indexOf(' ');
    return Entry { keyword, end < 0 ? after : after.left(end), end < 0 ? QByteArray() : after.mid(end) };
}

std::optional<QByteArray> defaultNameIn(const QByteArray& options)
{
    for (const QByteArray& line : options.split('\n')) {
        const std::optional<Entry> entry = entryOf(line);
        if (entry && entry->keyword == "default")
            return entry->name;
    }
    return std::nullopt;
}

bool sameName(const QByteArray& a, const QByteArray& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QByteArray hexOr(const std::optional<QByteArray>& bytes)
{
    return bytes ? bytes->toHex() : QByteArray("-");
}

// The state of a process and the time it started (in clock ticks after the
// machine's start, field 22 of /proc/PID/stat); nothing when there is no
// such process.
std::optional<std::pair<char, QByteArray>> processStat(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray text = stat.readAll();
    // The command name in parentheses may hold blanks and parentheses.
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    const QList<QByteArray> fields = text.mid(close + 1).simplified().split(' ');
    if (fields.size() < 20 || fields[0].isEmpty())
        return std::nullopt;
    return std::make_pair(fields[0][0], fields[19]);
}

} // namespace

LpOptionsKeeper::LpOptionsKeeper()
    : LpOptionsKeeper(defaultOptionsFile(), defaultRecordFile())
{
}

LpOptionsKeeper::LpOptionsKeeper(QString optionsFile, QString recordFile)
    : LpOptionsKeeper(std::move(optionsFile), std::move(recordFile), thisProcess())
{
}

LpOptionsKeeper::LpOptionsKeeper(QString optionsFile, QString recordFile, QByteArray owner)
    : m_optionsFile(std::move(optionsFile))
    , m_recordFile(std::move(recordFile))
    , m_owner(std::move(owner))
{
}

QByteArray LpOptionsKeeper::processName(qint64 pid)
{
    const auto stat = processStat(pid);
    return QByteArray::number(pid) + ' ' + (stat ? stat->second : QByteArray());
}

QByteArray LpOptionsKeeper::thisProcess()
{
    static const QByteArray self = processName(getpid());
    return self;
}

bool LpOptionsKeeper::isRunning(const QByteArray& owner)
{
    const QList<QByteArray> parts = owner.split(' ');
    bool ok = false;
    const qint64 pid = parts.value(0).toLongLong(&ok);
    if (!ok || pid <= 0)
        return false;
    const auto stat = processStat(pid);
    if (!stat) {
        // Without /proc, a process that answers counts.
        return parts.value(1).isEmpty() && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
    }
    // An ended process not yet reaped, or another process that was given
    // the same id since, is not the run.
    if (stat->first == 'Z' || stat->first == 'X')
        return false;
    return parts.value(1).isEmpty() || parts.value(1) == stat->second;
}

// The record's folder locked for this process while the record is read and
// changed, so that the runs of two programs never interleave their changes.
// Without a folder (or where it cannot be locked) nothing is locked.
class LpOptionsKeeper::Lock {
public:
    Lock(const QString& recordFile, bool makeFolder)
    {
        const QString folder = QFileInfo(recordFile).absolutePath();
        if (makeFolder)
            QDir().mkpath(folder);
        m_fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_fd >= 0) {
            while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) { }
        }
    }
    ~Lock()
    {
        if (m_fd >= 0)
            ::close(m_fd); // also unlocks
    }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    int m_fd = -1;
};

QString LpOptionsKeeper::defaultOptionsFile()
{
    return homeFolder() + QStringLiteral("/.cups/lpoptions");
}

QString LpOptionsKeeper::defaultRecordFile()
{
    QString state = QFile::decodeName(qgetenv("XDG_STATE_HOME"));
    if (!state.startsWith(QLatin1Char('/')))
        state = homeFolder() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/quillmark/pending-restore");
}

QByteArray LpOptionsKeeper::withDefaultOf(const QByteArray& current, const QByteArray& before)
{
    const std::optional<QByteArray> wanted = defaultNameIn(before);
    QList<QByteArray> lines = current.split('\n');
    bool found = false;
    for (QByteArray& line : lines) {
        const std::optional<Entry> entry = entryOf(line);
        if (!entry)
            continue;
        const bool isWanted = wanted && sameName(entry->name, *wanted) && !found;
        if (entry->keyword == "default" && !isWanted)
            line = "Dest " + entry->name + entry->rest;
        else if (entry->keyword == "dest" && isWanted)
            line = "Default " + entry->name + entry->rest;
        found = found || isWanted;
    }
    QByteArray result = lines.join('\n');
    if (wanted && !found) {
        if (!result.isEmpty() && !result.endsWith('\n'))
            result += '\n';
        result += "Default " + *wanted + '\n';
    }
    return result;
}

std::optional<QByteArray> LpOptionsKeeper::readOptions(const QString& file) const
{
    QFile in(file);
    if (!in.exists())
        return std::nullopt;
    if (!in.open(QIODevice::ReadOnly))
        throw Failure(Failure::PermissionDenied,
            QCoreApplication::translate("LpOptionsKeeper", "%1 cannot be read: %2").arg(file, in.errorString()));
    return in.readAll();
}

std::optional<LpOptionsKeeper::Record> LpOptionsKeeper::readRecord() const
{
    QFile in(m_recordFile);
    if (!in.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QList<QByteArray> lines = in.readAll().split('\n');
    Record record;
    bool haveFile = false;
    bool haveBefore = false;
    for (const QByteArray& line : lines) {
        const qsizetype blank = line.indexOf(' ');
        const QByteArray key = blank < 0 ? line : line.left(blank);
        const QByteArray value = blank < 0 ? QByteArray() : line.mid(blank + 1);
        const std::optional<QByteArray> bytes
            = value == "-" ? std::nullopt : std::optional<QByteArray>(QByteArray::fromHex(value));
        if (key == "file" && bytes) {
            record.optionsFile = QFile::decodeName(*bytes);
            haveFile = !record.optionsFile.isEmpty();
        } else if (key == "folder") {
            record.folderExisted = value != "absent";
        } else if (key == "before") {
            record.before = bytes;
            haveBefore = true;
        } else if (key == "after" && bytes) {
            record.afters << *bytes;
        } else if (key == "owner" && !value.isEmpty()) {
            record.owners << value;
        }
    }
    if (lines.value(0) != RecordHeader || !haveFile || !haveBefore) {
        // Nothing can be put back from a record that cannot be read.
        QFile::remove(m_recordFile);
        return std::nullopt;
    }
    if (record.optionsFile != m_optionsFile) {
        // The record is carried out on the one options file this program
        // keeps, never on a file the record names: a record that names any
        // other (another path, a link in its folder) was not written by
        // this program, and nothing it says is done.
        qWarning("quillmark: the pending-restore record %s is malformed: it names %s, not the options file %s; "
                 "it is ignored and removed, and no file is changed",
            qPrintable(m_recordFile), qPrintable(record.optionsFile), qPrintable(m_optionsFile));
        QFile::remove(m_recordFile);
        return std::nullopt;
    }
    return record;
}

void LpOptionsKeeper::writeRecord(const Record& record) const
{
    QByteArray text = RecordHeader + '\n';
    text += "file " + QFile::encodeName(record.optionsFile).toHex() + '\n';
    text += QByteArray("folder ") + (record.folderExisted ? "existed" : "absent") + '\n';
    text += "before " + hexOr(record.before) + '\n';
    if (record.afters.isEmpty())
        text += "after -\n";
    for (const QByteArray& after : record.afters)
        text += "after " + after.toHex() + '\n';
    for (const QByteArray& owner : record.owners)
        text += "owner " + owner + '\n';
    writeWhole(m_recordFile, text);
}

std::optional<LpOptionsKeeper::Record> LpOptionsKeeper::currentRecord() const
{
    std::optional<Record> record = readRecord();
    if (!record && m_record && !QFileInfo::exists(m_recordFile))
        record = m_record;
    if (record) {
        QList<QByteArray> running;
        for (const QByteArray& owner : std::as_const(record->owners)) {
            if ((owner == m_owner || isRunning(owner)) && !running.contains(owner))
                running << owner;
        }
        record->owners = running;
    }
    return record;
}

bool LpOptionsKeeper::pending()
{
    return m_record.has_value() || QFileInfo::exists(m_recordFile);
}

void LpOptionsKeeper::recordBeforeSwitch()
{
    Lock lock(m_recordFile, true);
    std::optional<Record> record = currentRecord();
    if (record)
        record->owners.removeAll(m_owner);
    if (record && !record->owners.isEmpty()) {
        // Another run is in progress: what it keeps is what the user had.
        record->owners << m_owner;
        m_record = record;
        try {
            writeRecord(*record);
        } catch (const Failure&) {
            // Kept in memory: the run's own restore still works.
        }
        return;
    }
    if (record) {
        // Left by runs that ended without putting it back.
        try {
            putBack(*record);
            removeRecord();
        } catch (const Failure&) {
            // The earlier state stays the one to put back.
            record->afters.clear();
            record->owners = { m_owner };
            m_record = record;
            try {
                writeRecord(*record);
            } catch (const Failure&) {
            }
            return;
        }
    }
    Record fresh;
    fresh.optionsFile = m_optionsFile;
    fresh.before = readOptions(m_optionsFile);
    fresh.folderExisted = QFileInfo(QFileInfo(m_optionsFile).absolutePath()).isDir();
    fresh.owners = { m_owner };
    m_record = fresh;
    try {
        writeRecord(fresh);
    } catch (const Failure&) {
        // Kept in memory: the run's own restore still works.
    }
}

void LpOptionsKeeper::recordAfterSwitch()
{
    if (!m_record || m_record->optionsFile != m_optionsFile)
        return;
    Lock lock(m_recordFile, true);
    try {
        const std::optional<QByteArray> after = readOptions(m_optionsFile);
        std::optional<Record> record = currentRecord();
        if (!record)
            record = m_record;
        if (after && !record->afters.contains(*after))
            record->afters << *after;
        if (!record->owners.contains(m_owner))
            record->owners << m_owner;
        m_record = record;
        writeRecord(*record);
    } catch (const Failure&) {
        // Not known: the end puts back only the default entry.
    }
}

void LpOptionsKeeper::restore()
{
    Lock lock(m_recordFile, false);
    std::optional<Record> record = currentRecord();
    if (!record) {
        m_record.reset();
        return;
    }
    const bool mine = record->owners.removeAll(m_owner) > 0;
    if (!record->owners.isEmpty()) {
        // Another run is still in progress and relies on the record: the
        // last run to end puts the options back.
        if (mine && QFileInfo::exists(m_recordFile))
            writeRecord(*record);
        m_record.reset();
        return;
    }
    putBack(*record);
    removeRecord();
    m_record.reset();
}

void LpOptionsKeeper::putBack(const Record& record) const
{
    const QString& file = record.optionsFile;
    const std::optional<QByteArray> current = readOptions(file);
    if (current == record.before) {
        // Nothing to put back.
    } else if (current && record.afters.contains(*current)) {
        // Only switches of the runs changed it.
        if (record.before) {
            writeWhole(file, *record.before);
        } else {
            if (!QFile::remove(file) && QFileInfo::exists(file))
                throw cannotWrite(file, QCoreApplication::translate("LpOptionsKeeper", "it cannot be removed"));
        }
    } else {
        // Something else changed the options during the run: only the
        // default entry goes back to what it was.
        const QByteArray text = withDefaultOf(current.value_or(QByteArray()), record.before.value_or(QByteArray()));
        if (current || !text.isEmpty())
            writeWhole(file, text);
    }
    // A folder the switch made for a file that was not there goes again
    // (only when empty).
    if (!record.folderExisted && !QFileInfo::exists(file))
        QDir().rmdir(QFileInfo(file).absolutePath());
}

void LpOptionsKeeper::removeRecord() const
{
    if (QFileInfo::exists(m_recordFile) && !QFile::remove(m_recordFile))
        throw cannotWrite(m_recordFile, QCoreApplication::translate("LpOptionsKeeper", "it cannot be removed"));
}
