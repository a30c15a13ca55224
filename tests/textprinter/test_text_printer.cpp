// SPDX-License-Identifier: MIT
#include "platform/CupsPrinters.h"
#include "tests/printing/PrintedJobs.h"
#include "textprinter/CupsSubmission.h"
#include "textprinter/FixedFont.h"
#include "textprinter/FixedTextPdf.h"
#include "textprinter/PdfPageTree.h"
#include "textprinter/SideOrder.h"
#include "textprinter/TextDecoding.h"
#include "textprinter/TextLines.h"
#include "textprinter/TextPages.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString textPrinter()
{
    // The text printer in the build folder named by the environment; initTestCase checks that the
    // file exists.
    return qEnvironmentVariable("QUILLMARK_BINARY_DIR") + QStringLiteral("/quillmark-print");
}

QString printServerScript()
{
    // The script that starts, stops and describes a print server in a folder of its own; used here
    // only for the second server.
    return qEnvironmentVariable("QUILLMARK_SOURCE_DIR") + QStringLiteral("/scripts/print-server.sh");
}

struct Outcome {
    // -1 is kept when the process did not finish in time; a crash gives -2; both differ from every
    // expected exit status.
    int status = -1;
    QString stderrText;
    QString stdoutText;
};

// With a prefix, the first entry is started and the rest, then the program and its arguments,
// become its arguments, so the program runs under a wrapper such as setpriv, prlimit or unshare.
Outcome runTextPrinter(const QStringList& args,
    const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(), const QString& program = textPrinter(),
    const QStringList& prefix = {})
{
    QProcess process;
    process.setProcessEnvironment(env);
    if (prefix.isEmpty())
        process.start(program, args);
    else
        process.start(prefix.first(), prefix.mid(1) + QStringList { program } + args);
    // Four minutes at most; on a timeout the empty Outcome is returned and QProcess's destructor
    // kills the process.
    if (!process.waitForFinished(240000))
        return {};
    // The exit code means something only after a normal exit, so a crash is mapped to -2.
    return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2,
        QString::fromLocal8Bit(process.readAllStandardError()),
        QString::fromLocal8Bit(process.readAllStandardOutput()) };
}

// Each entry is "NAME=VALUE", split at its first equals sign, so "A=b=c" sets A to "b=c"; an entry
// without one sets an empty value.
QProcessEnvironment environmentWith(const QStringList& entries)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& entry : entries)
        env.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
    return env;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // QVERIFY2 in a void helper returns only from the helper, so a caller goes on even when the
    // write failed.
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(bytes);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // "(absent)" stands for a file that cannot be opened, so comparing before and after also
    // catches a file that appeared or disappeared.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(absent)");
}

// A byte-order mark, then each UTF-16 code unit in the chosen order; a character outside the first
// plane goes in as its two surrogate units, because a QString iterates code units.
QByteArray utf16(const QString& text, bool little)
{
    QByteArray bytes = little ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
    for (const QChar c : text) {
        const char high = char(c.unicode() >> 8);
        const char low = char(c.unicode() & 0xff);
        // Little-endian puts the low byte first: U+00E9 becomes E9 00, big-endian 00 E9.
        bytes += little ? low : high;
        bytes += little ? high : low;
    }
    return bytes;
}

// The pages of a PDF as a fixed-width printer shows them: pdftotext in its
// physical layout with the font's own width (6 points for 10 point type),
// the left margin (54 points, 9 columns) taken off. Each page is its rows
// between the header and the footer, blanks kept.
QList<QStringList> pageColumns(const QString& pdf)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
        { QStringLiteral("-fixed"), QStringLiteral("6"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
            QStringLiteral("-") });
    // The result is not checked: a pdftotext that fails or is missing gives no text and so no
    // pages.
    pdftotext.waitForFinished(60000);
    QList<QStringList> pages;
    QStringList texts = QString::fromUtf8(pdftotext.readAllStandardOutput()).split(QLatin1Char('\f'));
    // pdftotext ends every page with a form feed, so the last piece of the split is whatever
    // follows the last page.
    texts.removeLast(); // after the last page's form feed
    for (const QString& text : std::as_const(texts)) {
        QStringList lines = text.split(QLatin1Char('\n'));
        // Drops blank rows at both ends of a list; rows inside keep their blanks.
        const auto trim = [](QStringList& list) {
            while (!list.isEmpty() && list.first().trimmed().isEmpty())
                list.removeFirst();
            while (!list.isEmpty() && list.last().trimmed().isEmpty())
                list.removeLast();
        };
        trim(lines);
        QStringList body;
        // After trimming, the first row is the header and the last the footer; indexes 1 to size-2
        // skip both, and a page of fewer than three rows gives no body.
        for (qsizetype i = 1; i + 1 < lines.size(); ++i) // without the file name and "Page N"
            body << lines[i].mid(9);
        // Removes the blank rows that separate the header and footer from the text.
        trim(body);
        pages << body;
    }
    return pages;
}

// Every job the queue has had, finished or not.
int jobCount(const QString& queue)
{
    const QString listing = PrintedJobs::run(
        QStringLiteral("lpstat"), { QStringLiteral("-W"), QStringLiteral("all"), QStringLiteral("-o"), queue });
    // lpstat prints one line per job, finished or not, so a count only grows; tests compare a
    // count before a run with one after it.
    return int(listing.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size());
}

// A text written the quick way quillmark-print takes for plain text; false
// when that way cannot start or gives up.
bool writeFixedPdf(const QString& path, const QString& title, const QString& text, const QSizeF& paper)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    FixedTextPdf pdf(&file, title, paper);
    // canStart is false before any text is seen: the rows of quickWayGivesUp show a title too long
    // or in need of shaping, and paper of no standard size.
    if (!pdf.canStart())
        return false;
    LineSplitter lines(pdf);
    lines.feed(text);
    lines.finish();
    // gaveUp is checked first and short-circuits, so finish is not called on a document that gave
    // up; the flush makes sure the bytes have reached the file.
    return !pdf.gaveUp() && pdf.finish() && file.flush();
}

// What the splitter hands on, piece by piece.
class Pieces final : public LineSink {
public:
    // pieces and continues are filled together, one entry each per call to line.
    QStringList pieces;
    // True means the line goes on in the next piece; false means the piece ends a line.
    QList<bool> continues;
    void line(QStringView text, bool more) override
    {
        pieces << text.toString();
        continues << more;
    }
    // Page breaks are dropped here; the lines test removes the "\f" entries from its expected list
    // to match.
    void pageBreak() override { }
};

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
    void textOrNot_data();
    void textOrNot();
    void lines_data();
    void lines();
    void longLineComesInPieces();
    void jobTitle_data();
    void jobTitle();
    void pagesCarryNameAndNumber();
    void longLinesWrap_data();
    void longLinesWrap();
    void tabsKeepColumns_data();
    void tabsKeepColumns();
    void formFeedsStartPages_data();
    void formFeedsStartPages();
    void emptyFileIsOneEmptyPage();
    void sideOrder_data();
    void sideOrder();
    void pageTreeOfAnotherFile_data();
    void pageTreeOfAnotherFile();
    void bothWaysPrintAlike_data();
    void bothWaysPrintAlike();
    void bothWaysLayOutOptionsAlike_data();
    void bothWaysLayOutOptionsAlike();
    void quickWayGivesUp_data();
    void quickWayGivesUp();
    void fontsHarfBuzzCannotRead_data();
    void fontsHarfBuzzCannotRead();
    void subsetKeepsGlyphNumbers();
    void plainTextLoadsNoGraphicsLibrary_data();
    void plainTextLoadsNoGraphicsLibrary();
    void pagesOfThePrintersPaper();
    void printsOnTheDefaultPrinter_data();
    void printsOnTheDefaultPrinter();
    void binaryFilesAreRefused_data();
    void binaryFilesAreRefused();
    void namedPrinterInOrder();
    void helpAndVersion_data();
    void helpAndVersion();
    void needsNoDisplay();
    void failures_data();
    void failures();
    void unreadableFile();
    void pdfNotWritten_data();
    void pdfNotWritten();
    void nothingLeftWhenKilled();
    void hugeSingleLine();
    void printServerOverIpp_data();
    void printServerOverIpp();

private:
    bool startSecondServer();

    // Every test writes its files here; the folder goes when the test object does.
    QTemporaryDir m_dir;
    QString m_second; // the folder of a second print server, once started
    int m_secondPort = 0;
};

void TestTextPrinter::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("CUPS_SERVER"), "runs against the private print server");
    QVERIFY2(QFile::exists(textPrinter()), qPrintable(textPrinter()));
    // Every test that prints without -d relies on Alpha being the default.
    CupsPrinters().setDefault(QStringLiteral("Alpha"));
    // Queues of this test's own: one that takes no jobs, one that keeps them
    // waiting without printing them.
    PrintedJobs::run(QStringLiteral("lpadmin"),
        { QStringLiteral("-p"), QStringLiteral("Refusing"), QStringLiteral("-E"), QStringLiteral("-v"),
            QStringLiteral("file:///dev/null") });
    // Refusing exists but rejects jobs; the failures test expects status 4 for it.
    PrintedJobs::run(QStringLiteral("cupsreject"), { QStringLiteral("Refusing") });
    PrintedJobs::run(QStringLiteral("lpadmin"),
        { QStringLiteral("-p"), QStringLiteral("Held"), QStringLiteral("-E"), QStringLiteral("-v"),
            QStringLiteral("file:///dev/null") });
    // Held takes jobs but does not print them, so runs that must only be accepted go there without
    // adding output files.
    PrintedJobs::run(QStringLiteral("cupsdisable"), { QStringLiteral("Held") });
}

void TestTextPrinter::init()
{
    // init runs before every test function, so file counts on Alpha and Beta start at zero in
    // each.
    PrintedJobs::clear(QStringLiteral("Alpha"));
    PrintedJobs::clear(QStringLiteral("Beta"));
}

void TestTextPrinter::cleanupTestCase()
{
    // The second server and its Forward queue exist only if printServerOverIpp started them.
    if (!m_second.isEmpty()) {
        PrintedJobs::run(QStringLiteral("lpadmin"), { QStringLiteral("-x"), QStringLiteral("Forward") });
        PrintedJobs::run(printServerScript(), { QStringLiteral("stop"), m_second });
    }
    // Jobs still waiting on Held are cancelled before the queue is removed.
    PrintedJobs::run(QStringLiteral("cancel"), { QStringLiteral("-a"), QStringLiteral("Held") });
    PrintedJobs::run(QStringLiteral("lpadmin"), { QStringLiteral("-x"), QStringLiteral("Held") });
    PrintedJobs::run(QStringLiteral("lpadmin"), { QStringLiteral("-x"), QStringLiteral("Refusing") });
}

