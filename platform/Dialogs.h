// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

// Every modal interaction of the program: message boxes, the text-input box
// and the file and folder dialogs. Tests answer them through a fake.
class Dialogs {
public:
    enum class Icon { None, Warning };
    // YesNoDefaultNo: Enter (and a careless click) answers No.
    // OkCancel: a step the person must take first; Escape answers Cancel.
    enum class Buttons { Ok, YesNo, YesNoDefaultNo, OkCancel };
    enum class Answer { Ok, Yes, No, Cancel };

    virtual ~Dialogs() = default;

    // Shows text (CR, LF and CR LF each break the line) and waits for the user.
    virtual Answer message(const QString& text, const QString& caption, Icon icon, Buttons buttons) = 0;

    // A prompt with a proposed answer; the typed text, or "" on Cancel.
    virtual QString input(const QString& prompt, const QString& caption, const QString& proposed) = 0;

    struct OpenFilesRequest {
        QString title;
        QString filter; // "Name (*.a)|*.a|Name (*.*)|*.*|"
        bool readOnlyTicked = false;
        int maxFileSize = 0; // room for the result text, in characters
    };
    // The multi-select file-open dialog. Result: "" (cancelled), one full path,
    // or the folder and each name separated by NUL characters. Throws Failure
    // BufferTooSmall when that text does not fit in maxFileSize.
    virtual QString openFiles(const OpenFilesRequest& request) = 0;

    // An existing folder, starting on startFolder when it exists; "" on cancel.
    // The root comes back as "/", any other folder without a trailing "/".
    virtual QString browseFolder(const QString& prompt, const QString& startFolder) = 0;
};
