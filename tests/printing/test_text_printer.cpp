/*
 * Tests quillmark-print in two ways: its helpers DecodeText, SplitLines, JobTitle and WriteTextPdf
 * are called in process, and the built program is run as a child that prints to the private print
 * server named by CUPS_SERVER. Jobs are read back from queue Alpha through PrintedJobs.
 * initTestCase checks that server and the binary, makes Alpha the default and adds a queue,
 * Refusing, that rejects jobs. init empties Alpha before every test, so each test can count job
 * files from zero. All tests share one temporary folder, m_dir.
 */
#include "CupsSubmission.h"
#include "PrintedJobs.h"
#include "TextDecoding.h"
#include "TextPages.h"
#include "platform/CupsPrinters.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// The binary is looked for in the folder named by QUILLMARK_BINARY_DIR; initTestCase fails at once
// when no file is at that path.
QString textPrinter()
{
    return qEnvironmentVariable("QUILLMARK_BINARY_DIR") + QStringLiteral("/quillmark-print");
}

// Result of one child run; stderrText and stdoutText are decoded from the local 8-bit encoding.
struct Outcome {
    // -1 is left only when the child did not finish in time, -2 when it did not exit normally,
    // otherwise the exit code.
    int status = -1;
    QString stderrText;
    QString stdoutText;
};

// With a prefix, the prefix's first word is started and the program comes after the prefix's other
// words, e.g. {"setpriv","--reuid=nobody"} starts setpriv --reuid=nobody PROGRAM /p FILE.
Outcome runTextPrinter(const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
                       const QString& program = textPrinter(), const QStringList& prefix = {})
{
    QProcess process;
    process.setProcessEnvironment(env);
    if (prefix.isEmpty())
        process.start(program, args);
    else
        process.start(prefix.first(), prefix.mid(1) + QStringList{program} + args);
    // Waits at most 120 s; on timeout the default Outcome comes back, with status -1 and empty
    // texts.
    if (!process.waitForFinished(120000))
        return {};
    // exitCode means nothing after a crash, so a crash gets -2 and never looks like a real exit
    // status.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2,
            QString::fromLocal8Bit(process.readAllStandardError()),
            QString::fromLocal8Bit(process.readAllStandardOutput())};
}

// QVERIFY2 here returns from writeFile only; the calling test goes on even when the file could not
// be opened.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(bytes);
}

} // namespace

// quillmark-print on its own: how it reads a file, how it lays out pages, and
// the program against the private print server.
class TestTextPrinter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void decoding_data();
    void decoding();
    void lines_data();
    void lines();
    void jobTitle_data();
    void jobTitle();
    void pagesCarryNameAndNumber();
    void longLinesWrap_data();
    void longLinesWrap();
    void emptyFileIsOneEmptyPage();
    void pagesOfThePrintersPaper();
    void printsOnTheDefaultPrinter_data();
    void printsOnTheDefaultPrinter();
    void binaryFilePrintsSomething();
    void needsNoDisplay();
    void failures_data();
    void failures();
    void unreadableFile();

private:
    // One folder for the whole test case: files such as pages.pdf or wrap.pdf are written again by
    // each row.
    QTemporaryDir m_dir;
};

void TestTextPrinter::initTestCase()
{
    // Without a server of its own, jobs would go to the machine's print system.
    QVERIFY2(!qEnvironmentVariableIsEmpty("CUPS_SERVER"), "runs against the private print server");
    QVERIFY2(QFile::exists(textPrinter()), qPrintable(textPrinter()));
    // The child prints on the default printer, so tests that run it look for their jobs in Alpha.
    CupsPrinters().setDefault(QStringLiteral("Alpha"));
    // A queue of this test's own that takes no jobs.
    PrintedJobs::run(QStringLiteral("lpadmin"), {QStringLiteral("-p"), QStringLiteral("Refusing"), QStringLiteral("-E"),
                                                 QStringLiteral("-v"), QStringLiteral("file:///dev/null")});
    // Refusing is enabled (-E) but does not accept jobs, so a job sent there is refused; the
    // "spooler refuses" row of failures expects status 4 from it.
    PrintedJobs::run(QStringLiteral("cupsreject"), {QStringLiteral("Refusing")});
}

void TestTextPrinter::init()
{
    // The waits for exactly one job file, and the check that failures print nothing, count on
    // Alpha being empty here.
    PrintedJobs::clear(QStringLiteral("Alpha"));
}

void TestTextPrinter::cleanupTestCase()
{
    PrintedJobs::run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), QStringLiteral("Refusing")});
}

