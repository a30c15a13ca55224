// SPDX-License-Identifier: MIT
#include "tests/printing/PrintedJobs.h"
#include "textprinter/TextPrinterArguments.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <cups/cups.h>

namespace {

QString textPrinter()
{
    return qEnvironmentVariable("QUILLMARK_BINARY_DIR") + QStringLiteral("/quillmark-print");
}

// The small files whose printout is kept as pdftotext read it before the
// layout options came: tests/textprinter/printout/NAME.txt and NAME.expected.
QString printout(const QString& name)
{
    return qEnvironmentVariable("QUILLMARK_SOURCE_DIR") + QStringLiteral("/tests/textprinter/printout/") + name;
}

struct Outcome {
    int status = -1;
    QString stderrText;
    QString stdoutText;
};

Outcome runTextPrinter(const QStringList& args, const QStringList& environment = {})
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& entry : environment)
        env.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
    process.setProcessEnvironment(env);
    process.start(textPrinter(), args);
    if (!process.waitForFinished(240000))
        return {};
    return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2,
        QString::fromLocal8Bit(process.readAllStandardError()),
        QString::fromLocal8Bit(process.readAllStandardOutput()) };
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    file.write(bytes);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(absent)");
}

// pdftotext's text of a PDF in its physical layout, pages ending in form feeds.
QString layoutText(const QString& pdf)
{
    return PrintedJobs::run(QStringLiteral("pdftotext"),
        { QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-") });
}

// What pdfinfo says of a PDF, and of its pages one by one.
QString pdfInfo(const QString& pdf)
{
    return PrintedJobs::run(QStringLiteral("pdfinfo"),
        { QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("9999"), pdf });
}

int pdfPages(const QString& pdf)
{
    const QRegularExpressionMatch match
        = QRegularExpression(QStringLiteral("(?m)^Pages:\\s+([0-9]+)$")).match(pdfInfo(pdf));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The size of each page, in whole points, as "WxH".
QStringList pageSizes(const QString& pdf)
{
    QStringList sizes;
    QRegularExpressionMatchIterator it
        = QRegularExpression(QStringLiteral("(?m)^Page\\s+[0-9]+ size:\\s+([0-9.]+) x ([0-9.]+) pts"))
              .globalMatch(pdfInfo(pdf));
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        sizes << QStringLiteral("%1x%2")
                     .arg(qRound(match.captured(1).toDouble()))
                     .arg(qRound(match.captured(2).toDouble()));
    }
    return sizes;
}

// The job id and the pages of the one result line of a run; 0 when there is none.
std::pair<int, int> resultLine(const QString& output, const QString& queue)
{
    const QRegularExpressionMatch line
        = QRegularExpression(QStringLiteral("^request id is %1-([0-9]+) \\(([0-9]+) page\\(s\\)\\)\n$").arg(queue))
              .match(output);
    return line.hasMatch() ? std::pair(line.captured(1).toInt(), line.captured(2).toInt()) : std::pair(0, 0);
}

// Waits for the file of the job the result line names on the queue.
QString printedJob(const QString& output, const QString& queue)
{
    const int job = resultLine(output, queue).first;
    const QString start = QStringLiteral("%1-").arg(job, 5, 10, QLatin1Char('0'));
    for (int i = 0; job > 0 && i < 600; ++i) {
        for (const QString& file : PrintedJobs::files(queue)) {
            if (QFileInfo(file).fileName().startsWith(start))
                return file;
        }
        QTest::qWait(50);
    }
    return QString();
}

// The text's lines, in order of their text: the print server's filters may
// change the order pdftotext reads a sheet's pages in.
QStringList sortedLines(const QString& text)
{
    QStringList lines = text.split(QRegularExpression(QStringLiteral("[\\n\\f]")), Qt::SkipEmptyParts);
    lines.sort();
    return lines;
}

// Lines of numbered text, "line N" and a wrapped line among them; some
// need the full layout (a few Arabic words) when shaped is set.
QByteArray numberedLines(int count, bool shaped)
{
    QByteArray text;
    for (int i = 1; i <= count; ++i) {
        text += "line " + QByteArray::number(i);
        if (shaped && i % 10 == 3)
            text += QStringLiteral(" \u0645\u0631\u062d\u0628\u0627").toUtf8();
        text += '\n';
    }
    return text;
}

// A file of pages by form feed, each with its own mark "body-N" (and a
// few Arabic words, which need the full layout, when shaped is set).
QByteArray markedPages(int count, bool shaped)
{
    QByteArray text;
    for (int i = 1; i <= count; ++i) {
        if (i > 1)
            text += '\f';
        text += "body-" + QByteArray::number(i);
        if (shaped)
            text += QStringLiteral(" \u0645\u0631\u062d\u0628\u0627").toUtf8();
        text += '\n';
    }
    return text;
}

// What each page of a PDF shows, page by page as pdftotext reads them: the
// marks of its file pages joined by "+" ("3+4" for two a sheet), with the
// listing header's "Page N of M" as "(N/M)"; "header" for a page with
// text but no mark, "blank" for one without any text at all.
QStringList pageMarks(const QString& pdf)
{
    QStringList pages = PrintedJobs::run(
        QStringLiteral("pdftotext"), { QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-") })
                            .split(QLatin1Char('\f'));
    if (!pages.isEmpty())
        pages.removeLast(); // after the last page's form feed
    QStringList marks;
    for (const QString& page : std::as_const(pages)) {
        QStringList bodies;
        QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("body-([0-9]+)")).globalMatch(page);
        while (it.hasNext())
            bodies << it.next().captured(1);
        bodies.sort();
        QString mark = bodies.join(QLatin1Char('+'));
        const QRegularExpressionMatch listing
            = QRegularExpression(QStringLiteral("Page ([0-9]+) of ([0-9]+)")).match(page);
        if (listing.hasMatch())
            mark += QStringLiteral(" (%1/%2)").arg(listing.captured(1), listing.captured(2));
        if (page.trimmed().isEmpty())
            mark = QStringLiteral("blank");
        else if (mark.isEmpty())
            mark = QStringLiteral("header");
        marks << mark;
    }
    return marks;
}

} // namespace

// The text printer's layout options (header, line numbers, font size, long
// lines cut, pages a sheet, landscape, paper), through the program against
// the private print server.
class TestTextPrinterLayout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void defaultsPrintAsBefore_data();
    void defaultsPrintAsBefore();
    void argumentsOfTheWindow();
    void optionsReadAsLpReadsThem_data();
    void optionsReadAsLpReadsThem();
    void listingHeader_data();
    void listingHeader();
    void lineNumbers_data();
    void lineNumbers();
    void cutLines_data();
    void cutLines();
    void fontSizeChangesRows_data();
    void fontSizeChangesRows();
    void sheets_data();
    void sheets();
    void jobCarriesWhatTheServerDoes_data();
    void jobCarriesWhatTheServerDoes();
    void countIsWhatPrints_data();
    void countIsWhatPrints();
    void badValues_data();
    void badValues();
    void plainTextLoadsNoGraphicsLibrary_data();
    void plainTextLoadsNoGraphicsLibrary();
    void sidesOfAFile_data();
    void sidesOfAFile();
    void jobOfOneSide_data();
    void jobOfOneSide();
    void sidesOfSeveralFiles_data();
    void sidesOfSeveralFiles();

private:
    QTemporaryDir m_dir;
};

void TestTextPrinterLayout::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("CUPS_SERVER"), "runs against the private print server");
    QVERIFY2(QFile::exists(textPrinter()), qPrintable(textPrinter()));
}

