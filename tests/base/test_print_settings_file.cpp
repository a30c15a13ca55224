// SPDX-License-Identifier: MIT
#include "base/Settings.h"
#include "platform/QtSettingsStore.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// The print settings in the real settings file, the program's section: what
// is read back, values that are not valid, and a save that changes nothing
// but the keys whose value changed.
class TestPrintSettingsFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void roundTrip();
    void defaultsWriteNothing();
    void valuesThatAreNotValid_data();
    void valuesThatAreNotValid();
    void equalValueWrittenOtherwiseStays();

private:
    QString conf() const { return m_dir->path() + QStringLiteral("/Vellorin.conf"); }
    void writeConf(const QByteArray& bytes);
    QByteArray readConf() const;
    std::unique_ptr<QTemporaryDir> m_dir;
};

namespace {

// A file with other sections and keys around the program's, in the layout a
// user's editor might leave.
const QByteArray Around = "; kept by hand\n"
                          "[General]\n"
                          "Theme=dark\n"
                          "\n"
                          "[Quillmark]\n"
                          "Combo1=2\n"
                          "LastFolder=/home/ada/Caf\xc3\xa9 Letters\n"
                          "Extension = txt\n"
                          "\n"
                          "[Other%20Program]\n"
                          "Copies=5\n"
                          "FontSize=30\n";

QByteArray checksum(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// The file without the lines of the given keys in the program's section.
QByteArray without(const QByteArray& file, const QList<QByteArray>& keys)
{
    QByteArray kept;
    bool ours = false;
    for (const QByteArray& line : file.split('\n')) {
        if (line.startsWith('['))
            ours = line == "[Quillmark]";
        bool drop = false;
        for (const QByteArray& key : keys)
            drop = drop || (ours && line.startsWith(key + '='));
        if (!drop)
            kept += line + '\n';
    }
    return kept;
}

} // namespace

void TestPrintSettingsFile::initTestCase()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir->path()));
}

void TestPrintSettingsFile::init()
{
    QFile::remove(conf());
}

