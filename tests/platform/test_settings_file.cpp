#include "base/Settings.h"
#include "fakes/FakePlatform.h"
#include "fakes/StartedWindow.h"
#include "platform/Failure.h"
#include "platform/QtSettingsStore.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The real settings file, in a private XDG_CONFIG_HOME.
class TestSettingsFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void fileAndKeys();
    void valuesSurviveARestart();
    void oddValuesRoundTrip_data();
    void oddValuesRoundTrip();
    void damagedFile_data();
    void damagedFile();
    void windowStartsOnADamagedFile();
    // Runs last: Qt keeps a save that failed pending in its per-process cache
    // of settings files and retries it at the next save.
    void failedSaveIsReported();

private:
    QString conf() const { return m_dir->path() + QStringLiteral("/Vellorin.conf"); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSettingsFile::initTestCase()
{
    // Qt reads XDG_CONFIG_HOME once, at the first settings object.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir->path()));
}

void TestSettingsFile::init()
{
    // Every case starts with no settings file.
    QFileInfo info(conf());
    if (info.isDir())
        QVERIFY(QDir(conf()).removeRecursively());
    else if (info.exists())
        QVERIFY(QFile::remove(conf()));
}

void TestSettingsFile::fileAndKeys()
{
    QtSettingsStore store(Settings::Application, Settings::Section);
    Settings settings(store);
    QCOMPARE(store.fileName(), conf());
    QCOMPARE(settings.read(Settings::Key::Combo2), QStringLiteral("5"));
    QVERIFY(!QFile::exists(conf()));
    settings.write(Settings::Key::Combo2, QStringLiteral("7"));
    settings.write(Settings::Key::LastFolder, QStringLiteral("/home/ada/Letters"));
    // Written at once, under the section, with the keys' own capitals.
    QFile file(conf());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY2(text.contains("[Quillmark]\n"), text.constData());
    QVERIFY2(text.contains("Combo2=7\n"), text.constData());
    QVERIFY2(text.contains("LastFolder=/home/ada/Letters\n"), text.constData());
    QVERIFY(store.problem().isEmpty());
}

void TestSettingsFile::valuesSurviveARestart()
{
    {
        QtSettingsStore store(Settings::Application, Settings::Section);
        Settings(store).write(Settings::Key::Extension, QStringLiteral("doc"));
        Settings(store).write(Settings::Key::Combo1, QStringLiteral("2"));
    }
    QtSettingsStore again(Settings::Application, Settings::Section);
    Settings settings(again);
    QCOMPARE(settings.read(Settings::Key::Extension), QStringLiteral("doc"));
    QCOMPARE(settings.read(Settings::Key::Combo1, QString()), QStringLiteral("2"));
    const QString absent = QStringLiteral("<absent>");
    QCOMPARE(again.get(QStringLiteral("Combo1"), absent), QStringLiteral("2"));
    QCOMPARE(again.get(QStringLiteral("Snapshot"), absent), absent);
}

void TestSettingsFile::oddValuesRoundTrip_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("blanks kept") << "  txt ";
    QTest::newRow("quotes and equals") << "a \"b\" = 'c'; [d]";
    QTest::newRow("newline and CR") << "line one\nline\rtwo";
    QTest::newRow("leading dash") << "-rf";
    QTest::newRow("non-Latin") << "Записки/日本語/ümlaut";
    QTest::newRow("control characters") << QString::fromUtf8("\x01\x02\x7f|\xc3\xbf");
    QTest::newRow("long") << QString(100000, QLatin1Char('x'));
}

void TestSettingsFile::oddValuesRoundTrip()
{
    QFETCH(QString, value);
    {
        QtSettingsStore store(Settings::Application, Settings::Section);
        Settings(store).write(Settings::Key::Snapshot, value);
    }
    QtSettingsStore again(Settings::Application, Settings::Section);
    QCOMPARE(Settings(again).read(Settings::Key::Snapshot), value);
}

void TestSettingsFile::damagedFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("isFolder");
    // A file QSettings cannot parse, and a path it cannot open at all.
    QTest::newRow("bad line") << QByteArray("[Quillmark]\nCombo2=7\n[unterminated\nExtension=doc\n") << false;
    QTest::newRow("folder in its place") << QByteArray() << true;
}

void TestSettingsFile::damagedFile()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, isFolder);
    if (isFolder) {
        QVERIFY(QDir().mkpath(conf()));
    } else {
        QFile file(conf());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QtSettingsStore store(Settings::Application, Settings::Section);
    Settings settings(store);
    // Reads give the defaults, the store says why, nothing crashes.
    QCOMPARE(settings.read(Settings::Key::Combo2), QStringLiteral("5"));
    QCOMPARE(settings.read(Settings::Key::Extension), QStringLiteral("txt"));
    QVERIFY(!store.problem().isEmpty());
    QVERIFY(store.problem().contains(conf()));
    // A write fails clearly and leaves the file as it was.
    try {
        settings.write(Settings::Key::Combo2, QStringLiteral("3"));
        QFAIL("a write over a damaged file must fail");
    } catch (const Failure& failure) {
        QVERIFY(failure.description().contains(QStringLiteral("not saved")));
    }
    if (!isFolder) {
        QFile file(conf());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), content);
    } else {
        QVERIFY(QFileInfo(conf()).isDir());
    }
}

void TestSettingsFile::failedSaveIsReported()
{
    {
        QtSettingsStore store(Settings::Application, Settings::Section);
        Settings(store).write(Settings::Key::Extension, QStringLiteral("doc"));
    }
    // Something takes the file's place while the program runs: the next save
    // cannot be written, says so, and does not replace what is there.
    QtSettingsStore store(Settings::Application, Settings::Section);
    QVERIFY(QFile::remove(conf()));
    QVERIFY(QDir().mkpath(conf()));
    try {
        Settings(store).write(Settings::Key::Combo2, QStringLiteral("3"));
        QFAIL("the write must fail");
    } catch (const Failure& failure) {
        QVERIFY(failure.description().contains(conf()));
    }
    QVERIFY(QFileInfo(conf()).isDir());
}

void TestSettingsFile::windowStartsOnADamagedFile()
{
    const QByteArray content("[Quillmark]\nCombo2=7\n[unterminated\n");
    {
        QFile file(conf());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QtSettingsStore store(Settings::Application, Settings::Section);
    FakePlatform fake;
    fake.printers.queues = {QStringLiteral("Alpha")};
    fake.printers.defaultQueue = QStringLiteral("Alpha");
    Platform platform = fake.platform();
    platform.settings = &store;
    const std::unique_ptr<Form1> window = StartWindow(platform);
    const Form1& form = *window;
    // Defaults on screen, the user told that choices cannot be saved, and the
    // file left as it was.
    QCOMPARE(form.pauseChoice()->currentText(), QStringLiteral("5 seconds"));
    QCOMPARE(form.printerChoice()->currentText(), QStringLiteral("Alpha"));
    QVERIFY(!fake.dialogs.messages.isEmpty());
    for (const FakeDialogs::Message& message : fake.dialogs.messages)
        QVERIFY2(message.text.contains(QStringLiteral("is damaged")), qPrintable(message.text));
    QFile file(conf());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), content);
}

QTEST_MAIN(TestSettingsFile)
#include "test_settings_file.moc"
