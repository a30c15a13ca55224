// SPDX-License-Identifier: MIT
#include "base/Settings.h"
#include "platform/Failure.h"
#include "platform/QtSettingsStore.h"
#include "tests/fakes/FakePlatform.h"
#include "tests/fakes/StartedWindow.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRect>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

// The real settings file, in a private XDG_CONFIG_HOME.
class TestSettingsFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // initTestCase runs once before every case, and init runs before each case, so each test
    // begins with no settings file at conf() and with XDG_CONFIG_HOME already pointing at the
    // temporary folder.
    void initTestCase();
    void init();
    void fileAndKeys();
    void valuesSurviveARestart();
    // Each _data slot fills the rows that QTest feeds, one at a time, to the slot of the same name
    // without the suffix, where QFETCH reads the columns back.
    void oddValuesRoundTrip_data();
    void oddValuesRoundTrip();
    void readsWhatQSettingsReads_data();
    void readsWhatQSettingsReads();
    void readsFilesQSettingsWrote_data();
    void readsFilesQSettingsWrote();
    void saveKeepsEveryOtherByte();
    void saveAddsTheSection();
    void unchangedValueIsNotWritten();
    void saveKeepsModeAndLink();
    void damagedFile_data();
    void damagedFile();
    void windowStartsOnADamagedFile_data();
    void windowStartsOnADamagedFile();
    void failedSaveIsReported();
    void openLastLine_data();
    void openLastLine();
    void windowStartsOnAnOpenLastLine();
    void readOnlyFileIsLeftAlone();
    void byteOrderMarkAfterEscapes();

private:
    // The path the store is expected to choose under the temporary folder that initTestCase sets
    // as XDG_CONFIG_HOME; fileAndKeys checks that store.fileName() equals it.
    QString conf() const { return m_dir->path() + QStringLiteral("/Vellorin.conf"); }
    // What QSettings reads from these bytes, from a file of its own (it keeps
    // files it has read in a cache, by name).
    QVariant qtReads(const QByteArray& bytes, const QString& key);
    // Writes the bytes exactly, replacing earlier content. A failed QVERIFY or QCOMPARE here
    // returns only from this helper: the failure is recorded, but the calling test goes on.
    void writeConf(const QByteArray& bytes);
    // Gives a marker text instead of empty bytes when the file cannot be opened, so a comparison
    // with expected content fails with readable output.
    QByteArray readConf();
    // Made in initTestCase and kept for the whole run; its path is XDG_CONFIG_HOME, and destroying
    // the QTemporaryDir removes the folder and everything in it.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Counter shared by qtReads and readsFilesQSettingsWrote, so every reference file gets a name
    // never used before in this run.
    int m_oracleFiles = 0;
};

QVariant TestSettingsFile::qtReads(const QByteArray& bytes, const QString& key)
{
    // Each call gets a fresh name, for example the third call writes oracle-3.ini, so QSettings'
    // cache of files by name can never serve an earlier row's content.
    const QString name = m_dir->path() + QStringLiteral("/oracle-%1.ini").arg(++m_oracleFiles);
    QFile file(name);
    // On failure a text variant naming the file is returned, not an invalid QVariant, so the
    // caller's comparison fails visibly instead of treating the key as absent.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QStringLiteral("<cannot write %1>").arg(name);
    // Closed before QSettings opens the same path, so all bytes are on disk first.
    file.close();
    QSettings settings(name, QSettings::IniFormat);
    // The key is given as section/name, as QSettings expects for INI groups; an absent key yields
    // an invalid QVariant, which callers treat as absent.
    return settings.value(key);
}

