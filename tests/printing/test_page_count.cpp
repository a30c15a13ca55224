// SPDX-License-Identifier: MIT
#include "platform/PosixProcesses.h"
#include "printing/PageCount.h"
#include "tests/fakes/FakePlatform.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The pages a run would print, counted by the text printer's --pages in the
// background: the sheets of a file, the batches of files, what cannot be
// counted, a count given up; and against the real text printer.
class TestPageCount : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sheets_data();
    void sheets();
    void sheetsBySides_data();
    void sheetsBySides();
    void batchesFitTheKeptOutput();
    void filesWithAPageListGoApart();
    void sameFileTwice();
    void linesRead_data();
    void linesRead();
    void textPrinterThatDoesNotStart();
    void countGivenUpIsNotSaid();
    void noFiles();
    void realTextPrinter();

private:
    // A fake text printer whose --pages gives each file as many pages as its
    // name is long, and fails the names in refused.
    void fakeCounts(FakeProcesses& processes, const QStringList& refused = {});
    static PageCount::Totals wait(PageCount& count);
};

namespace {

// Keeps the arguments in the order these tests read best, while PageCount::File takes them as
// path, page list, copies and two sides.
PageCount::File file(const QString& path, int copies = 1, bool twoSided = false, QStringList pages = {})
{
    return PageCount::File { path, std::move(pages), copies, twoSided };
}

} // namespace

void TestPageCount::fakeCounts(FakeProcesses& processes, const QStringList& refused)
{
    // The arguments after "--" are the file names, and each gets the line "length<TAB>name", so
    // "/bb" gives "3<TAB>/bb". A refused name gets no line at all and so is left uncounted.
    // processes is captured by reference, so it must outlive the count.
    processes.onStart = [&processes, refused](const FakeProcesses::Started& started) {
        QString output;
        // With no "--" given, indexOf yields -1 and every argument is read as a file name.
        for (qsizetype i = started.args.indexOf(QStringLiteral("--")) + 1; i < started.args.size(); ++i) {
            if (!refused.contains(started.args[i]))
                output += QStringLiteral("%1\t%2\n").arg(started.args[i].size()).arg(started.args[i]);
        }
        processes.output = output;
    };
}

PageCount::Totals TestPageCount::wait(PageCount& count)
{
    // The spy is made only after count() was called, so counted must come later, from the event
    // loop, or it is missed here.
    QSignalSpy counted(&count, &PageCount::counted);
    if (!counted.wait(30000))
        qWarning("no count came");
    // With no signal, default Totals are returned, so the comparisons that follow fail rather than
    // read an empty spy.
    return counted.isEmpty() ? PageCount::Totals() : counted.first().first().value<PageCount::Totals>();
}

void TestPageCount::sheets_data()
{
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("perSheet");
    QTest::addColumn<bool>("twoSided");
    QTest::addColumn<int>("copies");
    QTest::addColumn<int>("sheets");
    QTest::newRow("one page") << 1 << 1 << false << 1 << 1;
    QTest::newRow("empty file") << 0 << 1 << false << 1 << 0;
    // Two-sided halves the sides and rounds up: 5 sides give 3 sheets. At four a sheet, 5 pages
    // fill 2 sides, so 1 sheet; 9 pages fill 3 sides, so 2 sheets.
    QTest::newRow("five two-sided") << 5 << 1 << true << 1 << 3;
    QTest::newRow("five two a sheet") << 5 << 2 << false << 1 << 3;
    QTest::newRow("five four a sheet two-sided") << 5 << 4 << true << 1 << 1;
    QTest::newRow("nine four a sheet two-sided") << 9 << 4 << true << 1 << 2;
    // Copies do not share a sheet: 3 pages two-sided take 2 sheets, times 2 copies is 4. Seven at
    // two a sheet is 4 sheets, times 3 copies is 12.
    QTest::newRow("three, two copies two-sided") << 3 << 1 << true << 2 << 4;
    QTest::newRow("seven, two a sheet, three copies") << 7 << 2 << false << 3 << 12;
}

void TestPageCount::sheets()
{
    QFETCH(int, pages);
    QFETCH(int, perSheet);
    QFETCH(bool, twoSided);
    QFETCH(int, copies);
    QFETCH(int, sheets);
    // QCOMPARE wants both sides of one type, hence the qint64.
    QCOMPARE(PageCount::sheetsOf(pages, perSheet, twoSided, copies), qint64(sheets));
}

