// SPDX-License-Identifier: MIT
#include "platform/CupsPrinters.h"
#include "shared/FileKind.h"
#include "tests/printing/DocumentFiles.h"
#include "tests/printing/PrintedJobs.h"
#include "textprinter/DocumentPages.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <cups/cups.h>
#include <fcntl.h>
#include <unistd.h>

// quillmark-print with the files the print server prints as they are: a PDF,
// PostScript and images told by their content, their pages counted, their
// options, fronts and backs, and the files it refuses, against the private
// print server.
class TestTextPrinterDocuments : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls initTestCase once before any test, then init before each test function and
    // before each of its data rows, and it pairs every slot named X_data with X as that test's
    // table of rows.
    void initTestCase();
    void init();
    void recognisedByContent_data();
    void recognisedByContent();
    void postScriptPages_data();
    void postScriptPages();
    void postScriptPrintsWithItsCount_data();
    void postScriptPrintsWithItsCount();
    void listPrintsInOrderWithTypesAndPages();
    void pagesAgreeWithPdfinfo_data();
    void pagesAgreeWithPdfinfo();
    void optionsReachThePdfJob_data();
    void optionsReachThePdfJob();
    void refusedWithTheirMessages_data();
    void refusedWithTheirMessages();
    void frontsAndBacksOfAPdf_data();
    void frontsAndBacksOfAPdf();
    void frontsAndBacksPrint();
    void sidesOfSeveralPagesASheet_data();
    void sidesOfSeveralPagesASheet();
    void imageFrontAndBlankBack();
    void previewOfAPdfIsItsPages();
    void previewOfAnImage_data();
    void previewOfAnImage();

private:
    // Returns the path of name.pdf in m_dir, made from text, or an empty string when textPdf
    // fails; every caller QVERIFYs that it is not empty before using it.
    QString makeTextPdf(const QString& name, const QByteArray& text);

    // Holds every file the tests write. The same names are reused from row to row, so a file is
    // either rewritten by writeFile, which truncates, or removed before it is made again;
    // QTemporaryDir deletes the directory with the test object.
    QTemporaryDir m_dir;
};

namespace {

// Path of the program under test, built from QUILLMARK_BINARY_DIR; initTestCase checks that the
// file exists, so a wrong directory fails there once instead of in every test.
QString textPrinter()
{
    return qEnvironmentVariable("QUILLMARK_BINARY_DIR") + QStringLiteral("/quillmark-print");
}

// Result of one run of the program; the defaults stand when the run did not finish in time.
struct Outcome {
    // -1 when the run timed out, -2 when the process did not exit normally, otherwise its exit
    // code.
    int status = -1;
    QString stderrText;
    QString stdoutText;
};

// Runs the program with args and waits up to 240000 ms (four minutes); on timeout it returns a
// default Outcome with status -1 and no output. Both streams are read only after the run ends and
// are decoded with the local 8-bit codec.
Outcome runTextPrinter(const QStringList& args)
{
    QProcess process;
    process.start(textPrinter(), args);
    if (!process.waitForFinished(240000))
        return {};
    return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2,
        QString::fromLocal8Bit(process.readAllStandardError()),
        QString::fromLocal8Bit(process.readAllStandardOutput()) };
}

// Writes bytes over path, truncating what was there; when the file cannot be opened the current
// test is failed with the path as its message.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    file.write(bytes);
}

// What pdfinfo says of a PDF: its pages, or its page size.
QString pdfinfo(const QString& pdf, const QString& field)
{
    // Runs pdfinfo and picks the line "field: value" with a multiline pattern; a timeout or a
    // non-zero exit gives "(pdfinfo failed)", and a field absent from the output gives an empty
    // string. For field "Pages" and the line "Pages:          3" the result is "3".
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), { pdf });
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("(pdfinfo failed)");
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("(?m)^%1:\\s+(.*)$").arg(field))
                                              .match(QString::fromLocal8Bit(process.readAllStandardOutput()));
    return match.captured(1).trimmed();
}

// -1 whenever pdfinfo's Pages value is not an integer, which covers "(pdfinfo failed)" and an
// empty match, so a failed pdfinfo never equals a real count.
int pdfPages(const QString& pdf)
{
    bool ok = false;
    const int pages = pdfinfo(pdf, QStringLiteral("Pages")).toInt(&ok);
    return ok ? pages : -1;
}

// The text of each page of a PDF, trimmed.
QStringList pageTexts(const QString& pdf)
{
    // Pages of the extracted text are split at form feeds, and only the last piece is dropped,
    // only when blank: text "second\f\f" gives "second" and one empty page, which is how a blank
    // back shows up.
    QStringList pages = PrintedJobs::text(pdf).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    // simplified() collapses each page's whitespace, so a page holding lines p1 and p2 compares as
    // "p1 p2" and a blank page as an empty string.
    for (QString& page : pages)
        page = page.simplified();
    return pages;
}

// The map is read with value() by callers, so an attribute the job lacks reads as an empty string.
QMap<QString, QString> jobAttributes(int jobId, const QStringList& names)
{
    return PrintedJobs::attributes(jobId, names);
}

// One output line of a run; job 0 and empty pages when the line is not a result line.
struct ResultLine {
    int job = 0;
    // Kept as text because the program prints either a number or "unknown".
    QString pages;
};

