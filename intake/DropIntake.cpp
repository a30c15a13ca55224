// SPDX-License-Identifier: MIT
#include "intake/DropIntake.h"

#include "base/ErrorReport.h"
#include "filelist/FileList.h"
#include "intake/FolderIntake.h"
#include "intake/FolderScan.h"
#include "platform/FileSystem.h"

#include <QMimeData>
#include <QUrl>

namespace {

// The local paths a drop carries, in the order the drag source gives them. A
// path whose bytes do not decode to text and back would name another file:
// it is left out and noted.
QStringList droppedPaths(const QMimeData* data, FolderScan& scan)
{
    QStringList paths;
    if (!data)
        return paths;
    const QList<QUrl> urls = data->urls();
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        // The URL's bytes, and those of the same path made a URL again (so
        // that a drive letter's form, "/C:/..." in the URL, is the same).
        const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
        const QByteArray back
            = QByteArray::fromPercentEncoding(QUrl::fromLocalFile(path).path(QUrl::FullyEncoded).toLatin1());
        if (back != bytes) {
            scan.noteUndecodable(path.left(path.lastIndexOf(QLatin1Char('/')) + 1));
            continue;
        }
        paths << path;
    }
    return paths;
}

} // namespace

void DropIntake::ListView1_OLEDragDrop(const QMimeData* data)
{
    FileSystem& files = m_files;
    Dialogs& dialogs = m_dialogs;
    FileList& list = m_list;
    Guard guard(dialogs, QStringLiteral("Tessaly2021/08/31.Form1.ListView1_OLEDragDrop"));
    // One scan for the whole drop gathers what vanished into one report.
    // Each dropped folder is scanned on its own, as if dropped alone: the
    // same folder dropped twice, or a folder and one of its sub-folders,
    // gives its files each time; within one folder's scan a folder reached
    // again through links gives its files once.
    FolderScan scan(files, dialogs, QStringLiteral("*.*"), guard.procedure());

    QStringList dropped;
    if (!guard.step(100, [&] { dropped = droppedPaths(data, scan); }))
        return;

    // A failure while handling one dropped path is reported and the drop goes
    // on with the next one, so that one vanished path does not cost the rest.
    const FolderIntakeLines lines {
        .start = 106, .scan = 108, .folder = 110, .list = 110, .path = 112, .take = 112, .append = 114
    };
    for (const QString& path : std::as_const(dropped)) {
        // Both parts are asked, so that a path that has vanished since the
        // drag began is reported rather than added.
        bool folder = false;
        if (!guard.step(102, [&] {
                const int attributes = files.attributes(path);
                folder = files.fileExists(path) && (attributes & FileSystem::Directory) != 0;
            }))
            continue;
        if (!folder) {
            guard.step(104, [&] { list.AppendPath(path); });
            continue;
        }
        scan.forgetMetFolders();
        addFolderFiles(scan, guard, lines, path, list);
    }
    guard.step(116, [&] { scan.showGatheredReports(); });
}
