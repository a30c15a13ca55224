// SPDX-License-Identifier: MIT
#pragma once

// The window in the user's language. Quillmark's own texts come from
// translations/quillmark_LANGUAGE.qm in the program's data folder, made from
// the .ts files of the source tree when the program is built; Qt's own
// dialogs (the file dialog, the Yes and No of a question) from Qt's
// translations (qtbase_LANGUAGE.qm), taken from the same folder when they are
// there (as on Windows, where the installer puts them beside the program),
// else from Qt's own. English needs no file: it is the texts as written.

#include <QLocale>
#include <QString>

// Loads the translations that fit the locale's languages, in their order of
// preference, in place of any loaded before. The program calls it once with
// the system's locale; a test may call it again with another.
void installTranslations(const QLocale& locale, const QString& dataFolder);