// The result lines of a run, in order.
QList<ResultLine> resultLines(const QString& output, const QString& queue)
{
    QList<ResultLine> lines;
    // For queue Beta the line "request id is Beta-12 (3 page(s))" gives job 12 and pages "3"; any
    // other line does not match.
    const QRegularExpression pattern(
        QStringLiteral("^request id is %1-([0-9]+) \\(([0-9]+|unknown) page\\(s\\)\\)$").arg(queue));
    for (const QString& line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = pattern.match(line);
        // Every non-empty line adds an entry, matching or not, so lines.size() counts all output
        // lines and a stray line appears as job 0, which the job > 0 checks reject.
        lines << (match.hasMatch() ? ResultLine { match.captured(1).toInt(), match.captured(2) } : ResultLine {});
    }
    return lines;
}

} // namespace

using namespace DocumentFiles;

QString TestTextPrinterDocuments::makeTextPdf(const QString& name, const QByteArray& text)
{
    const QString pdf = m_dir.filePath(name + QStringLiteral(".pdf"));
    return textPdf(m_dir.filePath(name + QStringLiteral(".txt")), text, pdf) ? pdf : QString();
}

void TestTextPrinterDocuments::initTestCase()
{
    // Every test prints, so the suite stops at once unless CUPS_SERVER points the CUPS client at
    // the private print server.
    QVERIFY2(!qEnvironmentVariableIsEmpty("CUPS_SERVER"), "runs against the private print server");
    QVERIFY2(QFile::exists(textPrinter()), qPrintable(textPrinter()));
    // Alpha becomes the default destination; most print runs still name their queue with -d.
    CupsPrinters().setDefault(QStringLiteral("Alpha"));
}

void TestTextPrinterDocuments::init()
{
    // Both queues are emptied before each test and each data row, so counts of printed files, such
    // as size() == 1, see only this row's jobs.
    PrintedJobs::clear(QStringLiteral("Alpha"));
    PrintedJobs::clear(QStringLiteral("Beta"));
}

void TestTextPrinterDocuments::recognisedByContent_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<int>("kind");
    // Each row gives the first bytes of a file and the kind expected: the leading bytes decide,
    // not the file name.
    QTest::newRow("PDF") << QByteArray("%PDF-1.7\n") << int(FileKind::Pdf);
    QTest::newRow("PostScript") << QByteArray("%!PS-Adobe-3.0\n") << int(FileKind::PostScript);
    // Real images are cut to FileKindBytes, the length of head that recogniseFile is given here.
    QTest::newRow("PNG") << image("PNG").left(FileKindBytes) << int(FileKind::Png);
    QTest::newRow("JPEG") << image("JPEG").left(FileKindBytes) << int(FileKind::Jpeg);
    // The length is passed explicitly because these signatures hold null bytes, which would
    // otherwise end the array early.
    QTest::newRow("TIFF, little-endian") << QByteArray("II*\0\x08\0\0\0", 8) << int(FileKind::Tiff);
    QTest::newRow("TIFF, big-endian") << QByteArray("MM\0*\0\0\0\x08", 8) << int(FileKind::Tiff);
    QTest::newRow("GIF 87a") << QByteArray("GIF87a\x01\0") << int(FileKind::Gif);
    QTest::newRow("GIF 89a") << QByteArray("GIF89a\x01\0") << int(FileKind::Gif);
    QTest::newRow("text") << QByteArray("Dear Sir,\n") << int(FileKind::Other);
    // A signature that does not start at offset 0, or is shorter than in full, is not recognised.
    QTest::newRow("text about a PDF") << QByteArray(" %PDF-1.7") << int(FileKind::Other);
    QTest::newRow("a PDF's signature cut short") << QByteArray("%PDF") << int(FileKind::Other);
    QTest::newRow("a PNG's signature cut short") << QByteArray("\x89PNG\r\n") << int(FileKind::Other);
    // Empty input and bytes matching none of the signatures both give Other.
    QTest::newRow("empty") << QByteArray() << int(FileKind::Other);
    QTest::newRow("binary") << QByteArray("\x7f"
                                          "ELF\x02\x01\x01\0",
        8) << int(FileKind::Other);
}

void TestTextPrinterDocuments::recognisedByContent()
{
    QFETCH(QByteArray, head);
    QFETCH(int, kind);
    // The enum result is compared as the int the table holds.
    QCOMPARE(int(recogniseFile(head)), kind);
}

void TestTextPrinterDocuments::postScriptPages_data()
{
    QTest::addColumn<QByteArray>("program");
    QTest::addColumn<int>("pages");
    // Rows pair a PostScript program with the count read from its %%Pages comment, or -1 when it
    // gives none.
    QTest::newRow("in the header") << QByteArray("%!PS-Adobe-3.0\n%%Pages: 4\n%%EndComments\nshowpage\n") << 4;
    // Only the first number after %%Pages: is the count; the second, a page order, is ignored, so
    // "2 1" gives 2.
    QTest::newRow("with a page order") << QByteArray("%!PS-Adobe-3.0\n%%Pages: 2 1\n%%EndComments\n") << 2;
    // (atend) defers the count to a later %%Pages: line after %%Trailer, here 7.
    QTest::newRow("at the end") << QByteArray(
        "%!PS-Adobe-3.0\n%%Pages: (atend)\nshowpage\n%%Trailer\n%%Pages: 7\n%%EOF\n")
                                << 7;
    QTest::newRow("at the end, never given") << QByteArray("%!PS-Adobe-3.0\n%%Pages: (atend)\nshowpage\n") << -1;
    QTest::newRow("no comments") << QByteArray("%!PS\nshowpage\n") << -1;
    QTest::newRow("not a number") << QByteArray("%!PS-Adobe-3.0\n%%Pages: many\n") << -1;
    // The comment must start its line; after a space and inside parentheses it is not read.
    QTest::newRow("not at a line's start") << QByteArray("%!PS-Adobe-3.0\n (%%Pages: 3)\n") << -1;
}

