#include "intake/AddAllFiles.h"

#include "app/ErrorReport.h"
#include "app/Form1.h"
#include "app/Main.h"
#include "filelist/FileList.h"
#include "intake/FolderPicker.h"
#include "intake/FolderScan.h"
#include "platform/FileSystem.h"

namespace {

const QString AddAllProcedure = QStringLiteral("Tessaly2021/08/31.Form1.PushButton4_Click");

QString ExtensionPrompt()
{
    return QStringLiteral("Enter file extension to load:") + QStringLiteral("\r\r")
        + QStringLiteral("(* for all files, txt for all txt files, doc for all doc files, etc.)");
}

} // namespace

void AddAllFiles::PushButton4_Click()
{
    Guard guard(m_form.dialogs(), AddAllProcedure);
    Settings& settings = m_form.settings();
    FileSystem& files = *m_form.platform().files;

    // A setting that cannot be read leaves the proposal or the start folder
    // empty; the prompt and the dialog are shown all the same.
    QString proposed;
    guard.step(100, [&] { proposed = settings.read(Settings::Key::Extension); });
    QString extension;
    guard.step(100, [&] { extension = m_form.dialogs().input(ExtensionPrompt(), ApplicationTitle(), proposed); });
    guard.step(100, [&] {
        if (!extension.isEmpty())
            settings.write(Settings::Key::Extension, extension);
    });
    if (guard.test(102, [&] { return extension.isEmpty(); }))
        return;

    QString chosen;
    guard.step(104, [&] { m_lastFolder = settings.read(Settings::Key::LastFolder); });
    guard.step(
        104, [&] { chosen = BrowseFolder(m_form.dialogs(), QStringLiteral("Please select folder:"), m_lastFolder); });
    if (guard.test(106, [&] { return chosen.isEmpty(); }))
        return;
    guard.step(333, [&] { m_lastFolder = chosen; });
    guard.step(334, [&] { settings.write(Settings::Key::LastFolder, m_lastFolder); });

    guard.step(112, [&] { m_form.setPointerMode(Form1::PointerMode::Busy); });
    // One scan for the whole run: it lists each folder once, for its
    // sub-folders and its files alike.
    FolderScan scan(files, m_form.dialogs(), QStringLiteral("*.") + extension, AddAllProcedure);
    FolderList folders;
    guard.step(114, [&] { folders.append(chosen + QLatin1Char('/')); });
    guard.step(116, [&] { scan.scanFolders(folders); });

    FileList& list = m_form.fileList();
    for (qsizetype position = 0; position < folders.size(); ++position) { // 118
        QString folder;
        guard.step(120, [&] { folder = folders.at(position).chopped(1); });
        std::vector<FileSystem::Entry> names;
        guard.step(122, [&] { names = scan.filesIn(position, 122); });
        // The folder's rows go to the list in one step.
        QStringList rows;
        for (const FileSystem::Entry& name : names) { // 124
            if (guard.test(126, [&] { return name.name.startsWith(QLatin1Char('~')); }))
                continue;
            QString path;
            guard.step(128, [&] { path = folder + QLatin1Char('/') + name.name; });
            // The open test of the listing stands for this one: the same file,
            // moments earlier, with no events in between. A file whose
            // attributes cannot be read (it vanished) is left out and reported.
            bool take = false;
            guard.step(132, [&] { take = scan.passesAttributeTest(name, 132); });
            if (take)
                guard.step(132, [&] { rows.append(FileList::NormalizePath(path)); });
        } // 134
        guard.step(132, [&] { list.AppendPaths(rows); });
    }
    guard.step(136, [&] { scan.showGatheredReports(); });
    guard.step(136, [&] { m_form.setPointerMode(Form1::PointerMode::Default); });
}
