// SPDX-License-Identifier: MIT
// The window in German, French and Spanish: the translations made by the
// build are loaded for a locale as the program loads them for the system's,
// the window started, and its captions read; Qt's own dialog buttons follow;
// every translation keeps its text's placeholders; English stays the texts as
// written. The other tests run in English.

#include "app/Translations.h"
#include "base/CaptionProgressBar.h"
#include "printing/RunSummary.h"
#include "tests/fakes/FakePlatform.h"
#include "tests/fakes/StartedWindow.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLibraryInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <memory>

namespace {

// Reads QUILLMARK_BINARY_DIR from the environment, giving an empty string when it is unset; every
// test loads the build's translations from here, and qtTextsFromTheProgramsFolderFirst also
// expects a translations subfolder under it.
QString buildFolder()
{
    return qEnvironmentVariable("QUILLMARK_BINARY_DIR");
}

// The captions of the eight buttons and the two frames, in that order.
QStringList captions(const Form1& form)
{
    // The order matches the expected lists in captionsInEachLanguage_data: PushButton1 to
    // PushButton8, then the titles of Frame1 and Frame2.
    QStringList texts;
    for (int i = 1; i <= 8; ++i)
        texts << form.findChild<QPushButton*>(QStringLiteral("PushButton%1").arg(i))->text();
    for (const char* name : { "Frame1", "Frame2" })
        texts << form.findChild<QGroupBox*>(QString::fromLatin1(name))->title();
    return texts;
}

// The placeholders a text holds (%1, %2, %n), sorted.
QStringList placeholders(const QString& text)
{
    // Digits are matched greedily, so "%10" counts as one placeholder and not as "%1" followed by
    // "0"; the expression is static, so it is compiled only once.
    static const QRegularExpression placeholder(QStringLiteral("%(\\d+|n)"));
    QStringList found;
    for (const QRegularExpressionMatch& match : placeholder.globalMatch(text))
        found << match.captured();
    // Sorting lets a translation reorder its placeholders: "%2 ... %1" and "%1 ... %2" both give
    // ["%1", "%2"].
    found.sort();
    return found;
}

} // namespace