void TestPageCount::sheetsBySides_data()
{
    QTest::addColumn<QString>("sides");
    QTest::addColumn<bool>("twoSided");
    QTest::addColumn<int>("sheets"); // of 3 pages, 2 copies
    // One-sided, 3 pages times 2 copies is 6. Two-sided, each copy takes 2 sheets, so 4.
    QTest::newRow("one-sided") << "one-sided" << false << 6;
    QTest::newRow("long edge") << "two-sided-long-edge" << true << 4;
    QTest::newRow("short edge") << "two-sided-short-edge" << true << 4;
    // By hand the third page's back is left blank, as the printer leaves it.
    QTest::newRow("by hand") << "manual" << true << 4;
}

void TestPageCount::sheetsBySides()
{
    QFETCH(QString, sides);
    QFETCH(bool, twoSided);
    QFETCH(int, sheets);
    PrintSettings settings;
    // A Sides value the settings do not take would return false and leave the row testing the
    // default.
    QVERIFY(settings.set(PrintSetting::Sides, sides));
    QCOMPARE(PageCount::isTwoSided(settings), twoSided);
    QCOMPARE(PageCount::sheetsOf(3, 1, PageCount::isTwoSided(settings), 2), qint64(sheets));
}

void TestPageCount::batchesFitTheKeptOutput()
{
    FakeProcesses processes;
    fakeCounts(processes);
    // The program is looked for in the folder given here: "/opt/q" gives "/opt/q/quillmark-print",
    // as checked below.
    PageCount count(processes, QStringLiteral("/opt/q"), 1);
    QList<PageCount::File> files;
    qint64 pages = 0;
    // The fake counts each file as its path's length. "/data/a folder with a long name/file 0.txt"
    // is 42 characters, so 42 pages. The expected total is the sum of all 1000 lengths.
    for (int i = 0; i < 1000; ++i) {
        files << file(QStringLiteral("/data/a folder with a long name/file %1.txt").arg(i));
        pages += files.last().path.size();
    }
    count.count(files, { QStringLiteral("--font-size=12") }, QStringLiteral("Alpha"), 1);
    QVERIFY(count.counting());
    const PageCount::Totals totals = wait(count);
    QCOMPARE(totals.files, 1000);
    QCOMPARE(totals.pages, pages);
    // The last argument of count() is pages a sheet. At 1, one-sided, one copy, the sheets equal
    // the pages.
    QCOMPARE(totals.sheets, pages);
    QVERIFY(totals.uncounted.isEmpty());
    QVERIFY(!count.counting());
    // A few text printers, each with the layout and
    // the printer, and lines that fit in what a process keeps of its output.
    QVERIFY2(processes.started.size() > 1 && processes.started.size() < 10,
        qPrintable(QString::number(processes.started.size())));
    qsizetype counted = 0;
    for (const FakeProcesses::Started& started : std::as_const(processes.started)) {
        QCOMPARE(started.program, QStringLiteral("/opt/q/quillmark-print"));
        // Each process gets "-d" and the printer, the layout options, "--pages", then "--". After
        // "--", a name beginning with "-" is read as a file and not as an option.
        QCOMPARE(started.args.mid(0, 5), (QStringList { "-d", "Alpha", "--font-size=12", "--pages", "--" }));
        qsizetype bytes = 0;
        for (const QString& path : started.args.mid(5))
            bytes += PageCount::lineBytes(path);
        // Every batch's expected output lines, measured by lineBytes, fit within BatchBytes.
        QVERIFY(bytes <= PageCount::BatchBytes);
        counted += started.args.size() - 5;
    }
    // Summed over all batches, the names come to 1000, so each file was handed to exactly one text
    // printer.
    QCOMPARE(counted, qsizetype(1000));
}

void TestPageCount::filesWithAPageListGoApart()
{
    FakeProcesses processes;
    fakeCounts(processes);
    PageCount count(processes, QStringLiteral("/opt/q"), 1);
    const QStringList firstPages { QStringLiteral("-P"), QStringLiteral("1-2") };
    count.count({ file("/a", 1), file("/bb", 2, false, firstPages), file("/ccc", 1, true, firstPages), file("/d") }, {},
        QString(), 2);
    const PageCount::Totals totals = wait(count);
    // Files keep their order. A run of files with the same page list shares one process, and a
    // change of page list starts a new one. So /a and /d, split by the two "-P 1-2" files, go to
    // separate processes.
    QCOMPARE(processes.started.size(), 3);
    QCOMPARE(processes.started[0].args, (QStringList { "--pages", "--", "/a" }));
    QCOMPARE(processes.started[1].args, (QStringList { "-P", "1-2", "--pages", "--", "/bb", "/ccc" }));
    QCOMPARE(processes.started[2].args, (QStringList { "--pages", "--", "/d" }));
    // 2 + 3x2 + 4 + 2 pages; sheets two a sheet: 1 + 2x2 + 1 (two-sided) + 1.
    QCOMPARE(totals.pages, qint64(2 + 3 * 2 + 4 + 2));
    QCOMPARE(totals.sheets, qint64(1 + 2 * 2 + 1 + 1));
}

