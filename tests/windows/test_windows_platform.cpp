// SPDX-License-Identifier: MIT
// The Windows platform's own services, run under Wine: the registry settings,
// processes, the file system, the default printer's keeper, bounded calls
// and page memory.

#include "platform/BoundedCall.h"
#include "platform/Failure.h"
#include "platform/PageMemory.h"
#include "platform/windows/DefaultPrinterKeeper.h"
#include "platform/windows/RegistrySettingsStore.h"
#include "platform/windows/WindowsFileSystem.h"
#include "platform/windows/WindowsProcesses.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <windows.h>

namespace {

const QString TestApplication = QStringLiteral("QuillmarkTest%1").arg(GetCurrentProcessId());
const QString TestSection = QStringLiteral("Section");
// Path of the child probe program; programWithoutExtension requires it to end in ".exe", since it
// chops those four characters off to get the bare name.
const QString ChildProbe = QStringLiteral(CHILD_PROBE);

// Every UTF-16 code unit from 1 to 255, control characters included, in order, giving a
// 255-character value; 0 is left out, so the string holds no NUL.
QString scrambledLikeText()
{
    QString text;
    // char16_t holds up to 65535, so the counter reaches 256 and ends the loop instead of wrapping
    // back to 0.
    for (char16_t c = 1; c <= 255; ++c)
        text += QChar(c);
    return text;
}

// The default content gives the file a few bytes; the QFile closes when it goes out of scope, so
// the bytes are on disk once this returns.
void writeFile(const QString& path, const QByteArray& bytes = "text\n")
{
    QFile file(path);
    // QVERIFY2 returns only from this helper: the failure is recorded, but the calling test runs
    // on.
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(bytes);
}

// wchar_t is 16 bits on Windows, so this is the QString's UTF-16 as the W registry and file calls
// take it.
std::wstring wide(const QString& text)
{
    return text.toStdWString();
}

// Reverses what the child probe writes: one UTF-8 line per argument, each ended by '\n'.
QStringList linesOf(const QString& path)
{
    QFile file(path);
    // A missing file gives a line no argument list holds, so the comparison fails instead of
    // matching an empty list.
    if (!file.open(QIODevice::ReadOnly))
        return { QStringLiteral("(no file)") };
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // Splitting "a\nb\n" gives ["a", "b", ""]; dropping the last leaves ["a", "b"], and an empty
    // file gives [""] and then [].
    lines.removeLast(); // after the last line break
    return lines;
}

} // namespace

// QtTest runs the private slots in declaration order; each _data slot supplies the rows for the
// slot of the same name without the suffix.
class TestWindowsPlatform : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanupTestCase();

    void settingsRoundTrip_data();
    void settingsRoundTrip();
    void absentSettingGivesTheDefault();
    void settingOfAnotherTypeIsLeftAlone();

    void argumentsArriveWhole_data();
    void argumentsArriveWhole();
    void exitStatusAndLastErrorLine();
    void crashIsNamed();
    void waitEndsWithTheChild();
    void programWithoutExtension();
    void programThatCannotStart();

    void attributeValues();
    void listingInNaturalOrder();
    void openAndExistenceTests();
    void missingFolderFails();
    void sameFolderSameIdentity();
    void nameOutsideTheCodePage();

    void defaultPrinterPutBack_data();
    void defaultPrinterPutBack();
    void killedRunPutRightAtNextStart();
    void unreadableRecordIsDropped();

    void boundedCallGivesUp();
    void pageMemory();
};

// Runs once after every test; the status is ignored, so a key never created does no harm.
void TestWindowsPlatform::cleanupTestCase()
{
    RegDeleteTreeW(HKEY_CURRENT_USER, wide(QStringLiteral("Software\\") + TestApplication).c_str());
}

void TestWindowsPlatform::settingsRoundTrip_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("number") << QStringLiteral("5");
    QTest::newRow("empty") << QString();
    QTest::newRow("scrambled characters 1 to 255") << scrambledLikeText();
    QTest::newRow("other scripts") << QStringLiteral("Ωmega 中文 ǅ");
    QTest::newRow("folder path") << QStringLiteral("C:\\Users\\me\\Documents\\");
}