void TestTextPrinterLayout::init()
{
    PrintedJobs::clear(QStringLiteral("Alpha"));
    PrintedJobs::clear(QStringLiteral("Beta"));
}

void TestTextPrinterLayout::defaultsPrintAsBefore_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("options");
    const QStringList names { "plain", "empty", "arabic", "three-pages" };
    const QList<std::pair<const char*, QStringList>> optionSets {
        { "no options", {} },
        { "explicit defaults", { "--header=plain", "--font-size=10" } },
        { "defaults apart", { "--header", "plain", "--font-size", "10.0", "-o", "number-up=1" } },
        { "portrait, job-only options",
            { "-o", "orientation-requested=3", "-n", "2", "-o", "sides=two-sided-long-edge" } },
    };
    for (const QString& name : names) {
        for (const auto& [row, options] : optionSets)
            QTest::addRow("%s, %s", qPrintable(name), row) << name << options;
    }
}

void TestTextPrinterLayout::defaultsPrintAsBefore()
{
    // With no printer to ask, the paper is A4: the text pdftotext reads is
    // exactly what the program printed before it had layout options.
    QFETCH(QString, name);
    QFETCH(QStringList, options);
    const QString pdf = m_dir.filePath(name + QStringLiteral(".pdf"));
    QFile::remove(pdf);
    const Outcome outcome = runTextPrinter(QStringList { QStringLiteral("--pdf"), pdf } + options
            + QStringList { printout(name + QStringLiteral(".txt")) },
        { QStringLiteral("CUPS_SERVER=") + m_dir.filePath(QStringLiteral("nobody.sock")) });
    QCOMPARE(outcome.stderrText, QString());
    QCOMPARE(outcome.status, 0);
    QCOMPARE(layoutText(pdf), QString::fromUtf8(readFile(printout(name + QStringLiteral(".expected")))));
}

void TestTextPrinterLayout::argumentsOfTheWindow()
{
    // The window's form, as PrintSettings::arguments() and -P give it; the
    // file after /p is taken as it is.
    const TextPrinterArguments read = readTextPrinterArguments(QStringList { "--journal=3:2", "-d", "Alpha", "-n", "2",
        "-o", "collate=true", "-o", "sides=two-sided-long-edge", "-o", "number-up=2", "-o", "landscape", "-o",
        "media=A5", "--font-size=8", "--header=listing", "--line-numbers", "--cut-lines", "-P", "1-3", "/p", "-x" });
    QCOMPARE(read.outcome, TextPrinterArguments::Outcome::Run);
    const TextPrinterRequest& request = read.request;
    QCOMPARE(request.mode, TextPrinterRequest::Mode::Print);
    QCOMPARE(request.printer, QByteArray("Alpha"));
    QCOMPARE(request.files, QList<QByteArray> { "-x" });
    QVERIFY(request.windowForm);
    QCOMPARE(request.journal, std::optional<QByteArray>("3:2"));
    QCOMPARE(request.options.value("copies"), QByteArray("2"));
    QCOMPARE(request.options.value("collate"), QByteArray("true"));
    QCOMPARE(request.options.value("sides"), QByteArray("two-sided-long-edge"));
    QCOMPARE(request.options.value("page-ranges"), QByteArray("1-3"));
    LayoutOptions layout;
    layout.header = LayoutOptions::Header::Listing;
    layout.lineNumbers = true;
    layout.fontSize = 8;
    layout.cutLines = true;
    layout.pagesPerSheet = 2;
    layout.landscape = true;
    layout.media = "A5";
    QCOMPARE(request.layout, layout);

    // lp's quoting in -o, and a later option in place of an earlier one.
    const TextPrinterArguments quoted = readTextPrinterArguments(
        QStringList { "-o", "job-name='a b' nolandscape", "-o", "orientation-requested=4", "file" });
    QCOMPARE(quoted.outcome, TextPrinterArguments::Outcome::Run);
    QCOMPARE(quoted.request.options.value("job-name"), QByteArray("a b"));
    QCOMPARE(quoted.request.options.value("landscape"), QByteArray("false"));
    QVERIFY(quoted.request.layout.landscape);
}

