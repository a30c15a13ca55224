// SPDX-License-Identifier: MIT
#include "platform/windows/DefaultPrinterKeeper.h"

#include "platform/Failure.h"
#include "shared/windows/WideText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <vector>
#include <windows.h>

namespace {

// Must be the record's first line; a file without it is removed as unreadable.
const QByteArray RecordHeader = "quillmark pending restore";
// How long the other programs get to take note of the restored default.
constexpr UINT NoticeMilliseconds = 2000;

// Each write failure is reported as PermissionDenied, whatever Windows said.
Failure cannotWrite(const QString& what, const QString& why)
{
    return Failure(Failure::PermissionDenied, QStringLiteral("%1 cannot be written: %2").arg(what, why));
}

// Text goes in as hex of its UTF-8, so spaces and line breaks cannot break the line format: "ab"
// becomes "6162"; "-" means no value, and hex never contains it.
QByteArray hexOr(const std::optional<QString>& text)
{
    return text ? text->toUtf8().toHex() : QByteArray("-");
}

// Inverse of hexOr: "-" is nullopt, any other value is decoded as hex.
std::optional<QString> textOf(const QByteArray& value)
{
    if (value == "-")
        return std::nullopt;
    return QString::fromUtf8(QByteArray::fromHex(value));
}

} // namespace

DefaultPrinterKeeper::DefaultPrinterKeeper()
    : DefaultPrinterKeeper(QStringLiteral("Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows"),
        QStringLiteral("Device"), defaultRecordFile())
{
}

DefaultPrinterKeeper::DefaultPrinterKeeper(QString keyPath, QString valueName, QString recordFile)
    : m_keyPath(std::move(keyPath))
    , m_valueName(std::move(valueName))
    , m_recordFile(std::move(recordFile))
{
}

QString DefaultPrinterKeeper::defaultRecordFile()
{
    // %LOCALAPPDATA%, the user's own folder for data that stays on this machine.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/Quillmark/pending-restore");
}

std::optional<QString> DefaultPrinterKeeper::readValue() const
{
    const std::wstring key = wideText(m_keyPath);
    const std::wstring name = wideText(m_valueName);
    // The first call asks for the size, the second reads; a value that grew in between answers
    // ERROR_MORE_DATA and the round repeats, at most four times.
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD type = 0;
        DWORD bytes = 0;
        LSTATUS status
            = RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name.c_str(), RRF_RT_REG_SZ, &type, nullptr, &bytes);
        if (status == ERROR_FILE_NOT_FOUND)
            return std::nullopt;
        if (status == ERROR_SUCCESS) {
            // Two characters to spare for the terminator RegGetValueW adds when the stored string
            // lacks one.
            std::vector<wchar_t> buffer(bytes / sizeof(wchar_t) + 2);
            DWORD size = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
            status = RegGetValueW(
                HKEY_CURRENT_USER, key.c_str(), name.c_str(), RRF_RT_REG_SZ, &type, buffer.data(), &size);
            if (status == ERROR_SUCCESS)
                return QString::fromWCharArray(buffer.data());
            if (status == ERROR_FILE_NOT_FOUND)
                return std::nullopt;
        }
        // Any status but ERROR_MORE_DATA ends here with a Failure.
        if (status != ERROR_MORE_DATA)
            throw Failure(Failure::PermissionDenied,
                QStringLiteral("The default printer's setting HKEY_CURRENT_USER\\%1\\%2 cannot be read: %3")
                    .arg(m_keyPath, m_valueName, windowsErrorText(status)));
    }
    throw Failure(Failure::PermissionDenied,
        QStringLiteral("The default printer's setting HKEY_CURRENT_USER\\%1\\%2 keeps changing.")
            .arg(m_keyPath, m_valueName));
}

void DefaultPrinterKeeper::writeValue(const std::optional<QString>& value) const
{
    const QString where = QStringLiteral("HKEY_CURRENT_USER\\%1\\%2").arg(m_keyPath, m_valueName);
    const std::wstring name = wideText(m_valueName);
    HKEY handle = nullptr;
    // Creates the key when it is missing, with KEY_SET_VALUE access only.
    LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, wideText(m_keyPath).c_str(), 0, nullptr,
        REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &handle, nullptr);
    if (status == ERROR_SUCCESS) {
        if (value) {
            const std::wstring text = wideText(*value);
            status = RegSetValueExW(handle, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
        } else {
            // nullopt means there was no default: the value is deleted, and a value already gone
            // counts as done.
            status = RegDeleteValueW(handle, name.c_str());
            if (status == ERROR_FILE_NOT_FOUND)
                status = ERROR_SUCCESS;
        }
        if (status == ERROR_SUCCESS)
            status = RegFlushKey(handle);
        RegCloseKey(handle);
    }
    if (status != ERROR_SUCCESS)
        throw cannotWrite(where, windowsErrorText(status));
    // Programs that keep the default printer in mind hear of the change; one
    // that does not answer is not waited for beyond the bound.
    SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"windows"),
        SMTO_ABORTIFHUNG | SMTO_NORMAL, NoticeMilliseconds, nullptr);
}