// Compares with "default" as the fallback, so the empty row proves an empty value is stored rather
// than left absent.
void TestWindowsPlatform::settingsRoundTrip()
{
    QFETCH(QString, value);
    RegistrySettingsStore store(TestApplication, TestSection);
    // keyPath joins the application and section under Software, with backslashes, as the registry
    // expects.
    QCOMPARE(store.keyPath(), QStringLiteral("Software\\%1\\%2").arg(TestApplication, TestSection));
    store.set(QStringLiteral("Key"), value);
    QCOMPARE(store.get(QStringLiteral("Key"), QStringLiteral("default")), value);
    // A second store (the next start) reads what the first wrote.
    QCOMPARE(RegistrySettingsStore(TestApplication, TestSection).get(QStringLiteral("Key"), QString()), value);
    // The same names and values as QSettings keeps in its native format.
    QSettings native(QStringLiteral("HKEY_CURRENT_USER\\Software\\%1\\%2").arg(TestApplication, TestSection),
        QSettings::NativeFormat);
    // NativeFormat with a full HKEY_CURRENT_USER path reads the registry itself, so this checks
    // the store's value name and type, not only its own round trip.
    QCOMPARE(native.value(QStringLiteral("Key")).toString(), value);
}

void TestWindowsPlatform::absentSettingGivesTheDefault()
{
    // No test writes the section "Absent", so the key does not exist and get must return the
    // default given.
    RegistrySettingsStore store(TestApplication, QStringLiteral("Absent"));
    QCOMPARE(store.get(QStringLiteral("Combo2"), QStringLiteral("5")), QStringLiteral("5"));
}

void TestWindowsPlatform::settingOfAnotherTypeIsLeftAlone()
{
    // RegSetKeyValueW creates the key if needed, so this test does not depend on settingsRoundTrip
    // having run first.
    const std::wstring key = wide(QStringLiteral("Software\\%1\\%2").arg(TestApplication, TestSection));
    const DWORD number = 42;
    QCOMPARE(RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), L"Number", REG_DWORD, &number, sizeof number),
        LSTATUS(ERROR_SUCCESS));
    RegistrySettingsStore store(TestApplication, TestSection);
    // A value of another type reads as absent: the default comes back, not "42".
    QCOMPARE(store.get(QStringLiteral("Number"), QStringLiteral("default")), QStringLiteral("default"));
    // Writing over it must throw Failure rather than replace the DWORD with a string.
    QVERIFY_THROWS_EXCEPTION(Failure, store.set(QStringLiteral("Number"), QStringLiteral("7")));
    DWORD kept = 0;
    DWORD size = sizeof kept;
    // RRF_RT_REG_DWORD makes the read fail if set had changed the value's type, so both type and
    // number are checked.
    QCOMPARE(RegGetValueW(HKEY_CURRENT_USER, key.c_str(), L"Number", RRF_RT_REG_DWORD, nullptr, &kept, &size),
        LSTATUS(ERROR_SUCCESS));
    QCOMPARE(kept, number);
}

void TestWindowsPlatform::argumentsArriveWhole_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("plain") << QStringList { QStringLiteral("/p"), QStringLiteral("file.txt") };
    QTest::newRow("spaces") << QStringList { QStringLiteral("C:\\My Files\\a b.txt") };
    QTest::newRow("quotes") << QStringList { QStringLiteral("say \"hi\".txt"), QStringLiteral("\"") };
    QTest::newRow("backslashes before a quote and at the end")
        << QStringList { QStringLiteral("a\\\"b"), QStringLiteral("folder\\"), QStringLiteral("two words\\\\") };
    QTest::newRow("network path") << QStringList { QStringLiteral("\\\\server\\share\\x.txt") };
    QTest::newRow("leading dash and empty") << QStringList { QStringLiteral("-d"), QString(), QStringLiteral("x") };
    QTest::newRow("tab and other scripts") << QStringList { QStringLiteral("tab\there"), QStringLiteral("Ωmega 中文") };
}

