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
#include "platform/Platform.h"

#include <algorithm>

namespace {

QString SampleFolder(const Platform& platform)
{
    return platform.dataFolder + QStringLiteral("/Samples");
}

} // namespace

void RecordSampleList(Settings& settings, const Platform& platform)
{
    const QString folder = SampleFolder(platform);
    FileSystem& files = *platform.files;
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

bool SampleRecordNamesAnotherFolder(const QString& record, const Platform& platform)
{
    if (record.isEmpty())
        return false;
    const QString prefix = SampleFolder(platform) + QLatin1Char('/');
    const QByteArray folder = prefix.toUtf8();
    // Start-up asks this of every record, so the paths are looked at as the
    // bytes they decode from, unscrambled one at a time: a text starts with
    // the folder exactly when its bytes start with the folder's, and "|" and
    // "/" are bytes of their own in UTF-8. A folder whose text does not
    // survive the round trip through UTF-8 (or holds the replacement
    // character itself) is compared as text.
    const bool asBytes = QString::fromUtf8(folder) == prefix && !prefix.contains(QChar::ReplacementCharacter);
    bool another = false;
    QByteArray bytes;
    qsizetype matched = 0; // leading bytes of the current path equal to the folder's
    bool differs = false; // the current path names a file outside the folder
    const auto endOfPath = [&] {
        another = another || differs || matched < folder.size();
        matched = 0;
        differs = false;
    };
    try {
        if (!asBytes)
            bytes.reserve(record.size());
        ForEachUnscrambledByte(record, SampleKey, [&](char byte) {
            if (!asBytes) {
                bytes.append(byte);
                return;
            }
            if (byte == '|') {
                endOfPath();
                return;
            }
            if (differs)
                return;
            if (matched < folder.size())
                differs = byte != folder[matched++];
            else
                differs = byte == '/'; // a file in a sub-folder
        });
    } catch (...) {
        // Not a scrambled record: the button reports it.
        return false;
    }
    if (asBytes) {
        endOfPath();
        return another;
    }
    const QStringList paths = QString::fromUtf8(bytes).split(QLatin1Char('|'));
    return std::any_of(paths.begin(), paths.end(), [&](const QString& path) {
        return !path.startsWith(prefix) || path.indexOf(QLatin1Char('/'), prefix.size()) >= 0;
    });
}

void LoadSampleFiles(FileList& fileList, Settings& settings, const Platform& platform)
{
    const QString record = settings.read(Settings::Key::Snapshot, QString());
    const QString list = Unscramble(record, SampleKey);
    FileSystem& files = *platform.files;
    if (!list.isEmpty()) {
        const QStringList paths = list.split(QLatin1Char('|'));
        for (const QString& path : paths) {
            if (files.fileExists(path) && !fileList.ContainsPath(path))
                fileList.AppendPath(path);
        }
    }
    const QString question = QStringLiteral(
        "Would you like this software to open the folder where these sample files are stored (so that you can "
        "view them before working with them)?");
    if (MsgBox(*platform.dialogs, question, Dialogs::Buttons::YesNo) == Dialogs::Answer::Yes)
        platform.desktop->openFolder(SampleFolder(platform) + QLatin1Char('/'));
}

void SampleFiles::PushButton7_Click()
{
    Guard guard(*m_platform.dialogs, QStringLiteral("Tessaly2021/08/31.Form1.PushButton7_Click"));
    guard.step(100, [&] { LoadSampleFiles(m_list, m_settings, m_platform); });
}
