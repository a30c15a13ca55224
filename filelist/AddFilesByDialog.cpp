// SPDX-License-Identifier: MIT
#include "filelist/AddFilesByDialog.h"

#include "base/ErrorReport.h"
#include "base/MsgBox.h"
#include "filelist/FileList.h"

#include <QCoreApplication>

QStringList chosenPaths(const QString& fileName)
{
    if (fileName.isEmpty())
        return {};
    const QStringList parts = fileName.split(QChar(0));
    if (parts.size() == 1)
        return parts;
    QStringList paths;
    paths.reserve(parts.size() - 1);
    // Part 0 is the folder and the names start at index 1; for example "/docs" NUL "a.txt" NUL
    // "b.txt" gives "/docs/a.txt" and "/docs/b.txt", and a folder of "/" gives "//a.txt", which
    // NormalizePath turns into "/a.txt".
    for (qsizetype i = 1; i < parts.size(); ++i)
        paths << FileList::NormalizePath(parts[0] + QLatin1Char('/') + parts[i]);
    return paths;
}

void AddFilesByDialog::PushButton1_Click()
{
    Guard guard(m_dialogs, QStringLiteral("Tessaly2021/08/31.Form1.PushButton1_Click"));

    QString fileName;
    bool tooManyFiles = false;
    guard.step(100, [&] {
        Dialogs::OpenFilesRequest request;
        request.readOnlyTicked = true;
        request.title
            = QCoreApplication::translate("AddFilesByDialog", "Add File(s) - Hold Ctrl to select multiple files");
        //: The names of the two filters between their patterns: only the names change.
        request.filter
            = QCoreApplication::translate("AddFilesByDialog", "Text Files (*.txt)|*.txt|All Files (*.*)|*.*|");
        request.maxFileSize = 30000;
        try {
            fileName = m_dialogs.openFiles(request);
        } catch (const Failure& failure) {
            // Only BufferTooSmall becomes the too-many-files message; any other failure is
            // rethrown out of the step.
            if (failure.number() != Failure::BufferTooSmall)
                throw;
            tooManyFiles = true;
        }
    });
    if (tooManyFiles) {
        // The selection did not fit: nothing of it is added.
        guard.step(102, [&] {
            msgBox(m_dialogs,
                QCoreApplication::translate("AddFilesByDialog",
                    "You've selected too many files to add.\r\rPlease try adding via the \"Add All\" button."));
        });
        return;
    }
    // An empty result means the dialog returned no name, so nothing is appended.
    if (fileName.isEmpty())
        return;

    QStringList paths;
    guard.step(104, [&] { paths = chosenPaths(fileName); });
    // Each path gets its own AppendPath call and guarded step, so the model signals one inserted
    // row per file rather than one batch.
    for (const QString& path : std::as_const(paths))
        guard.step(106, [&] { m_list.AppendPath(path); });
}