void TestPageCount::sameFileTwice()
{
    FakeProcesses processes;
    processes.onStart = [&processes](const FakeProcesses::Started&) {
        // Both lines name /x. They are matched to the list's entries in order, so the first is 4
        // pages times 1 copy and the second is 4 times 3, which makes 16.
        processes.output = QStringLiteral("4\t/x\n4\t/x\n");
    };
    PageCount count(processes, QStringLiteral("/opt/q"), 1);
    count.count({ file("/x", 1), file("/x", 3) }, {}, QString(), 1);
    const PageCount::Totals totals = wait(count);
    QCOMPARE(totals.pages, qint64(16));
    QVERIFY(totals.uncounted.isEmpty());
}

void TestPageCount::linesRead_data()
{
    // What one text printer says of the files /a, /b and /c (/c twice in
    // the list, the second time of two copies), and what the count makes of
    // it: the pages times the copies.
    QTest::addColumn<QString>("output");
    QTest::addColumn<qint64>("pages");
    QTest::addColumn<QStringList>("unknown");
    QTest::addColumn<QStringList>("uncounted");
    // The second "/c" line goes to the second /c entry, of two copies: 1 times 2.
    QTest::newRow("all counted") << "2\t/a\n3\t/b\n1\t/c\n1\t/c\n"
                                 << qint64(2 + 3 + 1 + 2) << QStringList() << QStringList();
    // The first /c entry gets "unknown" and the second gets 1 times 2 copies, so with /a the total
    // is 2 + 2. The unknown files are listed in the list's order, /b before /c, not in the
    // output's order.
    QTest::newRow("pages not known, in the list's order")
        << "unknown\t/c\n2\t/a\nunknown\t/b\n1\t/c\n"
        << qint64(2 + 2) << QStringList { "/b", "/c" } << QStringList();
    // With no line for /c, both of its entries are uncounted, so it is listed twice.
    QTest::newRow("not known and not counted") << "unknown\t/a\n3\t/b\n"
                                               << qint64(3) << QStringList { "/a" } << QStringList { "/c", "/c" };
    // Only the exact word "unknown" or a count not below zero is read. "Unknown", "unknown " and
    // "-1" count as no line, leaving their files uncounted.
    QTest::newRow("another word is no count") << "Unknown\t/a\nunknown \t/b\n-1\t/c\n"
                                              << qint64(0) << QStringList() << QStringList { "/a", "/b", "/c", "/c" };
    // A line for a file not in the list is ignored, and each asked file stays uncounted.
    QTest::newRow("a file not asked for") << "unknown\t/d\n"
                                          << qint64(0) << QStringList() << QStringList { "/a", "/b", "/c", "/c" };
}

void TestPageCount::linesRead()
{
    QFETCH(QString, output);
    QFETCH(qint64, pages);
    QFETCH(QStringList, unknown);
    QFETCH(QStringList, uncounted);
    FakeProcesses processes;
    processes.onStart = [&processes, output](const FakeProcesses::Started&) {
        processes.output = output;
    };
    PageCount count(processes, QStringLiteral("/opt/q"), 1);
    count.count({ file("/a"), file("/b"), file("/c"), file("/c", 2) }, {}, QString(), 1);
    const PageCount::Totals totals = wait(count);
    QCOMPARE(processes.started.size(), 1);
    QCOMPARE(totals.files, 4);
    QCOMPARE(totals.pages, pages);
    QCOMPARE(totals.sheets, pages);
    QCOMPARE(totals.unknown, unknown);
    QCOMPARE(totals.uncounted, uncounted);
}

