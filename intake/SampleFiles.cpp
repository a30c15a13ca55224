// SPDX-License-Identifier: MIT
#include "intake/SampleFiles.h"

#include "base/ErrorReport.h"
#include "base/MsgBox.h"
#include "base/Settings.h"
#include "filelist/FileList.h"
#include "filelist/Scramble.h"
#include "intake/FolderScan.h"
#include "platform/Desktop.h"
#include "platform/FileSystem.h"
#include "platform/Platform.h"

#include <algorithm>

namespace {

QString sampleFolder(const Platform& platform)
{
    return platform.dataFolder + QStringLiteral("/Samples");
}

} // namespace

void RecordSampleList(Settings& settings, const Platform& platform)
{
    const QString folder = sampleFolder(platform);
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

bool sampleRecordNamesAnotherFolder(Settings& settings, const Platform& platform)
{
    const QString record = settings.read(Settings::Key::Snapshot, QString());
    if (record.isEmpty())
        return false;
    QString list;
    try {
        list = Unscramble(record, SampleKey);
    } catch (...) {
        return false;
    }
    const QString prefix = sampleFolder(platform) + QLatin1Char('/');
    const QStringList paths = list.split(QLatin1Char('|'));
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
    if (msgBox(*platform.dialogs, question, Dialogs::Buttons::YesNo) == Dialogs::Answer::Yes)
        platform.desktop->openFolder(sampleFolder(platform) + QLatin1Char('/'));
}

void SampleFiles::PushButton7_Click()
{
    Guard guard(*m_platform.dialogs, QStringLiteral("Tessaly2021/08/31.Form1.PushButton7_Click"));
    guard.step(100, [&] { LoadSampleFiles(m_list, m_settings, m_platform); });
}
