// SPDX-License-Identifier: MIT
#include "shared/PrintSettings.h"

#include <QMap>
#include <QTest>

// Tests the print settings a run and a file can carry: which values set() takes or refuses, the
// command-line arguments they give, reading from and writing to a key-value store, and the
// page-list syntax.
class TestPrintSettings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void valuesKeptOrRefused_data();
    void valuesKeptOrRefused();
    void defaultsAddNoArgument();
    void argumentsOfEachSetting_data();
    void argumentsOfEachSetting();
    void unreadableValuesGiveDefaultsAndAreNamed();
    void writeTouchesOnlyChangedKeys();
    void fileSettingsTakeThePlaceOfTheRuns();
    void pageLists_data();
    void pageLists();
};

void TestPrintSettings::valuesKeptOrRefused_data()
{
    QTest::addColumn<int>("setting");
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("kept"); // "!" for refused

    // The enum goes in as an int because the column is declared int; the test turns it back with
    // PrintSetting(setting).
    const auto row = [](const char* name, PrintSetting setting, const char* given, const char* kept) {
        QTest::newRow(name) << int(setting) << QString::fromUtf8(given) << QString::fromUtf8(kept);
    };
    row("copies one", PrintSetting::Copies, "1", "1");
    // Blanks around a number are dropped; the value kept is the bare number.
    row("copies blanks", PrintSetting::Copies, " 12 ", "12");
    // With "1" and "999" taken and "0" and "1000" refused, the copies accepted run from 1 to 999.
    row("copies most", PrintSetting::Copies, "999", "999");
    row("copies zero", PrintSetting::Copies, "0", "!");
    row("copies too many", PrintSetting::Copies, "1000", "!");
    row("copies negative", PrintSetting::Copies, "-2", "!");
    row("copies fraction", PrintSetting::Copies, "2.5", "!");
    // A number too big for any integer type must be refused, not wrapped or clamped into range.
    row("copies huge", PrintSetting::Copies, "99999999999999999999", "!");
    row("sides long", PrintSetting::Sides, "two-sided-long-edge", "two-sided-long-edge");
    // Matching is case-sensitive: the same word with capitals is refused.
    row("sides case", PrintSetting::Sides, "Two-Sided-Long-Edge", "!");
    row("sides unknown", PrintSetting::Sides, "duplex", "!");
    row("per sheet 4", PrintSetting::PagesPerSheet, "4", "4");
    // Only some counts are accepted per sheet: 4 is, 3 is not.
    row("per sheet 3", PrintSetting::PagesPerSheet, "3", "!");
    row("landscape", PrintSetting::Orientation, "landscape", "landscape");
    row("paper media", PrintSetting::Paper, "iso_a5_148x210mm", "iso_a5_148x210mm");
    // An empty paper is taken; it is also what an unreadable paper falls back to in the read test.
    row("paper none", PrintSetting::Paper, "", "");
    // A paper value goes into an "-o media=" argument, so blanks, quotes, newlines, an equals sign
    // and non-ASCII bytes are refused rather than carried into further options.
    row("paper blank", PrintSetting::Paper, "A4 sides=two-sided-long-edge", "!");
    row("paper quote", PrintSetting::Paper, "A4\"", "!");
    row("paper newline", PrintSetting::Paper, "A4\nLetter", "!");
    row("paper option", PrintSetting::Paper, "a=b", "!");
    row("paper not ascii", PrintSetting::Paper, "A4\xc3\xa9", "!");
    row("font whole", PrintSetting::FontSize, "12", "12");
    row("font half", PrintSetting::FontSize, "9.5", "9.5");
    // The value is stored in its shortest form: "10.0" is kept as "10".
    row("font trailing zero", PrintSetting::FontSize, "10.0", "10");
    // At most one decimal is taken: 9.5 is kept, 9.25 refused.
    row("font two decimals", PrintSetting::FontSize, "9.25", "!");
    // 3.9 and 72.1 both lie outside the sizes accepted, while 12 and 9.5 are inside.
    row("font small", PrintSetting::FontSize, "3.9", "!");
    row("font large", PrintSetting::FontSize, "72.1", "!");
    row("font nan", PrintSetting::FontSize, "nan", "!");
    row("font inf", PrintSetting::FontSize, "inf", "!");
    // Only a plain decimal with a point is read; an exponent or a decimal comma is refused, even
    // where the number would be in range.
    row("font exponent", PrintSetting::FontSize, "1e1", "!");
    row("font comma", PrintSetting::FontSize, "10,5", "!");
    row("header listing", PrintSetting::Header, "listing", "listing");
    row("header other", PrintSetting::Header, "fancy", "!");
    row("numbers on", PrintSetting::LineNumbers, "1", "1");
    // The on/off settings take "1"; words such as "true" are refused.
    row("numbers word", PrintSetting::LineNumbers, "true", "!");
    row("cut two", PrintSetting::CutLines, "2", "!");
}