void TestSettingsFile::writeConf(const QByteArray& bytes)
{
    QFile file(conf());
    // WriteOnly truncates an existing file, so nothing of earlier content remains.
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray TestSettingsFile::readConf()
{
    QFile file(conf());
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return file.readAll();
}

void TestSettingsFile::initTestCase()
{
    // Qt reads XDG_CONFIG_HOME once, at the first settings object.
    m_dir = std::make_unique<QTemporaryDir>();
    // Nothing else can run if the folder could not be created.
    QVERIFY(m_dir->isValid());
    // Must happen before any store or QSettings object exists in this process, which is why it
    // sits here and not in init.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir->path()));
}

void TestSettingsFile::init()
{
    // Every case starts with no settings file (nor a folder, FIFO or link in
    // its place).
    const QFileInfo info(conf());
    // A real folder needs removeRecursively because unlink fails on folders; a link to a folder is
    // removed as a link by unlink without touching its target. Files, FIFOs and links all go
    // through unlink, whose failure when nothing is there is ignored.
    if (info.isDir() && !info.isSymLink())
        QVERIFY(QDir(conf()).removeRecursively());
    else
        ::unlink(QFile::encodeName(conf()).constData());
    // Clears the link target folder made by saveKeepsModeAndLink, so its file count starts from an
    // empty folder.
    QDir(m_dir->path() + QStringLiteral("/dotfiles")).removeRecursively();
}

void TestSettingsFile::fileAndKeys()
{
    QtSettingsStore store(Settings::Application, Settings::Section);
    Settings settings(store);
    // Matching conf() shows the store resolved its file through the XDG_CONFIG_HOME set in
    // initTestCase.
    QCOMPARE(store.fileName(), conf());
    // A key never written gives its default, "5" here, and reading must not create the file, as
    // the next line checks.
    QCOMPARE(settings.read(Settings::Key::Combo2), QStringLiteral("5"));
    QVERIFY(!QFile::exists(conf()));
    // Each write saves at once: the file is read below without any sync or destruction of the
    // store.
    settings.write(Settings::Key::Combo2, QStringLiteral("7"));
    settings.write(Settings::Key::LastFolder, QStringLiteral("/home/ada/Letters"));
    // Written at once, under the section, with the keys' own capitals.
    QFile file(conf());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY2(text.contains("[Quillmark]\n"), text.constData());
    QVERIFY2(text.contains("Combo2=7\n"), text.constData());
    QVERIFY2(text.contains("LastFolder=/home/ada/Letters\n"), text.constData());
    // problem() stays empty while reads and writes succeed; damagedFile shows it filled.
    QVERIFY(store.problem().isEmpty());
}

void TestSettingsFile::valuesSurviveARestart()
{
    {
        QtSettingsStore store(Settings::Application, Settings::Section);
        // Two separate Settings objects over one store; both writes are in the file before the
        // block ends.
        Settings(store).write(Settings::Key::Extension, QStringLiteral("doc"));
        Settings(store).write(Settings::Key::Combo1, QStringLiteral("2"));
    }
    // A new store reads the file again, as at a later program start.
    QtSettingsStore again(Settings::Application, Settings::Section);
    Settings settings(again);
    QCOMPARE(settings.read(Settings::Key::Extension), QStringLiteral("doc"));
    // Passing an empty default explicitly still yields the saved value.
    QCOMPARE(settings.read(Settings::Key::Combo1, QString()), QStringLiteral("2"));
    const QString absent = QStringLiteral("<absent>");
    // get() takes the bare key without the section; a missing key returns the fallback given, so
    // "<absent>" tells absent apart from empty.
    QCOMPARE(again.get(QStringLiteral("Combo1"), absent), QStringLiteral("2"));
    QCOMPARE(again.get(QStringLiteral("Snapshot"), absent), absent);
}

void TestSettingsFile::oddValuesRoundTrip_data()
{
    QTest::addColumn<QString>("value");
    // Each row is a value whose plain INI form could be misread or lose characters; the long row
    // has 100000 characters.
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
        // The block ends the first store before the second reads the file.
        Settings(store).write(Settings::Key::Snapshot, value);
    }
    QtSettingsStore again(Settings::Application, Settings::Section);
    QCOMPARE(Settings(again).read(Settings::Key::Snapshot), value);
    // Written as QSettings writes it, so QSettings reads the same text.
    QCOMPARE(qtReads(readConf(), QStringLiteral("Quillmark/Snapshot")).toString(), value);
}