void TestTextPrinterDocuments::postScriptPages()
{
    QFETCH(QByteArray, program);
    QFETCH(int, pages);
    // Both arguments are the whole program here.
    QCOMPARE(::postScriptPages(program, program), pages);
    const QString path = m_dir.filePath(QStringLiteral("program.ps"));
    writeFile(path, program);
    // --pages prints "count<TAB>path" for each file and exits 0 even when the count is unknown.
    const Outcome counted = runTextPrinter({ QStringLiteral("--pages"), path });
    QCOMPARE(counted.status, 0);
    // For -1 the expected line is "unknown\t<path>\n", otherwise for example "4\t<path>\n".
    QCOMPARE(counted.stdoutText,
        (pages < 0 ? QStringLiteral("unknown") : QString::number(pages)) + QLatin1Char('\t') + path
            + QLatin1Char('\n'));
}

void TestTextPrinterDocuments::postScriptPrintsWithItsCount_data()
{
    QTest::addColumn<QByteArray>("program");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("pages");
    // Three pages, each ended by showpage, under a %%Pages: 3 header.
    const QByteArray three("%!PS-Adobe-3.0\n%%Pages: 3\n%%EndComments\nshowpage\nshowpage\nshowpage\n");
    QTest::newRow("counted") << QByteArray("%!PS-Adobe-3.0\n%%Pages: 2\n%%EndComments\nshowpage\nshowpage\n")
                             << QStringList() << "2";
    QTest::newRow("not counted") << QByteArray("%!PS\nshowpage\n") << QStringList() << "unknown";
    // The sides the job prints: the pages picked, two a side.
    QTest::newRow("counted, pages 2-3") << three << QStringList { "-P", "2-3" } << "2";
    // Two pages a sheet over three pages are sheets {1,2} and {3}, so 2.
    QTest::newRow("counted, two a sheet") << three << QStringList { "-o", "number-up=2" } << "2";
    // Copies do not multiply the count: one copy of three pages is 3.
    QTest::newRow("counted, copies") << three << QStringList { "-n", "2" } << "3";
    // A page range cannot make an unknown count known.
    QTest::newRow("not counted, a page range")
        << QByteArray("%!PS\nshowpage\n") << QStringList { "-P", "1" } << "unknown";
}

void TestTextPrinterDocuments::postScriptPrintsWithItsCount()
{
    // Sent as it is, its count or "unknown" in the result line.
    QFETCH(QByteArray, program);
    QFETCH(QStringList, options);
    QFETCH(QString, pages);
    const QString path = m_dir.filePath(QStringLiteral("printed.ps"));
    writeFile(path, program);
    // Beta is named with -d, and the options come before the file.
    const Outcome printed
        = runTextPrinter(QStringList { QStringLiteral("-d"), QStringLiteral("Beta") } + options + QStringList { path });
    // Stderr must be empty, so any warning fails the row.
    QCOMPARE(printed.stderrText, QString());
    QCOMPARE(printed.status, 0);
    const QList<ResultLine> lines = resultLines(printed.stdoutText, QStringLiteral("Beta"));
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].job > 0, qPrintable(printed.stdoutText));
    QCOMPARE(lines[0].pages, pages);
    // --pages with the same options must report the same count as the result line did.
    const Outcome counted = runTextPrinter(options + QStringList { QStringLiteral("--pages"), path });
    QCOMPARE(counted.stdoutText, pages + QLatin1Char('\t') + path + QLatin1Char('\n'));
    // application/postscript as the supplied format shows the file reached the server unconverted.
    QCOMPARE(jobAttributes(lines[0].job, { QStringLiteral("document-format-supplied") })
                 .value(QStringLiteral("document-format-supplied")),
        QStringLiteral("application/postscript"));
    // The job is cancelled by its queue-job id, Beta-N, once its attributes have been read.
    PrintedJobs::run(QStringLiteral("cancel"), { QStringLiteral("Beta-%1").arg(lines[0].job) });
}

void TestTextPrinterDocuments::listPrintsInOrderWithTypesAndPages()
{
    // A text file, a 3-page PDF, a PNG and a JPEG: four jobs in the order
    // given, each of its own type, with the pages the print server printed.
    const QString text = m_dir.filePath(QStringLiteral("letter.txt"));
    // A plain text file the program typesets; the other three files are sent as they are.
    writeFile(text, "Dear Sir,\n");
    // Three pages, one per form feed.
    const QString pdf = makeTextPdf(QStringLiteral("three"), "first\fsecond\fthird\n");
    QVERIFY(!pdf.isEmpty());
    const QString png = m_dir.filePath(QStringLiteral("scan.png"));
    writeFile(png, image("PNG"));
    const QString jpeg = m_dir.filePath(QStringLiteral("photo.jpg"));
    writeFile(jpeg, image("JPEG"));

    const Outcome printed = runTextPrinter({ QStringLiteral("-d"), QStringLiteral("Alpha"), text, pdf, png, jpeg });
    QCOMPARE(printed.stderrText, QString());
    QCOMPARE(printed.status, 0);
    const QList<ResultLine> lines = resultLines(printed.stdoutText, QStringLiteral("Alpha"));
    QCOMPARE(lines.size(), 4);
    // The text file arrives as application/pdf, made into a PDF before sending, unlike the other
    // three, whose formats stay their own.
    const QStringList formats { "application/pdf", "application/pdf", "image/png", "image/jpeg" };
    // Each job is titled with the file's name, not its path.
    const QStringList titles { "letter.txt", "three.pdf", "scan.png", "photo.jpg" };
    const QList<int> pages { 1, 3, 1, 1 };
    for (int i = 0; i < 4; ++i) {
        QVERIFY2(lines[i].job > 0, qPrintable(printed.stdoutText));
        // Rising job ids show the jobs were made in the order of the arguments.
        if (i > 0)
            QVERIFY(lines[i].job > lines[i - 1].job);
        QCOMPARE(lines[i].pages, QString::number(pages[i]));
        const QMap<QString, QString> attributes
            = jobAttributes(lines[i].job, { QStringLiteral("document-format-supplied"), QStringLiteral("job-name") });
        QCOMPARE(attributes.value(QStringLiteral("document-format-supplied")), formats[i]);
        QCOMPARE(attributes.value(QStringLiteral("job-name")), titles[i]);
    }
    // What the queue printed, job by job.
    QTRY_COMPARE_WITH_TIMEOUT(PrintedJobs::files(QStringLiteral("Alpha")).size(), 4, 120000);
    // Reached after waiting up to 120 s for four outputs; the loop below takes the files to be
    // listed in job order, comparing each with pages[i].
    const QStringList jobs = PrintedJobs::files(QStringLiteral("Alpha"));
    for (int i = 0; i < 4; ++i)
        QCOMPARE(pdfPages(jobs[i]), pages[i]);
    // The 3-page PDF came out with its pages in order and their text intact.
    QCOMPARE(pageTexts(jobs[1]), (QStringList { "first", "second", "third" }));
}