void TestTextPrinterLayout::optionsReadAsLpReadsThem_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("one") << QByteArray("sides=two-sided-long-edge");
    QTest::newRow("several") << QByteArray("  number-up=2   media=A4\tlandscape ");
    QTest::newRow("no and yes") << QByteArray("nocollate landscape NoFitplot");
    QTest::newRow("quoted") << QByteArray("job-name='a b' title=\"c \\\" d\" x=e\\ f");
    QTest::newRow("quote inside a word") << QByteArray("a=b'c d'e");
    QTest::newRow("commas") << QByteArray("media=A4,tray1 finishings=3,4");
    QTest::newRow("collection") << QByteArray("media-col={media-size={x-dimension=1 y-dimension=2}} z=1");
    QTest::newRow("later wins") << QByteArray("copies=2 COPIES=3");
    QTest::newRow("empty value") << QByteArray("a= b=c");
    QTest::newRow("blank before =") << QByteArray("a =b");
}

void TestTextPrinterLayout::optionsReadAsLpReadsThem()
{
    // The shared parser (Qt only, for both text printers) reads -o as CUPS
    // itself does.
    QFETCH(QByteArray, text);
    cups_option_t* parsed = nullptr;
    const int count = cupsParseOptions(text.constData(), 0, &parsed);
    QStringList cups;
    for (int i = 0; i < count; ++i)
        cups << QString::fromUtf8(parsed[i].name) + QLatin1Char('=') + QString::fromUtf8(parsed[i].value);
    cupsFreeOptions(count, parsed);
    QStringList ours;
    for (const JobOption& option : splitOptions(text))
        ours << QString::fromUtf8(option.name) + QLatin1Char('=') + QString::fromUtf8(option.value);
    cups.sort(Qt::CaseInsensitive);
    ours.sort(Qt::CaseInsensitive);
    QCOMPARE(ours, cups);
}

void TestTextPrinterLayout::listingHeader_data()
{
    QTest::addColumn<bool>("shaped");
    QTest::newRow("the quick way") << false;
    QTest::newRow("the full layout") << true;
}

void TestTextPrinterLayout::listingHeader()
{
    // The file's name, its date in the user's words and "Page N of M" above
    // every page; nothing below.
    QFETCH(bool, shaped);
    const QString path = m_dir.filePath(QStringLiteral("listing.txt"));
    writeFile(path, numberedLines(2, shaped) + "\f" + numberedLines(2, shaped) + "\f" + numberedLines(2, shaped));
    const Outcome outcome
        = runTextPrinter({ QStringLiteral("-d"), QStringLiteral("Beta"), QStringLiteral("--header=listing"), path });
    QCOMPARE(outcome.stderrText, QString());
    QCOMPARE(outcome.status, 0);
    const QString job = printedJob(outcome.stdoutText, QStringLiteral("Beta"));
    const QStringList pages = PrintedJobs::text(job).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    QCOMPARE(pages.size(), 3);
    const QString date = QLocale::system().toString(QFileInfo(path).lastModified(), QLocale::ShortFormat);
    for (int page = 1; page <= 3; ++page) {
        const QString text = pages[page - 1];
        QVERIFY2(text.contains(QStringLiteral("listing.txt")), qPrintable(text));
        QVERIFY2(text.contains(date), qPrintable(date + QLatin1Char('\n') + text));
        QVERIFY2(text.contains(QStringLiteral("Page %1 of 3").arg(page)), qPrintable(text));
        QVERIFY2(!text.contains(QRegularExpression(QStringLiteral("Page %1\\s*$").arg(page))), qPrintable(text));
    }
}

void TestTextPrinterLayout::lineNumbers_data()
{
    QTest::addColumn<bool>("shaped");
    QTest::newRow("the quick way") << false;
    QTest::newRow("the full layout") << true;
}

