// SPDX-License-Identifier: MIT
#include "intake/AddAllFiles.h"

#include "base/ErrorReport.h"
#include "base/MsgBox.h"
#include "base/Settings.h"
#include "base/WindowPointer.h"
#include "filelist/FileList.h"
#include "intake/FolderIntake.h"
#include "intake/FolderPicker.h"
#include "intake/FolderScan.h"
#include "platform/FileSystem.h"

#include <QCoreApplication>

namespace {

QString extensionPrompt()
{
    return QCoreApplication::translate("AddAllFiles", "Enter file extension to load:") + QStringLiteral("\r\r")
        + QCoreApplication::translate(
            "AddAllFiles", "(* for all files, txt for all txt files, doc for all doc files, etc.)");
}

} // namespace

void AddAllFiles::PushButton4_Click()
{
    Dialogs& dialogs = m_dialogs;
    Guard guard(dialogs, QStringLiteral("Tessaly2021/08/31.Form1.PushButton4_Click"));
    Settings& settings = m_settings;
    FileSystem& files = m_files;

    // A setting that cannot be read leaves the proposal or the start folder
    // empty; the prompt and the dialog are shown all the same.
    QString proposed;
    // Each step reports its failure under its number and the command goes on with the next step;
    // only the tests below end it.
    guard.step(100, [&] { proposed = settings.read(Settings::Key::Extension); });
    QString extension;
    guard.step(100, [&] { extension = dialogs.input(extensionPrompt(), applicationTitle(), proposed); });
    guard.step(100, [&] {
        // An empty answer is not saved, so the extension remembered last time stays.
        if (!extension.isEmpty())
            settings.write(Settings::Key::Extension, extension);
    });
    if (guard.test(102, [&] { return extension.isEmpty(); }))
        return;

    QString chosen;
    // The member is refreshed from the settings on every run, so the dialog opens where the last
    // run ended.
    guard.step(104, [&] { m_lastFolder = settings.read(Settings::Key::LastFolder); });
    guard.step(104, [&] {
        chosen
            = BrowseFolder(dialogs, QCoreApplication::translate("AddAllFiles", "Please select folder:"), m_lastFolder);
    });
    if (guard.test(106, [&] { return chosen.isEmpty(); }))
        return;
    // Stored only after a folder was confirmed; cancelling keeps the remembered folder.
    guard.step(333, [&] { m_lastFolder = chosen; });
    guard.step(334, [&] { settings.write(Settings::Key::LastFolder, m_lastFolder); });

    guard.step(112, [&] { m_pointer.setMode(WindowPointer::Mode::Busy); });
    // The intake reports its steps under this command's numbers; the file tests and the append
    // share 132.
    const FolderIntakeLines lines {
        .start = 114, .scan = 116, .folder = 120, .list = 122, .path = 128, .take = 132, .append = 132
    };
    // The pattern is the extension behind "*.": "txt" gives "*.txt", "*" gives "*.*".
    FolderScan scan(files, dialogs, QStringLiteral("*.") + extension, guard.procedure());
    addFolderFiles(scan, guard, lines, chosen, m_list);
    // Vanished files and left-out names are shown once, after every folder was appended, and
    // before the pointer leaves busy.
    guard.step(136, [&] { scan.showGatheredReports(); });
    guard.step(136, [&] { m_pointer.setMode(WindowPointer::Mode::Default); });
}