// The child ends with status "0"; each row then compares the lines it wrote, so quotes,
// backslashes before quotes and at the end, empty arguments, tabs and other scripts must all
// survive the command line that start builds.
void TestWindowsPlatform::argumentsArriveWhole()
{
    QFETCH(QStringList, arguments);
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("arguments.txt"));
    WindowsProcesses processes;
    // The child's argv is its own path, the output file, the status, then the row's arguments,
    // which it writes one per line.
    const qint64 pid = processes.start(ChildProbe, QStringList { out, QStringLiteral("0") } + arguments);
    // awaitEnd returns true once the child has ended within the bound given in milliseconds.
    QVERIFY(processes.awaitEnd(pid, 30000));
    const std::optional<ProcessEnd> end = processes.exitStatus(pid);
    QVERIFY(end);
    QCOMPARE(end->code, 0);
    QCOMPARE(linesOf(out), arguments);
}

// Checks that exitStatus is empty while the child runs and, once it has ended, carries the code,
// the message and the standard output.
void TestWindowsPlatform::exitStatusAndLastErrorLine()
{
    QTemporaryDir dir;
    WindowsProcesses processes;
    const qint64 pid = processes.start(ChildProbe, { dir.filePath(QStringLiteral("x")), QStringLiteral("7") });
    std::optional<ProcessEnd> end;
    // At most 300 passes of about 100 ms each, so roughly 30 seconds before giving up.
    for (int pass = 0; pass < 300 && !end; ++pass) {
        end = processes.exitStatus(pid);
        if (end)
            break;
        // Told of its end by the event loop, or asked again after 100 ms.
        bool told = false;
        // watch and told both end with the pass; watch is handed to watchEnd as the context of the
        // callback that sets told.
        QObject watch;
        processes.watchEnd(pid, &watch, [&] { told = true; });
        (void)QTest::qWaitFor([&] { return told; }, 100);
    }
    QVERIFY(end);
    QCOMPARE(end->code, 7);
    QCOMPARE(end->signal, 0);
    // The child's error output is "first line\nthe last line\n\n"; the message is its last line
    // with text, so trailing blank lines are passed over.
    QCOMPARE(end->message, QStringLiteral("the last line"));
    // output keeps the child's whole standard output, its final line break included.
    QCOMPARE(end->output, QStringLiteral("request id is Alpha-7 (1 page(s))\n"));
    // Seen to end once: it is no longer this object's child.
    QCOMPARE(processes.exitStatus(pid)->code, -1);
}

// "crash" makes the child raise an access violation, whose code comes back as the exit code.
void TestWindowsPlatform::crashIsNamed()
{
    QTemporaryDir dir;
    WindowsProcesses processes;
    const qint64 pid = processes.start(ChildProbe, { dir.filePath(QStringLiteral("x")), QStringLiteral("crash") });
    QVERIFY(processes.awaitEnd(pid, 30000));
    const std::optional<ProcessEnd> end = processes.exitStatus(pid);
    QVERIFY(end);
    // The code is compared as a DWORD, since the exception code exceeds the range of a positive
    // int.
    QCOMPARE(static_cast<DWORD>(end->code), DWORD(EXCEPTION_ACCESS_VIOLATION));
    // The message is expected to name the crash and give its code in hex.
    QCOMPARE(end->message, QStringLiteral("the program crashed (exception 0xc0000005)"));
}

// "wait" makes the child sleep ten seconds; "wait".toInt() is 0, hence the final exit code of 0.
void TestWindowsPlatform::waitEndsWithTheChild()
{
    QTemporaryDir dir;
    WindowsProcesses processes;
    const qint64 pid = processes.start(ChildProbe, { dir.filePath(QStringLiteral("x")), QStringLiteral("wait") });
    // 50 ms is far short of the sleep, so awaitEnd must report false and exitStatus stay empty.
    QVERIFY(!processes.awaitEnd(pid, 50));
    QVERIFY(!processes.exitStatus(pid));
    // 60 seconds covers the ten-second sleep with room to spare.
    QVERIFY(processes.awaitEnd(pid, 60000));
    QCOMPARE(processes.exitStatus(pid)->code, 0);
}