void TestTextPrinterLayout::lineNumbers()
{
    // The file's line numbers, on the first row of each line only: a wrapped
    // line's second row has none, and a form feed on a line of its own is a
    // line of the file.
    QFETCH(bool, shaped);
    const QString path = m_dir.filePath(QStringLiteral("numbers.txt"));
    QByteArray text = "first\nsecond " + QByteArray("word ").repeated(20) + "end\n\f\nfourth";
    if (shaped)
        text += QStringLiteral(" \u0645\u0631\u062d\u0628\u0627").toUtf8();
    writeFile(path, text + "\n");
    const QString pdf = m_dir.filePath(QStringLiteral("numbers.pdf"));
    const Outcome outcome = runTextPrinter({ QStringLiteral("-d"), QStringLiteral("Beta"),
        QStringLiteral("--line-numbers"), QStringLiteral("--header=none"), QStringLiteral("--pdf"), pdf, path });
    QCOMPARE(outcome.stderrText, QString());
    QCOMPARE(outcome.status, 0);
    QStringList rows;
    for (const QString& row : layoutText(pdf).split(QLatin1Char('\n'))) {
        const QString trimmed = row.trimmed();
        if (!trimmed.isEmpty() && trimmed != QStringLiteral("\f"))
            rows << trimmed.simplified();
    }
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows[0], QStringLiteral("1 first"));
    QVERIFY2(rows[1].startsWith(QStringLiteral("2 second word")), qPrintable(rows[1]));
    QVERIFY2(
        rows[2].startsWith(QStringLiteral("word")) && rows[2].endsWith(QStringLiteral("end")), qPrintable(rows[2]));
    QVERIFY2(rows[3].startsWith(QStringLiteral("\f4 fourth")) || rows[3].startsWith(QStringLiteral("4 fourth")),
        qPrintable(rows[3]));
}

void TestTextPrinterLayout::cutLines_data()
{
    QTest::addColumn<bool>("shaped");
    QTest::addColumn<bool>("cut");
    QTest::newRow("the quick way, wrapped") << false << false;
    QTest::newRow("the quick way, cut") << false << true;
    QTest::newRow("the full layout, wrapped") << true << false;
    QTest::newRow("the full layout, cut") << true << true;
}

void TestTextPrinterLayout::cutLines()
{
    // A long line cut at the page's width: its rest is not printed, and the
    // next line follows on the next row.
    QFETCH(bool, shaped);
    QFETCH(bool, cut);
    const QString path = m_dir.filePath(QStringLiteral("cut.txt"));
    QByteArray text = "begin " + QByteArray("word ").repeated(20) + "rest\nnext line\n";
    if (shaped)
        text = QStringLiteral("\u0645\u0631\u062d\u0628\u0627 ").toUtf8() + text;
    writeFile(path, text);
    QStringList args { QStringLiteral("-d"), QStringLiteral("Beta"), path };
    if (cut)
        args.prepend(QStringLiteral("--cut-lines"));
    const Outcome outcome = runTextPrinter(args);
    QCOMPARE(outcome.stderrText, QString());
    QCOMPARE(outcome.status, 0);
    const QStringList body
        = PrintedJobs::bodyLines(PrintedJobs::text(printedJob(outcome.stdoutText, QStringLiteral("Beta"))));
    QCOMPARE(body.join(QLatin1Char('\n')).contains(QStringLiteral("rest")), !cut);
    QCOMPARE(body.size(), cut ? 2 : 3);
    QCOMPARE(body.last(), QStringLiteral("next line"));
}

void TestTextPrinterLayout::fontSizeChangesRows_data()
{
    QTest::addColumn<QString>("size");
    QTest::addColumn<int>("comparison"); // to the rows of 10 points
    QTest::newRow("8 points") << "8" << 1;
    QTest::newRow("8.5 points") << "8.5" << 1;
    QTest::newRow("10 points") << "10" << 0;
    QTest::newRow("14 points") << "14" << -1;
}

void TestTextPrinterLayout::fontSizeChangesRows()
{
    // The rows a page holds follow the font's size.
    QFETCH(QString, size);
    QFETCH(int, comparison);
    const QString path = m_dir.filePath(QStringLiteral("rows.txt"));
    writeFile(path, numberedLines(300, false));
    const auto firstPageRows = [&](const QStringList& options) {
        const QString pdf = m_dir.filePath(QStringLiteral("rows.pdf"));
        runTextPrinter(QStringList { QStringLiteral("-d"), QStringLiteral("Beta"), QStringLiteral("--pdf"), pdf }
            + options + QStringList { path });
        const QString first = layoutText(pdf).split(QLatin1Char('\f')).first();
        return int(
            first.split(QLatin1Char('\n')).filter(QRegularExpression(QStringLiteral("^\\s*line [0-9]+$"))).size());
    };
    const int standard = firstPageRows({});
    const int rows = firstPageRows({ QStringLiteral("--font-size=") + size });
    QVERIFY2(standard > 10, qPrintable(QString::number(standard)));
    QCOMPARE(rows > standard ? 1 : rows < standard ? -1 : 0, comparison);
}

