// SPDX-License-Identifier: MIT
#pragma once

// The list's small menu on a row: "Preview" shows the printout of that
// file, made by the text printer (quillmark-print --pdf) on the printer
// chosen in the drop-down with the run's print settings and the row's own,
// in the desktop's PDF viewer; "Open Containing Folder" opens the file's
// folder in the file manager; "Settings for This File..." sets the row's
// own copies, pages and two-sided printing. A preview submits nothing and
// changes no row and no selection; its PDF files live in a private
// temporary folder that goes when the program ends. What fails is said in a
// message box. A PDF previews as its pages, a picture as one page fitted to
// the paper; a kind the text printer cannot show (PostScript, say) is said
// to print all the same. Such a file's pages a sheet are the print server's,
// not in the preview: the preview says so.

#include "shared/PrintSettings.h"

#include <QCoreApplication>
#include <QPoint>
#include <QString>
#include <functional>
#include <memory>

class FileList;
class QAction;
class FileListView;
class Desktop;
class Dialogs;
class FileSystem;
class PrivateFolder;
class Processes;
class QComboBox;
class QMenu;
class WindowPointer;

class FilePreview {
    Q_DECLARE_TR_FUNCTIONS(FilePreview)

public:
    // files: reads a file's first bytes, which tell a PDF or a picture from
    // text; programFolder: where the text printer lies; runSettings: the
    // print settings of the run, asked for each preview.
    FilePreview(FileList& list, FileListView& view, const QComboBox& printerChoice, const WindowPointer& pointer,
        Processes& processes, Dialogs& dialogs, Desktop& desktop, FileSystem& files, QString programFolder,
        std::function<PrintSettings()> runSettings);
    ~FilePreview();
    FilePreview(const FilePreview&) = delete;
    FilePreview& operator=(const FilePreview&) = delete;

    // A context menu asked on the list: by the mouse at point (in the list's
    // viewport), or by the keyboard for the selected row. Opens the menu for
    // that row, at globalPoint; outside the rows (or with no row selected),
    // a menu of "Print Settings..." alone, when it has somewhere to go.
    void ListView1_ContextMenu(bool byKeyboard, const QPoint& point, const QPoint& globalPoint);

    // What "Print Settings..." opens; without it (set before the first
    // menu) the menu has no such entry.
    void setPrintSettings(std::function<void()> open) { m_openPrintSettings = std::move(open); }

    // The menu's commands for the row at position (from 1).
    void previewRow(int position);
    void openContainingFolder(int position);
    // Opens the dialog of the row's own settings; OK stores them on the row,
    // when it still holds the same file.
    void settingsForRow(int position);

    // The text printer's arguments for the row's printout: the run's
    // settings with the row's own in their place, and its pages.
    QStringList printArguments(int position) const;

    // The open menu, while it is shown.
    QMenu* menu() const;
    // Removes the folder of the previews now (the program is ending).
    void removeFolder();

private:
    // The text printer's --pdf of path into a new file of the private
    // folder; the PDF's path, or empty with *problem set (*cannotShow too
    // when the text printer cannot show a file of that kind).
    QString makePdf(const QString& path, const QStringList& options, QString* problem, bool* cannotShow);
    // The row the menu was opened on, while it holds the same file; else 0.
    int menuRow() const;

    FileList& m_list;
    FileListView& m_view;
    const QComboBox& m_printerChoice;
    const WindowPointer& m_pointer;
    Processes& m_processes;
    Dialogs& m_dialogs;
    Desktop& m_desktop;
    FileSystem& m_files;
    const QString m_programFolder;
    const std::function<PrintSettings()> m_runSettings;
    std::unique_ptr<QMenu> m_menu;
    QAction* m_previewAction = nullptr;
    QAction* m_settingsAction = nullptr;
    bool m_editing = false;
    QAction* m_folderAction = nullptr;
    QAction* m_settingsSeparator = nullptr;
    std::function<void()> m_openPrintSettings;
    int m_menuPosition = 0;
    QString m_menuPath;
    std::unique_ptr<PrivateFolder> m_folder;
    int m_made = 0;
    bool m_making = false;
};