void TestSettingsFile::readsWhatQSettingsReads_data()
{
    // Each row pairs raw file bytes with a key; the store must read whatever QSettings reads from
    // the same bytes, so QSettings is the reference for every quirk below.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("key");
    const QString combo2 = QStringLiteral("Combo2");
    const QString folder = QStringLiteral("LastFolder");
    QTest::newRow("plain") << QByteArray("[Quillmark]\nCombo2=7\n") << combo2;
    // Blanks around the key and value and a trailing comment after ';' must be handled as
    // QSettings handles them.
    QTest::newRow("blanks and comment") << QByteArray("[Quillmark]\n  Combo2 =  7  ; pause\n") << combo2;
    QTest::newRow("quoted, comma") << QByteArray("[Quillmark]\nLastFolder=\" /a, b; c \"\n") << folder;
    // An unquoted comma makes QSettings return a list; the comparison goes through
    // QVariant::toString, so the store must give what that conversion yields.
    QTest::newRow("unquoted comma is a list") << QByteArray("[Quillmark]\nLastFolder=/a, b\n") << folder;
    QTest::newRow("escapes") << QByteArray("[Quillmark]\nLastFolder=a\\tb\\n\\x41\\101\\\"\\\\\\q\n") << folder;
    QTest::newRow("hex escape runs on") << QByteArray("[Quillmark]\nLastFolder=\\x1\\x62c\\0\n") << folder;
    QTest::newRow("continued line") << QByteArray("[Quillmark]\nLastFolder=one\\\ntwo\nCombo2=1\n") << folder;
    QTest::newRow("quoted line break") << QByteArray("[Quillmark]\nLastFolder=\"one\ntwo\"\n") << folder;
    // Bytes that are not valid UTF-8; the second half of the test accepts replacement characters
    // for such rows.
    QTest::newRow("not UTF-8") << QByteArray("[Quillmark]\nLastFolder=caf\xe9 \xc3\\n\xa9\n") << folder;
    QTest::newRow("two-byte letters, then longer ones")
        << QByteArray("[Quillmark]\nLastFolder=\xc3\xa9t\xc3\xa9 \xe6\x97\xa5\xc3\xa9 \xf0\x9f\x98\x80\n") << folder;
    QTest::newRow("a letter cut by a quote")
        << QByteArray("[Quillmark]\nLastFolder=\xc3\xa9\xc3\"\xa9 x\"\xc3\xa9\n") << folder;
    QTest::newRow("overlong and stray bytes")
        << QByteArray("[Quillmark]\nLastFolder=a\xc0\xaf\xc1\xbf\x80\xdf\xbf\xdf\n") << folder;
    QTest::newRow("byte order mark first") << QByteArray("[Quillmark]\nLastFolder=\xef\xbb\xbf"
                                                         "ab\n")
                                           << folder;
    QTest::newRow("byte order mark after a letter") << QByteArray("[Quillmark]\nLastFolder=a\xef\xbb\xbf"
                                                                  "b\n")
                                                    << folder;
    QTest::newRow("UTF-8 BOM") << QByteArray("\xef\xbb\xbf[Quillmark]\nCombo2=4\n") << combo2;
    QTest::newRow("CR LF") << QByteArray("[Quillmark]\r\nCombo2=4\r\nCombo1=2\r\n") << combo2;
    // Section and key names escaped with % must be unescaped before they are matched.
    QTest::newRow("escaped names") << QByteArray("[%51uillmark]\nCombo%32=6\n") << combo2;
    // A key repeated across repeated sections: the store must pick the same occurrence QSettings
    // does.
    QTest::newRow("last one counts") << QByteArray("[Quillmark]\nCombo2=1\n[Other]\nCombo2=9\n[Quillmark]\nCombo2=2\n")
                                     << combo2;
    // The key exists only in other sections, so both readers must report it absent.
    QTest::newRow("other section only") << QByteArray("[Other]\nCombo2=9\n[General]\nCombo2=8\n") << combo2;
    // Names match case-sensitively, so lower-case names are a different section and key.
    QTest::newRow("case matters") << QByteArray("[quillmark]\ncombo2=3\n") << combo2;
    // Values starting with @ carry QSettings type tags; these rows check @@, @ByteArray, @String,
    // @Invalid and @Rect, including a rectangle with too few numbers, against QSettings' converted
    // text.
    QTest::newRow("doubled at") << QByteArray("[Quillmark]\nLastFolder=@@home\n") << folder;
    QTest::newRow("byte array") << QByteArray("[Quillmark]\nLastFolder=@ByteArray(/tmp/x)\n") << folder;
    QTest::newRow("text with NUL") << QByteArray("[Quillmark]\nLastFolder=@String(a\\0b)\n") << folder;
    QTest::newRow("invalid") << QByteArray("[Quillmark]\nCombo2=@Invalid()\n") << combo2;
    QTest::newRow("rectangle") << QByteArray("[Quillmark]\nLastFolder=@Rect(1 2 3 4)\n") << folder;
    QTest::newRow("short rectangle") << QByteArray("[Quillmark]\nLastFolder=@Rect(1 2)\n") << folder;
    QTest::newRow("empty") << QByteArray("[Quillmark]\nLastFolder=\n") << folder;
}

void TestSettingsFile::readsWhatQSettingsReads()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, key);
    writeConf(content);
    // Read from a separate oracle file, so QSettings never holds conf() in its cache.
    const QVariant expected = qtReads(content, QStringLiteral("Quillmark/") + key);
    QtSettingsStore store(Settings::Application, Settings::Section);
    // Every row here is meant to be readable, so the store must report no problem.
    QVERIFY(store.problem().isEmpty());
    const QString absent = QStringLiteral("<absent>");
    // An invalid QVariant from QSettings means absent, so the store must then return the fallback.
    QCOMPARE(store.get(key, absent), expected.isValid() ? expected.toString() : absent);
    // Where the store hands the text over undecoded, its bytes are that text;
    // bytes that are not UTF-8 give replacement characters both ways.
    std::optional<QString> undecoded;
    bool valid = true;
    // The check below runs only when lookAtUtf8 returns true; the callback records the bytes it
    // received, decoded, and whether they were valid UTF-8.
    if (store.lookAtUtf8(key, [&](QByteArrayView bytes) {
            undecoded = QString::fromUtf8(bytes);
            valid = bytes.isValidUtf8();
        })) {
        // An absent key is compared as an empty text.
        const QString text = expected.isValid() ? expected.toString() : QString();
        if (valid)
            QCOMPARE(*undecoded, text);
        else
            QVERIFY(undecoded->contains(QChar::ReplacementCharacter) && text.contains(QChar::ReplacementCharacter));
    }
}

void TestSettingsFile::readsFilesQSettingsWrote_data()
{
    // Variants of several types that QSettings writes in its own INI form; the store must read
    // each as QSettings reads it back.
    QTest::addColumn<QVariant>("value");
    QTest::newRow("text") << QVariant(QStringLiteral("  /home/ada/Briefe, alt; neu = \"x\" \\ "));
    QTest::newRow("control characters") << QVariant(QString::fromUtf8("\x01\x02"
                                                                      "a\x1f"
                                                                      "9\x7f|\xc3\xbf\t"));
    QTest::newRow("leading at") << QVariant(QStringLiteral("@Variant(x)"));
    QTest::newRow("number") << QVariant(7);
    QTest::newRow("bytes") << QVariant(QByteArray("/tmp/\xc3\xa9t\xc3\xa9"));
    QTest::newRow("list") << QVariant(QStringList { QStringLiteral("a"), QStringLiteral("b") });
    QTest::newRow("date") << QVariant(QDateTime(QDate(2024, 2, 29), QTime(12, 0), Qt::UTC));
    QTest::newRow("rectangle") << QVariant(QRect(1, 2, 3, 4));
}