void TestTextPrinterDocuments::pagesAgreeWithPdfinfo_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("one page") << QByteArray("only\n");
    // Two form feeds give three pages.
    QTest::newRow("three pages") << QByteArray("1\f2\f3\n");
    QByteArray many;
    // 300 lines run past one page; the count is not written here but taken from pdfinfo in the
    // test.
    for (int i = 1; i <= 300; ++i)
        many += "line " + QByteArray::number(i) + "\n";
    QTest::newRow("many pages") << many;
}

void TestTextPrinterDocuments::pagesAgreeWithPdfinfo()
{
    QFETCH(QByteArray, text);
    const QString pdf = makeTextPdf(QStringLiteral("counted"), text);
    QVERIFY(!pdf.isEmpty());
    // Named as text: the content says what it is.
    const QString named = m_dir.filePath(QStringLiteral("counted-pdf.txt"));
    // The same PDF bytes go under a .txt name, and the program must still count it as a PDF. The
    // old copy is removed first because QFile::copy does not overwrite, and each row reuses the
    // name.
    QFile::remove(named);
    QVERIFY(QFile::copy(pdf, named));
    // Two files in one run give two lines, in the order given.
    const Outcome counted = runTextPrinter({ QStringLiteral("--pages"), pdf, named });
    QCOMPARE(counted.status, 0);
    const QString pages = QString::number(pdfPages(pdf));
    QCOMPARE(counted.stdoutText,
        pages + QLatin1Char('\t') + pdf + QLatin1Char('\n') + pages + QLatin1Char('\t') + named + QLatin1Char('\n'));
    // With -P 1 the count is the one page picked, not the file's pages.
    const Outcome picked
        = runTextPrinter({ QStringLiteral("-P"), QStringLiteral("1"), QStringLiteral("--pages"), pdf });
    QCOMPARE(picked.stdoutText, QStringLiteral("1\t") + pdf + QLatin1Char('\n'));
}

void TestTextPrinterDocuments::optionsReachThePdfJob_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("values");
    // sides is the count expected on the result line and from --pages for the 3-page PDF the test
    // makes.
    QTest::addColumn<QString>("sides");
    // The result line counts the sides one copy prints, as for text: the
    // pages picked, the sheets when several pages go on one.
    QTest::newRow("copies, two-sided, a page range")
        << QStringList { "-n", "2", "-o", "sides=two-sided-long-edge", "-P", "1-2" }
        << QStringList { "copies", "sides", "page-ranges" } << QStringList { "2", "two-sided-long-edge", "1-2" } << "2";
    // Pages 2-3 of three count 2; in the row before, two copies of pages 1-2 also count 2, copies
    // not multiplying it.
    QTest::newRow("a page range alone") << QStringList { "-P", "2-3" } << QStringList { "page-ranges" }
                                        << QStringList { "2-3" } << "2";
    QTest::newRow("copies alone") << QStringList { "-n", "3" } << QStringList { "copies" } << QStringList { "3" }
                                  << "3";
    // Pages a sheet are the print server's for a file printed as it is.
    QTest::newRow("two a sheet") << QStringList { "-o", "number-up=2" } << QStringList { "number-up" }
                                 << QStringList { "2" } << "2";
    // A single page is sent as the range 3-3; on two a sheet it fills one sheet, so 1.
    QTest::newRow("two a sheet, one page picked")
        << QStringList { "-o", "number-up=2", "-P", "3" } << QStringList { "number-up", "page-ranges" }
        << QStringList { "2", "3-3" } << "1";
    // A paper size alone leaves the count at the PDF's 3 pages.
    QTest::newRow("A5") << QStringList { "-o", "media=A5" } << QStringList { "media" } << QStringList { "A5" } << "3";
}