void TestPrintSettings::valuesKeptOrRefused()
{
    QFETCH(int, setting);
    QFETCH(QString, given);
    QFETCH(QString, kept);
    PrintSettings settings;
    // The value before the call, so a refusal can be shown to leave the setting untouched.
    const QString before = settings.value(PrintSetting(setting));
    const bool taken = settings.set(PrintSetting(setting), given);
    // "!" in the kept column marks a row whose value must be refused.
    if (kept == QLatin1String("!")) {
        QVERIFY(!taken);
        QCOMPARE(settings.value(PrintSetting(setting)), before);
    } else {
        QVERIFY(taken);
        QCOMPARE(settings.value(PrintSetting(setting)), kept);
    }
}

void TestPrintSettings::defaultsAddNoArgument()
{
    // A fresh PrintSettings gives no arguments at all.
    QCOMPARE(PrintSettings().arguments(), QStringList());
    PrintSettings settings;
    // "10.0" is stored as "10", the default font size, so the settings still give no argument:
    // only values other than the defaults add one.
    settings.set(PrintSetting::FontSize, QStringLiteral("10.0"));
    QCOMPARE(settings.arguments(), QStringList());
}

void TestPrintSettings::argumentsOfEachSetting_data()
{
    QTest::addColumn<int>("setting");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("arguments");
    // Copies give two arguments: the count after -n and collation as an -o option.
    QTest::newRow("copies") << int(PrintSetting::Copies) << "3" << QStringList { "-n", "3", "-o", "collate=true" };
    QTest::newRow("sides") << int(PrintSetting::Sides) << "two-sided-short-edge"
                           << QStringList { "-o", "sides=two-sided-short-edge" };
    // Printer options go as "-o name=value" pairs, each pair as two list entries.
    QTest::newRow("per sheet") << int(PrintSetting::PagesPerSheet) << "2" << QStringList { "-o", "number-up=2" };
    QTest::newRow("landscape") << int(PrintSetting::Orientation) << "landscape" << QStringList { "-o", "landscape" };
    QTest::newRow("paper") << int(PrintSetting::Paper) << "Letter" << QStringList { "-o", "media=Letter" };
    // The layout settings become long options of the text printer, not -o options.
    QTest::newRow("font") << int(PrintSetting::FontSize) << "8.5" << QStringList { "--font-size=8.5" };
    QTest::newRow("header") << int(PrintSetting::Header) << "none" << QStringList { "--header=none" };
    // The on/off settings give a bare flag with no value.
    QTest::newRow("numbers") << int(PrintSetting::LineNumbers) << "1" << QStringList { "--line-numbers" };
    QTest::newRow("cut") << int(PrintSetting::CutLines) << "1" << QStringList { "--cut-lines" };
}

void TestPrintSettings::argumentsOfEachSetting()
{
    QFETCH(int, setting);
    QFETCH(QString, value);
    QFETCH(QStringList, arguments);
    PrintSettings settings;
    QVERIFY(settings.set(PrintSetting(setting), value));
    QCOMPARE(settings.arguments(), arguments);
}

void TestPrintSettings::unreadableValuesGiveDefaultsAndAreNamed()
{
    // Copies "0" and FontSize "1e308" are out of range or unreadable, and the Paper value holds a
    // newline; Sides and Header are valid, and the other keys are absent.
    const QMap<QString, QString> file { { "Copies", "0" }, { "Sides", "two-sided-long-edge" }, { "FontSize", "1e308" },
        { "Paper", "A4\n-o job-hold-until=indefinite" }, { "Header", "listing" } };
    QStringList replaced;
    const PrintSettings settings = PrintSettings::read(
        [&](const QString& key) -> std::optional<QString> {
            if (!file.contains(key))
                return std::nullopt;
            return file.value(key);
        },
        &replaced);
    // Only the three unreadable keys are named, and in the order the settings are read, not in the
    // map's alphabetical order; absent keys are not named.
    QCOMPARE(replaced, (QStringList { "Copies", "Paper", "FontSize" }));
    // Each named key takes its default: Copies 1, Paper empty, FontSize 10.
    QCOMPARE(settings.value(PrintSetting::Copies), QStringLiteral("1"));
    QCOMPARE(settings.value(PrintSetting::Paper), QString());
    QCOMPARE(settings.value(PrintSetting::FontSize), QStringLiteral("10"));
    QCOMPARE(settings.value(PrintSetting::Sides), QStringLiteral("two-sided-long-edge"));
    QCOMPARE(settings.value(PrintSetting::Header), QStringLiteral("listing"));
}

