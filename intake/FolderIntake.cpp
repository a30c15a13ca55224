#include "intake/FolderIntake.h"

#include "base/ErrorReport.h"
#include "filelist/FileList.h"
#include "intake/FolderScan.h"
#include "platform/FileSystem.h"

namespace {

// A hidden file with the archive bit and nothing else: left out of folder intakes.
constexpr int HiddenArchive = FileSystem::Archive | FileSystem::Hidden;

} // namespace

void AddFolderFiles(Guard& guard, const FolderIntakeLines& lines, const QString& folder, const QString& pattern,
    FileSystem& files, Dialogs& dialogs, FileList& list)
{
    FolderList folders;
    guard.step(lines.start, [&] { folders.append(folder + QLatin1Char('/')); });
    guard.step(lines.scan, [&] { GetSubDirectories2016(folders, true, files, dialogs); });

    for (const QString& entry : std::as_const(folders)) {
        QString folderPath;
        guard.step(lines.folder, [&] { folderPath = entry.chopped(1); });
        // A folder that cannot be listed is reported; the other folders are
        // still taken.
        QStringList names;
        if (!guard.step(lines.list, [&] { names = GetFilesInFolder(files, folderPath, pattern); }))
            continue;
        for (const QString& name : std::as_const(names)) {
            if (guard.test(lines.skip, [&] { return name.startsWith(QLatin1Char('~')); }))
                continue;
            QString path;
            guard.step(lines.path, [&] { path = folderPath + QLatin1Char('/') + name; });
            // A file whose attributes cannot be read (it vanished after the
            // listing) is reported and left out rather than added unexamined.
            bool take = false;
            guard.step(lines.take, [&] { take = CanOpenFile(files, path) && files.attributes(path) != HiddenArchive; });
            if (take)
                guard.step(lines.append, [&] { list.AppendPath(FileList::NormalizePath(path)); });
        }
    }
}