// Each row gives the file's bytes, the text expected and the encoding DecodeText should report,
// stored as an int.
void TestTextPrinter::decoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("encoding");
    // All four letters lie in the Basic Multilingual Plane, so each takes one UTF-16 unit, which
    // the byte loop below needs.
    const QString mixed = QStringLiteral("caf\u00e9 \u0414\u0430 \u20ac");
    QTest::newRow("ASCII") << QByteArray("plain text\n") << "plain text\n" << int(TextEncoding::Utf8);
    QTest::newRow("UTF-8") << mixed.toUtf8() << mixed << int(TextEncoding::Utf8);
    // The UTF-8 BOM is not part of the text: the same string comes back as without it.
    QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF") + mixed.toUtf8() << mixed << int(TextEncoding::Utf8);
    QByteArray le("\xFF\xFE");
    QByteArray be("\xFE\xFF");
    // Builds UTF-16 by hand after the byte order mark, two bytes per QChar; the euro sign U+20AC
    // gives AC 20 in little endian and 20 AC in big endian.
    for (const QChar c : mixed) {
        le += char(c.unicode() & 0xff);
        le += char(c.unicode() >> 8);
        be += char(c.unicode() >> 8);
        be += char(c.unicode() & 0xff);
    }
    QTest::newRow("UTF-16 LE") << le << mixed << int(TextEncoding::Utf16LittleEndian);
    QTest::newRow("UTF-16 BE") << be << mixed << int(TextEncoding::Utf16BigEndian);
    // These bytes are not valid UTF-8, so each one becomes the code point of the same value: 0xE9
    // gives U+00E9.
    QTest::newRow("Latin-1") << QByteArray("caf\xe9 na\xefve \xa9") << QStringLiteral("caf\u00e9 na\u00efve \u00a9")
                             << int(TextEncoding::Latin1);
    // A UTF-8 lead byte with nothing after it makes the whole file Latin-1, so the 0xC3 becomes
    // U+00C3 rather than being dropped.
    QTest::newRow("UTF-8 cut short is Latin-1") << QByteArray("ok \xC3") << QStringLiteral("ok \u00c3")
                                                << int(TextEncoding::Latin1);
    // An overlong form is refused as UTF-8, and both bytes are taken one by one as Latin-1.
    QTest::newRow("overlong form is Latin-1") << QByteArray("\xC0\xAF") << QStringLiteral("\u00c0\u00af")
                                              << int(TextEncoding::Latin1);
    // No bytes give no text, reported as UTF-8.
    QTest::newRow("empty") << QByteArray() << QString() << int(TextEncoding::Utf8);
    // A file of nothing but a BOM also decodes to no text.
    QTest::newRow("only a BOM") << QByteArray("\xEF\xBB\xBF") << QString() << int(TextEncoding::Utf8);
    // The length is given because the literal would end at its NUL; the NUL comes through as
    // QChar(0).
    QTest::newRow("NUL bytes stay") << QByteArray("a\0b", 3) << QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b"))
                                    << int(TextEncoding::Utf8);
}

void TestTextPrinter::decoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(int, encoding);
    // Both the text and the detected encoding must match.
    const DecodedText decoded = DecodeText(bytes);
    QCOMPARE(decoded.text, text);
    QCOMPARE(int(decoded.encoding), encoding);
}

// Each row gives the text and the lines SplitLines is expected to return.
void TestTextPrinter::lines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("LF") << "a\nb\n" << QStringList{"a", "b"};
    QTest::newRow("CR LF") << "a\r\nb\r\n" << QStringList{"a", "b"};
    // A CR not followed by LF still ends a line.
    QTest::newRow("lone CR") << "a\rb" << QStringList{"a", "b"};
    QTest::newRow("no final break") << "a\nb" << QStringList{"a", "b"};
    // Only the final break adds no line: "a\n\n\nb\n\n" gives a, "", "", b and "", five lines.
    QTest::newRow("blank lines kept") << "a\n\n\nb\n\n" << QStringList{"a", "", "", "b", ""};
    // Empty text gives no lines at all, while a single break gives one empty line.
    QTest::newRow("empty") << "" << QStringList{};
    QTest::newRow("just a break") << "\n" << QStringList{""};
    QTest::newRow("tab kept") << "a\tb" << QStringList{"a\tb"};
    // Every control but tab becomes U+FFFD, one each: 0x01, ESC, DEL, U+0085 and even the form
    // feed, which does not start a new line here.
    QTest::newRow("controls shown") << QStringLiteral("a\x01\x1b\x7f\u0085\fb")
                                    << QStringList{QStringLiteral("a\uFFFD\uFFFD\uFFFD\uFFFD\uFFFDb")};
}