void TestPageCount::textPrinterThatDoesNotStart()
{
    FakeProcesses processes;
    // A text printer that cannot be started leaves each of its files uncounted. The files are
    // still counted in totals.files.
    processes.failToStart = true;
    PageCount count(processes, QStringLiteral("/opt/q"), 1);
    count.count({ file("/a"), file("/b") }, {}, QString(), 1);
    const PageCount::Totals totals = wait(count);
    QCOMPARE(totals.files, 2);
    QCOMPARE(totals.pages, qint64(0));
    QCOMPARE(totals.uncounted, (QStringList { "/a", "/b" }));
}

void TestPageCount::countGivenUpIsNotSaid()
{
    FakeProcesses processes;
    fakeCounts(processes);
    // The first fake process keeps running, so the second count() finds it still busy.
    processes.pollsUntilExit = 1000000;
    PageCount count(processes, QStringLiteral("/opt/q"), 1);
    QSignalSpy counted(&count, &PageCount::counted);
    count.count({ file("/first") }, {}, QString(), 1);
    QTRY_COMPARE(processes.started.size(), 1);
    count.count({ file("/second/one") }, {}, QString(), 1);
    // The first text printer is ended; only the second count is said.
    QCOMPARE(processes.ended.size(), 1);
    // The fake processes are now let end, so the second count can finish.
    processes.pollsUntilExit = 0;
    QTRY_COMPARE(counted.size(), 1);
    // "/second/one" is 11 characters, so 11 pages. The first file's length would show a stale
    // count.
    QCOMPARE(counted.first().first().value<PageCount::Totals>().pages, qint64(QStringLiteral("/second/one").size()));
    // Runs pending events once, so a late signal from the ended first count would show up in the
    // spy.
    QTest::qWait(0);
    QCOMPARE(counted.size(), 1);
}

void TestPageCount::noFiles()
{
    FakeProcesses processes;
    PageCount count(processes, QStringLiteral("/opt/q"), 1);
    // With no files, no process is started, yet a counted signal with zeros still comes.
    count.count({}, {}, QString(), 1);
    const PageCount::Totals totals = wait(count);
    QCOMPARE(totals.files, 0);
    QCOMPARE(totals.sheets, qint64(0));
    QVERIFY(processes.started.isEmpty());
}

void TestPageCount::realTextPrinter()
{
    // The text printer as it is: pages by form feed, names that look like
    // options or hold blanks and tabs, a file that is gone.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const auto write = [&dir](const QByteArray& name, const QByteArray& bytes) {
        // decodeName turns the byte name into the path the file system uses, so names holding tabs
        // and blanks are found again.
        const QString path = dir.path() + QLatin1Char('/') + QFile::decodeName(name);
        QFile out(path);
        if (out.open(QIODevice::WriteOnly))
            out.write(bytes);
        return path;
    };
    // Form feeds split pages: 3 pages, times 2 copies, is 6.
    const QString three = write("three.txt", "a\fb\fc");
    const QString option = write("-n 2.txt", "one page");
    // "x\fy" is 2 pages; two-sided, they take 1 sheet.
    const QString tab = write("a\ttab.txt", "x\fy");
    const QString gone = dir.path() + QStringLiteral("/gone.txt");
    // PostScript: its pages from its comments, or not known without them.
    const QString fourPs = write("four.ps", "%!PS-Adobe-3.0\n%%Pages: 4\n%%EndComments\nshowpage\n");
    const QString plainPs = write("plain.ps", "%!PS\nshowpage\n");
    // Enough one-page files for several text printers at once.
    QList<PageCount::File> files { file(three, 2), file(option), file(gone), file(tab, 1, true), file(plainPs),
        file(fourPs) };
    for (int i = 0; i < 600; ++i)
        files << file(write(QByteArray("one page with a long name to fill the batches ") + QByteArray::number(i), "x"));
    PosixProcesses processes;
    // The real program is looked for in QUILLMARK_BINARY_DIR.
    PageCount count(processes, qEnvironmentVariable("QUILLMARK_BINARY_DIR"));
    count.count(files, {}, QString(), 1);
    const PageCount::Totals totals = wait(count);
    QCOMPARE(totals.uncounted, QStringList { gone });
    QCOMPARE(totals.unknown, QStringList { plainPs });
    // plain.ps adds nothing, being unknown, and gone.txt adds nothing, being uncounted. four.ps
    // counts 4 pages from its comment, and each of the 600 files counts 1.
    QCOMPARE(totals.pages, qint64(3 * 2 + 1 + 2 + 4 + 600));
    QCOMPARE(totals.sheets, qint64(3 * 2 + 1 + 1 + 4 + 600));
}

QTEST_MAIN(TestPageCount)
#include "test_page_count.moc"