void TestTextPrinterDocuments::optionsReachThePdfJob()
{
    QFETCH(QStringList, options);
    QFETCH(QStringList, names);
    QFETCH(QStringList, values);
    QFETCH(QString, sides);
    const QString pdf = makeTextPdf(QStringLiteral("options"), "first\fsecond\fthird\n");
    QVERIFY(!pdf.isEmpty());
    // Options go between -d Beta and the file.
    const Outcome printed
        = runTextPrinter(QStringList { QStringLiteral("-d"), QStringLiteral("Beta") } + options + QStringList { pdf });
    QCOMPARE(printed.stderrText, QString());
    QCOMPARE(printed.status, 0);
    const QList<ResultLine> lines = resultLines(printed.stdoutText, QStringLiteral("Beta"));
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].job > 0, qPrintable(printed.stdoutText));
    QCOMPARE(lines[0].pages, sides);
    // --pages says the same.
    const Outcome counted = runTextPrinter(options + QStringList { QStringLiteral("--pages"), pdf });
    QCOMPARE(counted.stdoutText, sides + QLatin1Char('\t') + pdf + QLatin1Char('\n'));
    // Values are read in the order of names and compared as a list, so a missing attribute shows
    // as an empty string in its place.
    const QMap<QString, QString> attributes = jobAttributes(lines[0].job, names);
    QStringList got;
    for (const QString& name : std::as_const(names))
        got << attributes.value(name);
    QCOMPARE(got, values);
}

void TestTextPrinterDocuments::refusedWithTheirMessages_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    // Each row names how the bad file is made, the exit status expected and a phrase its error
    // message must hold.
    QTest::newRow("cut short") << "truncated" << 9 << "the PDF is damaged";
    QTest::newRow("encrypted") << "encrypted" << 9 << "the PDF is encrypted and needs a password to open";
    QTest::newRow("no pages") << "empty" << 9 << "the PDF has no pages";
    QTest::newRow("a page tree too deep") << "deep" << 9 << "its page tree is more than 64 levels deep";
    QTest::newRow("a page named twice (a bomb)") << "doubling" << 9 << "its page tree names a page twice";
    // Bytes that are not a PDF, under a .pdf name, are judged by content and refused as not text.
    QTest::newRow("a PDF's name on other bytes") << "lying" << 6 << "not a text file";
    QTest::newRow("an image too large") << "huge image" << 1 << "larger than 64 MB";
}

void TestTextPrinterDocuments::refusedWithTheirMessages()
{
    // Each is refused before anything is sent, with its reason and the
    // file's name, and the file after it still prints.
    QFETCH(QString, kind);
    QFETCH(int, status);
    QFETCH(QString, message);
    const QString good = makeTextPdf(QStringLiteral("good"), "good\n");
    QVERIFY(!good.isEmpty());
    // The name holds double quotes, for example bad "truncated".pdf, so the message must quote a
    // name that itself contains quotes.
    const QString bad = m_dir.filePath(QStringLiteral("bad \"%1\".pdf").arg(kind));
    if (kind == QLatin1String("truncated")) {
        // The damaged PDF is a valid one cut short.
        writeFile(bad, cutShort(good));
    } else if (kind == QLatin1String("encrypted")) {
        QVERIFY(encryptPdf(good, bad));
    } else if (kind == QLatin1String("empty")) {
        QVERIFY(emptyPdf(bad));
    } else if (kind == QLatin1String("deep")) {
        // 100 levels, above the 64 the message names.
        writeFile(bad, deepTree(100));
    } else if (kind == QLatin1String("doubling")) {
        writeFile(bad, doublingTree(60));
    } else if (kind == QLatin1String("lying")) {
        writeFile(bad,
            QByteArray("\x7f"
                       "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0",
                16));
    } else {
        // A PNG's signature and 100 MB, of which the disk holds next to
        // nothing.
        writeFile(bad, image("PNG"));
        // resize stretches the file to 100 MB, past the 64 MB limit in the message.
        QVERIFY(QFile::resize(bad, 100 * 1024 * 1024));
    }
    // The same pair runs once to print and once with --pages; both runs must refuse the bad file
    // the same way.
    for (const QString& mode : { QStringLiteral("print"), QStringLiteral("--pages") }) {
        QStringList args { QStringLiteral("-d"), QStringLiteral("Alpha") };
        if (mode != QLatin1String("print"))
            args << mode;
        // The bad file comes first, so the good one after it shows the run goes on past a refusal.
        const Outcome outcome = runTextPrinter(args + QStringList { bad, good });
        QCOMPARE(outcome.status, status);
        const QString name = QStringLiteral("\"%1\"").arg(bad);
        // Exactly one line on stderr, starting "quillmark-print: cannot ", naming the file in
        // quotes and giving the reason.
        QVERIFY2(outcome.stderrText.startsWith(QStringLiteral("quillmark-print: cannot "))
                && outcome.stderrText.contains(name) && outcome.stderrText.contains(message)
                && outcome.stderrText.count(QLatin1Char('\n')) == 1,
            qPrintable(outcome.stderrText));
        // Printing sends only the good file's job; --pages counts only the good file, a one-page
        // PDF.
        if (mode == QLatin1String("print"))
            QCOMPARE(resultLines(outcome.stdoutText, QStringLiteral("Alpha")).size(), 1);
        else
            QCOMPARE(outcome.stdoutText, QStringLiteral("1\t") + good + QLatin1Char('\n'));
    }
    // Only the print run sends a job, so Alpha must end with exactly one printed file, waited for
    // up to 30 s.
    QTRY_COMPARE_WITH_TIMEOUT(PrintedJobs::files(QStringLiteral("Alpha")).size(), 1, 30000);
}