void TestTextPrinter::lines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QCOMPARE(SplitLines(text), lines);
}

// JobTitle returns bytes, UTF-8, for the job's name.
void TestTextPrinter::jobTitle_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("title");
    QTest::newRow("plain") << "notes.txt" << QByteArray("notes.txt");
    // A newline and a tab each become one blank.
    QTest::newRow("controls") << "two\nlines\t.txt" << QByteArray("two lines .txt");
    // C1 controls (a lone CSI, say) are controls too.
    QTest::newRow("C1 controls") << QStringLiteral("a\u0085b\u009bc\u007f.txt") << QByteArray("a b c .txt");
    // ASCII titles are cut at 255 bytes: 300 letters give 255.
    QTest::newRow("long ASCII") << QString(300, u'a') << QByteArray(255, 'a');
    // 127 two-byte letters fit in 254 bytes; the 128th would split.
    QTest::newRow("long, cut at a character") << QString(200, QChar(0xe9)) << QString(127, QChar(0xe9)).toUtf8();
}

void TestTextPrinter::jobTitle()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, title);
    QCOMPARE(JobTitle(name), title);
}

// 150 lines are enough for at least two pages.
void TestTextPrinter::pagesCarryNameAndNumber()
{
    QStringList lines;
    for (int i = 1; i <= 150; ++i)
        lines << QStringLiteral("line %1").arg(i);
    const QString pdf = m_dir.filePath(QStringLiteral("pages.pdf"));
    // The name keeps its quotes in the page header.
    const TextPagesResult result = WriteTextPdf(pdf, QStringLiteral("my \"notes\".txt"), lines);
    QVERIFY(result.written);
    QVERIFY2(result.pages >= 2, qPrintable(QString::number(result.pages)));
    const QString text = PrintedJobs::text(pdf);
    // The text has a form feed after each page; SkipEmptyParts drops the empty piece after the
    // last one, so the count equals the pages written.
    const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    QCOMPARE(pages.size(), result.pages);
    for (int page = 0; page < pages.size(); ++page) {
        // First non-empty line of a page is the name, last one is "Page N", counted from 1.
        const QStringList pageLines = pages[page].split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(pageLines.first(), QStringLiteral("my \"notes\".txt"));
        QCOMPARE(pageLines.last(), QStringLiteral("Page %1").arg(page + 1));
    }
    // Apart from headers and footers, the body over all pages must be the 150 lines in order.
    QCOMPARE(PrintedJobs::bodyLines(text), lines);
}

// One row is a line of words, the other a line without blanks; wrapped rows joined with the row's
// joiner must give the line back.
void TestTextPrinter::longLinesWrap_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("joiner");
    QStringList words;
    // Numbers are padded to three digits, word000 to word059: 60 words of 7 letters and 59 blanks
    // make 479 characters.
    for (int i = 0; i < 60; ++i)
        words << QStringLiteral("word%1").arg(i, 3, 10, QLatin1Char('0'));
    QTest::newRow("words break at blanks") << words.join(QLatin1Char(' ')) << " ";
    QString digits;
    for (int i = 0; i < 250; ++i)
        digits += QChar(u'0' + i % 10);
    // 250 digits with no blank, so rows must break inside the word and join with nothing.
    QTest::newRow("one long word breaks anywhere") << digits << "";
}

void TestTextPrinter::longLinesWrap()
{
    QFETCH(QString, line);
    QFETCH(QString, joiner);
    const QString pdf = m_dir.filePath(QStringLiteral("wrap.pdf"));
    QVERIFY(WriteTextPdf(pdf, QStringLiteral("wrap.txt"), {QStringLiteral("before"), line, QStringLiteral("after")})
                .written);
    const QStringList body = PrintedJobs::bodyLines(PrintedJobs::text(pdf));
    // Before, after and at least three wrapped rows; a line longer than a row is never kept whole.
    QVERIFY2(body.size() >= 5, qPrintable(body.join(QLatin1Char('|'))));
    QCOMPARE(body.first(), QStringLiteral("before"));
    QCOMPARE(body.last(), QStringLiteral("after"));
    // The rows the long line was wrapped into, between "before" and "after".
    const QStringList rows = body.mid(1, body.size() - 2);
    QStringList trimmed;
    for (const QString& row : rows) {
        // A row fits the page: about 80 columns of 10 point type on A4.
        QVERIFY2(row.size() <= 82, qPrintable(row));
        // Trimming drops the blank a row broke at, so joining with a blank restores the words.
        trimmed << row.trimmed();
    }
    QCOMPARE(trimmed.join(joiner), line);
}