void TestTextPrinterLayout::sheets_data()
{
    QTest::addColumn<bool>("shaped");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("sheets");
    QTest::addColumn<QString>("size"); // of each page of --pdf, on Beta's Letter paper
    QTest::addColumn<QString>("printedSize"); // of the printed PDF's first page
    for (const bool shaped : { false, true }) {
        const char* way = shaped ? "full layout" : "quick way";
        QTest::addRow("%s, one a sheet", way) << shaped << QStringList {} << 5 << "612x792"
                                              << "612x792";
        QTest::addRow("%s, two a sheet", way) << shaped << QStringList { "-o", "number-up=2" } << 3 << "792x612"
                                              << "612x792";
        QTest::addRow("%s, four a sheet", way) << shaped << QStringList { "-o", "number-up=4" } << 2 << "612x792"
                                               << "612x792";
        QTest::addRow("%s, landscape", way) << shaped << QStringList { "-o", "landscape" } << 5 << "792x612"
                                            << "792x612";
        QTest::addRow("%s, landscape as orientation", way)
            << shaped << QStringList { "-o", "orientation-requested=4" } << 5 << "792x612"
            << "792x612";
        QTest::addRow("%s, landscape, two a sheet", way)
            << shaped << QStringList { "-o", "landscape number-up=2" } << 3 << "612x792"
            << "612x792";
        QTest::addRow("%s, A5", way) << shaped << QStringList { "-o", "media=A5" } << 5 << "420x595"
                                     << "420x595";
        QTest::addRow("%s, two a sheet, pages 2-4", way)
            << shaped << QStringList { "-o", "number-up=2", "-P", "2-4" } << 2 << "792x612"
            << "612x792";
    }
}

void TestTextPrinterLayout::sheets()
{
    // Pages a sheet, landscape and paper: the sheets of the PDF, their size,
    // and what the print server printed.
    QFETCH(bool, shaped);
    QFETCH(QStringList, options);
    QFETCH(int, sheets);
    QFETCH(QString, size);
    QFETCH(QString, printedSize);
    const QString path = m_dir.filePath(QStringLiteral("sheets.txt"));
    QByteArray text;
    for (int page = 1; page <= 5; ++page)
        text += (page > 1 ? "\f" : "") + numberedLines(3, shaped && page == 3);
    writeFile(path, text);
    const QString pdf = m_dir.filePath(QStringLiteral("sheets.pdf"));
    const QStringList beta { QStringLiteral("-d"), QStringLiteral("Beta") };
    const Outcome written = runTextPrinter(beta + options + QStringList { QStringLiteral("--pdf"), pdf, path });
    QCOMPARE(written.stderrText, QString());
    QCOMPARE(written.status, 0);
    QCOMPARE(pageSizes(pdf), QStringList(sheets, size));

    const Outcome counted = runTextPrinter(beta + options + QStringList { QStringLiteral("--pages"), path });
    QCOMPARE(counted.stdoutText, QStringLiteral("%1\t%2\n").arg(sheets).arg(path));

    const Outcome printed = runTextPrinter(beta + options + QStringList { path });
    QCOMPARE(printed.stderrText, QString());
    QCOMPARE(printed.status, 0);
    QCOMPARE(resultLine(printed.stdoutText, QStringLiteral("Beta")).second, sheets);
    const QString job = printedJob(printed.stdoutText, QStringLiteral("Beta"));
    QCOMPARE(pdfPages(job), sheets);
    QCOMPARE(pageSizes(job).value(0), printedSize);
    QCOMPARE(sortedLines(PrintedJobs::text(job)), sortedLines(PrintedJobs::text(pdf)));
}

void TestTextPrinterLayout::jobCarriesWhatTheServerDoes_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("values"); // of copies, collate, sides, number-up, page-ranges, orientation, media
    const QStringList window { "-n", "2", "-o", "collate=true", "-o", "sides=two-sided-long-edge", "-o", "media=A4",
        "--font-size=8", "--header=listing", "--line-numbers", "--cut-lines", "-P", "1-3" };
    // Pages a sheet and the pages picked with them are the text printer's
    // own; so is the orientation of a sheet of two pages, turned against them.
    QTest::newRow("two a sheet, landscape")
        << window + QStringList { "-o", "number-up=2", "-o", "landscape" }
        << QStringList { "2", "true", "two-sided-long-edge", "1", "(none)", "(none)", "A4" };
    QTest::newRow("four a sheet, landscape")
        << window + QStringList { "-o", "number-up=4", "-o", "orientation-requested=4" }
        << QStringList { "2", "true", "two-sided-long-edge", "1", "(none)", "landscape", "A4" };
    QTest::newRow("one a sheet, landscape")
        << window + QStringList { "-o", "landscape" }
        << QStringList { "2", "true", "two-sided-long-edge", "1", "1-3", "landscape", "A4" };
}

void TestTextPrinterLayout::jobCarriesWhatTheServerDoes()
{
    // Copies, collation, sides, the paper and the page turned go to the job
    // as the window gives them.
    QFETCH(QStringList, options);
    QFETCH(QStringList, values);
    const QString path = m_dir.filePath(QStringLiteral("job.txt"));
    writeFile(path, "one\ftwo\fthree\ffour\n");
    const Outcome outcome = runTextPrinter(QStringList { QStringLiteral("-d"), QStringLiteral("Beta") } + options
        + QStringList { QStringLiteral("/p"), path });
    QCOMPARE(outcome.stderrText, QString());
    QCOMPARE(outcome.status, 0);
    const int job = resultLine(outcome.stdoutText, QStringLiteral("Beta")).first;
    QVERIFY2(job > 0, qPrintable(outcome.stdoutText));
    const QStringList names { "copies", "collate", "sides", "number-up", "page-ranges", "orientation-requested",
        "media" };
    const QMap<QString, QString> attributes = PrintedJobs::attributes(job, names + QStringList { "landscape" });
    QStringList got;
    for (const QString& name : names)
        got << attributes.value(name);
    // The landscape option goes as CUPS encodes it.
    if (got[5] == QStringLiteral("4") || attributes.value("landscape") == QStringLiteral("true"))
        got[5] = QStringLiteral("landscape");
    QCOMPARE(got, values);
}

