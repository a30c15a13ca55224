// SPDX-License-Identifier: MIT
#include "base/MsgBox.h"
#include "base/Settings.h"
#include "tests/fakes/FakePlatform.h"

#include <QTest>

// Checks Settings against a FakeSettingsStore: each key's stored name and built-in default, that
// writes reach the store at once, how text becomes a whole number or a Failure, and how
// shortenedTitle cuts a long name at blanks. QTest runs each slot once per row of the _data table
// with the same stem.
class TestSettings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void keysAndDefaults_data();
    void keysAndDefaults();
    void writesReplaceAtOnce();
    void wholeNumber_data();
    void wholeNumber();
    void title_data();
    void title();
};

void TestSettings::keysAndDefaults_data()
{
    // The key is carried as a plain int and cast back to Settings::Key in keysAndDefaults.
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("defaultValue");
    QTest::newRow("Combo1") << int(Settings::Key::Combo1) << "Combo1"
                            << "";
    // Only Combo2 and Extension have non-empty defaults; every other key reads as empty text until
    // something is stored.
    QTest::newRow("Combo2") << int(Settings::Key::Combo2) << "Combo2"
                            << "5";
    QTest::newRow("Extension") << int(Settings::Key::Extension) << "Extension"
                               << "txt";
    QTest::newRow("LastFolder") << int(Settings::Key::LastFolder) << "LastFolder"
                                << "";
    QTest::newRow("Snapshot") << int(Settings::Key::Snapshot) << "Snapshot"
                              << "";
    QTest::newRow("PrinterName") << int(Settings::Key::PrinterName) << "PrinterName"
                                 << "";
}

void TestSettings::keysAndDefaults()
{
    QFETCH(int, key);
    QFETCH(QString, name);
    QFETCH(QString, defaultValue);
    FakeSettingsStore store;
    Settings settings(store);
    const auto k = Settings::Key(key);
    QCOMPARE(Settings::name(k), name);
    // The fake store is empty and its get() returns whatever default it is passed, so this shows
    // that Settings passes the key's built-in default.
    QCOMPARE(settings.read(k), defaultValue);
    // A default given by the caller replaces the built-in one.
    QCOMPARE(settings.read(k, QStringLiteral("given")), QStringLiteral("given"));
    // The value is stored under the key's name rather than its number, so this shows Settings
    // looks values up by that name.
    store.values.insert(name, QStringLiteral("stored"));
    QCOMPARE(settings.read(k), QStringLiteral("stored"));
}

void TestSettings::writesReplaceAtOnce()
{
    FakeSettingsStore store;
    Settings settings(store);
    // The blanks and the capital in " .Txt " must reach the store unchanged, so write() neither
    // trims nor lowercases.
    settings.write(Settings::Key::Extension, QStringLiteral(" .Txt "));
    settings.write(Settings::Key::Extension, QStringLiteral("doc"));
    // Each write goes to the store as it is made, in order, and a repeat is logged again rather
    // than merged.
    QCOMPARE(store.writes, (QStringList { "Extension= .Txt ", "Extension=doc" }));
    QCOMPARE(settings.read(Settings::Key::Extension), QStringLiteral("doc"));
}

void TestSettings::wholeNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected"); // -100000: Type mismatch, 100000: Overflow
    // Rows cover -32768 to 32767, the range of a 16-bit signed number, and one past either end
    // must fail as Overflow.
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("nine") << "9" << 9;
    QTest::newRow("minus one") << "-1" << -1;
    QTest::newRow("blanks around") << "  7 " << 7;
    // Fractions round to the nearest whole number, and an exact half goes to the even neighbour:
    // 2.5 becomes 2 and 3.5 becomes 4.
    QTest::newRow("fraction down") << "2.4" << 2;
    QTest::newRow("fraction up") << "2.6" << 3;
    QTest::newRow("half to even, down") << "2.5" << 2;
    QTest::newRow("half to even, up") << "3.5" << 4;
    QTest::newRow("largest") << "32767" << 32767;
    QTest::newRow("smallest") << "-32768" << -32768;
    QTest::newRow("too large") << "32768" << 100000;
    QTest::newRow("too small") << "-32769" << 100000;
    // Text that is not a plain number, including empty text, trailing words and inf, must fail as
    // TypeMismatch.
    QTest::newRow("letter") << "a" << -100000;
    QTest::newRow("empty") << "" << -100000;
    QTest::newRow("digits then letters") << "5 seconds" << -100000;
    QTest::newRow("infinity") << "inf" << -100000;
}

void TestSettings::wholeNumber()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    // A row that expects a failure also fails when nothing is thrown, because both sentinels lie
    // outside the range any returned value can have.
    try {
        const int value = Settings::toWholeNumber(text);
        QCOMPARE(value, expected);
    } catch (const Failure& failure) {
        // The sentinel chooses which failure number the row needs; a Failure in a row that expects
        // a number fails with its description.
        if (expected == 100000)
            QCOMPARE(failure.number(), int(Failure::Overflow));
        else if (expected == -100000)
            QCOMPARE(failure.number(), int(Failure::TypeMismatch));
        else
            QFAIL(qPrintable(QStringLiteral("unexpected failure: ") + failure.description()));
    }
}

void TestSettings::title_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    // Three words, 30 characters: the last word always goes.
    QTest::newRow("three words of 30") << "Quillmark Batchprinting Deluxe"
                                       << "Quillmark Batchprinting";
    // 60 characters: words go from the end until 40 or fewer remain.
    QTest::newRow("60 characters") << "Quillmark Batch Text File Printer for Many Files at Once Ltd"
                                   << "Quillmark Batch Text File Printer for";
    // A name without a blank is kept whole, even past 40 characters, as the 50-character row
    // shows.
    QTest::newRow("no blank") << "Quillmark"
                              << "Quillmark";
    QTest::newRow("one word too long") << QString(50, QLatin1Char('x')) << QString(50, QLatin1Char('x'));
}

void TestSettings::title()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(shortenedTitle(name), expected);
    // This holds for every row: the result is at most 40 characters unless the name has no blank
    // to cut at.
    QVERIFY(shortenedTitle(name).size() <= 40 || !name.contains(QLatin1Char(' ')));
}

QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"