// An empty file still gets a page with its header and footer.
void TestTextPrinter::emptyFileIsOneEmptyPage()
{
    const QString pdf = m_dir.filePath(QStringLiteral("empty.pdf"));
    // No lines at all.
    const TextPagesResult result = WriteTextPdf(pdf, QStringLiteral("empty.txt"), {});
    QVERIFY(result.written);
    QCOMPARE(result.pages, 1);
    const QString text = PrintedJobs::text(pdf);
    // One form feed: exactly one page.
    QCOMPARE(text.count(QLatin1Char('\f')), 1);
    QVERIFY(text.contains(QStringLiteral("empty.txt")));
    QVERIFY(text.contains(QStringLiteral("Page 1")));
    QVERIFY(PrintedJobs::bodyLines(text).isEmpty());
}

void TestTextPrinter::pagesOfThePrintersPaper()
{
    // The queues of the print server take Letter by default, and the pages
    // are laid out for it rather than scaled to it.
    const DefaultDestination printer;
    QVERIFY(printer.exists());
    QCOMPARE(printer.name(), QStringLiteral("Alpha"));
    QCOMPARE(printer.paper().id(), QPageSize::Letter);
    const QString pdf = m_dir.filePath(QStringLiteral("letter.pdf"));
    // The paper is passed in, so the PDF is laid out on Letter rather than the default.
    QVERIFY(WriteTextPdf(pdf, QStringLiteral("letter.txt"), {QStringLiteral("text")}, printer.paper()).written);
    const QString info = PrintedJobs::run(QStringLiteral("pdfinfo"), {pdf});
    // Letter is 8.5 by 11 inches, 612 by 792 points at 72 points to the inch.
    QVERIFY2(info.contains(QStringLiteral("612 x 792 pts")), qPrintable(info));
}

// Rows give a file name, its bytes and the body lines expected on paper.
void TestTextPrinter::printsOnTheDefaultPrinter_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("body");
    const QStringList words{QStringLiteral("Caf\u00e9 au lait"), QStringLiteral("\u0414\u0430 \u20ac 5")};
    QTest::newRow("UTF-8") << "utf8.txt" << (words.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8() << words;
    QTest::newRow("Latin-1") << "latin1.txt" << QByteArray("Caf\xe9 au lait\r\nna\xefve\r\n")
                             << QStringList{QStringLiteral("Caf\u00e9 au lait"), QStringLiteral("na\u00efve")};
    QByteArray le("\xFF\xFE");
    // UTF-16 little endian with CR LF between the two lines and no final break.
    for (const QChar c : words.join(QStringLiteral("\r\n"))) {
        le += char(c.unicode() & 0xff);
        le += char(c.unicode() >> 8);
    }
    QTest::newRow("UTF-16") << "utf16.txt" << le << words;
    // A name starting with a dash must be read as the file after /p, not as an option.
    QTest::newRow("leading dash") << "-platform" << QByteArray("not an option\n") << QStringList{"not an option"};
    QTest::newRow("quotes, blanks and a newline")
        << "say \"hi\"\nto me.txt" << QByteArray("quoted\n") << QStringList{"quoted"};
    // An empty file still prints a job, with no body lines.
    QTest::newRow("empty") << "empty.txt" << QByteArray() << QStringList{};
}

void TestTextPrinter::printsOnTheDefaultPrinter()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, body);
    const QString path = m_dir.filePath(name);
    writeFile(path, bytes);
    // The program is run with the /p switch and the file's path; success means no output on either
    // stream and exit status 0.
    const Outcome outcome = runTextPrinter({QStringLiteral("/p"), path});
    QCOMPARE(outcome.stderrText, QString());
    QCOMPARE(outcome.stdoutText, QString());
    QCOMPARE(outcome.status, 0);

    // Printing ends before the queue writes its PDF, so this waits up to 30 s for the one job.
    QTRY_COMPARE_WITH_TIMEOUT(PrintedJobs::files(QStringLiteral("Alpha")).size(), 1, 30000);
    const QString job = PrintedJobs::files(QStringLiteral("Alpha")).last();
    // The job is named after the file (the queue writes it into its file name).
    QString shown = name;
    // Each character outside letters, digits, dot, underscore and dash becomes an underscore: "say
    // \"hi\"\nto me.txt" gives say__hi__to_me.txt.
    shown.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")), QStringLiteral("_"));
    QVERIFY2(job.endsWith(QLatin1Char('-') + shown + QStringLiteral(".pdf")), qPrintable(job));
    const QString text = PrintedJobs::text(job);
    // The page header is the file name on one line.
    QString header = name;
    // The newline in a name becomes a blank in the header, so the header stays one line.
    header.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QVERIFY2(text.startsWith(header + QLatin1Char('\n')), qPrintable(text));
    QCOMPARE(PrintedJobs::bodyLines(text), body);
}

