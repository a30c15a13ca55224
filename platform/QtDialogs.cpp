// SPDX-License-Identifier: MIT
#include "platform/QtDialogs.h"

#include "platform/Failure.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>

namespace {

QWidget* owner()
{
    return QApplication::activeWindow();
}

} // namespace

QString QtDialogs::displayText(const QString& text)
{
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

Dialogs::Answer QtDialogs::message(const QString& text, const QString& caption, Icon icon, Buttons buttons)
{
    const bool yesNo = buttons == Buttons::YesNo || buttons == Buttons::YesNoDefaultNo;
    const QMessageBox::StandardButtons shown = yesNo ? QMessageBox::Yes | QMessageBox::No
        : buttons == Buttons::OkCancel               ? QMessageBox::Ok | QMessageBox::Cancel
                                                     : QMessageBox::Ok;
    QMessageBox box(
        icon == Icon::Warning ? QMessageBox::Warning : QMessageBox::NoIcon, caption, displayText(text), shown, owner());
    box.setTextFormat(Qt::PlainText);
    if (buttons == Buttons::YesNoDefaultNo)
        box.setDefaultButton(QMessageBox::No);
    const int result = box.exec();
    if (buttons == Buttons::Ok)
        return Answer::Ok;
    if (buttons == Buttons::OkCancel)
        return result == QMessageBox::Ok ? Answer::Ok : Answer::Cancel;
    return result == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

QString QtDialogs::input(const QString& prompt, const QString& caption, const QString& proposed)
{
    bool ok = false;
    const QString answer
        = QInputDialog::getText(owner(), caption, displayText(prompt), QLineEdit::Normal, proposed, &ok);
    return ok ? answer : QString();
}

QStringList QtDialogs::nameFilters(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString name = parts[i];
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& pattern : patterns) {
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        }
        // Qt reads the patterns from the parentheses of the label.
        const qsizetype open = name.indexOf(QLatin1Char('('));
        if (open >= 0)
            name.truncate(open);
        filters << QStringLiteral("%1(%2)").arg(name, patterns.join(QLatin1Char(' ')));
    }
    return filters;
}

QString QtDialogs::resultForm(const QStringList& selectedPaths)
{
    if (selectedPaths.isEmpty())
        return {};
    if (selectedPaths.size() == 1)
        return selectedPaths.first();
    // The folders of the chosen files, as lists of names below the root (""
    // before the leading "/", or a drive such as "C:"); the result's folder
    // is the part they share.
    const auto folderOf = [](const QString& path) {
        QStringList names = path.split(QLatin1Char('/'));
        names.removeLast(); // the file's own name
        return names;
    };
    QStringList shared = folderOf(selectedPaths.first());
    for (const QString& path : selectedPaths) {
        const QStringList folder = folderOf(path);
        qsizetype same = 0;
        while (same < shared.size() && same < folder.size() && shared[same] == folder[same])
            ++same;
        shared.resize(same);
    }
    // The root keeps its separator ("/", "C:/"); any other folder has none.
    QString folder = shared.join(QLatin1Char('/'));
    if (shared.size() <= 1)
        folder += QLatin1Char('/');
    const qsizetype nameStart = folder.endsWith(QLatin1Char('/')) ? folder.size() : folder.size() + 1;
    QStringList parts { folder };
    for (const QString& path : selectedPaths)
        parts << path.mid(nameStart);
    return parts.join(QChar(0));
}

QString QtDialogs::openFiles(const OpenFilesRequest& request)
{
    QFileDialog dialog(owner(), request.title);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Qt's dialog has no read-only box; files are only opened for reading,
    // and the dialog offers no renaming or deleting either.
    dialog.setOption(QFileDialog::ReadOnly, request.readOnlyTicked);
    dialog.setNameFilters(nameFilters(request.filter));
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QString result = resultForm(dialog.selectedFiles());
    // The result and its terminating NUL must fit in the buffer.
    if (request.maxFileSize > 0 && result.size() >= request.maxFileSize)
        throw Failure(Failure::BufferTooSmall,
            QCoreApplication::translate("Dialogs", "The file name buffer is too small for the selection."));
    return result;
}

QString QtDialogs::browseFolder(const QString& prompt, const QString& startFolder)
{
    QFileDialog dialog(owner(), prompt);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // A start folder that does not exist (or was never chosen) opens the
    // dialog on its own default folder.
    if (!startFolder.isEmpty() && QFileInfo(startFolder).isDir())
        dialog.setDirectory(startFolder);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList selected = dialog.selectedFiles();
    if (selected.isEmpty())
        return {};
    // The root keeps its separator; any other folder comes back without one.
    QString folder = selected.first();
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}