void TestSettingsFile::readsFilesQSettingsWrote()
{
    QFETCH(QVariant, value);
    // Shares the counter with qtReads, so this name never matches an oracle file already in
    // QSettings' cache.
    const QString name = m_dir->path() + QStringLiteral("/written-%1.ini").arg(++m_oracleFiles);
    {
        QSettings qt(name, QSettings::IniFormat);
        // A second section is written too, so the store must find its own section among others.
        qt.setValue(QStringLiteral("General/theme"), QStringLiteral("dark"));
        qt.setValue(QStringLiteral("Quillmark/LastFolder"), value);
        // sync writes the file now and status() reports any write error; the block ends before the
        // file is copied.
        qt.sync();
        QCOMPARE(qt.status(), QSettings::NoError);
    }
    // QFile::copy does not overwrite an existing target, so any earlier file is removed first.
    QFile::remove(conf());
    QVERIFY(QFile::copy(name, conf()));
    // QSettings reads its own file back as the reference; the store must give the same text as
    // toString of that value.
    QSettings qt(name, QSettings::IniFormat);
    QtSettingsStore store(Settings::Application, Settings::Section);
    QCOMPARE(store.get(QStringLiteral("LastFolder"), QStringLiteral("<absent>")),
        qt.value(QStringLiteral("Quillmark/LastFolder")).toString());
}

void TestSettingsFile::saveKeepsEveryOtherByte()
{
    // A file shared with other programs: a comment, their sections with
    // Latin-1 text, blank lines, a value with a trailing comment.
    const QByteArray head(
        "; Vellorin suite\n[General]\ntheme=dark\n\n[Editor]\nauthor=j\xe9r\xf4me\ndrink=caf\xe9\n\n");
    const QByteArray tail("\n; printing\n[Zeta]\nnote=\"a, b\"\nx=\xff\xfe");
    // Our section sits between other programs' content, and "Combo2 = 7 ; pause" has spacing and a
    // comment that an edit of the value must keep.
    writeConf(head + "[Quillmark]\nCombo2 = 7 ; pause\nCombo1=0\n" + tail);
    {
        QtSettingsStore store(Settings::Application, Settings::Section);
        Settings settings(store);
        QCOMPARE(settings.read(Settings::Key::Combo2), QStringLiteral("7"));
        settings.write(Settings::Key::Combo2, QStringLiteral("3"));
        // A new key written between two writes of the same value: the expected file has one Combo2
        // line and new keys appended to our section in order of first write.
        settings.write(Settings::Key::Extension, QStringLiteral("doc"));
        settings.write(Settings::Key::Combo2, QStringLiteral("3"));
        // The comma forces the value to be quoted, and its letters are written as UTF-8, as the
        // expected text shows.
        settings.write(Settings::Key::LastFolder, QStringLiteral("/home/jérôme/Briefe, alt"));
    }
    // A second store edits the file its predecessor saved, so edits work from the text on disk.
    QtSettingsStore store(Settings::Application, Settings::Section);
    Settings(store).write(Settings::Key::Combo1, QStringLiteral("12"));
    // Expected: the value replaced in place with its spacing and comment, new keys after the last
    // line of our section and before the tail's blank line, and all other bytes, Latin-1 included,
    // unchanged.
    QCOMPARE(readConf(),
        head + "[Quillmark]\nCombo2 = 3 ; pause\nCombo1=12\nExtension=doc\n"
            + "LastFolder=\"/home/j\xc3\xa9r\xc3\xb4me/Briefe, alt\"\n" + tail);
    QVERIFY(store.problem().isEmpty());
    // Other programs still read what they wrote.
    const QByteArray before = head + "[Quillmark]\nCombo2 = 7 ; pause\nCombo1=0\n" + tail;
    // "theme" has no section prefix, so QSettings looks it up among the [General] keys.
    for (const char* key : { "theme", "Editor/author", "Editor/drink", "Zeta/note", "Zeta/x" })
        QCOMPARE(qtReads(readConf(), QString::fromLatin1(key)), qtReads(before, QString::fromLatin1(key)));
}

void TestSettingsFile::saveAddsTheSection()
{
    // CR LF line endings, no final line break, and a section whose name only begins with ours.
    writeConf("[Editor]\r\nauthor=ada\r\n\r\n[Quillmarks]\r\nCombo2=1");
    QtSettingsStore store(Settings::Application, Settings::Section);
    Settings(store).write(Settings::Key::Combo2, QStringLiteral("4"));
    // The open last line gets CR LF, a blank line follows, and the new section uses CR LF too; the
    // longer section name is not taken as ours.
    QCOMPARE(readConf(),
        QByteArray("[Editor]\r\nauthor=ada\r\n\r\n[Quillmarks]\r\nCombo2=1\r\n\r\n"
                   "[Quillmark]\r\nCombo2=4\r\n"));
    // The second write goes into the section the first write created, not into a new one.
    Settings(store).write(Settings::Key::Combo1, QStringLiteral("0"));
    QCOMPARE(readConf(),
        QByteArray("[Editor]\r\nauthor=ada\r\n\r\n[Quillmarks]\r\nCombo2=1\r\n\r\n"
                   "[Quillmark]\r\nCombo2=4\r\nCombo1=0\r\n"));
}

