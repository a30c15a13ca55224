// SPDX-License-Identifier: MIT
#pragma once

#include <QCursor>
#include <QString>

// The optional look-and-feel files beside the program: pointer images and the
// skin (a Qt style sheet).
class Resources {
public:
    virtual ~Resources() = default;
    // True when path is an ordinary, non-hidden file (not a folder).
    virtual bool isPlainFile(const QString& path) = 0;
    // Throws Failure when the image cannot be read.
    virtual QCursor loadPointer(const QString& path) = 0;
    // The style sheet text; throws Failure when the file cannot be read or is
    // not a well-formed style sheet.
    virtual QString loadSkin(const QString& path) = 0;
};
