// SPDX-License-Identifier: MIT
#include "app/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

void installTranslations(const QLocale& locale, const QString& dataFolder)
{
    static std::unique_ptr<QTranslator> own;
    static std::unique_ptr<QTranslator> qt;
    for (std::unique_ptr<QTranslator>* translator : { &own, &qt }) {
        if (*translator) {
            QCoreApplication::removeTranslator(translator->get());
            translator->reset();
        }
    }
    // A language without a translation of the program's texts keeps the
    // English ones, and so English dialogs beside them.
    auto program = std::make_unique<QTranslator>();
    if (!program->load(
            locale, QStringLiteral("quillmark"), QStringLiteral("_"), dataFolder + QStringLiteral("/translations")))
        return;
    QCoreApplication::installTranslator(program.get());
    own = std::move(program);
    // Qt's own texts come from the program's translations folder when it
    // carries them (the Windows installer puts Qt's there, beside ours),
    // else from Qt's own folder (on Debian, qt6-translations-l10n).
    auto dialogs = std::make_unique<QTranslator>();
    for (const QString& folder :
        { dataFolder + QStringLiteral("/translations"), QLibraryInfo::path(QLibraryInfo::TranslationsPath) }) {
        if (dialogs->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
            QCoreApplication::installTranslator(dialogs.get());
            qt = std::move(dialogs);
            return;
        }
    }
}
