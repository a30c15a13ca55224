#include "intake/DropIntake.h"

#include "base/ErrorReport.h"
#include "filelist/FileList.h"
#include "intake/FolderScan.h"
#include "platform/FileSystem.h"
#include "platform/Platform.h"

#include <QMimeData>
#include <QUrl>

namespace {

const QString DropProcedure = QStringLiteral("Tessaly2021/08/31.Form1.ListView1_OLEDragDrop");

constexpr int HiddenArchive = FileSystem::Archive | FileSystem::Hidden;

// The local paths a drop carries, in the order the drag source gives them.
QStringList DroppedPaths(const QMimeData* data)
{
    QStringList paths;
    if (!data)
        return paths;
    const QList<QUrl> urls = data->urls();
    for (const QUrl& url : urls) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    return paths;
}

} // namespace

void DropIntake::ListView1_OLEDragDrop(const QMimeData* data)
{
    FileSystem& files = *m_platform.files;
    Dialogs& dialogs = *m_platform.dialogs;
    FileList& list = m_list;

    int line = 100;
    QStringList dropped;
    try {
        dropped = DroppedPaths(data);
    } catch (const std::exception& failure) {
        ShowErrorReport(dialogs, DropProcedure, line, QString::fromLocal8Bit(failure.what()));
        return;
    }

    // A failure while handling one dropped path is reported and the drop goes
    // on with the next one, so that one vanished path does not cost the rest.
    for (const QString& path : std::as_const(dropped)) {
        try {
            line = 102;
            // Both parts are asked, so that a path that has vanished since the
            // drag began is reported rather than added.
            const int attributes = files.attributes(path);
            const bool folder = files.fileExists(path) && (attributes & FileSystem::Directory) != 0;
            if (!folder) {
                line = 104;
                list.AppendPath(path);
                continue;
            }
            line = 106;
            FolderList folders { path + QLatin1Char('/') };
            line = 108;
            GetSubDirectories2016(folders, true, files, dialogs);
            for (const QString& entry : std::as_const(folders)) {
                const QString folderPath = entry.chopped(1);
                QStringList names;
                try {
                    line = 110;
                    names = GetFilesInFolder(files, folderPath, QStringLiteral("*.*"));
                } catch (const Failure& failure) {
                    // A folder that could not be listed is reported; the
                    // other folders of the drop are still taken.
                    ShowErrorReport(dialogs, DropProcedure, line, failure.description());
                    continue;
                }
                for (const QString& name : std::as_const(names)) {
                    if (name.startsWith(QLatin1Char('~')))
                        continue;
                    const QString filePath = folderPath + QLatin1Char('/') + name;
                    try {
                        line = 112;
                        if (CanOpenFile(files, filePath) && files.attributes(filePath) != HiddenArchive) {
                            line = 114;
                            list.AppendPath(FileList::NormalizePath(filePath));
                        }
                    } catch (const Failure& failure) {
                        ShowErrorReport(dialogs, DropProcedure, line, failure.description());
                    }
                }
            }
        } catch (const Failure& failure) {
            ShowErrorReport(dialogs, DropProcedure, line, failure.description());
        } catch (const std::exception& failure) {
            ShowErrorReport(dialogs, DropProcedure, line, QString::fromLocal8Bit(failure.what()));
        }
    }
}