void TestSettingsFile::unchangedValueIsNotWritten()
{
    writeConf("[Quillmark]\nCombo2=5\n");
    struct stat before { };
    QCOMPARE(::stat(QFile::encodeName(conf()).constData(), &before), 0);
    // This store reads Combo2 as 5, equal to the value about to be written.
    QtSettingsStore store(Settings::Application, Settings::Section);
    Settings(store).write(Settings::Key::Combo2, QStringLiteral("5"));
    struct stat after { };
    QCOMPARE(::stat(QFile::encodeName(conf()).constData(), &after), 0);
    // A save replaces the file; this one did not happen.
    QCOMPARE(after.st_ino, before.st_ino);
    // Another program changed the value meanwhile: the save is made.
    writeConf("[Quillmark]\nCombo2=8\n");
    // The store compares with the file as it is now, not with what it read at start, so the
    // outside change to 8 turns writing 5 into a real save.
    Settings(store).write(Settings::Key::Combo2, QStringLiteral("5"));
    QCOMPARE(readConf(), QByteArray("[Quillmark]\nCombo2=5\n"));
}

void TestSettingsFile::saveKeepsModeAndLink()
{
    // The real file lives in a dotfiles folder, and conf() becomes a symbolic link to it.
    const QString real = m_dir->path() + QStringLiteral("/dotfiles/Vellorin.conf");
    QVERIFY(QDir().mkpath(QFileInfo(real).absolutePath()));
    {
        QFile file(real);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Quillmark]\nCombo2=1\n");
    }
    // A mode set on purpose, so a save that wrote a new file without copying the mode would be
    // seen.
    QCOMPARE(::chmod(QFile::encodeName(real).constData(), 0640), 0);
    // QFile::link takes the target first and the link name second.
    QVERIFY(QFile::link(real, conf()));
    QtSettingsStore store(Settings::Application, Settings::Section);
    Settings(store).write(Settings::Key::Combo2, QStringLiteral("2"));
    // The save must go through the link: conf() stays a link and the target gets the new content.
    QVERIFY(QFileInfo(conf()).isSymLink());
    struct stat info { };
    QCOMPARE(::stat(QFile::encodeName(real).constData(), &info), 0);
    // 07777 masks off the file type bits, leaving permission, setuid, setgid and sticky bits.
    QCOMPARE(info.st_mode & 07777, mode_t(0640));
    QFile file(real);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("[Quillmark]\nCombo2=2\n"));
    // No temporary file is left beside it.
    QCOMPARE(QDir(QFileInfo(real).absolutePath()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

namespace {

// What makeInPlace puts at the settings path; data rows carry it as an int and the tests cast it
// back.
enum class Kind { File, Folder, Fifo };

QByteArray randomBytes()
{
    // A fixed seed gives the same 4096 bytes on every run, so a failing row can be repeated.
    QRandomGenerator random(20240229);
    QByteArray bytes(4096, '\0');
    for (char& byte : bytes)
        byte = char(random.bounded(256));
    return bytes;
}

// Only Kind::File uses content; Folder and Fifo ignore it.
void makeInPlace(const QString& path, Kind kind, const QByteArray& content)
{
    switch (kind) {
    case Kind::Folder:
        QVERIFY(QDir().mkpath(path));
        break;
    case Kind::Fifo:
        // A FIFO at the path is not a regular file; the rows expect it reported as "cannot be
        // read".
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        break;
    case Kind::File: {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        break;
    }
    }
}

// Shared by damagedFile and windowStartsOnADamagedFile so both run the same cases; the why column
// is the text the problem message must contain.
void addDamagedRows()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("why");
    // Files that cannot be read as settings, and paths that are no file.
    QTest::newRow("bad line") << QByteArray("[Quillmark]\nCombo2=7\n[unterminated\nExtension=doc\n") << int(Kind::File)
                              << "is damaged";
    // A line with no equals sign, in another program's section.
    QTest::newRow("line without a value")
        << QByteArray("[Other]\njunk\n[Quillmark]\nCombo2=7\n") << int(Kind::File) << "is damaged";
    QTest::newRow("random bytes") << randomBytes() << int(Kind::File) << "is damaged";
    QTest::newRow("folder in its place") << QByteArray() << int(Kind::Folder) << "cannot be read";
    QTest::newRow("FIFO in its place") << QByteArray() << int(Kind::Fifo) << "cannot be read";
}

} // namespace

void TestSettingsFile::damagedFile_data()
{
    addDamagedRows();
}

void TestSettingsFile::damagedFile()
{
    QFETCH(QByteArray, content);
    QFETCH(int, kind);
    QFETCH(QString, why);
    makeInPlace(conf(), Kind(kind), content);
    QtSettingsStore store(Settings::Application, Settings::Section);
    Settings settings(store);
    // Reads give the defaults, the store says why, nothing crashes.
    QCOMPARE(settings.read(Settings::Key::Combo2), QStringLiteral("5"));
    QCOMPARE(settings.read(Settings::Key::Extension), QStringLiteral("txt"));
    // The problem text names the path and a reason.
    QVERIFY(store.problem().contains(conf()));
    QVERIFY2(store.problem().contains(why), qPrintable(store.problem()));
    // A write fails clearly, twice, and leaves the file as it was.
    for (const char* value : { "3", "5" }) {
        try {
            settings.write(Settings::Key::Combo2, QString::fromLatin1(value));
            QFAIL("a write over a damaged file must fail");
        } catch (const Failure& failure) {
            // The failure text is the store's problem text with a fixed sentence added.
            QCOMPARE(failure.description(), store.problem() + QStringLiteral(" The setting was not saved."));
        }
    }
    switch (Kind(kind)) {
    case Kind::File:
        QCOMPARE(readConf(), content);
        break;
    case Kind::Folder:
        QVERIFY(QFileInfo(conf()).isDir());
        break;
    case Kind::Fifo:
        // The FIFO is neither removed nor replaced by a regular file.
        QCOMPARE(QFileInfo(conf()).isFile(), false);
        QVERIFY(QFileInfo::exists(conf()));
        break;
    }
    // No lock file beside conf() may remain after the refused writes.
    QVERIFY(!QFileInfo::exists(conf() + QStringLiteral(".lock")));
}

void TestSettingsFile::failedSaveIsReported()
{
    {
        // A first store makes a readable file, so the second store starts with no problem.
        QtSettingsStore store(Settings::Application, Settings::Section);
        Settings(store).write(Settings::Key::Extension, QStringLiteral("doc"));
    }
    // Something takes the file's place while the program runs: the next save
    // cannot be written, says so, and does not replace what is there.
    QtSettingsStore store(Settings::Application, Settings::Section);
    QVERIFY(QFile::remove(conf()));
    // A folder now sits at conf(); the store has already read the file, so only the save meets it.
    QVERIFY(QDir().mkpath(conf()));
    try {
        Settings(store).write(Settings::Key::Combo2, QStringLiteral("3"));
        QFAIL("the write must fail");
    } catch (const Failure& failure) {
        QVERIFY(failure.description().contains(conf()));
    }
    // The folder is not replaced by a saved file.
    QVERIFY(QFileInfo(conf()).isDir());
}

void TestSettingsFile::windowStartsOnADamagedFile_data()
{
    addDamagedRows();
}

void TestSettingsFile::windowStartsOnADamagedFile()
{
    QFETCH(QByteArray, content);
    QFETCH(int, kind);
    QFETCH(QString, why);
    makeInPlace(conf(), Kind(kind), content);
    QtSettingsStore store(Settings::Application, Settings::Section);
    // The fake supplies the other platform services; one printer queue set as default gives the
    // printer choice a known value.
    FakePlatform fake;
    fake.printers.queues = { QStringLiteral("Alpha") };
    fake.printers.defaultQueue = QStringLiteral("Alpha");
    Platform platform = fake.platform();
    // The window uses the store under test rather than the fake's settings.
    platform.settings = &store;
    const std::unique_ptr<Form1> window = startWindow(platform);
    const Form1& form = *window;
    // Defaults on screen, the user told that choices cannot be saved, and the
    // file left as it was.
    QCOMPARE(form.pauseChoice()->currentText(), QStringLiteral("5 seconds"));
    QCOMPARE(form.printerChoice()->currentText(), QStringLiteral("Alpha"));
    QVERIFY(!fake.dialogs.messages.isEmpty());
    // Every message shown, not only the first, must give the same reason.
    for (const FakeDialogs::Message& message : fake.dialogs.messages)
        QVERIFY2(message.text.contains(why), qPrintable(message.text));
    // Only a regular file has content to compare; folders and FIFOs are checked in damagedFile.
    if (Kind(kind) == Kind::File)
        QCOMPARE(readConf(), content);
}

void TestSettingsFile::openLastLine_data()
{
    // A last line left open (an unclosed quote, a backslash that carries it
    // on): a line added after it would read as part of its value. What can
    // be saved before it is; anything else is refused and said, and the
    // file stays as it was.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("saved"); // the file after the save; empty: refused
    // Our section comes before the open line, so the new key fits inside it and the open line
    // stays last.
    QTest::newRow("quote, another program's section")
        << QByteArray("[Quillmark]\nCombo2=3\n[Other]\nName=\"Ada\n") << "Combo1"
        << QByteArray("[Quillmark]\nCombo2=3\nCombo1=2\n[Other]\nName=\"Ada\n");
    // Our section would have to be appended after the open line, so the save is refused.
    QTest::newRow("quote, another program's section, no section of ours")
        << QByteArray("[Other]\nName=\"Ada\n") << "Combo1" << QByteArray();
    QTest::newRow("quote without a line break") << QByteArray("[Other]\nName=\"Ada") << "Combo1" << QByteArray();
    QTest::newRow("backslash at the end") << QByteArray("[Other]\nName=Ada\\") << "Combo1" << QByteArray();
    QTest::newRow("backslash and line break at the end")
        << QByteArray("[Other]\nName=Ada\\\n") << "Combo1" << QByteArray();
    QTest::newRow("backslash and CR LF at the end")
        << QByteArray("[Other]\r\nName=Ada\\\r\n") << "Combo1" << QByteArray();
    // An open line inside our section: a key added after it would join its value, so refused.
    QTest::newRow("quote, our section, another key")
        << QByteArray("[Quillmark]\nLastFolder=\"/home/ada\n") << "Combo1" << QByteArray();
    QTest::newRow("quote, our section, that key")
        << QByteArray("[Quillmark]\nCombo1=\"1\n") << "Combo1" << QByteArray();
    // The key comes before the open line and is replaced in place, so the save succeeds.
    QTest::newRow("quote, our section, a key before it")
        << QByteArray("[Quillmark]\nCombo1=0\nLastFolder=\"/home/ada\n") << "Combo1"
        << QByteArray("[Quillmark]\nCombo1=2\nLastFolder=\"/home/ada\n");
    // An open line with no section header, among the general keys.
    QTest::newRow("quote in the general section") << QByteArray("theme=\"dark\n") << "Combo1" << QByteArray();
    // Closed lines are saved after as ever.
    QTest::newRow("closed quote") << QByteArray("[Other]\nName=\"Ada\"\n") << "Combo1"
                                  << QByteArray("[Other]\nName=\"Ada\"\n\n[Quillmark]\nCombo1=2\n");
    // A doubled backslash is an escaped backslash, so the line is closed.
    QTest::newRow("escaped backslash at the end") << QByteArray("[Other]\nName=Ada\\\\") << "Combo1"
                                                  << QByteArray("[Other]\nName=Ada\\\\\n\n[Quillmark]\nCombo1=2\n");
    // A quote after ';' is inside a comment and leaves the line closed.
    QTest::newRow("quote in a comment") << QByteArray("[Other]\nName=Ada ; \"quoted\n") << "Combo1"
                                        << QByteArray("[Other]\nName=Ada ; \"quoted\n\n[Quillmark]\nCombo1=2\n");
}

void TestSettingsFile::openLastLine()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, key);
    QFETCH(QByteArray, saved);
    writeConf(content);
    // The other program's value as QSettings reads it, taken before any save.
    const QVariant otherBefore = qtReads(content, QStringLiteral("Other/Name"));
    // Two starts, each saving the choice: nothing grows.
    for (int start = 0; start < 2; ++start) {
        QtSettingsStore store(Settings::Application, Settings::Section);
        QVERIFY(store.problem().isEmpty());
        try {
            // set() on the store directly, with the bare key name, without going through Settings.
            store.set(key, QStringLiteral("2"));
            // Reached only when set() did not throw, so the row must expect a save.
            QVERIFY2(!saved.isEmpty(), "the save must be refused");
        } catch (const Failure& failure) {
            QVERIFY2(saved.isEmpty(), qPrintable(failure.description()));
            QCOMPARE(failure.description(),
                QStringLiteral("The settings file %1 ends in an unfinished line. The setting was not saved.")
                    .arg(conf()));
        }
        // Refused rows keep the exact original bytes.
        QCOMPARE(readConf(), saved.isEmpty() ? content : saved);
    }
    // The other program's value reads as before; ours is the one saved.
    QCOMPARE(qtReads(readConf(), QStringLiteral("Other/Name")), otherBefore);
    if (!saved.isEmpty())
        QCOMPARE(qtReads(readConf(), QStringLiteral("Quillmark/") + key).toString(), QStringLiteral("2"));
    QVERIFY(!QFileInfo::exists(conf() + QStringLiteral(".lock")));
}