void TestPrintSettings::writeTouchesOnlyChangedKeys()
{
    // Absent keys, a value written in its own way (" 2 ") and an
    // unreadable one: only what changed and what was unreadable is written.
    QMap<QString, QString> file { { "Copies", " 2 " }, { "FontSize", "huge" } };
    // The same reader serves read and write, so write can compare each value with what the store
    // holds now.
    const auto stored = [&](const QString& key) -> std::optional<QString> {
        if (!file.contains(key))
            return std::nullopt;
        return file.value(key);
    };
    // The list of replaced keys is optional and left out here.
    PrintSettings settings = PrintSettings::read(stored);
    QVERIFY(settings.set(PrintSetting::LineNumbers, QStringLiteral("1")));
    QStringList written;
    // write is given a setter that records each key and a reader of the present store; it calls
    // the setter only for keys that need writing.
    settings.write(
        [&](const QString& key, const QString& value) {
            written << key;
            file[key] = value;
        },
        stored);
    // FontSize is written because "huge" could not be read, LineNumbers because it changed; Copies
    // " 2 " reads as 2, unchanged, so it is not touched.
    QCOMPARE(written, (QStringList { "FontSize", "LineNumbers" }));
    // The store keeps its own spelling " 2 ", not the normalized "2".
    QCOMPARE(file.value("Copies"), QStringLiteral(" 2 "));
    QCOMPARE(file.value("FontSize"), QStringLiteral("10"));
    // Absent keys that still hold their default are not added.
    QVERIFY(!file.contains("Sides"));
}

void TestPrintSettings::fileSettingsTakeThePlaceOfTheRuns()
{
    PrintSettings run;
    run.set(PrintSetting::Copies, QStringLiteral("3"));
    run.set(PrintSetting::Header, QStringLiteral("listing"));
    FileSettings own;
    QVERIFY(own.isEmpty());
    // Settings of a file with nothing set leave the run's settings exactly as they are.
    QCOMPARE(own.over(run), run);
    own.sides = QStringLiteral("two-sided-long-edge");
    // The page list is not a PrintSettings value; it reaches the printer only through
    // pageArguments, as "-P" and the list.
    own.pages = QStringLiteral("1-3");
    const PrintSettings both = own.over(run);
    // Copies and Header are not set for the file, so they come from the run; Sides comes from the
    // file.
    QCOMPARE(both.value(PrintSetting::Copies), QStringLiteral("3"));
    QCOMPARE(both.value(PrintSetting::Sides), QStringLiteral("two-sided-long-edge"));
    QCOMPARE(both.value(PrintSetting::Header), QStringLiteral("listing"));
    QCOMPARE(own.pageArguments(), (QStringList { "-P", "1-3" }));
    own.copies = 1;
    // A file's value replaces the run's once it is set, even when it is 1, the default.
    QCOMPARE(own.over(run).value(PrintSetting::Copies), QStringLiteral("1"));
}

void TestPrintSettings::pageLists_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("good");
    QTest::newRow("one") << "1" << true;
    QTest::newRow("range") << "1-3" << true;
    // A list is comma-separated numbers and ranges, and a range may be open at its end ("10-") but
    // not at its start.
    QTest::newRow("list") << "1-3,7,10-" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("zero") << "0" << false;
    // No blanks anywhere: a blank is refused even after a comma.
    QTest::newRow("blank") << "1, 3" << false;
    QTest::newRow("open start") << "-3" << false;
    QTest::newRow("option") << "1 -o media=A4" << false;
    QTest::newRow("trailing comma") << "1," << false;
    // A range whose end is below its start is refused, also when it follows a valid entry.
    QTest::newRow("backwards") << "5-3" << false;
    QTest::newRow("backwards among others") << "1,9-2" << false;
}

void TestPrintSettings::pageLists()
{
    QFETCH(QString, text);
    QFETCH(bool, good);
    // isPageList is the check for what a file may keep; isPageRanges below is the separate check
    // the text printers use, and it must accept every list kept here.
    QCOMPARE(FileSettings::isPageList(text), good);
    // A list kept for a file is one the text printers take.
    if (good)
        QVERIFY(isPageRanges(text));
}

QTEST_GUILESS_MAIN(TestPrintSettings)
#include "test_print_settings.moc"