std::optional<DefaultPrinterKeeper::Record> DefaultPrinterKeeper::readRecord() const
{
    QFile in(m_recordFile);
    if (!in.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QList<QByteArray> lines = in.readAll().split('\n');
    in.close(); // Windows removes no file that is open
    Record record;
    bool haveBefore = false;
    for (const QByteArray& line : lines) {
        const QByteArray trimmed = line.trimmed();
        // Each line is "key value", split at the first space; the header and unknown keys match
        // neither branch.
        const qsizetype blank = trimmed.indexOf(' ');
        const QByteArray key = blank < 0 ? trimmed : trimmed.left(blank);
        const QByteArray value = blank < 0 ? QByteArray() : trimmed.mid(blank + 1);
        if (key == "before") {
            record.before = textOf(value);
            haveBefore = true;
        } else if (key == "after") {
            record.after = textOf(value);
            // "after ?" marks a value never read; afterKnown false makes writeRecord keep it as
            // "?".
            record.afterKnown = value != "?";
        }
    }
    // The header must be the very first line; the before line may come anywhere after it.
    if (lines.value(0).trimmed() != RecordHeader || !haveBefore) {
        // Nothing can be put back from a record that cannot be read.
        QFile::remove(m_recordFile);
        return std::nullopt;
    }
    return record;
}

void DefaultPrinterKeeper::writeRecord(const Record& record) const
{
    QByteArray text = RecordHeader + '\n';
    text += "before " + hexOr(record.before) + '\n';
    text += "after " + (record.afterKnown ? hexOr(record.after) : QByteArray("?")) + '\n';
    // mkpath succeeds too when the folder exists already.
    if (!QDir().mkpath(QFileInfo(m_recordFile).absolutePath()))
        throw cannotWrite(m_recordFile, QStringLiteral("its folder cannot be made"));
    // QSaveFile writes beside the file and replaces it on commit, so a failed write leaves the
    // earlier record whole.
    QSaveFile out(m_recordFile);
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit())
        throw cannotWrite(m_recordFile, out.errorString());
}

bool DefaultPrinterKeeper::pending()
{
    // A record that is only on disk, left by a run that was killed, counts too.
    return m_record.has_value() || QFileInfo::exists(m_recordFile);
}

void DefaultPrinterKeeper::recordBeforeSwitch()
{
    // A pending record is put back first, so the before saved next is the user's default and not
    // one that a switch set.
    if (pending()) {
        try {
            restore();
        } catch (const Failure&) {
            // The earlier state stays the one to put back.
            m_record = m_record ? m_record : readRecord();
            // The old before is kept; after is unknown, as the coming switch changes it.
            if (m_record) {
                m_record->afterKnown = false;
                m_record->after.reset();
                return;
            }
        }
    }
    Record record;
    // A Failure here leaves no record and reaches the caller.
    record.before = readValue();
    m_record = record;
    try {
        writeRecord(record);
    } catch (const Failure&) {
        // Kept in memory: the run's own restore still works.
    }
}

void DefaultPrinterKeeper::recordAfterSwitch()
{
    // Nothing to complete without a record from recordBeforeSwitch.
    if (!m_record)
        return;
    try {
        m_record->after = readValue();
        m_record->afterKnown = true;
        writeRecord(*m_record);
    } catch (const Failure&) {
        // The after value is unknown again; restore() needs only before.
        m_record->afterKnown = false;
        m_record->after.reset();
    }
}

void DefaultPrinterKeeper::restore()
{
    // The record in memory comes first, else the file left by an earlier run.
    std::optional<Record> record = m_record ? m_record : readRecord();
    if (!record)
        return;
    // The one value holds nothing but the default printer: whatever changed
    // it during the run, it goes back to what it was.
    if (readValue() != record->before)
        writeValue(record->before);
    // The file goes only once the value is back, so a failed write keeps it for the next start.
    if (QFileInfo::exists(m_recordFile) && !QFile::remove(m_recordFile))
        throw cannotWrite(m_recordFile, QStringLiteral("it cannot be removed"));
    // Reached only without a Failure above, so a failed restore keeps the record for another try.
    m_record.reset();
}
