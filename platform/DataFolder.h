// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// Finds the folder of the program's data: the sample files, the pointer
// images and the skin. A build keeps them beside the executable; an install
// keeps them in the data folder of its prefix (share/quillmark), while the
// executable and the text printer sit in a folder of their own. The path
// from the one to the other is fixed when the program is built.
//
// The executable's own folder wins whenever it holds any of the data, so a
// build tree, or a copied-out build, finds its own copy; otherwise the folder
// is the installed one, whether or not it exists.
QString findDataFolder(const QString& executableFolder, const QString& installedRelativePath);