void TestTextPrinter::decoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("encoding");
    // The mix takes in a character outside the first plane, so the UTF-16 rows hold surrogate
    // pairs.
    const QString mixed = QStringLiteral("caf\u00e9 \u0414\u0430 \u20ac \U0001F600");
    QTest::newRow("ASCII") << QByteArray("plain text\n") << "plain text\n" << int(TextEncoding::Utf8);
    QTest::newRow("UTF-8") << mixed.toUtf8() << mixed << int(TextEncoding::Utf8);
    QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF") + mixed.toUtf8() << mixed << int(TextEncoding::Utf8);
    QTest::newRow("UTF-16 LE") << utf16(mixed, true) << mixed << int(TextEncoding::Utf16LittleEndian);
    QTest::newRow("UTF-16 BE") << utf16(mixed, false) << mixed << int(TextEncoding::Utf16BigEndian);
    // An odd byte after the last pair is half a code unit and decodes as one replacement
    // character.
    QTest::newRow("UTF-16 cut in a character") << utf16(QStringLiteral("ab"), true) + 'c' << QStringLiteral("ab\uFFFD")
                                               << int(TextEncoding::Utf16LittleEndian);
    QTest::newRow("Windows-1252 punctuation")
        << QByteArray("\x93quotes\x94 \x96 \x97 \x80 \x85 \x99")
        << QStringLiteral("\u201cquotes\u201d \u2013 \u2014 \u20ac \u2026 \u2122") << int(TextEncoding::Windows1252);
    QTest::newRow("Windows-1252 letters")
        << QByteArray("caf\xe9 na\xefve \xa9 \x8a\x9e") << QStringLiteral("caf\u00e9 na\u00efve \u00a9 \u0160\u017e")
        << int(TextEncoding::Windows1252);
    QTest::newRow("unassigned bytes stay controls")
        << QByteArray("\x81\x8d\x8f\x90\x9d") << QStringLiteral("\u0081\u008d\u008f\u0090\u009d")
        << int(TextEncoding::Windows1252);
    // A broken UTF-8 sequence anywhere makes the whole input Windows-1252: "ok " then the lead
    // byte alone, decoded byte by byte.
    QTest::newRow("UTF-8 cut short") << QByteArray("ok \xC3") << QStringLiteral("ok \u00c3")
                                     << int(TextEncoding::Windows1252);
    QTest::newRow("overlong form") << QByteArray("\xC0\xAF") << QStringLiteral("\u00c0\u00af")
                                   << int(TextEncoding::Windows1252);
    QTest::newRow("encoded surrogate") << QByteArray("\xED\xA0\x80") << QStringLiteral("\u00ed\u00a0\u20ac")
                                       << int(TextEncoding::Windows1252);
    QTest::newRow("beyond U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << QStringLiteral("\u00f4\u0090\u20ac\u20ac")
                                     << int(TextEncoding::Windows1252);
    // Empty input and a byte-order mark on its own both count as UTF-8 and decode to nothing.
    QTest::newRow("empty") << QByteArray() << QString() << int(TextEncoding::Utf8);
    QTest::newRow("only a BOM") << QByteArray("\xEF\xBB\xBF") << QString() << int(TextEncoding::Utf8);
    // A NUL byte is kept as U+0000 rather than ending the text.
    QTest::newRow("NUL bytes stay") << QByteArray("a\0b", 3)
                                    << QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b"))
                                    << int(TextEncoding::Utf8);
}

void TestTextPrinter::decoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(int, encoding);
    const DecodedText decoded = decodeText(bytes);
    QCOMPARE(decoded.text, text);
    QCOMPARE(int(decoded.encoding), encoding);

    // A file comes in chunks: the same text, however the bytes are cut.
    EncodingProbe probe;
    for (const char byte : bytes)
        probe.feed(QByteArrayView(&byte, 1));
    QCOMPARE(int(probe.encoding()), encoding);
    // The decoder carries a partial sequence over to the next chunk; finish flushes what is left,
    // such as the odd byte of the "cut in a character" row.
    TextDecoder decoder(probe.encoding());
    QString pieces;
    for (const char byte : bytes)
        pieces += decoder.decode(QByteArrayView(&byte, 1));
    pieces += decoder.finish();
    QCOMPARE(pieces, text);
}

void TestTextPrinter::textOrNot_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("text");
    QTest::newRow("text") << QByteArray("hello\r\n") << true;
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("a NUL") << QByteArray("hello\0world", 11) << false;
    // A NUL is looked for only in the first 8192 bytes; one at byte 8192 still counts as text.
    QTest::newRow("a NUL after the first 8 KB") << QByteArray(8192, 'a') + QByteArray(1, '\0') << true;
    QTest::newRow("mostly controls") << QByteArray("\x01\x02\x03\x04a\x05b") << false;
    // A few controls in text pass, where mostly controls, as in the row before, are refused.
    QTest::newRow("a few controls") << QByteArray("one \x01 two \x02 three \x7f four") << true;
    // Escape sequences of coloured output count as text.
    QTest::newRow("coloured log") << QByteArray("\x1b[31mred\x1b[0m \x1b[1mbold\x1b[0m\n").repeated(20) << true;
    QTest::newRow("overstrike") << QByteArray("N\bNA\bAM\bME\bE\n_\bu_\bn\n") << true;
    QTest::newRow("form feeds") << QByteArray("\f\f\fpage\f") << true;
    // UTF-16 is known by its byte-order mark, so the zero high bytes of ASCII do not count as
    // NULs.
    QTest::newRow("UTF-16 and its NULs") << utf16(QStringLiteral("plain text\n"), true) << true;
    // The check is made on the decoded characters: UTF-16 made of controls is still refused.
    QTest::newRow("UTF-16 of controls") << utf16(QString(40, QChar(1)), false) << false;
    QTest::newRow("Windows-1252") << QByteArray("\x93quoted\x94 \x80 5\n") << true;
}

void TestTextPrinter::textOrNot()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, text);
    EncodingProbe probe;
    probe.feed(bytes);
    QCOMPARE(probe.looksLikeText(), text);
}

void TestTextPrinter::lines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("LF") << "a\nb\n" << QStringList { "a", "b" };
    QTest::newRow("CR LF") << "a\r\nb\r\n" << QStringList { "a", "b" };
    // A lone CR ends a line, as LF and CR LF do.
    QTest::newRow("lone CR") << "a\rb" << QStringList { "a", "b" };
    QTest::newRow("no final break") << "a\nb" << QStringList { "a", "b" };
    // A final break ends the last line without starting a new one: "\n\n" at the end gives one
    // empty line, not two.
    QTest::newRow("blank lines kept") << "a\n\n\nb\n\n" << QStringList { "a", "", "", "b", "" };
    QTest::newRow("empty") << "" << QStringList {};
    QTest::newRow("just a break") << "\n" << QStringList { "" };
    QTest::newRow("tab kept") << "a\tb" << QStringList { "a\tb" };
    // Each control becomes one blank: five controls between a and b give five blanks.
    QTest::newRow("controls print blank") << QStringLiteral("a\x01\x1b\x7f\u0085\u0081b") << QStringList { "a     b" };
    // A form feed becomes an entry "\f" of its own, and line breaks right next to it add no empty
    // lines.
    QTest::newRow("form feed in a line") << "one\ftwo" << QStringList { "one", "\f", "two" };
    QTest::newRow("form feed on a line of its own") << "one\n\f\ntwo\n" << QStringList { "one", "\f", "two" };
    QTest::newRow("form feed, CR LF") << "one\r\n\f\r\ntwo\r\n" << QStringList { "one", "\f", "two" };
    // A blank line after a form feed is kept: only the break right after the form feed is
    // absorbed.
    QTest::newRow("form feed, then a blank line") << "one\f\n\ntwo" << QStringList { "one", "\f", "", "two" };
    QTest::newRow("form feed at the end") << "one\n\f" << QStringList { "one", "\f" };
    QTest::newRow("bold by overstrike") << "N\bNA\bAM\bME\bE" << QStringList { "NAME" };
    QTest::newRow("underline by overstrike") << "_\bu_\bs_\be" << QStringList { "use" };
    // Each backspace steps back one character and the next characters overwrite: "abc" then two
    // backspaces puts X over b and Y over c.
    QTest::newRow("struck last stays") << "abc\b\bXY" << QStringList { "aXY" };
    // A backspace with nothing before it is dropped.
    QTest::newRow("backspace at the start") << "\b\bab" << QStringList { "ab" };
    // A surrogate pair is one character for a backspace, so one backspace removes the whole emoji.
    QTest::newRow("backspace over a wide character") << QStringLiteral("a\U0001F600\bb\n") << QStringList { "ab" };
    QTest::newRow("a wide character struck over")
        << QStringLiteral("ab\b\U0001F600c") << QStringList { QStringLiteral("a\U0001F600c") };
}

void TestTextPrinter::lines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QCOMPARE(splitLines(text), lines);
    // The same, from chunks of one character each.
    Pieces pieces;
    // The same text through the splitter, whose line endings come as continues flags rather than
    // separate strings.
    LineSplitter splitter(pieces);
    for (const QChar c : text)
        splitter.feed(QStringView(&c, 1));
    splitter.finish();
    QString joined;
    QStringList rebuilt;
    // Pieces are joined until one with continues false, which closes a line.
    for (qsizetype i = 0; i < pieces.pieces.size(); ++i) {
        joined += pieces.pieces[i];
        if (!pieces.continues[i]) {
            rebuilt << joined;
            joined.clear();
        }
    }
    QStringList withoutPages = lines;
    withoutPages.removeAll(QStringLiteral("\f"));
    QCOMPARE(rebuilt, withoutPages);
}

void TestTextPrinter::longLineComesInPieces()
{
    // A line of any length goes on in pieces of bounded length, never
    // between the halves of a character or before a combining mark.
    QString line;
    // Each repeat is an emoji (two units), an e and a combining acute accent: four units, 12000 in
    // all.
    for (int i = 0; i < 3000; ++i)
        line += QStringLiteral("\U0001F600e\u0301");
    Pieces pieces;
    LineSplitter splitter(pieces);
    splitter.feed(line);
    splitter.feed(QStringLiteral("\nnext"));
    splitter.finish();
    // More than three pieces shows the long line was cut into several.
    QVERIFY(pieces.pieces.size() > 3);
    QString joined;
    // The last piece, "next", is left out; each piece before it must respect the limit and must
    // not cut a pair or leave a mark at the start of the next.
    for (qsizetype i = 0; i + 1 < pieces.pieces.size(); ++i) {
        const QString& piece = pieces.pieces[i];
        QVERIFY(piece.size() <= LinePieceLimit);
        QVERIFY(!piece.back().isHighSurrogate());
        QVERIFY(!pieces.pieces[i + 1].front().isMark());
        joined += piece;
    }
    QCOMPARE(joined, line);
    QCOMPARE(pieces.pieces.last(), QStringLiteral("next"));
    // Exactly two pieces end a line: the last piece of the long line and "next".
    QCOMPARE(pieces.continues.count(false), 2);
}

