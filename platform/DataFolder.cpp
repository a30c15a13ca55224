// SPDX-License-Identifier: MIT
#include "platform/DataFolder.h"

#include <QDir>
#include <QFileInfo>

// Returns the executable's folder when it holds the data, otherwise the folder at the installed
// relative path.
QString findDataFolder(const QString& executableFolder, const QString& installedRelativePath)
{
    // Finding any one of these names beside the executable is enough; the loop returns on the
    // first hit.
    static const char* const entries[] = { "Samples", "x", "HAND-M.CUR", "drag.ico" };
    for (const char* entry : entries) {
        if (QFileInfo::exists(executableFolder + QLatin1Char('/') + QLatin1String(entry)))
            return executableFolder;
    }
    // cleanPath folds ".." steps, so "/usr/bin" with "../share/quillmark" gives
    // "/usr/share/quillmark".
    return QDir::cleanPath(executableFolder + QLatin1Char('/') + installedRelativePath);
}