void TestSettingsFile::windowStartsOnAnOpenLastLine()
{
    // At every start the window saves its positions: over a file whose
    // last line is open, each start says that they cannot be saved, and the
    // file stays as it was.
    const QByteArray content("; mine\n[Other]\nName=\"Ada\n");
    // A comment line first, then another program's section ending in an unclosed quote.
    writeConf(content);
    // Two starts: each must report the refusal again and leave the file as it was.
    for (int start = 0; start < 2; ++start) {
        QtSettingsStore store(Settings::Application, Settings::Section);
        FakePlatform fake;
        fake.printers.queues = { QStringLiteral("Alpha") };
        fake.printers.defaultQueue = QStringLiteral("Alpha");
        Platform platform = fake.platform();
        platform.settings = &store;
        const std::unique_ptr<Form1> window = startWindow(platform);
        QVERIFY(!fake.dialogs.messages.isEmpty());
        for (const FakeDialogs::Message& message : fake.dialogs.messages)
            QVERIFY2(message.text.contains(QStringLiteral("ends in an unfinished line")), qPrintable(message.text));
        QCOMPARE(readConf(), content);
    }
}

void TestSettingsFile::readOnlyFileIsLeftAlone()
{
    // An ordinary user (nobody; root may write anything) whose settings file
    // is read-only, in a folder that user may write: a choice is not saved,
    // the user is told, and the file stays as it was, byte for byte.
    const passwd* nobody = ::getpwnam("nobody");
    QVERIFY(nobody);
    const QByteArray content("[Quillmark]\nCombo2=7\n");
    writeConf(content);
    const QByteArray folder = QFile::encodeName(m_dir->path());
    const QByteArray file = QFile::encodeName(conf());
    struct stat folderBefore { };
    QCOMPARE(::stat(folder.constData(), &folderBefore), 0);
    // Changing owners needs root; the folder is given to nobody, so only the file's own mode
    // stands in the way of a save.
    QCOMPARE(::chown(folder.constData(), nobody->pw_uid, nobody->pw_gid), 0);
    QCOMPARE(::chmod(folder.constData(), 0755), 0);
    QCOMPARE(::chown(file.constData(), nobody->pw_uid, nobody->pw_gid), 0);
    // Read-only for everyone, owner included.
    QCOMPARE(::chmod(file.constData(), 0444), 0);
    // Back restores the effective ids and then the folder's owner and mode on every exit from this
    // test, including an early return from a failed check; seteuid(0) comes first because nobody
    // may not change the group or ownership.
    struct Back {
        QByteArray folder;
        struct stat before;
        ~Back()
        {
            (void)!::seteuid(0);
            (void)!::setegid(0);
            (void)!::chown(folder.constData(), before.st_uid, before.st_gid);
            (void)!::chmod(folder.constData(), before.st_mode & 07777);
        }
    } back { folder, folderBefore };
    // Folder entries listed before switching users, compared at the end to show nothing was left
    // beside the file.
    const QStringList entries = QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    // The group is changed first: once the effective user is nobody, the process could no longer
    // change it.
    QCOMPARE(::setegid(nobody->pw_gid), 0);
    QCOMPARE(::seteuid(nobody->pw_uid), 0);

    QtSettingsStore store(Settings::Application, Settings::Section);
    Settings settings(store);
    // The file is readable by nobody, so the saved value reads normally.
    QCOMPARE(settings.read(Settings::Key::Combo2), QStringLiteral("7"));
    try {
        settings.write(Settings::Key::Combo2, QStringLiteral("3"));
        QFAIL("a write over a read-only file must fail");
    } catch (const Failure& failure) {
        QCOMPARE(failure.description(),
            QStringLiteral("The settings file %1 cannot be read or written. The setting was not saved.").arg(conf()));
    }
    // The window says so at its start, as for a damaged file.
    FakePlatform fake;
    fake.printers.queues = { QStringLiteral("Alpha") };
    fake.printers.defaultQueue = QStringLiteral("Alpha");
    Platform platform = fake.platform();
    platform.settings = &store;
    // The window gets the same store, as in windowStartsOnADamagedFile.
    const std::unique_ptr<Form1> window = startWindow(platform);
    QVERIFY(!fake.dialogs.messages.isEmpty());
    for (const FakeDialogs::Message& message : fake.dialogs.messages)
        QVERIFY2(message.text.contains(QStringLiteral("cannot be read or written")), qPrintable(message.text));
    QCOMPARE(readConf(), content);
    struct stat after { };
    QCOMPARE(::stat(file.constData(), &after), 0);
    // Mode and owner unchanged show the file was neither replaced nor made anew.
    QCOMPARE(after.st_mode & 07777, mode_t(0444));
    QCOMPARE(after.st_uid, nobody->pw_uid);
    // No temporary file or lock left beside it.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), entries);
}