void TestTextPrinter::jobTitle_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("title");
    QTest::newRow("plain") << "notes.txt" << QByteArray("notes.txt");
    // Newline and tab each become one blank.
    QTest::newRow("controls") << "two\nlines\t.txt" << QByteArray("two lines .txt");
    // C1 controls (a lone CSI, say) are controls too.
    QTest::newRow("C1 controls") << QStringLiteral("a\u0085b\u009bc\u007f.txt") << QByteArray("a b c .txt");
    // A long title is cut to 255 bytes.
    QTest::newRow("long ASCII") << QString(300, u'a') << QByteArray(255, 'a');
    // 127 two-byte letters fit in 254 bytes; the 128th would split.
    QTest::newRow("long, cut at a character") << QString(200, QChar(0xe9)) << QString(127, QChar(0xe9)).toUtf8();
}

void TestTextPrinter::jobTitle()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, title);
    QCOMPARE(::jobTitle(name), title);
}

void TestTextPrinter::pagesCarryNameAndNumber()
{
    QStringList lines;
    for (int i = 1; i <= 150; ++i)
        lines << QStringLiteral("line %1").arg(i);
    const QString pdf = m_dir.filePath(QStringLiteral("pages.pdf"));
    // Quotes in the title are printed as they are.
    const TextPagesResult result = writeTextPdf(pdf, QStringLiteral("my \"notes\".txt"), lines);
    QVERIFY(result.written);
    // 150 lines are more than one page holds.
    QVERIFY2(result.pages >= 2, qPrintable(QString::number(result.pages)));
    const QString text = PrintedJobs::text(pdf);
    // PrintedJobs::text separates pages with form feeds.
    const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    QCOMPARE(pages.size(), result.pages);
    for (int page = 0; page < pages.size(); ++page) {
        const QStringList pageLines = pages[page].split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Each page starts with the title and ends with its page number, counted from 1.
        QCOMPARE(pageLines.first(), QStringLiteral("my \"notes\".txt"));
        QCOMPARE(pageLines.last(), QStringLiteral("Page %1").arg(page + 1));
    }
    // bodyLines leaves out headers and footers, so the lines of all pages together must be the 150
    // lines in order.
    QCOMPARE(PrintedJobs::bodyLines(text), lines);
}

void TestTextPrinter::longLinesWrap_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("joiner");
    QStringList words;
    // Sixty words of seven characters, 479 characters with the blanks between them.
    for (int i = 0; i < 60; ++i)
        words << QStringLiteral("word%1").arg(i, 3, 10, QLatin1Char('0'));
    QTest::newRow("words break at blanks") << words.join(QLatin1Char(' ')) << " ";
    QString digits;
    // 250 digits with no blank, so the line has to be broken inside the word.
    for (int i = 0; i < 250; ++i)
        digits += QChar(u'0' + i % 10);
    QTest::newRow("one long word breaks anywhere") << digits << "";
}

void TestTextPrinter::longLinesWrap()
{
    QFETCH(QString, line);
    QFETCH(QString, joiner);
    const QString pdf = m_dir.filePath(QStringLiteral("wrap.pdf"));
    QVERIFY(writeTextPdf(pdf, QStringLiteral("wrap.txt"), { QStringLiteral("before"), line, QStringLiteral("after") })
                .written);
    const QStringList body = PrintedJobs::bodyLines(PrintedJobs::text(pdf));
    // At least five rows: the line before, three or more wrapped rows and the line after.
    QVERIFY2(body.size() >= 5, qPrintable(body.join(QLatin1Char('|'))));
    QCOMPARE(body.first(), QStringLiteral("before"));
    QCOMPARE(body.last(), QStringLiteral("after"));
    const QStringList rows = body.mid(1, body.size() - 2);
    QStringList trimmed;
    for (const QString& row : rows) {
        // A row fits the page: about 80 columns of 10 point type on A4.
        QVERIFY2(row.size() <= 82, qPrintable(row));
        trimmed << row.trimmed();
    }
    // Words break at a blank, and the blank at the break is dropped, so joining the rows with a
    // blank gives the line back; the long word loses nothing and is joined with nothing.
    QCOMPARE(trimmed.join(joiner), line);
}

void TestTextPrinter::tabsKeepColumns_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("rows");
    // Tab stops fall every eight columns.
    QTest::newRow("indented code") << "int main()\n{\n\tif (x) {\n\t\treturn 1;\n\t}\n}\n"
                                   << QStringList { "int main()", "{", "        if (x) {", "                return 1;",
                                          "        }", "}" };
    // "abcdefgh" ends on a stop, so its tab goes on to column 16; "abcdefg" ends at 7 and its tab
    // goes to 8.
    QTest::newRow("columns of a table") << "ab\tc\nabcdefgh\tx\nabcdefg\ty\n\tz"
                                        << QStringList { "ab      c", "abcdefgh        x", "abcdefg y", "        z" };
    // A4 takes 81 columns: the tab that starts the second row goes to its
    // first stop.
    QTest::newRow("on a wrapped row") << QString(81, u'x') + QStringLiteral("\ty")
                                      << QStringList { QString(81, u'x'), QStringLiteral("        y") };
    QTest::newRow("after a wide character") << QStringLiteral(
        "\u4e2d\u6587\tz\n\tw") << QStringList { QStringLiteral("\u4e2d\u6587      z"), QStringLiteral("        w") };
}

void TestTextPrinter::tabsKeepColumns()
{
    QFETCH(QString, text);
    QFETCH(QStringList, rows);
    const QString pdf = m_dir.filePath(QStringLiteral("tabs.pdf"));
    QVERIFY(writeTextPdf(pdf, QStringLiteral("tabs.c"), splitLines(text)).written);
    const QList<QStringList> pages = pageColumns(pdf);
    QCOMPARE(pages.size(), 1);
    QStringList printed;
    for (const QString& row : pages.first())
        printed << QString(row).remove(QRegularExpression(QStringLiteral("\\s+$")));
    QCOMPARE(printed, rows);
}

void TestTextPrinter::formFeedsStartPages_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<QStringList>>("pages");
    using Pages = QList<QStringList>;
    QTest::newRow("in a line") << "one\ftwo\n" << Pages { { "one" }, { "two" } };
    QTest::newRow("on a line of its own") << "one\n\f\ntwo\n" << Pages { { "one" }, { "two" } };
    // A form feed as the last character starts no empty page.
    QTest::newRow("last character") << "one\ntwo\f" << Pages { { "one", "two" } };
    QTest::newRow("last line") << "one\n\f\n" << Pages { { "one" } };
    // Two form feeds in a row leave an empty page between them, and one at the start an empty
    // first page.
    QTest::newRow("two in a row") << "one\f\ftwo" << Pages { { "one" }, {}, { "two" } };
    QTest::newRow("first character") << "\fone" << Pages { {}, { "one" } };
}

void TestTextPrinter::formFeedsStartPages()
{
    QFETCH(QString, text);
    QFETCH(QList<QStringList>, pages);
    const QString pdf = m_dir.filePath(QStringLiteral("pages.pdf"));
    const TextPagesResult result = writeTextPdf(pdf, QStringLiteral("paged.txt"), splitLines(text));
    QVERIFY(result.written);
    QCOMPARE(result.pages, pages.size());
    // pdfinfo's count of pages must agree with the count the writer gave.
    QVERIFY(PrintedJobs::run(QStringLiteral("pdfinfo"), { pdf })
                .contains(QRegularExpression(QStringLiteral("Pages: +%1\n").arg(pages.size()))));
    QCOMPARE(pageColumns(pdf), pages);
    // Every page has its header and footer, the empty ones too.
    const QString plain = PrintedJobs::text(pdf);
    for (int page = 1; page <= pages.size(); ++page)
        QVERIFY2(plain.contains(QStringLiteral("Page %1").arg(page)), qPrintable(plain));
    // The title appears once on each page, the empty ones too.
    QCOMPARE(plain.count(QStringLiteral("paged.txt")), pages.size());
}

void TestTextPrinter::emptyFileIsOneEmptyPage()
{
    const QString pdf = m_dir.filePath(QStringLiteral("empty.pdf"));
    // No lines at all still give one page with its header and footer.
    const TextPagesResult result = writeTextPdf(pdf, QStringLiteral("empty.txt"), {});
    QVERIFY(result.written);
    QCOMPARE(result.pages, 1);
    const QString text = PrintedJobs::text(pdf);
    QCOMPARE(text.count(QLatin1Char('\f')), 1);
    QVERIFY(text.contains(QStringLiteral("empty.txt")));
    QVERIFY(text.contains(QStringLiteral("Page 1")));
    QVERIFY(PrintedJobs::bodyLines(text).isEmpty());
}

void TestTextPrinter::bothWaysPrintAlike_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QSizeF>("paper");
    // An empty size stands for the default paper, which the rows call A4.
    const QSizeF a4;
    // Sizes are in millimetres: this one is Letter; the rows below also use 215.9 by 355.6 and 148
    // by 210.
    const QSizeF letter(215.9, 279.4);
    QStringList words;
    for (int i = 0; i < 300; ++i)
        words << QStringLiteral("w%1").arg(i * 7919 % 100000);
    QString manyLines;
    for (int i = 1; i <= 300; ++i)
        manyLines += QStringLiteral("line %1\n").arg(i);
    QTest::newRow("code with tabs") << "int main()\n{\n\tif (x) {\n\t\treturn 1;\t// one\n\t}\n}\n" << a4;
    QTest::newRow("columns of a table") << "ab\tc\nabcdefgh\tx\nabcdefg\ty\n\tz" << letter;
    QTest::newRow("tab on a wrapped row") << QString(81, u'x') + QStringLiteral("\ty\n") << a4;
    QTest::newRow("words wrap at blanks") << words.join(QLatin1Char(' ')) << letter;
    QTest::newRow("one long word") << QString(300, u'7') << a4;
    // The same words five times over make a line longer than the splitter's piece limit.
    QTest::newRow("a line longer than a piece") << words.join(QLatin1Char(' ')).repeated(5) << a4;
    QTest::newRow("form feeds") << "\fone\ftwo\n\f\nthree\f\ffour\f" << QSizeF(215.9, 355.6);
    QTest::newRow("Latin, Greek, Cyrillic, signs") << QStringLiteral(
        "Caf\u00e9 \u201cquotes\u201d \u2014 \u20ac 5 \u00bd \u00a7\n"
        "\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac \u043a\u0438\u0440\u0438\u043b\u043b\u0438\u0446\u0430\n")
                                                   << QSizeF(148, 210);
    QTest::newRow("many pages") << manyLines << a4;
    QTest::newRow("backspace overstrike") << "N\bNA\bAM\bME\bE\nl\bls\bs - list _\bd_\bi_\br\n" << letter;
    QTest::newRow("empty") << QString() << letter;
}

