// SPDX-License-Identifier: MIT
#include "intake/FolderIntake.h"

#include "base/ErrorReport.h"
#include "filelist/FileList.h"
#include "intake/FolderScan.h"
#include "platform/FileSystem.h"

void addFolderFiles(
    FolderScan& scan, Guard& guard, const FolderIntakeLines& lines, const QString& folder, FileList& list)
{
    FolderList folders;
    guard.step(lines.start, [&] { folders.append(folder + QLatin1Char('/')); });
    guard.step(lines.scan, [&] { scan.scanFolders(folders); });

    for (qsizetype position = 0; position < folders.size(); ++position) {
        QString folderPath;
        guard.step(lines.folder, [&] { folderPath = folders.at(position).chopped(1); });
        // The files come from the listing the scan made; a folder that cannot
        // be opened again is reported, the other folders are still taken.
        std::vector<FileSystem::Entry> names;
        if (!guard.step(lines.list, [&] { names = scan.filesIn(position, lines.list); }))
            continue;
        QStringList rows;
        for (const FileSystem::Entry& name : names) {
            if (guard.test(lines.skip, [&] { return name.name.startsWith(QLatin1Char('~')); }))
                continue;
            QString path;
            guard.step(lines.path, [&] { path = folderPath + QLatin1Char('/') + name.name; });
            // The open test of the listing stands for this one: the same
            // file, moments earlier, with no events in between. A file whose
            // attributes cannot be read (it vanished) is left out and noted.
            bool take = false;
            guard.step(lines.take, [&] { take = scan.passesAttributeTest(name, lines.take); });
            if (take)
                guard.step(lines.append, [&] { rows.append(FileList::NormalizePath(path)); });
        }
        guard.step(lines.append, [&] { list.appendPaths(rows); });
    }
}