void TestPrintSettingsFile::writeConf(const QByteArray& bytes)
{
    QFile file(conf());
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray TestPrintSettingsFile::readConf() const
{
    QFile file(conf());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void TestPrintSettingsFile::roundTrip()
{
    writeConf(Around);
    PrintSettings chosen;
    QVERIFY(chosen.set(PrintSetting::Copies, QStringLiteral("3")));
    QVERIFY(chosen.set(PrintSetting::Sides, QStringLiteral("two-sided-long-edge")));
    QVERIFY(chosen.set(PrintSetting::FontSize, QStringLiteral("12.5")));
    QVERIFY(chosen.set(PrintSetting::Paper, QStringLiteral("iso_a5_148x210mm")));
    QVERIFY(chosen.set(PrintSetting::LineNumbers, QStringLiteral("1")));
    {
        QtSettingsStore store(Settings::Application, Settings::Section);
        Settings settings(store);
        QStringList replaced;
        // The other program's Copies and FontSize are not ours.
        QCOMPARE(settings.readPrintSettings(&replaced), PrintSettings());
        QVERIFY(replaced.isEmpty());
        settings.writePrintSettings(chosen);
    }
    const QByteArray after = readConf();
    // Read back by a new store, as at the next start.
    {
        QtSettingsStore store(Settings::Application, Settings::Section);
        QStringList replaced;
        QCOMPARE(Settings(store).readPrintSettings(&replaced), chosen);
        QVERIFY(replaced.isEmpty());
    }
    // The keys as the table names them, in the program's section.
    for (const QByteArray line : { "Copies=3\n", "Sides=two-sided-long-edge\n", "FontSize=12.5\n",
             "Paper=iso_a5_148x210mm\n", "LineNumbers=1\n" })
        QVERIFY2(after.contains(line), after.constData());
    QVERIFY2(!after.contains("PagesPerSheet") && !after.contains("Header") && !after.contains("CutLines"),
        after.constData());
    // Everything else is as it was, byte for byte.
    QCOMPARE(checksum(without(after, { "Copies", "Sides", "FontSize", "Paper", "LineNumbers" })),
        checksum(without(Around, {})));
    QVERIFY2(after.endsWith("[Other%20Program]\nCopies=5\nFontSize=30\n"), after.constData());
}

void TestPrintSettingsFile::defaultsWriteNothing()
{
    writeConf(Around);
    const QByteArray before = checksum(readConf());
    {
        QtSettingsStore store(Settings::Application, Settings::Section);
        Settings(store).writePrintSettings(PrintSettings());
    }
    QCOMPARE(checksum(readConf()), before);
    // Nor is a file made where there was none.
    QFile::remove(conf());
    {
        QtSettingsStore store(Settings::Application, Settings::Section);
        Settings(store).writePrintSettings(PrintSettings());
    }
    QVERIFY(!QFile::exists(conf()));
}

void TestPrintSettingsFile::valuesThatAreNotValid_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("key");
    QTest::newRow("copies out of range") << QByteArray("Copies=1000") << "Copies";
    QTest::newRow("copies zero") << QByteArray("Copies=0") << "Copies";
    QTest::newRow("copies nan") << QByteArray("Copies=nan") << "Copies";
    QTest::newRow("font size nan") << QByteArray("FontSize=nan") << "FontSize";
    QTest::newRow("font size 1e308") << QByteArray("FontSize=1e308") << "FontSize";
    QTest::newRow("font size inf") << QByteArray("FontSize=inf") << "FontSize";
    QTest::newRow("sides quoted with a quote inside") << QByteArray("Sides=\"one-sided\\\"\"") << "Sides";
    QTest::newRow("header with a newline") << QByteArray("Header=none\\n--cut-lines") << "Header";
    QTest::newRow("pages per sheet 8") << QByteArray("PagesPerSheet=8") << "PagesPerSheet";
    QTest::newRow("orientation upside down") << QByteArray("Orientation=reverse-landscape") << "Orientation";
    QTest::newRow("paper not UTF-8") << QByteArray("Paper=A4\xff\xfe") << "Paper";
    QTest::newRow("paper with an option") << QByteArray("Paper=A4 -o job-hold-until=indefinite") << "Paper";
    QTest::newRow("paper with a second option") << QByteArray("Paper=\"A4,sides=two-sided-long-edge\"") << "Paper";
    QTest::newRow("line numbers true") << QByteArray("LineNumbers=true") << "LineNumbers";
    QTest::newRow("cut lines 2") << QByteArray("CutLines=2") << "CutLines";
}

void TestPrintSettingsFile::valuesThatAreNotValid()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, key);
    QByteArray file = Around;
    file.replace("Extension = txt\n", "Extension = txt\n" + line + "\n");
    writeConf(file);
    QtSettingsStore store(Settings::Application, Settings::Section);
    Settings settings(store);
    QStringList replaced;
    const PrintSettings read = settings.readPrintSettings(&replaced);
    QCOMPARE(read, PrintSettings());
    QCOMPARE(replaced, QStringList { key });
    // Reading alone writes nothing.
    QCOMPARE(checksum(readConf()), checksum(file));
    // A save with another setting changed writes that one and the default
    // in place of the value that was not valid; every other byte stays.
    PrintSettings chosen = read;
    const PrintSetting other = key == QLatin1String("Copies") ? PrintSetting::FontSize : PrintSetting::Copies;
    QVERIFY(chosen.set(other, QStringLiteral("12")));
    settings.writePrintSettings(chosen);
    const QByteArray after = readConf();
    const QByteArray otherKey = printSettingRow(other).key;
    QCOMPARE(checksum(without(after, { otherKey, key.toLatin1() })), checksum(without(file, { key.toLatin1() })));
    QVERIFY2(after.contains(otherKey + "=12\n"), after.constData());
    QtSettingsStore again(Settings::Application, Settings::Section);
    QStringList replacedAgain;
    const PrintSettings reread = Settings(again).readPrintSettings(&replacedAgain);
    QVERIFY(replacedAgain.isEmpty());
    QCOMPARE(reread, chosen);
}

void TestPrintSettingsFile::equalValueWrittenOtherwiseStays()
{
    // "10.0" and " 3 " read as the defaults' 10 and a 3: a save that keeps
    // them does not write them again in another spelling.
    QByteArray file = Around;
    file.replace("Extension = txt\n", "Extension = txt\nFontSize=10.0\nCopies= 3\n");
    writeConf(file);
    QtSettingsStore store(Settings::Application, Settings::Section);
    Settings settings(store);
    QStringList replaced;
    const PrintSettings read = settings.readPrintSettings(&replaced);
    QVERIFY(replaced.isEmpty());
    QCOMPARE(read.whole(PrintSetting::Copies), 3);
    settings.writePrintSettings(read);
    QCOMPARE(checksum(readConf()), checksum(file));
}

QTEST_MAIN(TestPrintSettingsFile)
#include "test_print_settings_file.moc"
