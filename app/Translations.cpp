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
    auto dialogs = std::make_unique<QTranslator>();
    if (dialogs->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(dialogs.get());
        qt = std::move(dialogs);
    }
}
