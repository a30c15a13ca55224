// SPDX-License-Identifier: MIT
#include "platform/PosixProcesses.h"
#include "platform/SystemClock.h"
#include "printing/TextPrinterDriver.h"
#include "printing/TextPrinterResult.h"
#include "tests/fakes/FakePlatform.h"

#include <QTest>

// The text printer's result line ("request id is PRINTER-ID (N page(s))") as
// the window reads it: the parser alone, the driver over fakes, and the
// output of a real child.
class TestTextPrinterResult : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parse_data();
    void parse();
    void lastOfSeveralLines();
    void driverKeepsJobAndPages_data();
    void driverKeepsJobAndPages();
    void realChildOutputIsKept();
};

// The queue is all before the last dash and may hold dashes but no blank; the job number must be
// positive; nothing may come before or after the line except one CR.
void TestTextPrinterResult::parse_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("printer");
    QTest::addColumn<int>("jobId");
    QTest::addColumn<int>("pages");
    QTest::newRow("one page") << "request id is Alpha-12 (1 page(s))" << true << "Alpha" << 12 << 1;
    QTest::newRow("many pages") << "request id is Office-3 (250 page(s))" << true << "Office" << 3 << 250;
    QTest::newRow("dashes in the queue") << "request id is HP-Laser-Jet-4-7 (2 page(s))" << true << "HP-Laser-Jet-4"
                                         << 7 << 2;
    // A page count of "unknown" is still a result, with 0 pages.
    QTest::newRow("pages not known") << "request id is Alpha-9 (unknown page(s))" << true << "Alpha" << 9 << 0;
    QTest::newRow("carriage return") << "request id is Alpha-1 (1 page(s))\r" << true << "Alpha" << 1 << 1;
    // "file(s)" in place of "page(s)" is not the text printer's line.
    QTest::newRow("lp's own line") << "request id is Alpha-12 (1 file(s))" << false << "" << 0 << 0;
    QTest::newRow("no job number") << "request id is Alpha- (1 page(s))" << false << "" << 0 << 0;
    QTest::newRow("job zero") << "request id is Alpha-0 (1 page(s))" << false << "" << 0 << 0;
    QTest::newRow("no queue") << "request id is -5 (1 page(s))" << false << "" << 0 << 0;
    QTest::newRow("a blank in the queue") << "request id is Al pha-5 (1 page(s))" << false << "" << 0 << 0;
    QTest::newRow("trailing words") << "request id is Alpha-5 (1 page(s)) later" << false << "" << 0 << 0;
    QTest::newRow("leading blank") << " request id is Alpha-5 (1 page(s))" << false << "" << 0 << 0;
    // Eleven digits; 12345678901 is over the largest 32-bit int, 2147483647.
    QTest::newRow("number too long") << "request id is Alpha-12345678901 (1 page(s))" << false << "" << 0 << 0;
    QTest::newRow("empty") << "" << false << "" << 0 << 0;
}

void TestTextPrinterResult::parse()
{
    QFETCH(QString, line);
    QFETCH(bool, valid);
    QFETCH(QString, printer);
    QFETCH(int, jobId);
    QFETCH(int, pages);
    const std::optional<TextPrinterResult> result = parseTextPrinterResult(line);
    QCOMPARE(result.has_value(), valid);
    if (valid)
        QCOMPARE(*result, (TextPrinterResult { printer, jobId, pages }));
}

// The last line that parses wins; lines that do not parse are passed over, and empty output gives
// no result.
void TestTextPrinterResult::lastOfSeveralLines()
{
    // Two result lines: B-2 is the one kept.
    QCOMPARE(lastTextPrinterResult(u"request id is A-1 (1 page(s))\nrequest id is B-2 (3 page(s))\n"),
        std::optional<TextPrinterResult>(TextPrinterResult { QStringLiteral("B"), 2, 3 }));
    QCOMPARE(lastTextPrinterResult(u"request id is A-1 (1 page(s))\nsomething else\n"),
        std::optional<TextPrinterResult>(TextPrinterResult { QStringLiteral("A"), 1, 1 }));
    QCOMPARE(lastTextPrinterResult(u""), std::optional<TextPrinterResult>());
}

// Exit code and output of the faked child, and what the driver should report.
void TestTextPrinterResult::driverKeepsJobAndPages_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("output");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<int>("jobId");
    QTest::addColumn<int>("pages");
    QTest::newRow("printed") << 0 << "request id is Alpha-41 (6 page(s))\n" << true << 41 << 6;
    // Exit 0 without a result line is still sent, but no job is known.
    QTest::newRow("printed, said nothing") << 0 << "" << true << 0 << 0;
    QTest::newRow("failed") << 4 << "" << false << 0 << 0;
}

void TestTextPrinterResult::driverKeepsJobAndPages()
{
    QFETCH(int, code);
    QFETCH(QString, output);
    QFETCH(bool, sent);
    QFETCH(int, jobId);
    QFETCH(int, pages);
    // A fake platform, so no real program runs.
    FakePlatform fake;
    fake.programFolder = QStringLiteral("/opt/quillmark");
    ProcessEnd end;
    end.code = code;
    end.output = output;
    end.message = code ? QStringLiteral("quillmark-print: cannot print \"a\": refused") : QString();
    // The ending is stored under the same path that DoItByFile is given below.
    fake.processes.endings.insert(QStringLiteral("/home/ann/a.txt"), end);
    const Platform platform = fake.platform();
    TextPrinterDriver driver(*platform.processes, *platform.clock, *platform.dialogs, platform.programFolder);
    std::optional<PrintResult> answer;
    // The answer comes through the callback, so the test waits for it.
    driver.DoItByFile(QStringLiteral("/home/ann/a.txt"), QString(), [&](const PrintResult& given) { answer = given; });
    QTRY_VERIFY(answer.has_value());
    const PrintResult result = *answer;
    QCOMPARE(result.sent, sent);
    // A jobId of 0 in a row means no job should be reported.
    QCOMPARE(result.job.has_value(), jobId != 0);
    if (result.job) {
        QCOMPARE(result.job->printer, QStringLiteral("Alpha"));
        QCOMPARE(result.job->jobId, jobId);
        QCOMPARE(result.job->pages, pages);
    }
}

void TestTextPrinterResult::realChildOutputIsKept()
{
    // What a real child writes on its standard output comes back with its
    // end, apart from its error output, however much it writes.
    PosixProcesses processes;
    SystemClock clock;
    FakeDialogs dialogs;
    TextPrinterDriver driver(processes, clock, dialogs, QString());
    std::optional<RunDetails> answer;
    // The shell writes 200000 x's, a result line, then a note to standard error.
    driver.RunAndWait(
        { QString(), QStringLiteral("/bin/sh"),
            { QStringLiteral("-c"),
                QStringLiteral("head -c 200000 /dev/zero | tr '\\0' x; echo; echo 'request id is Beta-9 (2 "
                               "page(s))'; echo 'quillmark-print: a note' >&2") } },
        [&](const RunDetails& given) { answer = given; });
    // The large output takes time, so this waits up to 60 s.
    QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), 60000);
    const RunDetails details = *answer;
    QCOMPARE(details.status, 0);
    // The error text is kept apart from the output, without its newline.
    QCOMPARE(details.end.message, QStringLiteral("quillmark-print: a note"));
    QCOMPARE(lastTextPrinterResult(details.end.output),
        std::optional<TextPrinterResult>(TextPrinterResult { QStringLiteral("Beta"), 9, 2 }));
}

QTEST_MAIN(TestTextPrinterResult)
#include "test_text_printer_result.moc"