void TestTextPrinterDocuments::frontsAndBacksOfAPdf_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("pages");
    // With three pages, the fronts are pages 1 and 3.
    QTest::newRow("fronts") << QStringList { "--fronts" } << QStringList { "first", "third" };
    // The backs are page 2 and a blank page standing in for the missing back of page 3.
    QTest::newRow("backs") << QStringList { "--backs" } << QStringList { "second", "" };
    // --reverse puts that blank last back first.
    QTest::newRow("backs reversed") << QStringList { "--backs", "--reverse" } << QStringList { "", "second" };
    // Each copy repeats its sides, so two copies of the backs give four.
    QTest::newRow("backs of two copies") << QStringList { "-n", "2", "--backs" }
                                         << QStringList { "second", "", "second", "" };
    // Pages 2-3 pair as front 2 and back 3, so the fronts are page 2 alone.
    QTest::newRow("fronts of pages 2-3") << QStringList { "-P", "2-3", "--fronts" } << QStringList { "second" };
    // --blank-backs gives every page a blank back, making every page a front.
    QTest::newRow("every side a front") << QStringList { "--fronts", "--blank-backs" }
                                        << QStringList { "first", "second", "third" };
    // A page range alone keeps document order: "3,1" gives first, then third.
    QTest::newRow("the page range alone") << QStringList { "-P", "3,1" } << QStringList { "first", "third" };
}

void TestTextPrinterDocuments::frontsAndBacksOfAPdf()
{
    // The sides of a 3-page PDF are paired as those of a text file: the
    // pages themselves, a blank page of the same size where a back is
    // missing.
    QFETCH(QStringList, options);
    QFETCH(QStringList, pages);
    const QString pdf = makeTextPdf(QStringLiteral("sides"), "first\fsecond\fthird\n");
    QVERIFY(!pdf.isEmpty());
    const QString out = m_dir.filePath(QStringLiteral("sides-out.pdf"));
    QFile::remove(out);
    // --pdf writes the sides to out instead of printing; out is removed first so that an older
    // file cannot pass.
    const Outcome made = runTextPrinter(options + QStringList { QStringLiteral("--pdf"), out, pdf });
    QCOMPARE(made.stderrText, QString());
    QCOMPARE(made.status, 0);
    QCOMPARE(pageTexts(out), pages);
    // A blank back must have the source's page size, checked against pdfinfo of both files.
    QCOMPARE(pdfinfo(out, QStringLiteral("Page size")), pdfinfo(pdf, QStringLiteral("Page size")));
    const Outcome counted = runTextPrinter(options + QStringList { QStringLiteral("--pages"), pdf });
    // --pages counts the sides, one per entry of pages.
    QCOMPARE(counted.stdoutText, QString::number(pages.size()) + QLatin1Char('\t') + pdf + QLatin1Char('\n'));
}

void TestTextPrinterDocuments::frontsAndBacksPrint()
{
    // Printed, the backs are a PDF of their own: one copy, one side, no
    // page list, whatever was asked.
    const QString pdf = makeTextPdf(QStringLiteral("printed"), "first\fsecond\fthird\n");
    QVERIFY(!pdf.isEmpty());
    // Backs of a 3-page PDF, two copies, asked for two-sided.
    const Outcome printed
        = runTextPrinter({ QStringLiteral("-d"), QStringLiteral("Beta"), QStringLiteral("-n"), QStringLiteral("2"),
            QStringLiteral("-o"), QStringLiteral("sides=two-sided-long-edge"), QStringLiteral("--backs"), pdf });
    QCOMPARE(printed.stderrText, QString());
    QCOMPARE(printed.status, 0);
    const QList<ResultLine> lines = resultLines(printed.stdoutText, QStringLiteral("Beta"));
    QCOMPARE(lines.size(), 1);
    // 4 pages: page 2 and a blank back, for each of two copies, all in one document.
    QCOMPARE(lines[0].pages, QStringLiteral("4"));
    const QMap<QString, QString> attributes = jobAttributes(lines[0].job,
        { QStringLiteral("copies"), QStringLiteral("sides"), QStringLiteral("document-format-supplied") });
    // Copies and sides were carried out in the document itself, so the job asks for one copy,
    // one-sided.
    QCOMPARE(attributes.value(QStringLiteral("copies")), QStringLiteral("1"));
    QCOMPARE(attributes.value(QStringLiteral("sides")), QStringLiteral("one-sided"));
    QCOMPARE(attributes.value(QStringLiteral("document-format-supplied")), QStringLiteral("application/pdf"));
    QTRY_COMPARE_WITH_TIMEOUT(PrintedJobs::files(QStringLiteral("Beta")).size(), 1, 60000);
    // The printed job holds both copies' backs, the blank ones as empty pages.
    QCOMPARE(
        pageTexts(PrintedJobs::files(QStringLiteral("Beta")).first()), (QStringList { "second", "", "second", "" }));
}

void TestTextPrinterDocuments::sidesOfSeveralPagesASheet_data()
{
    // A 5-page PDF whose sides hold 2 (or 4) pages: {1,2}, {3,4}, {5}.
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("sides");
    // Two a sheet over five pages gives sides {1,2}, {3,4} and {5}; the fronts are sides 1 and 3.
    QTest::newRow("fronts, 2 a sheet") << QStringList { "-o", "number-up=2", "--fronts" }
                                       << QStringList { "p1 p2", "p5" };
    // The back is side 2; side 3 has no back, so a blank side follows it.
    QTest::newRow("backs, 2 a sheet") << QStringList { "-o", "number-up=2", "--backs" } << QStringList { "p3 p4", "" };
    QTest::newRow("backs reversed, 2 a sheet")
        << QStringList { "-o", "number-up=2", "--backs", "--reverse" } << QStringList { "", "p3 p4" };
    QTest::newRow("fronts of 2 copies, 2 a sheet")
        << QStringList { "-n", "2", "-o", "number-up=2", "--fronts" } << QStringList { "p1 p2", "p5", "p1 p2", "p5" };
    QTest::newRow("backs of 2 copies, 2 a sheet")
        << QStringList { "-n", "2", "-o", "number-up=2", "--backs" } << QStringList { "p3 p4", "", "p3 p4", "" };
    // Pages 2-5 two a sheet give sides {2,3} and {4,5}; the front is the first, the back the
    // second.
    QTest::newRow("fronts of pages 2-5, 2 a sheet")
        << QStringList { "-P", "2-5", "-o", "number-up=2", "--fronts" } << QStringList { "p2 p3" };
    QTest::newRow("backs of pages 2-5, 2 a sheet")
        << QStringList { "-P", "2-5", "-o", "number-up=2", "--backs" } << QStringList { "p4 p5" };
    // A partial side and a blank side are a side's worth of pages each, so
    // that the next side starts on a side of its own.
    QTest::newRow("backs of 2 copies, 4 a sheet, reversed")
        << QStringList { "-n", "2", "-o", "number-up=4", "--backs", "--reverse" } << QStringList { "p5", "p5" };
    // Four a sheet gives sides {1-4} and {5}, so each copy's back is {5} and two reversed copies
    // still give p5 twice. Pages 1-4 fill one side alone, so each copy's back is blank.
    QTest::newRow("blank backs of 2 copies, 4 a sheet")
        << QStringList { "-P", "1-4", "-n", "2", "-o", "number-up=4", "--backs" } << QStringList { "", "" };
    QTest::newRow("fronts of 2 copies, 4 a sheet")
        << QStringList { "-n", "2", "-o", "number-up=4", "--fronts" } << QStringList { "p1 p2 p3 p4", "p1 p2 p3 p4" };
}

