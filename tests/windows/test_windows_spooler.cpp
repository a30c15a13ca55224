// SPDX-License-Identifier: MIT
// The Windows spooler's printers, under Wine against the private print server
// (Wine lists its CUPS queues as Windows printers): the list, the default and
// its switch, and the text printer's jobs arriving as the pages it drew.

#include "platform/Failure.h"
#include "platform/windows/SpoolerPrinters.h"
#include "platform/windows/WindowsProcesses.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <windows.h>

namespace {

// Returns the current user's Device string from the registry's Windows key, whose first
// comma-separated part names the default printer; empty when RegGetValueW reports any error.
QString deviceValue()
{
    wchar_t buffer[512] = {};
    // The size is in bytes, not characters: 1024 for the 512 wide characters, and RegGetValueW
    // updates it.
    DWORD size = sizeof buffer;
    // Any non-zero status, including a value longer than the buffer, gives an empty string, and
    // the startsWith check below then fails.
    if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows", L"Device",
            RRF_RT_REG_SZ, nullptr, buffer, &size))
        return {};
    // RRF_RT_REG_SZ makes RegGetValueW end the text with a null, so fromWCharArray without a
    // length stops there.
    return QString::fromWCharArray(buffer);
}

} // namespace

// Qt runs the slots in the order declared; init runs before each test function and cleanupTestCase
// after the last one.
class TestWindowsSpooler : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanupTestCase();
    void printersOfTheServer();
    void switchingTheDefault();
    void unknownOrEmptyNameFails_data();
    void unknownOrEmptyNameFails();
    void textPrinterSaysWhatItSent();
    void textPrinterNamesWhatFails_data();
    void textPrinterNamesWhatFails();
};

// Each test starts with Alpha as the default, even when the one before failed halfway, for example
// switchingTheDefault stopping at Gamma.
void TestWindowsSpooler::init()
{
    SpoolerPrinters().setDefault(QStringLiteral("Alpha"));
}

// Leaves the Wine prefix with Alpha as the default, as every test expects to find it.
void TestWindowsSpooler::cleanupTestCase()
{
    SpoolerPrinters().setDefault(QStringLiteral("Alpha"));
}