void TestSettingsFile::byteOrderMarkAfterEscapes()
{
    // U+FEFF after escaped characters is a character of the text (QSettings
    // drops it there), and a text holding one reads back as written.
    writeConf("[Quillmark]\nLastFolder=\\t\\x41\xef\xbb\xbf"
              "b\nExtension=\\\"\xef\xbb\xbf\n");
    {
        QtSettingsStore store(Settings::Application, Settings::Section);
        // Escapes decode to a tab and a letter, and the U+FEFF after them stays in the value, as
        // the expected text shows.
        QCOMPARE(store.get(QStringLiteral("LastFolder"), QString()), QStringLiteral("\tA\uFEFFb"));
        QCOMPARE(store.get(QStringLiteral("Extension"), QString()), QStringLiteral("\"\uFEFF"));
    }
    // U+FEFF at the start, after a tab, alone and mid-text: each must be written so that both the
    // store and QSettings read it back unchanged.
    for (const QString& value : { QStringLiteral("\uFEFFfirst"), QStringLiteral("\t\uFEFFafter a tab"),
             QStringLiteral("\uFEFF"), QStringLiteral("a\uFEFF1") }) {
        {
            QtSettingsStore store(Settings::Application, Settings::Section);
            Settings(store).write(Settings::Key::Snapshot, value);
        }
        // A new store reads the file saved by the block above.
        QtSettingsStore again(Settings::Application, Settings::Section);
        QCOMPARE(Settings(again).read(Settings::Key::Snapshot), value);
        QCOMPARE(qtReads(readConf(), QStringLiteral("Quillmark/Snapshot")).toString(), value);
    }
}

// QTEST_MAIN makes the application object and runs each private slot in declaration order; the
// .moc include supplies the meta-object code that Q_OBJECT needs in this .cpp file.
QTEST_MAIN(TestSettingsFile)
#include "test_settings_file.moc"