// Every byte value, eight times over: 2048 bytes.
void TestTextPrinter::binaryFilePrintsSomething()
{
    // Not text at all: read as Latin-1, bytes without a glyph shown as such.
    QByteArray bytes;
    // Bytes such as a lone 0x80 are not valid UTF-8, so the file is taken as Latin-1.
    for (int round = 0; round < 8; ++round) {
        for (int byte = 0; byte < 256; ++byte)
            bytes += char(byte);
    }
    const QString path = m_dir.filePath(QStringLiteral("program.bin"));
    writeFile(path, bytes);
    const Outcome outcome = runTextPrinter({QStringLiteral("/p"), path});
    QCOMPARE(outcome.stderrText, QString());
    QCOMPARE(outcome.status, 0);
    QTRY_COMPARE_WITH_TIMEOUT(PrintedJobs::files(QStringLiteral("Alpha")).size(), 1, 30000);
    const QString text = PrintedJobs::text(PrintedJobs::files(QStringLiteral("Alpha")).first());
    // Bytes 0x41 to 0x5A follow one another and print as the alphabet.
    QVERIFY2(text.contains(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ")), qPrintable(text));
    // Control bytes come out as U+FFFD.
    QVERIFY(text.contains(QChar(QChar::ReplacementCharacter)));
    QVERIFY(text.contains(QChar(0xe9))); // byte 0xE9 read as Latin-1
}

void TestTextPrinter::needsNoDisplay()
{
    // Started from a desktop session whose display is gone, with no platform
    // chosen: it draws offscreen all the same.
    const QString path = m_dir.filePath(QStringLiteral("headless.txt"));
    writeFile(path, "no display needed\n");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // No platform chosen and no Wayland display to fall back on.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // An X display that nobody serves; the program must succeed with no error output.
    env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":97"));
    const Outcome outcome = runTextPrinter({QStringLiteral("/p"), path}, env);
    QCOMPARE(outcome.stderrText, QString());
    QCOMPARE(outcome.status, 0);
    QTRY_COMPARE_WITH_TIMEOUT(PrintedJobs::files(QStringLiteral("Alpha")).size(), 1, 30000);
    QCOMPARE(PrintedJobs::bodyLines(PrintedJobs::text(PrintedJobs::files(QStringLiteral("Alpha")).first())),
             QStringList{QStringLiteral("no display needed")});
}