// A program named without ".exe" must be recognised, resolved to the .exe and started.
void TestWindowsPlatform::programWithoutExtension()
{
    QVERIFY(ChildProbe.endsWith(QStringLiteral(".exe")));
    const QString bare = ChildProbe.chopped(4);
    WindowsProcesses processes;
    QVERIFY(processes.isExecutable(ChildProbe));
    QVERIFY(processes.isExecutable(bare));
    // programFile maps the bare name back to the full path with ".exe".
    QCOMPARE(WindowsProcesses::programFile(bare), ChildProbe);
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("notes.txt"));
    writeFile(text);
    QVERIFY(!processes.isExecutable(text));
    QVERIFY(!processes.isExecutable(dir.filePath(QStringLiteral("missing"))));
    // Existing but not programs: a text file and a folder are refused, as are a missing path and
    // an empty string.
    QVERIFY(!processes.isExecutable(dir.path()));
    QVERIFY(!processes.isExecutable(QString()));
    const qint64 pid = processes.start(bare, { dir.filePath(QStringLiteral("x")), QStringLiteral("3") });
    QVERIFY(processes.awaitEnd(pid, 30000));
    QCOMPARE(processes.exitStatus(pid)->code, 3);
}

// A missing program throws Failure with FileNotFound and a description naming the file; QFAIL runs
// only if start returns.
void TestWindowsPlatform::programThatCannotStart()
{
    QTemporaryDir dir;
    WindowsProcesses processes;
    try {
        processes.start(dir.filePath(QStringLiteral("missing.exe")), {});
        QFAIL("started a program that is not there");
    } catch (const Failure& failure) {
        QCOMPARE(failure.number(), int(Failure::FileNotFound));
        QVERIFY(failure.description().contains(QStringLiteral("missing.exe cannot be started")));
    }
}