void TestTextPrinterLayout::countIsWhatPrints_data()
{
    QTest::addColumn<bool>("shaped");
    QTest::addColumn<QStringList>("options");
    const QList<std::pair<const char*, QStringList>> sets {
        { "defaults", {} },
        { "listing, numbers", { "--header=listing", "--line-numbers" } },
        { "no header, 6 points", { "--header=none", "--font-size=6" } },
        { "cut, 20 points", { "--cut-lines", "--font-size=20" } },
        { "pages 2 and 4-", { "-P", "2,4-" } },
        { "two a sheet, pages 1-3", { "-o", "number-up=2", "-P", "1-3" } },
        { "four a sheet, landscape, A5", { "-o", "number-up=4", "-o", "landscape", "-o", "media=A5" } },
        { "job-only options", { "-o", "sides=two-sided-short-edge" } },
    };
    for (const bool shaped : { false, true }) {
        for (const auto& [row, options] : sets)
            QTest::addRow("%s, %s", shaped ? "full layout" : "quick way", row) << shaped << options;
    }
}

void TestTextPrinterLayout::countIsWhatPrints()
{
    // --pages and the result line say the pages of the printed PDF, for
    // every option.
    QFETCH(bool, shaped);
    QFETCH(QStringList, options);
    const QString path = m_dir.filePath(QStringLiteral("count.txt"));
    writeFile(path, numberedLines(150, shaped) + "a longer line " + QByteArray("that wraps ").repeated(30) + "\n");
    const QStringList beta { QStringLiteral("-d"), QStringLiteral("Beta") };
    const Outcome counted = runTextPrinter(beta + options + QStringList { QStringLiteral("--pages"), path });
    QCOMPARE(counted.stderrText, QString());
    QCOMPARE(counted.status, 0);
    const Outcome printed = runTextPrinter(beta + options + QStringList { path });
    QCOMPARE(printed.stderrText, QString());
    QCOMPARE(printed.status, 0);
    const QString job = printedJob(printed.stdoutText, QStringLiteral("Beta"));
    QCOMPARE(counted.stdoutText, QStringLiteral("%1\t%2\n").arg(pdfPages(job)).arg(path));
    // The result line too: the pages the job printed.
    QCOMPARE(resultLine(printed.stdoutText, QStringLiteral("Beta")).second, pdfPages(job));
}

void TestTextPrinterLayout::badValues_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("message");
    const QString size = QStringLiteral("--font-size takes a size in points from 4 to 72");
    QTest::newRow("font too small") << QStringList { "--font-size=3.9" } << size;
    QTest::newRow("font too large") << QStringList { "--font-size=72.5" } << size;
    QTest::newRow("font with two decimals") << QStringList { "--font-size=8.25" } << size;
    QTest::newRow("font in words") << QStringList { "--font-size", "large" } << size;
    QTest::newRow("font with an exponent") << QStringList { "--font-size=1e1" } << size;
    QTest::newRow("font size missing") << QStringList { "--font-size" } << size;
    QTest::newRow("unknown header") << QStringList { "--header=fancy" } << "--header takes plain, listing or none";
    QTest::newRow("header missing") << QStringList { "--header" } << "--header takes plain, listing or none";
    QTest::newRow("three a sheet") << QStringList { "-o", "number-up=3" } << "lays 1, 2 or 4 pages on a sheet";
    QTest::newRow("reverse landscape") << QStringList { "-o", "orientation-requested=5" }
                                       << "orientation-requested takes 3 (portrait) or 4 (landscape)";
    QTest::newRow("unknown paper") << QStringList { "-o", "media=Tablecloth" }
                                   << "-o media=Tablecloth: there is no paper size of that name";
    QTest::newRow("no page of the file") << QStringList { "-o", "number-up=2", "-P", "7-9" }
                                         << "-P 7-9 selects none of its 1 page(s)";
}

void TestTextPrinterLayout::badValues()
{
    // One line that says what is wrong, status 2, and no job; the same with
    // --pages and --pdf.
    QFETCH(QStringList, options);
    QFETCH(QString, message);
    const QString path = m_dir.filePath(QStringLiteral("bad.txt"));
    writeFile(path, "text\n");
    const QString pdf = m_dir.filePath(QStringLiteral("bad.pdf"));
    for (const QStringList& mode : { QStringList {}, QStringList { QStringLiteral("--pdf"), pdf } }) {
        // After the file, so that an option that wants a value can come last.
        const Outcome outcome = runTextPrinter(
            QStringList { QStringLiteral("-d"), QStringLiteral("Beta") } + mode + QStringList { path } + options);
        QCOMPARE(outcome.status, 2);
        QCOMPARE(outcome.stdoutText, QString());
        QCOMPARE(outcome.stderrText.count(QLatin1Char('\n')), 1);
        QVERIFY2(outcome.stderrText.contains(message), qPrintable(outcome.stderrText));
        QVERIFY(!QFile::exists(pdf));
    }
    QVERIFY(PrintedJobs::files(QStringLiteral("Beta")).isEmpty());
}