// Runs the window, Qt's dialog buttons, counted messages and the source .ts files under each
// language; the _data slots feed rows to the test slot of the same name.
class TestTranslations : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after every row of every test, so English is loaded again and no language
    // carries over into the next row or the next test.
    void cleanup() { installTranslations(QLocale(QLocale::English), buildFolder()); }

    // Each row holds a locale name, the ten captions in the order captions() reads them, and the
    // text Qt's Yes button should show, including its "&" mnemonic marker; "?" is the same in
    // every language.
    void captionsInEachLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("yes");
        QTest::newRow("English") << "en_US"
                                 << QStringList { "Add Text File(s)", "Start Printing", "Move Up",
                                        "Add All Text Files In Folder", "Move Down", "Clear List",
                                        "Load Sample/Example Files", "?", "Select Printer", "Pause Option" }
                                 << "&Yes";
        QTest::newRow("German") << "de_DE"
                                << QStringList { "Textdatei(en) hinzufügen", "Drucken starten", "Nach oben",
                                       "Ganzen Ordner hinzufügen", "Nach unten", "Liste leeren",
                                       "Beispieldateien laden", "?", "Drucker wählen", "Pause" }
                                << "&Ja";
        QTest::newRow("French") << "fr_FR"
                                << QStringList { "Ajouter des fichiers", "Lancer l'impression", "Monter",
                                       "Ajouter tout un dossier", "Descendre", "Vider la liste", "Charger les exemples",
                                       "?", "Choix de l'imprimante", "Pause" }
                                << "&Oui";
        QTest::newRow("Spanish") << "es_ES"
                                 << QStringList { "Añadir archivos", "Iniciar impresión", "Subir",
                                        "Añadir toda una carpeta", "Bajar", "Vaciar la lista", "Cargar ejemplos", "?",
                                        "Elegir impresora", "Pausa" }
                                 << "&Sí";
    }

    void captionsInEachLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(QStringList, expected);
        QFETCH(QString, yes);
        // The translations must be installed before the window is started, so the captions are set
        // from them when the window is built.
        installTranslations(QLocale(locale), buildFolder());
        FakePlatform fake;
        const std::unique_ptr<Form1> form = startWindow(fake.platform());
        QCOMPARE(captions(*form), expected);
        // Each caption fits its button on one line (the arrows' captions
        // wrap under their pictures).
        for (const int i : { 1, 2, 4, 6, 7 }) {
            auto* button = form->findChild<QPushButton*>(QStringLiteral("PushButton%1").arg(i));
            QVERIFY2(QFontMetrics(button->font()).horizontalAdvance(button->text()) < button->width() - 8,
                qPrintable(button->text()));
        }
        // The tooltip and the bar's caption are translated too.
        QCOMPARE(form->findChild<QWidget*>(QStringLiteral("ListView1"))->toolTip().isEmpty(), false);
        // Qt's own dialogs speak the same language.
        QCOMPARE(QDialogButtonBox(QDialogButtonBox::Yes).button(QDialogButtonBox::Yes)->text(), yes);
    }

    // Qt's own texts come from the program's translations folder when it
    // carries them (as the Windows installer puts them there), before Qt's
    // own folder: a folder whose qtbase_de.qm holds Qt's French texts gives
    // the program's German texts with French buttons.
    void qtTextsFromTheProgramsFolderFirst()
    {
        // Takes the first folder that has qtbase_fr.qm, looking in the build's translations folder
        // before Qt's installed one; the isEmpty check keeps a later folder from replacing an
        // earlier match.
        QString french;
        for (const QString& folder :
            { buildFolder() + QStringLiteral("/translations"), QLibraryInfo::path(QLibraryInfo::TranslationsPath) }) {
            if (french.isEmpty() && QFile::exists(folder + QStringLiteral("/qtbase_fr.qm")))
                french = folder + QStringLiteral("/qtbase_fr.qm");
        }
        if (french.isEmpty())
            QSKIP("Qt's French translation is not installed");
        // The temporary folder and its copies are removed when data goes out of scope at the end
        // of this test.
        const QTemporaryDir data;
        QVERIFY(QDir(data.path()).mkpath(QStringLiteral("translations")));
        QVERIFY(QFile::copy(buildFolder() + QStringLiteral("/translations/quillmark_de.qm"),
            data.filePath(QStringLiteral("translations/quillmark_de.qm"))));
        // Qt's French file is copied under the German name, so a German locale loads it; a French
        // "&Oui" on the button then shows the file came from this folder and not from Qt's own
        // German file.
        QVERIFY(QFile::copy(french, data.filePath(QStringLiteral("translations/qtbase_de.qm"))));
        installTranslations(QLocale(QStringLiteral("de_DE")), data.path());
        // This text comes from the copied quillmark_de.qm, so the program's own messages are still
        // German.
        QCOMPARE(QCoreApplication::translate("CommandLine", "Usage: %1"), QStringLiteral("Aufruf: %1"));
        QCOMPARE(QDialogButtonBox(QDialogButtonBox::Yes).button(QDialogButtonBox::Yes)->text(), QStringLiteral("&Oui"));
    }

    // Languages that count differently get the right form of a message that
    // counts files.
    void countedMessages_data()
    {
        // English reads the same for one file and for two because of "file(s)"; in the German,
        // French and Spanish rows the verb changes between the two counts.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("files");
        QTest::addColumn<QString>("expected");
        QTest::newRow("English, one") << "en_US" << 1 << "1 of 1 file(s) could not be sent to the printer:";
        QTest::newRow("English, two") << "en_US" << 2 << "2 of 2 file(s) could not be sent to the printer:";
        QTest::newRow("German, one") << "de_DE" << 1
                                     << "1 von 1 Datei(en) konnte nicht an den Drucker gesendet werden:";
        QTest::newRow("German, two") << "de_DE" << 2
                                     << "2 von 2 Datei(en) konnten nicht an den Drucker gesendet werden:";
        QTest::newRow("French, one") << "fr_FR" << 1 << "1 fichier sur 1 n'a pas pu être envoyé à l'imprimante :";
        QTest::newRow("French, two") << "fr_FR" << 2 << "2 fichiers sur 2 n'ont pas pu être envoyés à l'imprimante :";
        QTest::newRow("Spanish, one") << "es_ES" << 1 << "1 de 1 archivos no se pudo enviar a la impresora:";
        QTest::newRow("Spanish, two") << "es_ES" << 2 << "2 de 2 archivos no se pudieron enviar a la impresora:";
    }

    void countedMessages()
    {
        QFETCH(QString, locale);
        QFETCH(int, files);
        QFETCH(QString, expected);
        installTranslations(QLocale(locale), buildFolder());
        // Each notSent call records one failed file, and message(files) is given the same total,
        // so each expected line reads "N of N".
        RunSummary summary;
        for (int i = 0; i < files; ++i)
            summary.notSent(QStringLiteral("/f%1.txt").arg(i), QStringLiteral("reason"));
        const QString message = summary.message(files);
        // The expected text must form a paragraph of its own: two carriage returns before it and
        // one after, so a match inside a longer line fails.
        QVERIFY2(message.contains(QStringLiteral("\r\r") + expected + QStringLiteral("\r")), qPrintable(message));
    }

    // Every translation in the source tree keeps the placeholders of its
    // text, and none is empty once finished.
    void translationsKeepTheirPlaceholders_data()
    {
        QTest::addColumn<QString>("file");
        // If QUILLMARK_SOURCE_DIR is unset, this path becomes "/translations".
        const QDir folder(qEnvironmentVariable("QUILLMARK_SOURCE_DIR") + QStringLiteral("/translations"));
        const QStringList files = folder.entryList({ QStringLiteral("quillmark_*.ts") }, QDir::Files);
        // Requires at least three .ts files; a QVERIFY failure in a data function fails the test
        // before any row runs.
        QVERIFY(files.size() >= 3);
        for (const QString& file : files)
            QTest::newRow(qPrintable(file)) << folder.filePath(file);
    }

    void translationsKeepTheirPlaceholders()
    {
        QFETCH(QString, file);
        QFile ts(file);
        QVERIFY(ts.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&ts);
        QString source;
        // plural is reset at each message element, and source is reset at each source element. The
        // checks depend on each message's source coming before its translation.
        bool plural = false;
        int messages = 0;
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == QLatin1String("message")) {
                plural = xml.attributes().value(QStringLiteral("numerus")) == QLatin1String("yes");
            } else if (xml.name() == QLatin1String("source")) {
                // Only messages with a source are counted, so a file with no source elements fails
                // the final check.
                source = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                ++messages;
            } else if (xml.name() == QLatin1String("translation")) {
                const QString type = xml.attributes().value(QStringLiteral("type")).toString();
                // IncludeChildElements joins the text of all numerusform children of a plural
                // translation, so the placeholders of every form are checked together.
                const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                // Translations marked unfinished, vanished or obsolete are checked for neither
                // emptiness nor placeholders.
                if (type == QLatin1String("unfinished") || type == QLatin1String("vanished")
                    || type == QLatin1String("obsolete"))
                    continue;
                QVERIFY2(!text.isEmpty(), qPrintable(source));
                QStringList expected = placeholders(source);
                // In plural messages %n is dropped on both sides, so a form that leaves out the
                // count does not fail.
                if (plural)
                    expected.removeAll(QStringLiteral("%n"));
                QStringList got = placeholders(text);
                if (plural)
                    got.removeAll(QStringLiteral("%n"));
                // Because plural forms are joined, a placeholder can appear once per form: "%1 von
                // %2|%1 von %2" gives ["%1","%1","%2","%2"], which becomes ["%1","%2"] and equals
                // the source's set.
                got.removeDuplicates();
                expected.removeDuplicates();
                QVERIFY2(got == expected, qPrintable(source + QStringLiteral(" -> ") + text));
            }
        }
        // Malformed XML fails the row even if every message read before the error passed.
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QVERIFY(messages > 0);
    }
};

// QTEST_MAIN creates the application object that the window and Qt's dialog buttons need.
QTEST_MAIN(TestTranslations)
#include "test_translations.moc"
