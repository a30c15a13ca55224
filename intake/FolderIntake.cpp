// SPDX-License-Identifier: MIT
#include "intake/FolderIntake.h"

#include "base/ErrorReport.h"
#include "filelist/FileList.h"
#include "intake/FolderScan.h"
#include "platform/Failure.h"

void addFolderFiles(
    FolderScan& scan, Guard& guard, const FolderIntakeLines& lines, const QString& folder, FileList& list)
{
    FolderList folders;
    guard.step(lines.start, [&] { folders.append(folder + QLatin1Char('/')); });
    guard.step(lines.scan, [&] { scan.scanFolders(folders, true, lines.take, &list); });

    for (qsizetype position = 0; position < folders.size(); ++position) {
        QString folderPath;
        guard.step(lines.folder, [&] { folderPath = folders.at(position).chopped(1); });
        // The files come decided from the scan, which tested each one while
        // it had the folder open: the loop appends them. A folder the scan
        // could not list is listed now; one that cannot be is reported, and
        // the other folders are still taken.
        FolderFiles files;
        if (!guard.step(lines.list, [&] { files = scan.filesIn(position, lines.list); }))
            continue;
        // A file whose attributes could not be read is reported where the
        // file would have been taken, before the folder's rows are appended.
        for (const Failure& failure : files.failures)
            guard.step(lines.take, [&] { throw failure; });
        if (files.names.isEmpty())
            continue;
        // Names hold no "/", so the folder's part of each path is
        // normalized once for all of them.
        QString prefix;
        if (!guard.step(lines.path, [&] { prefix = FileList::NormalizePath(folderPath + QLatin1Char('/')); }))
            continue;
        guard.step(lines.append, [&] { list.appendPaths(prefix, files.names); });
    }
}