void TestTextPrinterLayout::plainTextLoadsNoGraphicsLibrary_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("graphics");
    const QByteArray ascii = QByteArray("a line of plain text,\tand a tab\n").repeated(50);
    QTest::newRow("listing, numbers") << ascii << QStringList { "--header=listing", "--line-numbers" } << false;
    QTest::newRow("four a sheet, landscape, A5, 8 points, cut")
        << ascii
        << QStringList { "-o", "number-up=4", "-o", "landscape", "-o", "media=A5", "--font-size=8", "--cut-lines" }
        << false;
    // That the trace sees the library when it is loaded.
    QTest::newRow("Arabic, listing") << QStringLiteral("\u0645\u0631\u062d\u0628\u0627\n").toUtf8()
                                     << QStringList { "--header=listing" } << true;
}

void TestTextPrinterLayout::plainTextLoadsNoGraphicsLibrary()
{
    // The layout options keep plain text away from Qt's graphics library:
    // the dynamic loader's own account of every library it maps.
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, options);
    QFETCH(bool, graphics);
    const QString path = m_dir.filePath(QStringLiteral("loads.txt"));
    writeFile(path, bytes);
    QTemporaryDir trace;
    QVERIFY(trace.isValid());
    const QString pdf = m_dir.filePath(QStringLiteral("loads.pdf"));
    const Outcome outcome
        = runTextPrinter(QStringList { QStringLiteral("-d"), QStringLiteral("Beta"), QStringLiteral("--pdf"), pdf }
                + options + QStringList { path },
            { QStringLiteral("LD_DEBUG=files"),
                QStringLiteral("LD_DEBUG_OUTPUT=") + trace.filePath(QStringLiteral("ld")) });
    QCOMPARE(outcome.status, 0);
    QByteArray loaded;
    for (const QString& name : QDir(trace.path()).entryList(QDir::Files))
        loaded += readFile(trace.filePath(name));
    QVERIFY2(loaded.contains("file=libQt6Core.so"), loaded.left(2000).constData());
    QCOMPARE(loaded.contains("libQt6Gui.so"), graphics);
}

void TestTextPrinterLayout::sidesOfAFile_data()
{
    QTest::addColumn<bool>("shaped");
    QTest::addColumn<int>("pages"); // of the file, by form feed; 0: an empty file
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("marks"); // of each page of the document
    const QList<std::tuple<const char*, int, QStringList, QStringList>> rows {
        { "3 pages, fronts", 3, { "--fronts" }, { "1", "3" } },
        { "3 pages, backs", 3, { "--backs" }, { "2", "blank" } },
        { "3 pages, backs reversed", 3, { "--backs", "--reverse" }, { "blank", "2" } },
        { "3 pages, fronts reversed", 3, { "--reverse", "--fronts" }, { "3", "1" } },
        { "3 pages, reversed alone", 3, { "--reverse" }, { "3", "2", "1" } },
        { "1 page, fronts", 1, { "--fronts" }, { "1" } },
        { "1 page, backs", 1, { "--backs" }, { "blank" } },
        { "4 pages, fronts", 4, { "--fronts" }, { "1", "3" } },
        { "4 pages, backs", 4, { "--backs" }, { "2", "4" } },
        { "2 pages, backs", 2, { "--backs" }, { "2" } },
        { "empty file, fronts", 0, { "--fronts" }, { "header" } },
        { "empty file, backs", 0, { "--backs" }, { "blank" } },
        { "3 pages, 2 copies, fronts", 3, { "-n", "2", "--fronts" }, { "1", "3", "1", "3" } },
        { "3 pages, 2 copies, backs", 3, { "-n", "2", "-o", "collate=true", "--backs" },
            { "2", "blank", "2", "blank" } },
        { "3 pages, 2 copies as an option, backs reversed", 3, { "-o", "copies=2", "--backs", "--reverse" },
            { "blank", "2", "blank", "2" } },
        { "2 copies without a side", 3, { "-n", "2" }, { "1", "2", "3" } },
        { "5 pages two a sheet, fronts", 5, { "-o", "number-up=2", "--fronts" }, { "1+2", "5" } },
        { "5 pages two a sheet, backs", 5, { "-o", "number-up=2", "--backs" }, { "3+4", "blank" } },
        { "pages 2-4 of 5, fronts", 5, { "-P", "2-4", "--fronts" }, { "2", "4" } },
        { "pages 2-4 of 5, backs", 5, { "-P", "2-4", "--backs" }, { "3", "blank" } },
        { "3 pages, fronts with blank backs", 3, { "--fronts", "--blank-backs" }, { "1", "2", "3" } },
        { "3 pages, backs with blank backs", 3, { "--blank-backs", "--backs" }, { "blank", "blank", "blank" } },
        { "3 pages, listing, fronts", 3, { "--header=listing", "--fronts" }, { "1 (1/3)", "3 (3/3)" } },
        { "3 pages, listing, backs", 3, { "--header=listing", "--backs" }, { "2 (2/3)", "blank" } },
    };
    for (const bool shaped : { false, true }) {
        for (const auto& [row, pages, options, marks] : rows)
            QTest::addRow("%s, %s", shaped ? "full layout" : "quick way", row) << shaped << pages << options << marks;
    }
}

