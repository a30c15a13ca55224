// SPDX-License-Identifier: MIT
#include "platform/LpOptionsKeeper.h"

#include "platform/Failure.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <pwd.h>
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

} // namespace

LpOptionsKeeper::LpOptionsKeeper()
    : LpOptionsKeeper(defaultOptionsFile(), defaultRecordFile())
{
}

LpOptionsKeeper::LpOptionsKeeper(QString optionsFile, QString recordFile)
    : m_optionsFile(std::move(optionsFile))
    , m_recordFile(std::move(recordFile))
{
}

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
        } else if (key == "after") {
            record.after = bytes;
        }
    }
    if (lines.value(0) != RecordHeader || !haveFile || !haveBefore) {
        // Nothing can be put back from a record that cannot be read.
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
    text += "after " + hexOr(record.after) + '\n';
    writeWhole(m_recordFile, text);
}

bool LpOptionsKeeper::pending()
{
    return m_record.has_value() || QFileInfo::exists(m_recordFile);
}

void LpOptionsKeeper::recordBeforeSwitch()
{
    if (pending()) {
        try {
            restore();
        } catch (const Failure&) {
            // The earlier state stays the one to put back.
            m_record = m_record ? m_record : readRecord();
            if (m_record) {
                m_record->after.reset();
                return;
            }
        }
    }
    Record record;
    record.optionsFile = m_optionsFile;
    record.before = readOptions(m_optionsFile);
    record.folderExisted = QFileInfo(QFileInfo(m_optionsFile).absolutePath()).isDir();
    m_record = record;
    try {
        writeRecord(record);
    } catch (const Failure&) {
        // Kept in memory: the run's own restore still works.
    }
}

void LpOptionsKeeper::recordAfterSwitch()
{
    if (!m_record || m_record->optionsFile != m_optionsFile)
        return;
    try {
        m_record->after = readOptions(m_optionsFile);
        writeRecord(*m_record);
    } catch (const Failure&) {
        m_record->after.reset();
    }
}

void LpOptionsKeeper::restore()
{
    std::optional<Record> record = m_record ? m_record : readRecord();
    if (!record)
        return;
    const QString& file = record->optionsFile;
    const std::optional<QByteArray> current = readOptions(file);
    if (current == record->before) {
        // Nothing to put back.
    } else if (record->after && current == record->after) {
        if (record->before) {
            writeWhole(file, *record->before);
        } else {
            if (!QFile::remove(file) && QFileInfo::exists(file))
                throw cannotWrite(file, QCoreApplication::translate("LpOptionsKeeper", "it cannot be removed"));
        }
    } else {
        // Something else changed the options during the run: only the
        // default entry goes back to what it was.
        const QByteArray text = withDefaultOf(current.value_or(QByteArray()), record->before.value_or(QByteArray()));
        if (current || !text.isEmpty())
            writeWhole(file, text);
    }
    // A folder the switch made for a file that was not there goes again
    // (only when empty).
    if (!record->folderExisted && !QFileInfo::exists(file))
        QDir().rmdir(QFileInfo(file).absolutePath());
    if (QFileInfo::exists(m_recordFile) && !QFile::remove(m_recordFile))
        throw cannotWrite(m_recordFile, QCoreApplication::translate("LpOptionsKeeper", "it cannot be removed"));
    m_record.reset();
}