void TestTextPrinter::bothWaysPrintAlike()
{
    // Plain text goes the quick way; the pages must be the very pages of the
    // full layout: paper, rows, columns, tab stops, breaks, header, footer.
    QFETCH(QString, text);
    QFETCH(QSizeF, paper);
    const QString title = QStringLiteral("notes \u2014 draft.txt");
    const QString quick = m_dir.filePath(QStringLiteral("quick.pdf"));
    const QString full = m_dir.filePath(QStringLiteral("full.pdf"));
    // The quick way takes the text through its own splitter; the full layout below takes the lines
    // from splitLines.
    QVERIFY(writeFixedPdf(quick, title, text, paper));
    QVERIFY(writeTextPdf(full, title, splitLines(text), paperSize(paper)).written);
    const auto layout = [](const QString& pdf) {
        return PrintedJobs::run(QStringLiteral("pdftotext"),
            { QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-") });
    };
    const QString printed = layout(quick);
    QVERIFY(printed.contains(title));
    // pdftotext's layout of the whole document, so every row, blank and page break must agree.
    QCOMPARE(printed, layout(full));
    const auto pages = [](const QString& pdf) {
        QStringList facts;
        for (const QString& line : PrintedJobs::run(QStringLiteral("pdfinfo"), { pdf }).split(QLatin1Char('\n'))) {
            if (line.startsWith(QStringLiteral("Pages:")) || line.startsWith(QStringLiteral("Page size:")))
                facts << line;
        }
        return facts;
    };
    // Page count and page size, from pdfinfo.
    QCOMPARE(pages(quick), pages(full));
    // pageColumns compares column by column, which pdftotext's layout of spacing alone does not
    // show.
    QCOMPARE(pageColumns(quick), pageColumns(full));
    // The same font, embedded.
    const QString fonts = PrintedJobs::run(QStringLiteral("pdffonts"), { quick });
    // pdffonts lists the font as a subset (the "+" prefix), Identity-H, embedded, subset and with
    // a Unicode map.
    QVERIFY2(fonts.contains(
                 QRegularExpression(QStringLiteral("\\+LiberationMono +CID TrueType +Identity-H +yes +yes +yes"))),
        qPrintable(fonts));
}

void TestTextPrinter::bothWaysLayOutOptionsAlike_data()
{
    QTest::addColumn<int>("header");
    QTest::addColumn<bool>("lineNumbers");
    QTest::addColumn<double>("fontSize");
    QTest::addColumn<bool>("cut");
    QTest::addColumn<int>("perSheet");
    QTest::addColumn<bool>("landscape");
    // Empty means every page.
    QTest::addColumn<QByteArray>("pages");
    const int plain = int(LayoutOptions::Header::Plain);
    const int listing = int(LayoutOptions::Header::Listing);
    const int none = int(LayoutOptions::Header::None);
    QTest::newRow("listing") << listing << false << 10.0 << false << 1 << false << QByteArray();
    QTest::newRow("line numbers") << plain << true << 10.0 << false << 1 << false << QByteArray();
    QTest::newRow("no header, 8.5 points") << none << false << 8.5 << false << 1 << false << QByteArray();
    QTest::newRow("cut, 14 points") << plain << false << 14.0 << true << 1 << false << QByteArray();
    QTest::newRow("landscape, numbers, cut") << plain << true << 10.0 << true << 1 << true << QByteArray();
    QTest::newRow("pages 2 and 4-") << plain << false << 10.0 << false << 1 << false << QByteArray("2,4-");
    QTest::newRow("two a sheet") << plain << false << 10.0 << false << 2 << false << QByteArray();
    QTest::newRow("four a sheet, landscape, listing")
        << listing << true << 6.0 << false << 4 << true << QByteArray("1-5");
}

void TestTextPrinter::bothWaysLayOutOptionsAlike()
{
    // The layout options give the same pages both ways too.
    QFETCH(int, header);
    QFETCH(bool, lineNumbers);
    QFETCH(double, fontSize);
    QFETCH(bool, cut);
    QFETCH(int, perSheet);
    QFETCH(bool, landscape);
    QFETCH(QByteArray, pages);
    LayoutOptions options;
    options.header = LayoutOptions::Header(header);
    options.lineNumbers = lineNumbers;
    options.fontSize = fontSize;
    options.cutLines = cut;
    options.pagesPerSheet = perSheet;
    options.landscape = landscape;
    options.pages = pages;
    // A fixed time and name, so the headers of both documents have the same text.
    const PageTexts texts { QStringLiteral("notes.txt"), QStringLiteral("13/12/2026 20:00"), 9, 3 };
    QString text;
    // Two hundred lines with tabs, then a long line that wraps and a form feed, so the options act
    // on several pages.
    for (int i = 1; i <= 200; ++i)
        text += QStringLiteral("line %1\tof the file\n").arg(i);
    text += QStringLiteral("a long line ").repeated(20) + QStringLiteral("\n\fafter a form feed\n");
    const QSizeF letter(215.9, 279.4);
    const QString quick = m_dir.filePath(QStringLiteral("quick-options.pdf"));
    const QString full = m_dir.filePath(QStringLiteral("full-options.pdf"));
    {
        QFile file(quick);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FixedTextPdf pdf(&file, texts, letter, options);
        QVERIFY(pdf.canStart());
        LineSplitter lines(pdf);
        lines.feed(text);
        lines.finish();
        QVERIFY(pdf.finish());
    }
    {
        QFile file(full);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        TextPages pdf(&file, texts, paperSize(letter), options);
        LineSplitter lines(pdf);
        lines.feed(text);
        lines.finish();
        QVERIFY(pdf.finish().written);
    }
    // Every word where it stands on its page: the same words, within a
    // twentieth of a point (pdftotext's own layout of the rows moves with
    // such differences).
    struct Word {
        QString text;
        double x;
        double y;
    };
    const auto words = [](const QString& pdf) {
        QList<Word> found;
        const QString boxes = PrintedJobs::run(QStringLiteral("pdftotext"),
            { QStringLiteral("-bbox"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-") });
        // Matches either the start of a page, with empty captures, or one word with its position;
        // page starts are kept as "(page)" entries, so words of different pages cannot pair up.
        static const QRegularExpression word(
            QStringLiteral("<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
        QRegularExpressionMatchIterator it = word.globalMatch(boxes);
        while (it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            found.append({ match.captured(3).isEmpty() ? QStringLiteral("(page)") : match.captured(3),
                match.captured(1).toDouble(), match.captured(2).toDouble() });
        }
        return found;
    };
    const QList<Word> printed = words(quick);
    const QList<Word> laidOut = words(full);
    QCOMPARE(printed.size(), laidOut.size());
    bool named = false;
    for (qsizetype i = 0; i < printed.size(); ++i) {
        QCOMPARE(printed[i].text, laidOut[i].text);
        // Positions may differ by less than 0.05 point in either direction.
        QVERIFY2(std::abs(printed[i].x - laidOut[i].x) < 0.05 && std::abs(printed[i].y - laidOut[i].y) < 0.05,
            qPrintable(QStringLiteral("%1 at %2,%3 and %4,%5")
                           .arg(printed[i].text)
                           .arg(printed[i].x)
                           .arg(printed[i].y)
                           .arg(laidOut[i].x)
                           .arg(laidOut[i].y)));
        named = named || printed[i].text == QStringLiteral("notes.txt");
    }
    // The file name shows on the pages only when a header is printed.
    QCOMPARE(named, options.header != LayoutOptions::Header::None);
    const auto facts = [](const QString& pdf) {
        QStringList facts;
        for (const QString& line : PrintedJobs::run(QStringLiteral("pdfinfo"), { pdf }).split(QLatin1Char('\n'))) {
            if (line.startsWith(QStringLiteral("Pages:")) || line.startsWith(QStringLiteral("Page size:")))
                facts << line;
        }
        return facts;
    };
    QCOMPARE(facts(quick), facts(full));
}

void TestTextPrinter::quickWayGivesUp_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QSizeF>("paper");
    QTest::addColumn<bool>("starts");
    const QString plain = QStringLiteral("plain.txt");
    // In every row where canStart is true the quick way starts, then gives up on text it cannot
    // lay out by column.
    QTest::newRow("Arabic") << QStringLiteral("plain\n\u0645\u0631\u062d\u0628\u0627\n") << plain << QSizeF() << true;
    QTest::newRow("Chinese") << QStringLiteral("plain\t\u4e2d\u6587\n") << plain << QSizeF() << true;
    QTest::newRow("combining accent") << QStringLiteral("e\u0301\n") << plain << QSizeF() << true;
    QTest::newRow("outside the first plane") << QStringLiteral("\U0001F600\n") << plain << QSizeF() << true;
    // Five thousand plain lines come first: the quick way still gives up when the unusual text
    // comes far in.
    QTest::newRow("far into a long text")
        << QStringLiteral("plain line\n").repeated(5000) + QStringLiteral("\u05e9\u05dc\u05d5\u05dd") << plain
        << QSizeF() << true;
    // Problems with the title or the paper are known before any text, so canStart is already
    // false.
    QTest::newRow("name too long for the header")
        << QStringLiteral("plain\n") << QString(120, u'n') << QSizeF() << false;
    QTest::newRow("name that needs shaping")
        << QStringLiteral("plain\n") << QStringLiteral("\u4e2d\u6587.txt") << QSizeF() << false;
    QTest::newRow("paper of no standard size") << QStringLiteral("plain\n") << plain << QSizeF(100, 150) << false;
}

void TestTextPrinter::quickWayGivesUp()
{
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(QSizeF, paper);
    QFETCH(bool, starts);
    QBuffer buffer;
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    FixedTextPdf pdf(&buffer, title, paper);
    QCOMPARE(pdf.canStart(), starts);
    if (!starts)
        return;
    LineSplitter lines(pdf);
    lines.feed(text);
    lines.finish();
    // Once it has given up, finish must fail as well.
    QVERIFY(pdf.gaveUp());
    QVERIFY(!pdf.finish());
}

void TestTextPrinter::fontsHarfBuzzCannotRead_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");
    // The font the quick way embeds; it must be large enough that the cuts below fall inside it.
    const QByteArray font = readFile(fixedFontFile());
    QVERIFY(font.size() > 10000);
    QTest::newRow("empty file") << QByteArray() << false;
    QTest::newRow("text") << QByteArray("not a font at all\n").repeated(100) << false;
    // 300 bytes hold the start of the table directory but no table.
    QTest::newRow("cut after its table directory") << font.left(300) << false;
    // The tables that lie before the cut are read, and only they.
    QTest::newRow("cut in half") << font.left(font.size() / 2) << true;
    // Every table's offset and length made huge: the directory points past
    // the end of the file.
    QByteArray scrambled = font;
    // The number of tables is the big-endian 16-bit value at bytes 4 and 5; each directory entry
    // takes 16 bytes from offset 12, and bytes 8 to 15 of an entry hold the table's offset and
    // length.
    const int tables = (uchar(font[4]) << 8) | uchar(font[5]);
    for (int i = 0; i < tables; ++i) {
        for (int k = 8; k < 16; ++k)
            scrambled[12 + 16 * i + k] = char(0xFF);
    }
    QTest::newRow("tables past the end") << scrambled << false;
}

void TestTextPrinter::fontsHarfBuzzCannotRead()
{
    // A font without the tables it is measured by is no font: nothing goes
    // by column, so the text goes to the full layout. Whatever the damage,
    // no glyph outside the font is given and nothing outside the file read
    // (HarfBuzz checks every table before it reads one).
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    const QString path = m_dir.filePath(QStringLiteral("damaged.ttf"));
    writeFile(path, bytes);
    FixedFont font(path);
    QCOMPARE(font.isValid(), valid);
    // Sized by the glyph count, which may be zero for a damaged font; glyph 0 is not marked in the
    // loop.
    std::vector<bool> used(font.glyphCount(), false);
    for (char16_t c = 0x20; c < 0x500; ++c) {
        const quint32 glyph = font.glyph(c);
        // qMax lets glyph 0 pass when the font has no glyphs, and any other number must lie inside
        // the font.
        QVERIFY(glyph < qMax(1u, font.glyphCount()));
        if (glyph != 0)
            used[glyph] = true;
    }
    // An unreadable font maps every character to glyph 0.
    if (!valid)
        QCOMPARE(font.glyph(u'a'), 0u);
    (void)font.subset(used);
    (void)font.box(used);
    // Even an invalid font has a PostScript name to put in the document.
    QVERIFY(!font.postScriptName().isEmpty());
    FixedFont missing(m_dir.filePath(QStringLiteral("no such font.ttf")));
    QVERIFY(!missing.isValid());
}

void TestTextPrinter::subsetKeepsGlyphNumbers()
{
    // The document draws glyphs by their numbers in the whole font: the
    // embedded copy must have each used glyph under the same number, with
    // the same outline, and leave the others out.
    FixedFont font(fixedFontFile());
    QVERIFY(font.isValid());
    QCOMPARE(font.postScriptName(), QByteArray("LiberationMono"));
    std::vector<bool> used(font.glyphCount(), false);
    QList<quint32> glyphs;
    for (const QChar c : QStringLiteral("Page 12 notes.txt \u00e9\u03bb\u0434\u20ac")) {
        const quint32 glyph = font.glyph(c.unicode());
        // Every character of the list but the blank must have a glyph of its own.
        QVERIFY2(glyph != 0 || c == u' ', qPrintable(QString(c)));
        used[glyph] = true;
        glyphs << glyph;
    }
    const quint32 unused = font.glyph(u'Z');
    QVERIFY(unused != 0 && !used[unused]);
    const QByteArray subset = font.subset(used);
    QVERIFY(!subset.isEmpty());
    // The subset must be under a tenth of the whole font file.
    QVERIFY2(subset.size() * 10 < readFile(fixedFontFile()).size(), qPrintable(QString::number(subset.size())));
    const QString path = m_dir.filePath(QStringLiteral("subset.ttf"));
    writeFile(path, subset);
    FixedFont copy(path);
    // Glyph numbers are kept, so the copy has at least as many glyphs as the highest number used.
    QVERIFY(copy.glyphCount() > *std::max_element(glyphs.begin(), glyphs.end()));
    const auto only = [](quint32 glyph, quint32 count) {
        std::vector<bool> one(count, false);
        one[glyph] = true;
        return one;
    };
    for (const quint32 glyph : std::as_const(glyphs)) {
        // The blank is skipped: it has no outline, so its box says nothing.
        if (glyph != font.glyph(u' '))
            QCOMPARE(copy.box(only(glyph, copy.glyphCount())), font.box(only(glyph, font.glyphCount())));
    }
    // Z was not used: where its number still lies inside the copy, its outline must differ,
    // showing it was left out.
    if (unused < copy.glyphCount())
        QVERIFY(copy.box(only(unused, copy.glyphCount())) != font.box(only(unused, font.glyphCount())));
}

void TestTextPrinter::plainTextLoadsNoGraphicsLibrary_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("graphics");
    QTest::newRow("a page of ASCII") << QByteArray("a line of plain text,\tand a tab\n").repeated(50) << false;
    QTest::newRow("Latin, Greek, Cyrillic")
        << QStringLiteral("Caf\u00e9 \u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac \u0414\u0430 \u20ac 5\n").toUtf8()
        << false;
    // That the trace sees the library when it is loaded.
    QTest::newRow("Arabic") << QStringLiteral("\u0645\u0631\u062d\u0628\u0627\n").toUtf8() << true;
}

void TestTextPrinter::plainTextLoadsNoGraphicsLibrary()
{
    // Plain text is printed without Qt's graphics library: the dynamic
    // loader's own account of every library it maps into the text printer,
    // linked or loaded later (the full layout is a module loaded on demand).
    QFETCH(QByteArray, bytes);
    QFETCH(bool, graphics);
    const QString path = m_dir.filePath(QStringLiteral("loads.txt"));
    writeFile(path, bytes);
    QTemporaryDir trace;
    QVERIFY(trace.isValid());
    // LD_DEBUG=files makes the dynamic loader write each library it maps to a trace file; Held
    // takes the job without printing it.
    const Outcome outcome = runTextPrinter({ QStringLiteral("-d"), QStringLiteral("Held"), path },
        environmentWith({ QStringLiteral("LD_DEBUG=files"),
            QStringLiteral("LD_DEBUG_OUTPUT=") + trace.filePath(QStringLiteral("ld")) }));
    QCOMPARE(outcome.status, 0);
    QByteArray loaded;
    // The loader writes one trace file per process, so all are read.
    for (const QString& name : QDir(trace.path()).entryList(QDir::Files))
        loaded += readFile(trace.filePath(name));
    // Core and the HarfBuzz subsetter are looked for first, to show the trace is written at all.
    QVERIFY2(loaded.contains("file=libQt6Core.so"), loaded.left(2000).constData());
    QVERIFY2(loaded.contains("file=libharfbuzz-subset.so"), loaded.left(2000).constData());
    QCOMPARE(loaded.contains("libQt6Gui.so"), graphics);
    QCOMPARE(loaded.contains("quillmark-print-layout"), graphics);
}

void TestTextPrinter::pagesOfThePrintersPaper()
{
    // The queues of the print server take Letter by default, and the pages
    // are laid out for it rather than scaled to it.
    PrintDestination printer;
    QVERIFY(printer.exists());
    QCOMPARE(printer.name(), QStringLiteral("Alpha"));
    QCOMPARE(paperSize(printer.paper()).id(), QPageSize::Letter);
    const QString pdf = m_dir.filePath(QStringLiteral("letter.pdf"));
    QVERIFY(writeTextPdf(pdf, QStringLiteral("letter.txt"), { QStringLiteral("text") }, paperSize(printer.paper()))
                .written);
    const QString info = PrintedJobs::run(QStringLiteral("pdfinfo"), { pdf });
    // 612 by 792 points is Letter, so the page is laid out for the printer's paper.
    QVERIFY2(info.contains(QStringLiteral("612 x 792 pts")), qPrintable(info));
}

void TestTextPrinter::printsOnTheDefaultPrinter_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("body");
    const QStringList words { QStringLiteral("Caf\u00e9 au lait"), QStringLiteral("\u0414\u0430 \u20ac 5") };
    QTest::newRow("UTF-8") << "utf8.txt" << (words.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8() << words;
    QTest::newRow("Windows-1252") << "windows.txt"
                                  << QByteArray("Caf\xe9 au lait\r\n\x93quotes\x94 \x97 and \x80 5\r\n")
                                  << QStringList { QStringLiteral("Caf\u00e9 au lait"),
                                         QStringLiteral("\u201cquotes\u201d \u2014 and \u20ac 5") };
    QTest::newRow("UTF-16") << "utf16.txt" << utf16(words.join(QStringLiteral("\r\n")), true) << words;
    QTest::newRow("manual page") << "ls.1.txt" << QByteArray("N\bNA\bAM\bME\bE\nl\bls\bs - list _\bd_\bi_\br\n")
                                 << QStringList { QStringLiteral("NAME"), QStringLiteral("ls - list dir") };
    QTest::newRow("leading dash") << "-platform" << QByteArray("not an option\n") << QStringList { "not an option" };
    QTest::newRow("quotes, blanks and a newline")
        << "say \"hi\"\nto me.txt" << QByteArray("quoted\n") << QStringList { "quoted" };
    QTest::newRow("empty") << "empty.txt" << QByteArray() << QStringList {};
    // Text the full layout prints: at once, and far into a file that
    // started plain (the pages already written the quick way go).
    QTest::newRow("needs the full layout") << "wide.txt" << QStringLiteral("\u4e2d\u6587 text\nplain\n").toUtf8()
                                           << QStringList { QStringLiteral("\u4e2d\u6587 text"), "plain" };
    QStringList plainFirst;
    for (int i = 0; i < 4000; ++i)
        plainFirst << QStringLiteral("plain line %1").arg(i);
    plainFirst << QStringLiteral("\u4e2d\u6587 at the end");
    QTest::newRow("full layout far in") << "late.txt"
                                        << (plainFirst.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8()
                                        << plainFirst;
}

void TestTextPrinter::printsOnTheDefaultPrinter()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, body);
    const QString path = m_dir.filePath(name);
    writeFile(path, bytes);
    // The "/p" form, as a print run starts it: one file and the default printer.
    const Outcome outcome = runTextPrinter({ QStringLiteral("/p"), path });
    QCOMPARE(outcome.stderrText, QString());
    // One result line, and nothing else (tests/textprinter/test_text_printer_contract.cpp reads it).
    QVERIFY2(QRegularExpression(QStringLiteral("^request id is Alpha-[0-9]+ \\([0-9]+ page\\(s\\)\\)\n$"))
                 .match(outcome.stdoutText)
                 .hasMatch(),
        qPrintable(outcome.stdoutText));
    QCOMPARE(outcome.status, 0);

    // Waits up to 30 seconds for the queue to write the job's file.
    QTRY_COMPARE_WITH_TIMEOUT(PrintedJobs::files(QStringLiteral("Alpha")).size(), 1, 30000);
    const QString job = PrintedJobs::files(QStringLiteral("Alpha")).last();
    // The job is named after the file (the queue writes it into its file name).
    QString shown = name;
    // The queue puts each character other than letters, digits, dot, underscore and dash as an
    // underscore: "say \"hi\"\nto me.txt" becomes "say__hi__to_me.txt".
    shown.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")), QStringLiteral("_"));
    QVERIFY2(job.endsWith(QLatin1Char('-') + shown + QStringLiteral(".pdf")), qPrintable(job));
    const QString text = PrintedJobs::text(job);
    // The page header is the file name on one line.
    QString header = name;
    // The newline of the name becomes one blank in the header.
    header.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QVERIFY2(text.startsWith(header + QLatin1Char('\n')), qPrintable(text));
    QCOMPARE(PrintedJobs::bodyLines(text), body);
}

void TestTextPrinter::binaryFilesAreRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    // A PDF or an image prints as it is (test_text_printer_documents); bytes
    // that only start like one, and other kinds, are binary files.
    QTest::newRow("a PDF's signature without its dash") << "document.pdf" << QByteArray("%PDF\x01\x02\x03\0\0\0", 10);
    QTest::newRow("a PNG's signature cut short") << "picture.png" << QByteArray("\x89PNG\r\n\0\0\0\x01\x02", 11);
    QTest::newRow("ZIP") << "archive.zip" << QByteArray("PK\x03\x04\x14\0\0\0\x08\0", 10).repeated(20);
    // The text printer's own executable serves as a binary file.
    QTest::newRow("ELF") << "program" << readFile(textPrinter());
    QTest::newRow("controls") << "controls.bin" << QByteArray("\x01\x02\x03\x04\x05\x06\x07text\x0e\x0f").repeated(50);
}

void TestTextPrinter::binaryFilesAreRefused()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    const QString path = m_dir.filePath(QStringLiteral("refused-") + name);
    writeFile(path, bytes);
    const int before = jobCount(QStringLiteral("Alpha"));
    const Outcome outcome = runTextPrinter({ QStringLiteral("/p"), path });
    // Status 6 is the refusal of a file that is not text, and no job reaches the queue.
    QCOMPARE(outcome.status, 6);
    QCOMPARE(outcome.stderrText, QStringLiteral("quillmark-print: cannot print \"%1\": not a text file\n").arg(path));
    QCOMPARE(jobCount(QStringLiteral("Alpha")), before);
}

void TestTextPrinter::namedPrinterInOrder()
{
    // Several files on a named printer: each its own job, in the order given;
    // the default printer and the user's printer settings stay as they were.
    const QString home = qEnvironmentVariable("HOME");
    const QString root = qEnvironmentVariable("CUPS_SERVERROOT");
    // Both lpoptions files are read before the run; "(absent)" stands for a missing one, so one
    // created by the run would show too.
    const QByteArray userOptions = readFile(home + QStringLiteral("/.cups/lpoptions"));
    const QByteArray rootOptions = readFile(root + QStringLiteral("/lpoptions"));
    QStringList paths;
    for (const QString& name :
        { QStringLiteral("first.txt"), QStringLiteral("second.txt"), QStringLiteral("third.txt") }) {
        paths << m_dir.filePath(name);
        writeFile(paths.last(), QStringLiteral("text of %1\n").arg(name).toUtf8());
    }
    const int alphaJobs = jobCount(QStringLiteral("Alpha"));
    // Several files after -d Beta: one job each.
    const Outcome outcome = runTextPrinter(QStringList { QStringLiteral("-d"), QStringLiteral("Beta") } + paths);
    QCOMPARE(outcome.stderrText, QString());
    QCOMPARE(outcome.status, 0);
    QTRY_COMPARE_WITH_TIMEOUT(PrintedJobs::files(QStringLiteral("Beta")).size(), 3, 60000);
    const QStringList jobs = PrintedJobs::files(QStringLiteral("Beta"));
    QStringList bodies;
    for (const QString& job : jobs)
        bodies << PrintedJobs::bodyLines(PrintedJobs::text(job));
    QCOMPARE(bodies, (QStringList { "text of first.txt", "text of second.txt", "text of third.txt" }));
    // The first job carries the first file's name, so the jobs came in the order given.
    QVERIFY2(jobs[0].endsWith(QStringLiteral("-first.txt.pdf")), qPrintable(jobs[0]));
    QCOMPARE(jobCount(QStringLiteral("Alpha")), alphaJobs);
    QCOMPARE(CupsPrinters().defaultName(), QStringLiteral("Alpha"));
    QCOMPARE(readFile(home + QStringLiteral("/.cups/lpoptions")), userOptions);
    QCOMPARE(readFile(root + QStringLiteral("/lpoptions")), rootOptions);

    // One file that fails among them: one line for it, the others print, and
    // the status is that failure's.
    PrintedJobs::clear(QStringLiteral("Beta"));
    const QString missing = m_dir.filePath(QStringLiteral("missing.txt"));
    // "-dBeta" is -d with its value attached, and "--" ends the options before the last file.
    const Outcome mixed
        = runTextPrinter({ QStringLiteral("-dBeta"), paths[0], missing, QStringLiteral("--"), paths[2] });
    // Status 1, the missing file's, though the files before and after it were printed.
    QCOMPARE(mixed.status, 1);
    QCOMPARE(mixed.stderrText,
        QStringLiteral("quillmark-print: cannot read \"%1\": No such file or directory\n").arg(missing));
    QTRY_COMPARE_WITH_TIMEOUT(PrintedJobs::files(QStringLiteral("Beta")).size(), 2, 60000);

    // The print run's form: the run's printer by name, then "/p" and one file
    // taken as it is, even one named like an option.
    PrintedJobs::clear(QStringLiteral("Beta"));
    // After "/p" a file named "--help" is taken as a file, not as an option.
    const QString odd = m_dir.filePath(QStringLiteral("--help"));
    writeFile(odd, "named like an option\n");
    const Outcome run = runTextPrinter({ QStringLiteral("-d"), QStringLiteral("Beta"), QStringLiteral("/p"), odd });
    QCOMPARE(run.stderrText, QString());
    QCOMPARE(run.status, 0);
    QTRY_COMPARE_WITH_TIMEOUT(PrintedJobs::files(QStringLiteral("Beta")).size(), 1, 60000);
    QCOMPARE(PrintedJobs::bodyLines(PrintedJobs::text(PrintedJobs::files(QStringLiteral("Beta"))[0])),
        QStringList { QStringLiteral("named like an option") });
    QCOMPARE(jobCount(QStringLiteral("Alpha")), alphaJobs);
    QCOMPARE(CupsPrinters().defaultName(), QStringLiteral("Alpha"));
}

void TestTextPrinter::helpAndVersion_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("output");
    QTest::newRow("help") << "--help"
                          << "Usage: quillmark-print [-d PRINTER] [-n COPIES] [-o NAME=VALUE]... [-P PAGES] FILE...\n";
    QTest::newRow("version") << "--version"
                             << "quillmark-print ";
}