void TestWindowsSpooler::printersOfTheServer()
{
    SpoolerPrinters printers;
    // The comparison is of the whole list in order, so an extra queue or a different order fails
    // it.
    QCOMPARE(
        printers.names(), (QStringList { QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma") }));
    QCOMPARE(printers.defaultName(), QStringLiteral("Alpha"));
}

// The switch is checked through the spooler and through the registry's Device value, which must
// then start with "Gamma,"; QVERIFY2 prints that value when it does not.
void TestWindowsSpooler::switchingTheDefault()
{
    SpoolerPrinters printers;
    printers.setDefault(QStringLiteral("Gamma"));
    QCOMPARE(printers.defaultName(), QStringLiteral("Gamma"));
    QVERIFY2(deviceValue().startsWith(QStringLiteral("Gamma,")), qPrintable(deviceValue()));
    printers.setDefault(QStringLiteral("Alpha"));
    QCOMPARE(printers.defaultName(), QStringLiteral("Alpha"));
}

void TestWindowsSpooler::unknownOrEmptyNameFails_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("unknown") << QStringLiteral("Nowhere");
    // A null QString, the empty name.
    QTest::newRow("empty") << QString();
}

// setDefault must throw a Failure numbered InvalidProcedureCall; QFAIL is reached only when it
// does not. The default must still be Alpha afterwards, so a refused name leaves the default as it
// was.
void TestWindowsSpooler::unknownOrEmptyNameFails()
{
    QFETCH(QString, name);
    SpoolerPrinters printers;
    try {
        printers.setDefault(name);
        QFAIL("made a printer the default that is not there");
    } catch (const Failure& failure) {
        QCOMPARE(failure.number(), int(Failure::InvalidProcedureCall));
    }
    QCOMPARE(printers.defaultName(), QStringLiteral("Alpha"));
}

// quillmark-print.exe through the same processes as the window starts it.
struct TextPrinterRun {
    // -1 stays when no end was seen, so it matches none of the exit codes the tests expect.
    int code = -1;
    QString message;
};

// Runs TEXT_PRINTER with those arguments and waits up to 120000 ms (two minutes); a run that does
// not end in time, or has no exit status, gives code -1 and no message.
TextPrinterRun runTextPrinter(const QStringList& arguments)
{
    WindowsProcesses processes;
    const qint64 pid = processes.start(QStringLiteral(TEXT_PRINTER), arguments);
    if (!processes.awaitEnd(pid, 120000))
        return {};
    const std::optional<ProcessEnd> end = processes.exitStatus(pid);
    return end ? TextPrinterRun { end->code, end->message } : TextPrinterRun {};
}

void TestWindowsSpooler::textPrinterSaysWhatItSent()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("note.txt"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    // Two lines, one of them starting with a tab.
    out.write("One line\n\tand a tab\n");
    out.close();
    const TextPrinterRun run = runTextPrinter({ QStringLiteral("-d"), QStringLiteral("Gamma"), file });
    QCOMPARE(run.code, 0);
    QCOMPARE(run.message, QString());
    // The default stays as it was: -d names the printer.
    QCOMPARE(SpoolerPrinters().defaultName(), QStringLiteral("Alpha"));
}

void TestWindowsSpooler::textPrinterNamesWhatFails_data()
{
    // Each row gives the arguments, the exit code expected and a text the message must contain.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("says");
    QTest::newRow("missing file") << QStringList { QStringLiteral("/p"), QStringLiteral("missing.txt") } << 1
                                  << QStringLiteral("cannot read \"missing.txt\"");
    // The printer's own executable is handed to it as the file to print.
    QTest::newRow("binary file") << QStringList { QStringLiteral("/p"), QStringLiteral(TEXT_PRINTER) } << 6
                                 << QStringLiteral("not a text file");
    QTest::newRow("unknown printer") << QStringList { QStringLiteral("-d"), QStringLiteral("Nowhere"),
        QStringLiteral(TEXT_FILE) } << 3
                                     << QStringLiteral("there is no printer named Nowhere");
    // With no file named, the run ends with code 2 and a usage text.
    QTest::newRow("no file") << QStringList { QStringLiteral("/p") } << 2 << QStringLiteral("usage:");
    // Print settings the text printer cannot take: refused before anything
    // is printed, with what was wrong.
    const struct {
        const char* row;
        QStringList options;
        const char* says;
    } wrongSettings[] = {
        { "font size too small", { "--font-size=3" }, "--font-size takes a size in points from 4 to 72" },
        { "font size in words", { "--font-size", "big" }, "--font-size takes a size" },
        { "font size without value", { "--font-size" }, "--font-size takes a size" },
        { "unknown header", { "--header=fancy" }, "--header takes plain, listing or none" },
        { "unknown paper", { "-o", "media=Foolscap" }, "-o media=Foolscap: no such paper" },
        { "unknown paper, name in capitals", { "-o", "MEDIA=Foolscap" }, "-o MEDIA=Foolscap: no such paper" },
        { "unknown sides", { "-o", "sides=both" }, "-o sides=both: sides is one-sided" },
        { "no copies", { "-n", "0" }, "the number of copies must be a whole number from 1 to 9999" },
        { "collate in words", { "-o", "collate=yes" }, "collate is true or false" },
        { "landscape in words", { "-o", "landscape=sideways" }, "landscape is on or off" },
        { "reverse landscape", { "-o", "orientation-requested=5" }, "3 (portrait) or 4 (landscape)" },
        { "bad page list", { "-P", "3-1x" }, "3-1x" },
        { "three pages a sheet", { "-o", "number-up=3" }, "1, 2 or 4" },
        { "option it cannot carry", { "-o", "job-hold-until=indefinite" }, "cannot carry this option" },
        { "unknown option", { "--colour" }, "unknown option --colour" },
        { "a PDF", { "--pdf", "out.pdf" }, "--pdf is not in the Windows text printer" },
    };
    // Every wrong setting is followed by /p and a readable text file, so the setting is the only
    // fault; each expects code 2, the same code as the usage row.
    for (const auto& wrong : wrongSettings) {
        QTest::newRow(wrong.row) << wrong.options + QStringList { QStringLiteral("/p"), QStringLiteral(TEXT_FILE) } << 2
                                 << QString::fromUtf8(wrong.says);
    }
}

void TestWindowsSpooler::textPrinterNamesWhatFails()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    QFETCH(QString, says);
    const TextPrinterRun run = runTextPrinter(arguments);
    QCOMPARE(run.code, code);
    // contains rather than equality, so the message may say more than the row's text; on failure
    // the whole message is printed.
    QVERIFY2(run.message.contains(says), qPrintable(run.message));
}

// A test main with a QCoreApplication only, so no display is needed.
QTEST_GUILESS_MAIN(TestWindowsSpooler)
#include "test_windows_spooler.moc"