void TestTextPrinterDocuments::sidesOfSeveralPagesASheet()
{
    // The sides of a PDF several pages a sheet pair as those of text: the
    // job holds each side's pages (blank ones filling the last side and
    // making a missing back) and keeps number-up, so that the print server
    // lays each group on a side of its own. Read back from what it printed.
    QFETCH(QStringList, options);
    QFETCH(QStringList, sides);
    const QString pdf = makeTextPdf(QStringLiteral("five"), "p1\fp2\fp3\fp4\fp5\n");
    QVERIFY(!pdf.isEmpty());
    const Outcome printed
        = runTextPrinter(QStringList { QStringLiteral("-d"), QStringLiteral("Beta") } + options + QStringList { pdf });
    QCOMPARE(printed.stderrText, QString());
    QCOMPARE(printed.status, 0);
    const QList<ResultLine> lines = resultLines(printed.stdoutText, QStringLiteral("Beta"));
    QCOMPARE(lines.size(), 1);
    // The result line counts the sides, one per expected entry.
    QCOMPARE(lines[0].pages, QString::number(sides.size()));
    const Outcome counted = runTextPrinter(options + QStringList { QStringLiteral("--pages"), pdf });
    QCOMPARE(counted.stdoutText, QString::number(sides.size()) + QLatin1Char('\t') + pdf + QLatin1Char('\n'));
    // Takes the value after the first -o, so "number-up=2" gives "2"; each row's only -o is its
    // number-up option.
    const QString upValue = options.value(options.indexOf(QStringLiteral("-o")) + 1).section(QLatin1Char('='), 1);
    const QMap<QString, QString> attributes = jobAttributes(
        lines[0].job, { QStringLiteral("copies"), QStringLiteral("sides"), QStringLiteral("number-up") });
    // Copies and sides are carried out in the document, while number-up is left for the server to
    // lay out.
    QCOMPARE(attributes.value(QStringLiteral("copies")), QStringLiteral("1"));
    QCOMPARE(attributes.value(QStringLiteral("sides")), QStringLiteral("one-sided"));
    QCOMPARE(attributes.value(QStringLiteral("number-up")), upValue);
    QTRY_COMPARE_WITH_TIMEOUT(PrintedJobs::files(QStringLiteral("Beta")).size(), 1, 60000);
    // Each printed page is one side, with its pages' text joined, for example "p1 p2".
    QCOMPARE(pageTexts(PrintedJobs::files(QStringLiteral("Beta")).first()), sides);
}

void TestTextPrinterDocuments::imageFrontAndBlankBack()
{
    // An image is one front: the image itself; its back is one blank page
    // of the printer's paper.
    const QString png = m_dir.filePath(QStringLiteral("front.png"));
    writeFile(png, image("PNG"));
    // Two copies of the front of a single PNG.
    const Outcome fronts = runTextPrinter({ QStringLiteral("-d"), QStringLiteral("Alpha"), QStringLiteral("-n"),
        QStringLiteral("2"), QStringLiteral("--fronts"), png });
    QCOMPARE(fronts.stderrText, QString());
    QCOMPARE(fronts.status, 0);
    QList<ResultLine> lines = resultLines(fronts.stdoutText, QStringLiteral("Alpha"));
    QCOMPARE(lines.size(), 1);
    // The result line says 2, and the job keeps two copies and the PNG format, sent unconverted.
    QCOMPARE(lines[0].pages, QStringLiteral("2"));
    QMap<QString, QString> attributes = jobAttributes(lines[0].job,
        { QStringLiteral("copies"), QStringLiteral("sides"), QStringLiteral("document-format-supplied") });
    QCOMPARE(attributes.value(QStringLiteral("copies")), QStringLiteral("2"));
    QCOMPARE(attributes.value(QStringLiteral("sides")), QStringLiteral("one-sided"));
    QCOMPARE(attributes.value(QStringLiteral("document-format-supplied")), QStringLiteral("image/png"));

    // --backs with --pdf writes the image's back to back.pdf instead of printing it.
    const QString out = m_dir.filePath(QStringLiteral("back.pdf"));
    const Outcome backs = runTextPrinter({ QStringLiteral("-d"), QStringLiteral("Alpha"), QStringLiteral("--backs"),
        QStringLiteral("--pdf"), out, png });
    QCOMPARE(backs.stderrText, QString());
    QCOMPARE(backs.status, 0);
    // One page with no text, the blank back.
    QCOMPARE(pageTexts(out), QStringList { QString() });
    // 612 x 792 points is 8.5 x 11 inches, Letter.
    QVERIFY2(pdfinfo(out, QStringLiteral("Page size")).startsWith(QStringLiteral("612 x 792")),
        qPrintable(pdfinfo(out, QStringLiteral("Page size"))));
}