void TestTextPrinter::helpAndVersion()
{
    QFETCH(QString, option);
    QFETCH(QString, output);
    const int before = jobCount(QStringLiteral("Alpha"));
    const Outcome outcome = runTextPrinter({ option });
    QCOMPARE(outcome.status, 0);
    QCOMPARE(outcome.stderrText, QString());
    // The help starts with the usage line; the version starts with the program name and a blank.
    QVERIFY2(outcome.stdoutText.startsWith(output), qPrintable(outcome.stdoutText));
    // Neither option sends a job.
    QCOMPARE(jobCount(QStringLiteral("Alpha")), before);
}

void TestTextPrinter::needsNoDisplay()
{
    // Started from a desktop session whose display is gone, with no platform
    // chosen: it draws offscreen all the same.
    const QString path = m_dir.filePath(QStringLiteral("headless.txt"));
    writeFile(path, "no display needed\n");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // DISPLAY names a display that is not there, and no platform is chosen, so a program that
    // opened a display would fail.
    env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":97"));
    const Outcome outcome = runTextPrinter({ QStringLiteral("/p"), path }, env);
    QCOMPARE(outcome.stderrText, QString());
    QCOMPARE(outcome.status, 0);
    QTRY_COMPARE_WITH_TIMEOUT(PrintedJobs::files(QStringLiteral("Alpha")).size(), 1, 30000);
    QCOMPARE(PrintedJobs::bodyLines(PrintedJobs::text(PrintedJobs::files(QStringLiteral("Alpha")).first())),
        QStringList { QStringLiteral("no display needed") });
}