// Sets attributes through Win32 directly, and checks that attributes and attributesIn report them
// as FileSystem flags.
void TestWindowsPlatform::attributeValues()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("plain.txt"));
    const QString hidden = dir.filePath(QStringLiteral("hidden.txt"));
    const QString readOnly = dir.filePath(QStringLiteral("readonly.txt"));
    const QString folder = dir.filePath(QStringLiteral("folder"));
    writeFile(file);
    writeFile(hidden);
    writeFile(readOnly);
    QVERIFY(QDir().mkdir(folder));
    // toNativeSeparators turns QTemporaryDir's forward slashes into backslashes before the path
    // goes to the W call.
    QVERIFY(SetFileAttributesW(
        wide(QDir::toNativeSeparators(hidden)).c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    QVERIFY(SetFileAttributesW(
        wide(QDir::toNativeSeparators(readOnly)).c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));

    WindowsFileSystem files;
    // A freshly written file is expected to carry Archive alone.
    QCOMPARE(files.attributes(file), int(FileSystem::Archive));
    QCOMPARE(files.attributes(hidden), FileSystem::Hidden | FileSystem::Archive);
    QCOMPARE(files.attributes(readOnly), FileSystem::ReadOnly | FileSystem::Archive);
    // Archive is masked off for the folder, so the check holds whether or not the folder has it.
    QCOMPARE(files.attributes(folder) & ~FileSystem::Archive, int(FileSystem::Directory));
    const FileSystem::Folder open = files.openFolder(dir.path(), FileSystem::NoFolder, QString());
    QCOMPARE(files.attributesIn(open, QStringLiteral("hidden.txt")), FileSystem::Hidden | FileSystem::Archive);
    files.closeFolder(open);
    // Clears the read-only bit so the file is plain again when the temporary folder removes it.
    SetFileAttributesW(wide(QDir::toNativeSeparators(readOnly)).c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Files and folders are each expected in natural order, ignoring case and comparing runs of digits
// as numbers: b9 before b10, Sub2 before sub10.
void TestWindowsPlatform::listingInNaturalOrder()
{
    QTemporaryDir dir;
    for (const char* name : { "b10.txt", "b9.TXT", "a.log", "c1.txt" })
        writeFile(dir.filePath(QLatin1String(name)));
    for (const char* name : { "sub10", "Sub2" })
        QVERIFY(QDir(dir.path()).mkdir(QLatin1String(name)));

    WindowsFileSystem files;
    const FileSystem::Folder folder = files.openFolder(dir.path(), FileSystem::NoFolder, QString());
    // "*.txt" matches without regard to case, so b9.TXT is taken and a.log left out; the folders
    // are listed even though their names do not match.
    const FileSystem::Listing listing = files.readFolder(folder, QStringLiteral("*.txt"));
    QStringList names;
    for (const FileSystem::Entry& entry : listing.files)
        names << entry.name;
    QCOMPARE(names, (QStringList { QStringLiteral("b9.TXT"), QStringLiteral("b10.txt"), QStringLiteral("c1.txt") }));
    QVERIFY(listing.files.front().regular);
    QStringList folders;
    for (const FileSystem::Entry& entry : listing.folders)
        folders << entry.name;
    QCOMPARE(folders, (QStringList { QStringLiteral("Sub2"), QStringLiteral("sub10") }));
    QCOMPARE(listing.failure, 0);
    // "*.*" takes every file; no pattern takes none, but still the folders.
    QCOMPARE(files.readFolder(folder, QStringLiteral("*.*")).files.size(), std::size_t(4));
    // An empty pattern lists no files but still both folders.
    const FileSystem::Listing foldersOnly = files.readFolder(folder, QString());
    QVERIFY(foldersOnly.files.empty());
    QCOMPARE(foldersOnly.folders.size(), std::size_t(2));
    files.closeFolder(folder);
}

// fileExists is true for folders as well as files, while canOpenFile and canOpenFileIn are true
// only for an existing file.
void TestWindowsPlatform::openAndExistenceTests()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.txt"));
    writeFile(file);
    WindowsFileSystem files;
    QVERIFY(files.fileExists(file));
    QVERIFY(files.fileExists(dir.path()));
    QVERIFY(!files.fileExists(dir.filePath(QStringLiteral("missing.txt"))));
    QVERIFY(!files.fileExists(QString()));
    QVERIFY(files.canOpenFile(file));
    QVERIFY(!files.canOpenFile(dir.path()));
    QVERIFY(!files.canOpenFile(dir.filePath(QStringLiteral("missing.txt"))));
    QVERIFY(!files.canOpenFile(QString()));
    const FileSystem::Folder folder = files.openFolder(dir.path(), FileSystem::NoFolder, QString());
    // The entries are built by hand with the file name first; only the name differs between the
    // two checks.
    QVERIFY(files.canOpenFileIn(folder, FileSystem::Entry { QStringLiteral("a.txt"), false, true }));
    QVERIFY(!files.canOpenFileIn(folder, FileSystem::Entry { QStringLiteral("b.txt"), false, true }));
    files.closeFolder(folder);
}

// A missing path makes both openFolder and attributes throw PathNotFound.
void TestWindowsPlatform::missingFolderFails()
{
    QTemporaryDir dir;
    WindowsFileSystem files;
    const QString missing = dir.filePath(QStringLiteral("missing"));
    try {
        files.openFolder(missing, FileSystem::NoFolder, QString());
        QFAIL("opened a folder that is not there");
    } catch (const Failure& failure) {
        QCOMPARE(failure.number(), int(Failure::PathNotFound));
    }
    try {
        files.attributes(missing);
        QFAIL("read the attributes of a path that is not there");
    } catch (const Failure& failure) {
        QCOMPARE(failure.number(), int(Failure::PathNotFound));
    }
    // A file is no folder.
    writeFile(dir.filePath(QStringLiteral("file")));
    // For a path that is a file, only the exception is checked, not its number.
    QVERIFY_THROWS_EXCEPTION(Failure, files.openFolder(dir.filePath(QStringLiteral("file")), FileSystem::NoFolder, {}));
}

// A folder opened by name under its parent must give the same identity as the same folder opened
// by full path, and another than the parent's.
void TestWindowsPlatform::sameFolderSameIdentity()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("inner")));
    WindowsFileSystem files;
    const FileSystem::Folder parent = files.openFolder(dir.path(), FileSystem::NoFolder, QString());
    const FileSystem::Folder byName = files.openFolder(QString(), parent, QStringLiteral("inner"));
    const FileSystem::Folder byPath = files.openFolder(dir.filePath(QStringLiteral("inner")), FileSystem::NoFolder, {});
    QCOMPARE(files.identityOf(byName), files.identityOf(byPath));
    QVERIFY(!(files.identityOf(parent) == files.identityOf(byPath)));
    // Both handles on the inner folder close before the parent they were opened from.
    for (const FileSystem::Folder folder : { byPath, byName, parent })
        files.closeFolder(folder);
}