void TestTextPrinterLayout::sidesOfAFile()
{
    // --pdf writes the pages the side options pick, in their order, every
    // copy and blank page included; a blank page has no text at all and
    // the paper of the others; --pages counts them.
    QFETCH(bool, shaped);
    QFETCH(int, pages);
    QFETCH(QStringList, options);
    QFETCH(QStringList, marks);
    const QString path = m_dir.filePath(QStringLiteral("sides.txt"));
    writeFile(path, markedPages(pages, shaped));
    const QString pdf = m_dir.filePath(QStringLiteral("sides.pdf"));
    QFile::remove(pdf);
    const QStringList beta { QStringLiteral("-d"), QStringLiteral("Beta") };
    const Outcome written = runTextPrinter(beta + options + QStringList { QStringLiteral("--pdf"), pdf, path });
    QCOMPARE(written.stderrText, QString());
    QCOMPARE(written.status, 0);
    QCOMPARE(pageMarks(pdf), marks);
    QCOMPARE(pdfPages(pdf), marks.size());
    const QStringList sizes = pageSizes(pdf);
    QCOMPARE(sizes.size(), marks.size());
    const QString sheet
        = options.contains(QStringLiteral("number-up=2")) ? QStringLiteral("792x612") : QStringLiteral("612x792");
    QCOMPARE(sizes, QStringList(marks.size(), sheet));
    const Outcome counted = runTextPrinter(beta + options + QStringList { QStringLiteral("--pages"), path });
    QCOMPARE(counted.stderrText, QString());
    QCOMPARE(counted.stdoutText, QStringLiteral("%1\t%2\n").arg(marks.size()).arg(path));
    QVERIFY(PrintedJobs::files(QStringLiteral("Beta")).isEmpty());
}

void TestTextPrinterLayout::jobOfOneSide_data()
{
    QTest::addColumn<bool>("shaped");
    QTest::newRow("quick way") << false;
    QTest::newRow("full layout") << true;
}

void TestTextPrinterLayout::jobOfOneSide()
{
    // The window's settings for two copies, collated, two-sided, pages 1-3,
    // printing the backs: the text printer makes the copies and picks the
    // pages, so the job is one copy on one side, without a page list, of
    // the 4 pages the result line says.
    QFETCH(bool, shaped);
    const QString path = m_dir.filePath(QStringLiteral("backs.txt"));
    writeFile(path, markedPages(3, shaped));
    const Outcome outcome = runTextPrinter({ "-d", "Beta", "-n", "2", "-o", "collate=true", "-o",
        "sides=two-sided-long-edge", "--backs", "-P", "1-3", "/p", path });
    QCOMPARE(outcome.stderrText, QString());
    QCOMPARE(outcome.status, 0);
    const auto [job, pages] = resultLine(outcome.stdoutText, QStringLiteral("Beta"));
    QVERIFY2(job > 0, qPrintable(outcome.stdoutText));
    QCOMPARE(pages, 4);
    const QStringList names { "copies", "collate", "sides", "page-ranges", "multiple-document-handling" };
    const QMap<QString, QString> attributes = PrintedJobs::attributes(job, names);
    QStringList got;
    for (const QString& name : names)
        got << attributes.value(name);
    QCOMPARE(got, QStringList({ "1", "(none)", "one-sided", "(none)", "(none)" }));
    const QString printed = printedJob(outcome.stdoutText, QStringLiteral("Beta"));
    QVERIFY(!printed.isEmpty());
    QCOMPARE(pageMarks(printed), QStringList({ "2", "blank", "2", "blank" }));
}

void TestTextPrinterLayout::sidesOfSeveralFiles_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("printed"); // each job's pages, by file
    QTest::newRow("fronts") << QStringList { "--fronts" } << QStringList { "1 3", "1", "1 3", "1" };
    QTest::newRow("backs") << QStringList { "--backs" } << QStringList { "2 blank", "blank", "2 4", "2" };
}

void TestTextPrinterLayout::sidesOfSeveralFiles()
{
    // Files of 3, 1, 4 and 2 pages printed in one run of the program: each
    // its own job of its own sides, the result lines saying their pages.
    QFETCH(QStringList, options);
    QFETCH(QStringList, printed);
    QStringList files;
    for (const int pages : { 3, 1, 4, 2 }) {
        files << m_dir.filePath(QStringLiteral("of-%1.txt").arg(pages));
        writeFile(files.last(), markedPages(pages, false));
    }
    const Outcome outcome
        = runTextPrinter(QStringList { QStringLiteral("-d"), QStringLiteral("Beta") } + options + files);
    QCOMPARE(outcome.stderrText, QString());
    QCOMPARE(outcome.status, 0);
    const QStringList lines = outcome.stdoutText.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), files.size());
    QStringList got;
    QStringList counted;
    for (const QString& line : lines) {
        const QString job = printedJob(line + QLatin1Char('\n'), QStringLiteral("Beta"));
        QVERIFY2(!job.isEmpty(), qPrintable(line));
        got << pageMarks(job).join(QLatin1Char(' '));
        counted << QString::number(resultLine(line + QLatin1Char('\n'), QStringLiteral("Beta")).second);
    }
    QCOMPARE(got, printed);
    QStringList expectedCounts;
    for (const QString& pages : printed)
        expectedCounts << QString::number(pages.split(QLatin1Char(' ')).size());
    QCOMPARE(counted, expectedCounts);
}

QTEST_GUILESS_MAIN(TestTextPrinterLayout)
#include "test_text_printer_layout.moc"
