// SPDX-License-Identifier: MIT
#include "printing/FilePreview.h"

#include "base/MsgBox.h"
#include "base/WindowPointer.h"
#include "filelist/FileList.h"
#include "filelist/FileListView.h"
#include "platform/Desktop.h"
#include "platform/Failure.h"
#include "platform/FileSystem.h"
#include "platform/PrivateFolder.h"
#include "platform/Processes.h"
#include "printing/FileSettingsDialog.h"
#include "shared/FileKind.h"

#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QMenu>
#include <QTimer>
#include <QUrl>

FilePreview::FilePreview(FileList& list, FileListView& view, const QComboBox& printerChoice,
    const WindowPointer& pointer, Processes& processes, Dialogs& dialogs, Desktop& desktop, FileSystem& files,
    QString programFolder, std::function<PrintSettings()> runSettings)
    : m_list(list)
    , m_view(view)
    , m_printerChoice(printerChoice)
    , m_pointer(pointer)
    , m_processes(processes)
    , m_dialogs(dialogs)
    , m_desktop(desktop)
    , m_files(files)
    , m_programFolder(std::move(programFolder))
    , m_runSettings(std::move(runSettings))
{
}

FilePreview::~FilePreview() = default;

QMenu* FilePreview::menu() const
{
    return m_menu && m_menu->isVisible() ? m_menu.get() : nullptr;
}

void FilePreview::removeFolder()
{
    m_folder.reset();
}

void FilePreview::ListView1_ContextMenu(bool byKeyboard, const QPoint& point, const QPoint& globalPoint)
{
    const std::optional<int> position = byKeyboard ? m_list.SelectedPosition() : m_list.RowAtPoint(point);
    if (!position && !m_openPrintSettings)
        return;
    QPoint at = globalPoint;
    if (byKeyboard) {
        const QRect row = position ? m_view.visualRect(m_list.index(*position - 1, 0)) : QRect();
        at = m_view.viewport()->mapToGlobal(
            position ? QPoint(row.left() + row.height(), row.bottom()) : m_view.viewport()->rect().center());
    }
    // The row is kept by its position and text: a menu left open while the
    // list changes acts on that file or on nothing.
    m_menuPosition = position.value_or(0);
    m_menuPath = position ? m_list.PathAt(*position) : QString();
    if (!m_menu) {
        m_menu = std::make_unique<QMenu>(&m_view);
        m_menu->setObjectName(QStringLiteral("ListMenu"));
        m_previewAction = m_menu->addAction(tr("Preview"));
        m_folderAction = m_menu->addAction(tr("Open Containing Folder"));
        QObject::connect(m_previewAction, &QAction::triggered, &m_view, [this] {
            if (const int row = menuRow())
                previewRow(row);
        });
        QObject::connect(m_folderAction, &QAction::triggered, &m_view, [this] {
            if (const int row = menuRow())
                openContainingFolder(row);
        });
        m_settingsAction = m_menu->addAction(tr("Settings for This File…"));
        QObject::connect(m_settingsAction, &QAction::triggered, &m_view, [this] {
            if (const int row = menuRow())
                settingsForRow(row);
        });
        if (m_openPrintSettings) {
            m_settingsSeparator = m_menu->addSeparator();
            QAction* settings = m_menu->addAction(tr("Print Settings\u2026"));
            settings->setObjectName(QStringLiteral("PrintSettingsAction"));
            // After the menu has closed: the dialog is modal.
            QObject::connect(settings, &QAction::triggered, &m_view,
                [this] { QTimer::singleShot(0, &m_view, [this] { m_openPrintSettings(); }); });
        }
    }
    // Outside the rows only the settings are offered.
    m_previewAction->setVisible(position.has_value());
    m_folderAction->setVisible(position.has_value());
    m_settingsAction->setVisible(position.has_value());
    if (m_settingsSeparator)
        m_settingsSeparator->setVisible(position.has_value());
    // A print run reads the rows and starts the text printer meanwhile: a
    // preview waits for its end, and for the end of the one being made. A
    // run takes each file's settings as it starts, so they wait too.
    m_previewAction->setEnabled(!m_making && !m_pointer.isBusy());
    m_settingsAction->setEnabled(!m_editing && !m_pointer.isBusy());
    m_menu->popup(at);
}

int FilePreview::menuRow() const
{
    return m_menuPosition >= 1 && m_menuPosition <= m_list.Count() && m_list.PathAt(m_menuPosition) == m_menuPath
        ? m_menuPosition
        : 0;
}

namespace {

// The text printer's exit status for a file whose kind its preview cannot
// show (docs/TEXT-PRINTER.md); the file still prints.
constexpr int CannotShowKind = 10;

} // namespace

