// SPDX-License-Identifier: MIT
#pragma once

// Whole-file reads and writes for the print tests' fixtures: the user's
// printer options, the settings file and the restore record.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <optional>

namespace FileBytes {

// The file's bytes, or nothing when it does not exist or cannot be read.
inline std::optional<QByteArray> readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// Writes the bytes, making the folders on the way.
inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

} // namespace FileBytes