void TestTextPrinter::failures_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    const QString folder = m_dir.path();
    const QString file = m_dir.filePath(QStringLiteral("fine.txt"));
    writeFile(file, "fine\n");
    const QString fifo = m_dir.filePath(QStringLiteral("pipe"));
    // A FIFO that nobody writes: opening it for reading would block, so the program must refuse it
    // as not a regular file before reading.
    mkfifo(QFile::encodeName(fifo).constData(), 0600);
    const QString huge = m_dir.filePath(QStringLiteral("huge.txt"));
    {
        QFile sparse(huge);
        QVERIFY(sparse.open(QIODevice::WriteOnly));
        // Resizing writes no data, so the 40 MB file costs no disk space but is over the 32 MB
        // limit.
        QVERIFY(sparse.resize(40 * 1024 * 1024));
    }
    // A client configuration of its own whose default printer is gone.
    const QString config = m_dir.filePath(QStringLiteral("client"));
    QDir().mkpath(config + QStringLiteral("/.cups"));
    // An empty client.conf and lpoptions in both the server root and the home folder that name a
    // missing default.
    writeFile(config + QStringLiteral("/client.conf"), "");
    writeFile(config + QStringLiteral("/lpoptions"), "Default Nowhere\n");
    writeFile(config + QStringLiteral("/.cups/lpoptions"), "Default Nowhere\n");

    QTest::newRow("missing file") << QStringList { "/p", folder + "/missing.txt" } << QStringList {} << 1
                                  << "cannot read \"" + folder + "/missing.txt\": No such file or directory";
    QTest::newRow("folder") << QStringList { "/p", folder } << QStringList {} << 1 << "it is a folder";
    QTest::newRow("pipe") << QStringList { "/p", fifo } << QStringList {} << 1 << "it is not a regular file";
    QTest::newRow("huge") << QStringList { "/p", huge } << QStringList {} << 1 << "it is larger than 32 MB";
    QTest::newRow("newline in a missing name")
        << QStringList { "/p", folder + "/a\nb" } << QStringList {} << 1 << "cannot read \"" + folder + "/a?b\"";
    QTest::newRow("no arguments") << QStringList {} << QStringList {} << 2 << "usage: quillmark-print [-d PRINTER]";
    QTest::newRow("/p without a file") << QStringList { "/p" } << QStringList {} << 2 << "usage";
    QTest::newRow("/p with two files") << QStringList { "/p", file, file } << QStringList {} << 2 << "usage";
    QTest::newRow("-d, /p without a file") << QStringList { "-d", "Beta", "/p" } << QStringList {} << 2 << "usage";
    QTest::newRow("-d, /p with two files")
        << QStringList { "-d", "Beta", "/p", file, file } << QStringList {} << 2 << "usage";
    // An empty value after -d is a usage error, status 2, even before "/p".
    QTest::newRow("-d empty before /p") << QStringList { "-d", "", "/p", file } << QStringList {} << 2
                                        << "-d needs a printer name";
    QTest::newRow("no such printer before /p") << QStringList { "-d", "Nowhere", "/p", file } << QStringList {} << 3
                                               << "cannot print \"" + file + "\": there is no printer named Nowhere";
    QTest::newRow("unknown option") << QStringList { "-x", file } << QStringList {} << 2 << "unknown option -x";
    QTest::newRow("-d without a printer") << QStringList { "-d" } << QStringList {} << 2 << "-d needs a printer name";
    QTest::newRow("no such printer") << QStringList { "-d", "Nowhere", file } << QStringList {} << 3
                                     << "cannot print \"" + file + "\": there is no printer named Nowhere";
    QTest::newRow("no default printer") << QStringList { "/p", file }
                                        << QStringList { "CUPS_SERVERROOT=" + config, "HOME=" + config } << 3
                                        << "cannot print \"" + file + "\": no default printer is set";
    // A path to a socket that does not exist leaves the print server unreachable.
    QTest::newRow("no print server") << QStringList { "/p", file }
                                     << QStringList { "CUPS_SERVER=" + folder + "/nobody.sock" } << 3
                                     << "the print server cannot be reached";
    // LPDEST picks the queue used when no -d is given.
    QTest::newRow("spooler refuses") << QStringList { "/p", file } << QStringList { "LPDEST=Refusing" } << 4
                                     << "the printer Refusing refused the job";
}

