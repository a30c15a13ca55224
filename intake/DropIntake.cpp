#include "intake/DropIntake.h"

#include "app/ErrorReport.h"
#include "app/Form1.h"
#include "filelist/FileList.h"
#include "intake/FolderScan.h"
#include "platform/FileSystem.h"

#include <QFile>
#include <QMimeData>
#include <QUrl>

namespace {

const QString DropProcedure = QStringLiteral("Tessaly2021/08/31.Form1.ListView1_OLEDragDrop");

// The local paths a drop carries, in the order the drag source gives them. A
// path whose bytes do not decode to text and back would name another file:
// it is left out and noted.
QStringList DroppedPaths(const QMimeData* data, FolderScan& scan)
{
    QStringList paths;
    if (!data)
        return paths;
    const QList<QUrl> urls = data->urls();
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
        if (QFile::encodeName(path) != bytes) {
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
    FileSystem& files = *m_form.platform().files;
    Dialogs& dialogs = m_form.dialogs();
    FileList& list = m_form.fileList();
    // One scan for the whole drop: a folder reached twice, by two dropped
    // paths or through links, gives its files once.
    FolderScan scan(files, dialogs, QStringLiteral("*.*"), DropProcedure);

    int line = 100;
    QStringList dropped;
    try {
        dropped = DroppedPaths(data, scan);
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
            scan.scanFolders(folders);
            for (qsizetype position = 0; position < folders.size(); ++position) {
                const QString folderPath = folders.at(position).chopped(1);
                std::vector<FileSystem::Entry> names;
                try {
                    line = 110;
                    names = scan.filesIn(position, line);
                } catch (const Failure& failure) {
                    // A folder that could not be listed is reported; the
                    // other folders of the drop are still taken.
                    ShowErrorReport(dialogs, DropProcedure, line, failure.description());
                    continue;
                }
                QStringList rows;
                for (const FileSystem::Entry& name : names) {
                    if (name.name.startsWith(QLatin1Char('~')))
                        continue;
                    const QString filePath = folderPath + QLatin1Char('/') + name.name;
                    try {
                        line = 112;
                        if (scan.passesAttributeTest(name, line))
                            rows.append(FileList::NormalizePath(filePath));
                    } catch (const Failure& failure) {
                        ShowErrorReport(dialogs, DropProcedure, line, failure.description());
                    }
                }
                line = 114;
                list.AppendPaths(rows);
            }
        } catch (const Failure& failure) {
            ShowErrorReport(dialogs, DropProcedure, line, failure.description());
        } catch (const std::exception& failure) {
            ShowErrorReport(dialogs, DropProcedure, line, QString::fromLocal8Bit(failure.what()));
        }
    }
    scan.showGatheredReports();
}
