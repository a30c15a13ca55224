// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Dialogs.h"

// Dialogs shown with Qt Widgets, over the window that is active at the time.
class QtDialogs final : public Dialogs {
public:
    Answer message(const QString& text, const QString& caption, Icon icon, Buttons buttons) override;
    QString input(const QString& prompt, const QString& caption, const QString& proposed) override;
    QString openFiles(const OpenFilesRequest& request) override;
    QString browseFolder(const QString& prompt, const QString& startFolder) override;

    // The message text as Qt shows it: CR LF, lone CR and lone LF each become
    // one line break.
    static QString displayText(const QString& text);
    // "Name (*.a)|*.a|..." as Qt name filters; "*.*" matches every name.
    static QStringList nameFilters(const QString& filter);
    // The selection (absolute paths) in the result form: "" for none, the one
    // full path, or the folder and each name separated by NUL characters. The
    // folder is the one that holds every chosen file; a file typed with a path
    // into another folder keeps that part in its name, so that folder + "/" +
    // name always gives the chosen path back.
    static QString resultForm(const QStringList& selectedPaths);
};
