#include "intake/AddAllFiles.h"

#include "base/ErrorReport.h"
#include "base/MsgBox.h"
#include "base/Settings.h"
#include "base/WindowPointer.h"
#include "filelist/FileList.h"
#include "intake/FolderPicker.h"
#include "intake/FolderScan.h"
#include "platform/FileSystem.h"
#include "platform/Platform.h"

namespace {

// A hidden file with the archive bit and nothing else: left out of folder intakes.
constexpr int HiddenArchive = FileSystem::Archive | FileSystem::Hidden;

QString ExtensionPrompt()
{
    return QStringLiteral("Enter file extension to load:") + QStringLiteral("\r\r")
        + QStringLiteral("(* for all files, txt for all txt files, doc for all doc files, etc.)");
}

} // namespace

void AddAllFiles::PushButton4_Click()
{
    Dialogs& dialogs = *m_platform.dialogs;
    Guard guard(dialogs, QStringLiteral("Tessaly2021/08/31.Form1.PushButton4_Click"));
    Settings& settings = m_settings;
    FileSystem& files = *m_platform.files;

    // A setting that cannot be read leaves the proposal or the start folder
    // empty; the prompt and the dialog are shown all the same.
    QString proposed;
    guard.step(100, [&] { proposed = settings.read(Settings::Key::Extension); });
    QString extension;
    guard.step(100, [&] { extension = dialogs.input(ExtensionPrompt(), ApplicationTitle(), proposed); });
    guard.step(100, [&] {
        if (!extension.isEmpty())
            settings.write(Settings::Key::Extension, extension);
    });
    if (guard.test(102, [&] { return extension.isEmpty(); }))
        return;

    QString chosen;
    guard.step(104, [&] { m_lastFolder = settings.read(Settings::Key::LastFolder); });
    guard.step(104, [&] { chosen = BrowseFolder(dialogs, QStringLiteral("Please select folder:"), m_lastFolder); });
    if (guard.test(106, [&] { return chosen.isEmpty(); }))
        return;
    guard.step(333, [&] { m_lastFolder = chosen; });
    guard.step(334, [&] { settings.write(Settings::Key::LastFolder, m_lastFolder); });

    guard.step(112, [&] { m_pointer.setMode(WindowPointer::Mode::Busy); });
    FolderList folders;
    guard.step(114, [&] { folders.append(chosen + QLatin1Char('/')); });
    guard.step(116, [&] { GetSubDirectories2016(folders, true, files, dialogs); });

    const QString pattern = QStringLiteral("*.") + extension;
    for (const QString& entry : std::as_const(folders)) { // 118
        QString folder;
        guard.step(120, [&] { folder = entry.chopped(1); });
        QStringList names;
        guard.step(122, [&] { names = GetFilesInFolder(files, folder, pattern); });
        for (const QString& name : std::as_const(names)) { // 124
            if (guard.test(126, [&] { return name.startsWith(QLatin1Char('~')); }))
                continue;
            QString path;
            guard.step(128, [&] { path = folder + QLatin1Char('/') + name; });
            // A file whose attributes cannot be read (it vanished after the
            // listing) is reported and left out rather than added unexamined.
            bool take = false;
            guard.step(132, [&] { take = CanOpenFile(files, path) && files.attributes(path) != HiddenArchive; });
            if (take)
                guard.step(132, [&] { m_list.AppendPath(FileList::NormalizePath(path)); });
        } // 134
    }
    guard.step(136, [&] { m_pointer.setMode(WindowPointer::Mode::Default); });
}
