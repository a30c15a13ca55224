// SPDX-License-Identifier: MIT
#pragma once

// The first bytes of files, read away from the window's thread: the list
// tells a PDF, PostScript or an image by them, and a file on a network
// mount that hangs must never freeze the window.

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <functional>
#include <optional>

class QObject;

class FileHeads {
public:
    using Heads = QList<std::optional<QByteArray>>;
    virtual ~FileHeads() = default;
    // Reads at most bytes from the start of each file. answer gets, in the
    // order of paths, each file's first bytes (fewer for a shorter file), or
    // nullopt for one that is not a regular file or cannot be read; from the
    // event loop, never once context is gone. Reads that take longer than
    // a few seconds in all answer nullopt for every file.
    virtual void read(const QStringList& paths, qsizetype bytes, QObject* context, std::function<void(Heads)> answer)
        = 0;
};
