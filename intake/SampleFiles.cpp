// SPDX-License-Identifier: MIT
#include "intake/SampleFiles.h"

#include "base/ErrorReport.h"
#include "base/MsgBox.h"
#include "base/Settings.h"
#include "filelist/FileList.h"
#include "filelist/Scramble.h"
#include "intake/FolderScan.h"
#include "platform/Desktop.h"
#include "platform/Failure.h"
#include "platform/FileSystem.h"

#include <QCoreApplication>
#include <algorithm>
#include <optional>

namespace {

QString sampleFolder(const QString& dataFolder)
{
    return dataFolder + QStringLiteral("/Samples");
}

} // namespace

void RecordSampleList(Settings& settings, FileSystem& files, const QString& dataFolder)
{
    const QString folder = sampleFolder(dataFolder);
    // A missing sample folder is an empty one: the record stays empty.
    const QStringList names
        = IsFolder(files, folder) ? GetFilesInFolder(files, folder, QStringLiteral("*.*")) : QStringList();
    QString list;
    for (const QString& name : names)
        list += folder + QLatin1Char('/') + name + QLatin1Char('|');
    if (!list.isEmpty())
        list.chop(1);
    settings.write(Settings::Key::Snapshot, Scramble(list, SampleKey));
}

namespace {

// Whether any of the "|"-separated paths, fed one unscrambled byte at a time,
// lies outside the folder (given as UTF-8, ending in "/") or in a sub-folder
// of it. A text starts with the folder exactly when its bytes start with the
// folder's, and "|" and "/" are bytes of their own in UTF-8.
class FolderCheck {
public:
    explicit FolderCheck(QByteArray folder)
        : m_folder(std::move(folder))
    {
    }
    void take(char byte)
    {
        if (byte == '|') {
            endOfPath();
        } else if (m_differs) {
        } else if (m_matched < m_folder.size()) {
            m_differs = byte != m_folder[m_matched++];
        } else {
            m_differs = byte == '/'; // a file in a sub-folder
        }
    }
    bool another()
    {
        endOfPath();
        return m_another;
    }

private:
    void endOfPath()
    {
        m_another = m_another || m_differs || m_matched < m_folder.size();
        m_matched = 0;
        m_differs = false;
    }
    QByteArray m_folder;
    qsizetype m_matched = 0; // leading bytes of the current path equal to the folder's
    bool m_differs = false; // the current path names a file outside the folder
    bool m_another = false;
};

// The folder the record's paths should lie in, as UTF-8, when comparing bytes
// gives the answer that comparing the texts gives: not for a folder whose
// text does not survive the round trip through UTF-8 or holds the
// replacement character itself.
std::optional<QByteArray> folderAsBytes(const QString& dataFolder)
{
    const QString prefix = sampleFolder(dataFolder) + QLatin1Char('/');
    QByteArray folder = prefix.toUtf8();
    if (QString::fromUtf8(folder) != prefix || prefix.contains(QChar::ReplacementCharacter))
        return std::nullopt;
    return folder;
}

} // namespace

bool sampleRecordNamesAnotherFolder(const QString& record, const QString& dataFolder)
{
    if (record.isEmpty())
        return false;
    // Start-up asks this of every record, so the paths are looked at as the
    // bytes they decode from, unscrambled one at a time, where that gives the
    // same answer.
    const std::optional<QByteArray> folder = folderAsBytes(dataFolder);
    if (!folder) {
        QString list;
        try {
            list = Unscramble(record, SampleKey);
        } catch (...) {
            return false;
        }
        const QString prefix = sampleFolder(dataFolder) + QLatin1Char('/');
        const QStringList paths = list.split(QLatin1Char('|'));
        return std::any_of(paths.begin(), paths.end(), [&](const QString& path) {
            return !path.startsWith(prefix) || path.indexOf(QLatin1Char('/'), prefix.size()) >= 0;
        });
    }
    FolderCheck check(*folder);
    try {
        forEachUnscrambledByte(record, SampleKey, [&](char byte) { check.take(byte); });
    } catch (...) {
        // Not a scrambled record: the button reports it.
        return false;
    }
    return check.another();
}

bool sampleRecordNamesAnotherFolderUtf8(QByteArrayView record, const QString& dataFolder)
{
    const std::optional<QByteArray> folder = folderAsBytes(dataFolder);
    if (!folder)
        return sampleRecordNamesAnotherFolder(QString::fromUtf8(record), dataFolder);
    // The record's characters are decoded here as they come: a scrambled
    // record holds only codes 1 to 255, that is ASCII bytes and two-byte
    // sequences led by C2 or C3; anything else decodes to a character no
    // scrambling gives, and the record is not a scrambled one.
    const QByteArray key = SampleKey.toUtf8();
    FolderCheck check(*folder);
    qsizetype k = 0;
    for (qsizetype i = 0; i < record.size(); ++i) {
        int code = static_cast<unsigned char>(record[i]);
        if (code >= 0x80) {
            if ((code != 0xC2 && code != 0xC3) || i + 1 >= record.size())
                return false;
            const int next = static_cast<unsigned char>(record[++i]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = ((code & 0x1F) << 6) | (next & 0x3F);
        }
        if (code < 1)
            return false;
        code -= static_cast<unsigned char>(key[k]);
        if (++k == key.size())
            k = 0;
        if (code <= 0)
            code += 255;
        check.take(static_cast<char>(code));
    }
    return check.another();
}

bool sampleRecordNeedsMaking(Settings& settings, const QString& dataFolder)
{
    // The record can be megabytes long: where the store keeps it as UTF-8,
    // it is looked at there, without being decoded as a whole.
    bool needed = false;
    if (settings.lookAtUtf8(Settings::Key::Snapshot, [&](QByteArrayView record) {
            needed = record.isEmpty() || sampleRecordNamesAnotherFolderUtf8(record, dataFolder);
        }))
        return needed;
    const QString record = settings.read(Settings::Key::Snapshot, QString());
    return record.isEmpty() || sampleRecordNamesAnotherFolder(record, dataFolder);
}

void LoadSampleFiles(FileList& fileList, Settings& settings, FileSystem& files, Dialogs& dialogs, Desktop& desktop,
    const QString& dataFolder)
{
    const QString record = settings.read(Settings::Key::Snapshot, QString());
    const QString list = Unscramble(record, SampleKey);
    if (!list.isEmpty()) {
        const QStringList paths = list.split(QLatin1Char('|'));
        for (const QString& path : paths) {
            if (files.fileExists(path) && !fileList.ContainsPath(path))
                fileList.AppendPath(path);
        }
    }
    const QString question = QCoreApplication::translate("SampleFiles",
        "Would you like this software to open the folder where these sample files are stored (so that you can "
        "view them before working with them)?");
    if (msgBox(dialogs, question, Dialogs::Buttons::YesNo) == Dialogs::Answer::Yes)
        desktop.openFolder(sampleFolder(dataFolder) + QLatin1Char('/'));
}

void SampleFiles::PushButton7_Click()
{
    Guard guard(m_dialogs, QStringLiteral("Tessaly2021/08/31.Form1.PushButton7_Click"));
    guard.step(100, [&] { LoadSampleFiles(m_list, m_settings, m_files, m_dialogs, m_desktop, m_dataFolder); });
}