// Skipped when the system code page is UTF-8, since then no name falls outside it.
void TestWindowsPlatform::nameOutsideTheCodePage()
{
    if (GetACP() == CP_UTF8)
        QSKIP("the system code page carries every name");
    QTemporaryDir dir;
    const QString name = QStringLiteral("\u0b95 Tamil.txt"); // no ANSI code page has it
    writeFile(dir.filePath(name));
    writeFile(dir.filePath(QStringLiteral("plain.txt")));
    WindowsFileSystem files;
    const FileSystem::Folder folder = files.openFolder(dir.path(), FileSystem::NoFolder, QString());
    const FileSystem::Listing listing = files.readFolder(folder, QStringLiteral("*.txt"));
    QCOMPARE(listing.files.size(), std::size_t(1));
    QCOMPARE(listing.files.front().name, QStringLiteral("plain.txt"));
    // The name not in the code page is left out of the listing and only counted, so one file is
    // listed and one counted.
    QCOMPARE(listing.undecodableFiles, 1);
    files.closeFolder(folder);
    // Neither canOpenFile nor fileExists reports that file, though it is on disk.
    QVERIFY(!files.canOpenFile(dir.filePath(name)));
    QVERIFY(!files.fileExists(dir.filePath(name)));
}

void TestWindowsPlatform::defaultPrinterPutBack_data()
{
    QTest::addColumn<bool>("present");
    QTest::newRow("a default before") << true;
    QTest::newRow("no default before") << false;
}