void TestTextPrinter::failures()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, environment);
    QFETCH(int, status);
    QFETCH(QString, message);
    const Outcome outcome = runTextPrinter(args, environmentWith(environment));
    QCOMPARE(outcome.status, status);
    // One line that says why.
    QVERIFY2(outcome.stderrText.startsWith(QStringLiteral("quillmark-print: ")), qPrintable(outcome.stderrText));
    QVERIFY2(outcome.stderrText.endsWith(QLatin1Char('\n')), qPrintable(outcome.stderrText));
    // Exactly one line, ending in a newline.
    QCOMPARE(outcome.stderrText.count(QLatin1Char('\n')), 1);
    QVERIFY2(outcome.stderrText.contains(message), qPrintable(outcome.stderrText));
    // No case may leave a job on Alpha.
    QVERIFY(PrintedJobs::files(QStringLiteral("Alpha")).isEmpty());
}

void TestTextPrinter::unreadableFile()
{
    // Root reads everything, so the program runs as nobody here.
    QTemporaryDir place;
    // Others may enter and read the folder, so nobody can run the copy placed in it.
    QVERIFY(QFile::setPermissions(
        place.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
    const QString program = place.filePath(QStringLiteral("quillmark-print"));
    QVERIFY(QFile::copy(textPrinter(), program));
    const QString secret = place.filePath(QStringLiteral("secret.txt"));
    writeFile(secret, "secret\n");
    // Only the owner may read secret.txt, so nobody gets "Permission denied".
    QVERIFY(QFile::setPermissions(secret, QFile::ReadOwner | QFile::WriteOwner));

    // setpriv runs the copy with real and effective user nobody, group nogroup and no
    // supplementary groups.
    const Outcome outcome
        = runTextPrinter({ QStringLiteral("/p"), secret }, QProcessEnvironment::systemEnvironment(), program,
            { QStringLiteral("setpriv"), QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                QStringLiteral("--clear-groups") });
    QCOMPARE(outcome.status, 1);
    QCOMPARE(
        outcome.stderrText, QStringLiteral("quillmark-print: cannot read \"%1\": Permission denied\n").arg(secret));
}

void TestTextPrinter::pdfNotWritten_data()
{
    QTest::addColumn<QStringList>("prefix");
    QTest::addColumn<QString>("reason");
    // In a new mount namespace, a 16 KB tmpfs is mounted over TMPDIR and the shell execs the
    // program; "sh" is $0, so "$@" is the program and its arguments.
    QTest::newRow("temporary folder full") << QStringList { "unshare", "--mount", "sh", "-c",
        "mount -t tmpfs -o size=16k quillmark \"$TMPDIR\" && exec \"$@\"", "sh" }
                                           << "No space left on device";
    // A 16384-byte file size limit: writing past it fails with EFBIG, "File too large".
    QTest::newRow("file size limit") << QStringList { "prlimit", "--fsize=16384" } << "File too large";
}

void TestTextPrinter::pdfNotWritten()
{
    QFETCH(QStringList, prefix);
    QFETCH(QString, reason);
    // Skipped when the machine gives no mount namespace; prlimit needs none.
    if (prefix.first() == QStringLiteral("unshare")
        && QProcess::execute(QStringLiteral("unshare"), { QStringLiteral("--mount"), QStringLiteral("true") }) != 0)
        QSKIP("this machine gives no mount namespace for a small temporary folder");
    QTemporaryDir temporary;
    const QString path = m_dir.filePath(QStringLiteral("long.txt"));
    QByteArray text;
    // Some 250 KB of text, well over the 16 KB either prefix allows for the PDF.
    for (int i = 0; i < 5000; ++i)
        text += "line " + QByteArray::number(i) + " of a text that takes many pages\n";
    writeFile(path, text);
    const int before = jobCount(QStringLiteral("Alpha"));
    const Outcome outcome = runTextPrinter({ QStringLiteral("/p"), path },
        environmentWith({ QStringLiteral("TMPDIR=") + temporary.path() }), textPrinter(), prefix);
    // Status 5 when the PDF cannot be written, and no job is sent.
    QCOMPARE(outcome.status, 5);
    QVERIFY2(outcome.stderrText.startsWith(QStringLiteral("quillmark-print: cannot print \"%1\": ").arg(path)),
        qPrintable(outcome.stderrText));
    QVERIFY2(outcome.stderrText.contains(reason), qPrintable(outcome.stderrText));
    QCOMPARE(outcome.stderrText.count(QLatin1Char('\n')), 1);
    QCOMPARE(jobCount(QStringLiteral("Alpha")), before);
    // Hidden files count too: nothing may remain in the temporary folder.
    QCOMPARE(QDir(temporary.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

void TestTextPrinter::nothingLeftWhenKilled()
{
    QTemporaryDir temporary;
    const QProcessEnvironment env = environmentWith({ QStringLiteral("TMPDIR=") + temporary.path() });
    const auto leftOver = [&] {
        return QDir(temporary.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    };
    const QString small = m_dir.filePath(QStringLiteral("small.txt"));
    writeFile(small, "a page\n");
    // A normal run first, which must leave nothing in TMPDIR.
    QCOMPARE(runTextPrinter({ QStringLiteral("-d"), QStringLiteral("Held"), small }, env).status, 0);
    QCOMPARE(leftOver(), QStringList());

    // Killed while it writes its PDF: the PDF it holds open has no name.
    const QString big = m_dir.filePath(QStringLiteral("big.txt"));
    // 200000 lines keep it writing long enough to be caught.
    writeFile(big, QByteArray("a line of text that goes on for a while, as lines do\n").repeated(200000));
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(textPrinter(), { QStringLiteral("-d"), QStringLiteral("Held"), big });
    QVERIFY(process.waitForStarted());
    // The process's open files, as links under /proc.
    const QString fds = QStringLiteral("/proc/%1/fd").arg(process.processId());
    const auto holdsItsPdf = [&] {
        const QStringList links = QDir(fds).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& link : links) {
            // readlink does not end the text with a zero; the zeroed buffer and the size less one
            // leave one there.
            char target[4096] = {};
            const QByteArray path = QFile::encodeName(fds + QLatin1Char('/') + link);
            // An open file under the temporary folder means it is writing its PDF.
            if (readlink(path.constData(), target, sizeof target - 1) > 0
                && QFile::decodeName(target).startsWith(temporary.path() + QLatin1Char('/')))
                return true;
        }
        return false;
    };
    // Waits up to two minutes for the PDF to be open, or for the process to end, so the check
    // below can tell which.
    QTRY_VERIFY_WITH_TIMEOUT(holdsItsPdf() || process.state() == QProcess::NotRunning, 120000);
    QVERIFY2(process.state() == QProcess::Running, "finished before it could be killed");
    ::kill(pid_t(process.processId()), SIGKILL);
    QVERIFY(process.waitForFinished());
    QCOMPARE(process.exitStatus(), QProcess::CrashExit);
    // SIGKILL lets no cleanup run in the program, so nothing may be left even then.
    QCOMPARE(leftOver(), QStringList());
}

void TestTextPrinter::hugeSingleLine()
{
    // 32 MB in one line without a blank: laid out in time that grows with
    // its length, and taken by the printer (which holds its jobs).
    const QString path = m_dir.filePath(QStringLiteral("one-line.txt"));
    // 32 MB exactly is the largest file taken; the huge row of failures is over it.
    writeFile(path, QByteArray(32 * 1024 * 1024, 'x'));
    const int before = jobCount(QStringLiteral("Held"));
    const Outcome outcome = runTextPrinter({ QStringLiteral("-d"), QStringLiteral("Held"), path });
    // Removed at once to give back the space.
    QFile::remove(path);
    QCOMPARE(outcome.stderrText, QString());
    QCOMPARE(outcome.status, 0);
    QCOMPARE(jobCount(QStringLiteral("Held")), before + 1);
    // The held job is cancelled so it does not stay in the queue.
    PrintedJobs::run(QStringLiteral("cancel"), { QStringLiteral("-a"), QStringLiteral("Held") });
}

// A port of the loopback interface that nothing listens on just now.
int freeLoopbackPort()
{
    // Binding to port 0 lets the kernel choose a free port, and getsockname reads which; on any
    // failure the result stays 0.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    // The socket is closed so the server can take the port, which another process may take first;
    // the caller tries again then.
    close(fd);
    return port;
}

// A second scheduler that answers IPP on the loopback interface, with one
// queue, Remote, as a print server on the network has; the first server
// gets a queue, Forward, that sends its jobs there.
bool TestTextPrinter::startSecondServer()
{
    // Started at most once per test run; later calls reuse it.
    if (!m_second.isEmpty())
        return true;
    const QString folder = m_dir.filePath(QStringLiteral("second"));
    // Up to three attempts, each with a new port, until the script reports success.
    for (int attempt = 0; attempt < 3 && m_second.isEmpty(); ++attempt) {
        m_secondPort = freeLoopbackPort();
        QProcess script;
        QProcessEnvironment env = environmentWith({ QStringLiteral("QUILLMARK_LISTEN_PORT=%1").arg(m_secondPort),
            QStringLiteral("QUILLMARK_QUEUES=Remote") });
        script.setProcessEnvironment(env);
        // The script's error output goes straight to the test's, so a failed start shows why.
        script.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        script.start(printServerScript(), { QStringLiteral("start"), folder });
        if (script.waitForFinished(120000) && script.exitCode() == 0)
            m_second = folder;
    }
    if (m_second.isEmpty())
        return false;
    PrintedJobs::run(QStringLiteral("lpadmin"),
        { QStringLiteral("-p"), QStringLiteral("Forward"), QStringLiteral("-E"), QStringLiteral("-v"),
            QStringLiteral("ipp://127.0.0.1:%1/printers/Remote").arg(m_secondPort) });
    return true;
}

void TestTextPrinter::printServerOverIpp_data()
{
    QTest::addColumn<bool>("direct");
    QTest::newRow("as a client of the print server") << true;
    QTest::newRow("through a queue that forwards to it") << false;
}

void TestTextPrinter::printServerOverIpp()
{
    QFETCH(bool, direct);
    QVERIFY2(startSecondServer(), "the second print server did not start");
    const QString out = m_second + QStringLiteral("/out/Remote");
    // Empties the Remote output, so the one job counted below is this row's.
    QDir(out).removeRecursively();
    QDir().mkpath(out);
    const QString path = m_dir.filePath(direct ? QStringLiteral("direct.txt") : QStringLiteral("forwarded.txt"));
    writeFile(path, "over IPP\n\tto the print server\n");

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QStringList args { QStringLiteral("/p"), path };
    if (direct) {
        // The client's own settings are those of the second server's clients;
        // the default printer is the one that server names.
        const QStringList settings = PrintedJobs::run(printServerScript(), { QStringLiteral("env"), m_second })
                                         .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        env = environmentWith(settings);
        // Pointed at the second server by address and port, so the job goes over IPP with no queue
        // in between.
        env.insert(QStringLiteral("CUPS_SERVER"), QStringLiteral("127.0.0.1:%1").arg(m_secondPort));
    } else {
        // Through Forward on the first server, which passes it on.
        args = QStringList { QStringLiteral("-d"), QStringLiteral("Forward"), path };
    }
    const Outcome outcome = runTextPrinter(args, env);
    QCOMPARE(outcome.stderrText, QString());
    QCOMPARE(outcome.status, 0);
    const auto jobs = [&] {
        return QDir(out).entryList({ QStringLiteral("*.pdf") }, QDir::Files);
    };
    // Waits up to two minutes for the job to arrive at Remote.
    QTRY_COMPARE_WITH_TIMEOUT(jobs().size(), 1, 120000);
    // The forwarding queue may take other paper than the printer behind it,
    // which then fits the page to its own: the words are what must arrive.
    QCOMPARE(PrintedJobs::bodyLines(PrintedJobs::text(out + QLatin1Char('/') + jobs().first())),
        (QStringList { QStringLiteral("over IPP"), QStringLiteral("to the print server") }));
}

void TestTextPrinter::sideOrder_data()
{
    QTest::addColumn<int>("sides"); // LayoutOptions::Sides
    QTest::addColumn<bool>("blankBacks");
    QTest::addColumn<bool>("reverse");
    QTest::addColumn<int>("copies");
    QTest::addColumn<int>("fileSides");
    QTest::addColumn<QString>("document"); // each page's kept side (from 0), "-" for a blank
    const int all = int(LayoutOptions::Sides::All);
    const int fronts = int(LayoutOptions::Sides::Fronts);
    const int backs = int(LayoutOptions::Sides::Backs);
    // With All, the document shows each side once; copies are left to the server, so a count of 3
    // changes nothing.
    QTest::newRow("all") << all << false << false << 1 << 3 << "0 1 2";
    QTest::newRow("all reversed") << all << false << true << 1 << 3 << "2 1 0";
    QTest::newRow("all: the copies are the server's") << all << false << false << 3 << 2 << "0 1";
    // Fronts of 3 keeps sides 1 and 3, shown as kept sides 0 and 1.
    QTest::newRow("fronts of 3") << fronts << false << false << 1 << 3 << "0 1";
    QTest::newRow("fronts of 1") << fronts << false << false << 1 << 1 << "0";
    // Backs give as many pages as there are fronts: with 3 sides, side 2 and then a blank for the
    // front with no back.
    QTest::newRow("backs of 3") << backs << false << false << 1 << 3 << "0 -";
    QTest::newRow("backs of 1") << backs << false << false << 1 << 1 << "-";
    QTest::newRow("backs of 4") << backs << false << false << 1 << 4 << "0 1";
    QTest::newRow("backs of none") << backs << false << false << 1 << 0 << "";
    // With Fronts or Backs the copies are laid out in the document: the kept sides once per copy.
    QTest::newRow("fronts of 3, 2 copies") << fronts << false << false << 2 << 3 << "0 1 0 1";
    // Reversed, the order "0 -" becomes "- 0", repeated for each of the 3 copies.
    QTest::newRow("backs of 3, 3 copies, reversed") << backs << false << true << 3 << 3 << "- 0 - 0 - 0";
    QTest::newRow("fronts of 3, blank backs") << fronts << true << false << 1 << 3 << "0 1 2";
    QTest::newRow("backs of 3, blank backs") << backs << true << false << 1 << 3 << "- - -";
    QTest::newRow("backs of 2, blank backs, 2 copies") << backs << true << false << 2 << 2 << "- - - -";
    // Fronts of 5 keep sides 1, 3 and 5; reversed, the last comes first.
    QTest::newRow("fronts of 5, reversed") << fronts << false << true << 1 << 5 << "2 1 0";
}

void TestTextPrinter::sideOrder()
{
    // The pages of the document, and the sides laid out for them: exactly
    // the sides kept, each shown by some page.
    QFETCH(int, sides);
    QFETCH(bool, blankBacks);
    QFETCH(bool, reverse);
    QFETCH(int, copies);
    QFETCH(int, fileSides);
    QFETCH(QString, document);
    LayoutOptions options;
    options.sides = LayoutOptions::Sides(sides);
    options.blankBacks = blankBacks;
    options.reverse = reverse;
    const SideOrder order(options, copies);
    QStringList pages;
    // pages(fileSides) is the document's length; keptSideOf gives a kept side counted from 0, or a
    // negative number for a blank.
    for (int page = 0; page < order.pages(fileSides); ++page) {
        const int side = order.keptSideOf(page, fileSides);
        pages << (side < 0 ? QStringLiteral("-") : QString::number(side));
    }
    QCOMPARE(pages.join(QLatin1Char(' ')), document);
    int kept = 0;
    for (int side = 1; side <= fileSides; ++side)
        kept += order.keeps(side) ? 1 : 0;
    // keeps counts sides from 1; kept(fileSides) must equal the number of sides it keeps.
    QCOMPARE(order.kept(fileSides), kept);
    // Plain: the sides kept, once each and in order.
    QStringList inOrder;
    for (int side = 0; side < kept; ++side)
        inOrder << QString::number(side);
    // Plain only when not reversed and the document lists kept sides 0 to kept-1 once each in
    // order; the "all" row is plain, the rows with copies or blanks are not.
    QCOMPARE(order.isPlain(fileSides), !reverse && document == inOrder.join(QLatin1Char(' ')));
}

void TestTextPrinter::pageTreeOfAnotherFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("nothing") << QByteArray();
    QTest::newRow("not a PDF") << QByteArray("plain text\n").repeated(200);
    QTest::newRow("no table where it says") << QByteArray("%PDF-1.4\nstartxref\n999999\n%%EOF\n");
    // A table that is not one, with no trailer, or whose root is missing: each one is found
    // unreadable before anything is written.
    QTest::newRow("a table that is not one") << QByteArray("%PDF-1.4\nxref\nzero\ntrailer\nstartxref\n9\n%%EOF\n");
    QTest::newRow("a table without its trailer")
        << QByteArray("%PDF-1.4\nxref\n0 1\n0000000000 65535 f \nstartxref\n9\n%%EOF\n");
    QTest::newRow("a root that is not there") << QByteArray(
        "%PDF-1.4\nxref\n0 1\n0000000000 65535 f \ntrailer\n<< /Size 1 /Root 7 0 R >>\nstartxref\n9\n%%EOF\n");
    // A cross-reference stream, as other writers make: not read.
    QTest::newRow("a table as a stream") << QByteArray(
        "%PDF-1.5\n1 0 obj\n<< /Type /XRef /Size 2 /Root 2 0 R >>\nstream\nx\nendstream\nendobj\n"
        "startxref\n9\n%%EOF\n");
}

void TestTextPrinter::pageTreeOfAnotherFile()
{
    // A PDF whose page tree cannot be read is said to be so, and nothing
    // is added to it.
    QFETCH(QByteArray, bytes);
    QBuffer buffer;
    buffer.setData(bytes);
    QVERIFY(buffer.open(QIODevice::ReadWrite));
    // Two sides, the first page showing side 0 and every other a blank; the call must fail on
    // every row.
    const QString problem = rearrangePdfPages(&buffer, 2, [](int page) { return page == 0 ? 0 : -1; });
    QCOMPARE(problem, QStringLiteral("its pages cannot be put in order"));
    // The buffer holds the same bytes as before: nothing was written into it.
    QCOMPARE(buffer.data(), bytes);
}

QTEST_MAIN(TestTextPrinter)
#include "test_text_printer.moc"
