// SPDX-License-Identifier: MIT
// A small program the folder-scan tests run as an unprivileged user, so that
// folders and files that deny access really do (root ignores permissions).
//   intake_scan_probe scan FOLDER          -> the folder list, one entry a line
//   intake_scan_probe files FOLDER PATTERN -> GetFilesInFolder, one name a line
// Error reports go to stderr, prefixed "REPORT:".

#include "intake/FolderScan.h"
#include "platform/Dialogs.h"
#include "platform/LinuxFileSystem.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

class ReportingDialogs final : public Dialogs {
public:
    Answer message(const QString& text, const QString&, Icon, Buttons) override
    {
        QTextStream(stderr) << "REPORT:" << text << '\n';
        return Answer::Ok;
    }
    QString input(const QString&, const QString&, const QString&) override { return {}; }
    QString openFiles(const OpenFilesRequest&) override { return {}; }
    QString browseFolder(const QString&, const QString&) override { return {}; }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    LinuxFileSystem files;
    ReportingDialogs dialogs;
    QTextStream out(stdout);
    if (args.size() == 3 && args[1] == QLatin1String("scan")) {
        FolderList folders { args[2] };
        GetSubDirectories2016(folders, true, files, dialogs);
        for (const QString& folder : folders)
            out << folder << '\n';
        return 0;
    }
    if (args.size() == 4 && args[1] == QLatin1String("files")) {
        for (const QString& name : GetFilesInFolder(files, args[2], args[3]))
            out << name << '\n';
        return 0;
    }
    QTextStream(stderr) << "usage: intake_scan_probe scan FOLDER | files FOLDER PATTERN\n";
    return 2;
}