void TestTextPrinterDocuments::previewOfAPdfIsItsPages()
{
    // A PDF previews as its pages; PostScript cannot be previewed, and says
    // so with a status of its own.
    const QString pdf = makeTextPdf(QStringLiteral("preview"), "first\fsecond\fthird\n");
    QVERIFY(!pdf.isEmpty());
    const QString out = m_dir.filePath(QStringLiteral("preview-out.pdf"));
    // A preview to a PDF, with no queue named.
    const Outcome previewed = runTextPrinter({ QStringLiteral("--pdf"), out, pdf });
    QCOMPARE(previewed.status, 0);
    QCOMPARE(pageTexts(out), (QStringList { "first", "second", "third" }));

    const QString ps = m_dir.filePath(QStringLiteral("program.ps"));
    // One page of PostScript, which a preview must refuse.
    writeFile(ps, "%!PS-Adobe-3.0\n%%Pages: 1\nshowpage\n");
    const QString psOut = m_dir.filePath(QStringLiteral("program-out.pdf"));
    const Outcome refused = runTextPrinter({ QStringLiteral("--pdf"), psOut, ps });
    // Status 10 for a preview that cannot be made, the same status the refused images give in
    // previewOfAnImage.
    QCOMPARE(refused.status, 10);
    QVERIFY2(refused.stderrText.contains(QStringLiteral("a preview cannot show a PostScript file")),
        qPrintable(refused.stderrText));
    // The refused preview leaves no output file behind.
    QVERIFY(!QFile::exists(psOut));
}

void TestTextPrinterDocuments::previewOfAnImage_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("status");
    // Each row gives the bytes and the status the preview run must end with: 0 shown, 10 refused.
    QTest::newRow("PNG") << image("PNG") << 0;
    QTest::newRow("JPEG") << image("JPEG") << 0;
    // Transparency would need the image decoded: not shown.
    QImage clear(8, 8, QImage::Format_ARGB32);
    // An 8 x 8 fully transparent PNG, made in memory through a QBuffer.
    clear.fill(Qt::transparent);
    QByteArray transparent;
    QBuffer buffer(&transparent);
    buffer.open(QIODevice::WriteOnly);
    clear.save(&buffer, "PNG");
    QTest::newRow("PNG with transparency") << transparent << 10;
    // A 13-byte GIF; its length is given because it holds null bytes.
    QTest::newRow("GIF") << QByteArray("GIF89a\x01\0\x01\0\0\0\0;", 13) << 10;
}

void TestTextPrinterDocuments::previewOfAnImage()
{
    // A PNG or a JPEG previews as one page of the printer's paper (Letter),
    // the image fitted to it in the middle; what cannot be shown says so.
    QFETCH(QByteArray, bytes);
    QFETCH(int, status);
    // The .img name says nothing, so the content alone decides the kind.
    const QString picture = m_dir.filePath(QStringLiteral("picture.img"));
    writeFile(picture, bytes);
    const QString out = m_dir.filePath(QStringLiteral("picture-out.pdf"));
    // Removed first so that the refused rows' !exists check cannot see an earlier row's file.
    QFile::remove(out);
    const Outcome previewed
        = runTextPrinter({ QStringLiteral("-d"), QStringLiteral("Alpha"), QStringLiteral("--pdf"), out, picture });
    QCOMPARE(previewed.status, status);
    // A refused preview must say so and leave no output.
    if (status != 0) {
        QVERIFY2(
            previewed.stderrText.contains(QStringLiteral("a preview cannot show")), qPrintable(previewed.stderrText));
        QVERIFY(!QFile::exists(out));
        return;
    }
    QCOMPARE(pdfPages(out), 1);
    QVERIFY2(pdfinfo(out, QStringLiteral("Page size")).startsWith(QStringLiteral("612 x 792")),
        qPrintable(pdfinfo(out, QStringLiteral("Page size"))));
    // At 10 dots an inch: 85 x 110, the 4:3 image across the width, white
    // above and below it.
    QProcess render;
    // With no output name, pdftoppm writes the PPM to stdout; at 10 dots an inch, Letter is
    // 612/72*10 = 85 by 792/72*10 = 110 pixels.
    render.start(QStringLiteral("pdftoppm"), { QStringLiteral("-r"), QStringLiteral("10"), out });
    QVERIFY(render.waitForFinished(30000));
    const QImage page = QImage::fromData(render.readAllStandardOutput(), "PPM");
    QCOMPARE(page.size(), QSize(85, 110));
    // The 4:3 image fitted to 85 wide is about 64 tall, rows about 23 to 87, so the centre pixel
    // (42,55) lies inside it; the check wants little red and much green and blue there.
    const QColor middle = page.pixelColor(42, 55);
    QVERIFY2(middle.red() < 40 && middle.green() > 100 && middle.blue() > 100, qPrintable(middle.name()));
    // Rows 5 and 104 lie outside the image, in the white above and below it.
    QCOMPARE(page.pixelColor(42, 5), QColor(Qt::white));
    QCOMPARE(page.pixelColor(42, 104), QColor(Qt::white));
}

// Runs the slots as a core application, without a GUI.
QTEST_GUILESS_MAIN(TestTextPrinterDocuments)
#include "test_text_printer_documents.moc"