void TestTextPrinter::failures_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    const QString folder = m_dir.path();
    const QString file = m_dir.filePath(QStringLiteral("fine.txt"));
    // A readable file of proper text, so the usage rows fail on their arguments only.
    writeFile(file, "fine\n");
    const QString fifo = m_dir.filePath(QStringLiteral("pipe"));
    // A named pipe: it exists but is not a regular file.
    mkfifo(QFile::encodeName(fifo).constData(), 0600);
    const QString huge = m_dir.filePath(QStringLiteral("huge.txt"));
    {
        QFile sparse(huge);
        QVERIFY(sparse.open(QIODevice::WriteOnly));
        // 40 MiB, 41943040 bytes, is over the 32 MB limit; resizing writes no data, so the file is
        // sparse.
        QVERIFY(sparse.resize(40 * 1024 * 1024));
    }
    // A client configuration of its own whose default printer is gone.
    const QString config = m_dir.filePath(QStringLiteral("client"));
    // An empty client.conf and lpoptions naming a default queue, Nowhere, in both places; the row
    // points CUPS_SERVERROOT and HOME here.
    QDir().mkpath(config + QStringLiteral("/.cups"));
    writeFile(config + QStringLiteral("/client.conf"), "");
    writeFile(config + QStringLiteral("/lpoptions"), "Default Nowhere\n");
    writeFile(config + QStringLiteral("/.cups/lpoptions"), "Default Nowhere\n");

    // Statuses: 1 for a file that cannot be read, 2 for bad arguments, 3 when no printer or server
    // can be used, 4 when the queue refuses the job.
    QTest::newRow("missing file") << QStringList{"/p", folder + "/missing.txt"} << QStringList{} << 1
                                  << "cannot read \"" + folder + "/missing.txt\": No such file or directory";
    QTest::newRow("folder") << QStringList{"/p", folder} << QStringList{} << 1 << "it is a folder";
    QTest::newRow("pipe") << QStringList{"/p", fifo} << QStringList{} << 1 << "it is not a regular file";
    QTest::newRow("huge") << QStringList{"/p", huge} << QStringList{} << 1 << "it is larger than 32 MB";
    // The newline in the name is shown as '?' in the message.
    QTest::newRow("newline in a missing name") << QStringList{"/p", folder + "/a\nb"} << QStringList{} << 1
                                               << "cannot read \"" + folder + "/a?b\"";
    // Without arguments the message gives the usage line.
    QTest::newRow("no arguments") << QStringList{} << QStringList{} << 2 << "usage: quillmark-print /p FILE";
    QTest::newRow("other switch") << QStringList{"/q", file} << QStringList{} << 2 << "usage";
    QTest::newRow("two files") << QStringList{"/p", file, file} << QStringList{} << 2 << "usage";
    QTest::newRow("no default printer")
        << QStringList{"/p", file} << QStringList{"CUPS_SERVERROOT=" + config, "HOME=" + config} << 3
        << "cannot print \"" + file + "\": no default printer is set";
    // A socket path that does not exist, so the server cannot be reached.
    QTest::newRow("no print server") << QStringList{"/p", file} << QStringList{"CUPS_SERVER=" + folder + "/nobody.sock"}
                                     << 3 << "the print server cannot be reached";
    // LPDEST picks Refusing instead of Alpha.
    QTest::newRow("spooler refuses") << QStringList{"/p", file} << QStringList{"LPDEST=Refusing"} << 4
                                     << "the printer Refusing refused the job";
}

void TestTextPrinter::failures()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, environment);
    QFETCH(int, status);
    QFETCH(QString, message);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Each entry is split at its first '='; the value is everything after it, even more '=' signs.
    for (const QString& entry : environment)
        env.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
    const Outcome outcome = runTextPrinter(args, env);
    QCOMPARE(outcome.status, status);
    // One line that says why.
    QVERIFY2(outcome.stderrText.startsWith(QStringLiteral("quillmark-print: ")), qPrintable(outcome.stderrText));
    QVERIFY2(outcome.stderrText.endsWith(QLatin1Char('\n')), qPrintable(outcome.stderrText));
    // One newline, at the end: a single line.
    QCOMPARE(outcome.stderrText.count(QLatin1Char('\n')), 1);
    QVERIFY2(outcome.stderrText.contains(message), qPrintable(outcome.stderrText));
    // No failing run may leave a job in Alpha.
    QVERIFY(PrintedJobs::files(QStringLiteral("Alpha")).isEmpty());
}

void TestTextPrinter::unreadableFile()
{
    // Root reads everything, so the program runs as nobody here.
    QTemporaryDir place;
    // The folder is open to others for reading and entering, so nobody can start the copy inside
    // it.
    QVERIFY(QFile::setPermissions(place.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                    | QFile::ReadOther | QFile::ExeOther));
    const QString program = place.filePath(QStringLiteral("quillmark-print"));
    // The program is copied into the folder others can enter, and nobody runs it from there.
    QVERIFY(QFile::copy(textPrinter(), program));
    const QString secret = place.filePath(QStringLiteral("secret.txt"));
    writeFile(secret, "secret\n");
    // Only the owner may read the file, so nobody gets Permission denied.
    QVERIFY(QFile::setPermissions(secret, QFile::ReadOwner | QFile::WriteOwner));

    // setpriv switches to nobody and nogroup and drops extra groups before starting the copy.
    const Outcome outcome =
        runTextPrinter({QStringLiteral("/p"), secret}, QProcessEnvironment::systemEnvironment(), program,
                       {QStringLiteral("setpriv"), QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                        QStringLiteral("--clear-groups")});
    // The error is the whole output, one exact line.
    QCOMPARE(outcome.status, 1);
    QCOMPARE(outcome.stderrText,
             QStringLiteral("quillmark-print: cannot read \"%1\": Permission denied\n").arg(secret));
}

QTEST_MAIN(TestTextPrinter)
#include "test_text_printer.moc"