// Uses a key under the test application instead of the real printer setting; each row checks that
// restore puts back the value before the switch, or removes it if there was none.
void TestWindowsPlatform::defaultPrinterPutBack()
{
    QFETCH(bool, present);
    QTemporaryDir dir;
    const QString keyPath = QStringLiteral("Software\\%1\\Printers").arg(TestApplication);
    const QString before = QStringLiteral("Alpha,winspool,CUPS:Alpha");
    // Both rows share this key, so it is deleted first; otherwise the second row would find the
    // first row's value.
    RegDeleteTreeW(HKEY_CURRENT_USER, wide(keyPath).c_str());
    // The byte count includes the terminating NUL: "Alpha,winspool,CUPS:Alpha" has 25 characters,
    // so 26 × 2 = 52 bytes.
    const auto setValue = [&](const QString& text) {
        const std::wstring value = wide(text);
        return RegSetKeyValueW(HKEY_CURRENT_USER, wide(keyPath).c_str(), L"Device", REG_SZ, value.c_str(),
            static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    };
    const auto value = [&]() -> std::optional<QString> {
        wchar_t buffer[256] = {};
        DWORD size = sizeof buffer;
        // A nonzero status, such as for a missing value, reads as no default.
        if (RegGetValueW(HKEY_CURRENT_USER, wide(keyPath).c_str(), L"Device", RRF_RT_REG_SZ, nullptr, buffer, &size))
            return std::nullopt;
        return QString::fromWCharArray(buffer);
    };
    if (present)
        QCOMPARE(setValue(before), LSTATUS(ERROR_SUCCESS));

    const QString record = dir.filePath(QStringLiteral("state/pending-restore"));
    // The record's "state" folder does not exist yet, so the file check below also shows that the
    // keeper creates it.
    DefaultPrinterKeeper keeper(keyPath, QStringLiteral("Device"), record);
    QVERIFY(!keeper.pending());
    keeper.recordBeforeSwitch();
    QVERIFY(keeper.pending());
    QVERIFY(QFile::exists(record));
    // Stands in for the printer switch that recordBeforeSwitch and recordAfterSwitch bracket.
    QCOMPARE(setValue(QStringLiteral("Beta,winspool,CUPS:Beta")), LSTATUS(ERROR_SUCCESS));
    keeper.recordAfterSwitch();
    keeper.restore();
    QCOMPARE(value(), present ? std::optional<QString>(before) : std::nullopt);
    QVERIFY(!keeper.pending());
    QVERIFY(!QFile::exists(record));
    // Nothing recorded: nothing to do.
    keeper.restore();
    QCOMPARE(value(), present ? std::optional<QString>(before) : std::nullopt);
}

// The record file outlives a keeper that never restores; a new keeper given the same path must
// find it pending and put the old value back.
void TestWindowsPlatform::killedRunPutRightAtNextStart()
{
    QTemporaryDir dir;
    const QString keyPath = QStringLiteral("Software\\%1\\Killed").arg(TestApplication);
    const std::wstring before = L"Gamma,winspool,CUPS:Gamma";
    QCOMPARE(RegSetKeyValueW(HKEY_CURRENT_USER, wide(keyPath).c_str(), L"Device", REG_SZ, before.c_str(),
                 static_cast<DWORD>((before.size() + 1) * sizeof(wchar_t))),
        LSTATUS(ERROR_SUCCESS));
    const QString record = dir.filePath(QStringLiteral("pending-restore"));
    {
        // The run switches and never gets to put it back.
        DefaultPrinterKeeper killed(keyPath, QStringLiteral("Device"), record);
        killed.recordBeforeSwitch();
        const std::wstring other = L"Beta,winspool,CUPS:Beta";
        RegSetKeyValueW(HKEY_CURRENT_USER, wide(keyPath).c_str(), L"Device", REG_SZ, other.c_str(),
            static_cast<DWORD>((other.size() + 1) * sizeof(wchar_t)));
        killed.recordAfterSwitch();
    }
    DefaultPrinterKeeper next(keyPath, QStringLiteral("Device"), record);
    QVERIFY(next.pending());
    next.restore();
    wchar_t buffer[256] = {};
    DWORD size = sizeof buffer;
    QCOMPARE(RegGetValueW(HKEY_CURRENT_USER, wide(keyPath).c_str(), L"Device", RRF_RT_REG_SZ, nullptr, buffer, &size),
        LSTATUS(ERROR_SUCCESS));
    QCOMPARE(QString::fromWCharArray(buffer), QString::fromStdWString(before));
    QVERIFY(!QFile::exists(record));
}

// pending holds because the record file exists; restore must delete unreadable content without
// throwing.
void TestWindowsPlatform::unreadableRecordIsDropped()
{
    QTemporaryDir dir;
    const QString keyPath = QStringLiteral("Software\\%1\\Garbage").arg(TestApplication);
    const QString record = dir.filePath(QStringLiteral("pending-restore"));
    writeFile(record, "not a record\n");
    DefaultPrinterKeeper keeper(keyPath, QStringLiteral("Device"), record);
    QVERIFY(keeper.pending());
    keeper.restore();
    QVERIFY(!QFile::exists(record));
    QVERIFY(!keeper.pending());
}

// runBounded returns the call's value within the bound in milliseconds, throws DeviceUnavailable
// with the given text when the bound passes, and passes on a Failure thrown inside the call.
void TestWindowsPlatform::boundedCallGivesUp()
{
    QCOMPARE(runBounded<int>(5000, QStringLiteral("late"), [] { return 7; }), 7);
    try {
        // The 100 ms bound is far below the 3-second sleep, so only the timeout path can be taken.
        runBounded<int>(100, QStringLiteral("late"), [] {
            Sleep(3000);
            return 1;
        });
        QFAIL("waited beyond the bound");
    } catch (const Failure& failure) {
        QCOMPARE(failure.number(), int(Failure::DeviceUnavailable));
        // The description is exactly the text given, nothing added.
        QCOMPARE(failure.description(), QStringLiteral("late"));
    }
    // A failure inside the call comes out as it is.
    try {
        runBounded<int>(5000, QStringLiteral("late"),
            []() -> int { throw Failure(Failure::PathNotFound, QStringLiteral("inside")); });
        QFAIL("the failure was lost");
    } catch (const Failure& failure) {
        QCOMPARE(failure.number(), int(Failure::PathNotFound));
    }
}

// roundUp(1) must be a nonzero multiple of 4096; the allocation of 1 << 20 = 1,048,576 bytes (256
// such pages) must be zeroed up to its last byte and writable after prepare.
void TestWindowsPlatform::pageMemory()
{
    QCOMPARE(PageMemory::roundUp(1) % 4096, std::size_t(0));
    QVERIFY(PageMemory::roundUp(1) >= 1);
    const std::size_t bytes = 1 << 20;
    std::byte* pages = PageMemory::allocate(bytes);
    QVERIFY(pages);
    QCOMPARE(pages[bytes - 1], std::byte(0));
    PageMemory::prepare(pages, bytes);
    pages[0] = std::byte(1);
    pages[bytes - 1] = std::byte(2);
    // Freed with the size it was allocated with.
    PageMemory::release(pages, bytes);
}

QTEST_GUILESS_MAIN(TestWindowsPlatform)
#include "test_windows_platform.moc"