QString FilePreview::makePdf(const QString& path, const QStringList& options, QString* problem, bool* cannotShow)
{
    if (!m_folder) {
        // Named after this program's process, so that the folder of one
        // that was killed is swept by the next start.
        m_folder = std::make_unique<PrivateFolder>(QStringLiteral("preview"));
        if (!m_folder->isValid()) {
            *problem = m_folder->errorString();
            m_folder.reset();
            return {};
        }
    }
    // Each preview in a folder of its own, under the file's own name, so
    // that the viewer shows that name and an open preview is never changed.
    const QString folder = m_folder->path() + QLatin1Char('/') + QString::number(++m_made);
    if (!QDir().mkpath(folder)) {
        *problem = tr("The folder %1 could not be made.").arg(folder);
        return {};
    }
    QString name = QFileInfo(path).completeBaseName();
    if (name.isEmpty())
        name = QFileInfo(path).fileName();
    const QString pdf = folder + QLatin1Char('/') + name + QStringLiteral(".pdf");
    QStringList arguments;
    const QString printer = m_printerChoice.currentText();
    if (!printer.isEmpty())
        arguments << QStringLiteral("-d") << printer;
    arguments << options << QStringLiteral("--pdf") << pdf << QStringLiteral("--") << path;
    const QString program = m_programFolder + QStringLiteral("/quillmark-print");
    qint64 pid = 0;
    try {
        pid = m_processes.start(program, arguments);
    } catch (const Failure& failure) {
        *problem = failure.description();
        return {};
    }
    // Window events run while the text printer works, as in a print run.
    std::optional<ProcessEnd> end;
    while (!(end = m_processes.exitStatus(pid))) {
        QEventLoop wait;
        m_processes.watchEnd(pid, &wait, [&wait] { wait.quit(); });
        wait.exec();
    }
    if (end->signal == 0 && end->code == 0 && QFileInfo(pdf).isFile())
        return pdf;
    if (end->signal == 0 && end->code == CannotShowKind) {
        *cannotShow = true;
        *problem = tr("The preview cannot show %1, but it prints as it is.").arg(path);
        return {};
    }
    *problem = !end->message.isEmpty() ? end->message : tr("quillmark-print ended with exit status %1.").arg(end->code);
    return {};
}

void FilePreview::previewRow(int position)
{
    if (m_making || position < 1 || position > m_list.Count())
        return;
    const QString path = m_list.PathAt(position);
    const QStringList options = printArguments(position);
    // Read before the text printer: the pages a sheet the preview does not
    // show are those of the run as it was asked.
    const int perSheet = m_list.SettingsAt(position)
                             .over(m_runSettings ? m_runSettings() : PrintSettings())
                             .whole(PrintSetting::PagesPerSheet);
    m_making = true;
    QString problem;
    bool cannotShow = false;
    const QString pdf = makePdf(path, options, &problem, &cannotShow);
    m_making = false;
    if (pdf.isEmpty()) {
        msgBox(m_dialogs, cannotShow ? problem : tr("No preview of %1 could be made.\n\n%2").arg(path, problem));
        return;
    }
    if (!m_desktop.openUrl(QUrl::fromLocalFile(pdf).toString(QUrl::FullyEncoded))) {
        msgBox(
            m_dialogs, tr("The preview of %1 was made, but no program to show PDF files could be started.").arg(path));
        return;
    }
    // The text printer lays out a text file's sheets itself; a file printed
    // as it is gets its pages a sheet from the print server, which the
    // preview does not show. Told by its first bytes, as the text printer
    // tells it.
    if (perSheet > 1 && recogniseFile(m_files.readStart(path, FileKindBytes)) != FileKind::Other)
        msgBox(m_dialogs,
            tr("The preview shows one page a sheet. The printer puts %n pages on each sheet of %1 when it prints.",
                nullptr, perSheet)
                .arg(path));
}

void FilePreview::openContainingFolder(int position)
{
    if (position < 1 || position > m_list.Count())
        return;
    const QString folder = QFileInfo(m_list.PathAt(position)).absolutePath();
    if (!m_desktop.openFolder(folder))
        msgBox(m_dialogs, tr("The folder %1 could not be opened.").arg(folder));
}

QStringList FilePreview::printArguments(int position) const
{
    return m_list.SettingsAt(position).arguments(m_runSettings ? m_runSettings() : PrintSettings());
}

void FilePreview::settingsForRow(int position)
{
    if (m_editing || position < 1 || position > m_list.Count())
        return;
    const QString path = m_list.PathAt(position);
    FileSettingsDialog dialog(path, m_list.SettingsAt(position), &m_view);
    m_editing = true;
    const int answer = dialog.exec();
    m_editing = false;
    // The list may have changed while the dialog was open: the settings go
    // to that file's row, or nowhere.
    if (answer != QDialog::Accepted || position > m_list.Count() || m_list.PathAt(position) != path)
        return;
    m_list.SetSettingsAt(position, dialog.settings());
}
