// SPDX-License-Identifier: MIT
#include "platform/CupsPrinters.h"
#include "tests/printing/PrintedJobs.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// quillmark-print as its manual page describes it, against the private print
// server: the result line of each submitted file.
class TestTextPrinterContract : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void resultLineNamesJobAndPages_data();
    void resultLineNamesJobAndPages();

private:
    QTemporaryDir m_dir;
};

namespace {

QString textPrinter()
{
    return qEnvironmentVariable("QUILLMARK_BINARY_DIR") + QStringLiteral("/quillmark-print");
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

// The pages of a PDF file, as pdfinfo counts them; -1 when it cannot.
int pdfPages(const QString& pdf)
{
    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("pdfinfo"), { pdf });
    if (!pdfinfo.waitForFinished(30000) || pdfinfo.exitCode() != 0)
        return -1;
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("(?m)^Pages:\\s+([0-9]+)$"))
                                              .match(QString::fromLocal8Bit(pdfinfo.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The files of the table that the result line, --pages and --pdf agree on;
// pages -1: more than one, as many as the PDF has.
void addPageCases()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("pages");
    QTest::newRow("one page") << QByteArray("one short line\n") << 1;
    QByteArray many;
    for (int i = 1; i <= 400; ++i)
        many += "line " + QByteArray::number(i) + " of many\n";
    QTest::newRow("many pages") << many << -1;
    QTest::newRow("pages by form feed") << QByteArray("first\fsecond\fthird\n") << 3;
    QTest::newRow("a form feed at the end") << QByteArray("first\fsecond\f") << 2;
    QTest::newRow("empty file") << QByteArray() << 1;
    QTest::newRow("full layout") << QStringLiteral("\u4e2d\u6587\n\fmore\n").toUtf8() << 2;
}

} // namespace

void TestTextPrinterContract::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("CUPS_SERVER"), "runs against the private print server");
    QVERIFY2(QFile::exists(textPrinter()), qPrintable(textPrinter()));
    CupsPrinters().setDefault(QStringLiteral("Alpha"));
}

void TestTextPrinterContract::init()
{
    PrintedJobs::clear(QStringLiteral("Alpha"));
    PrintedJobs::clear(QStringLiteral("Beta"));
}

void TestTextPrinterContract::resultLineNamesJobAndPages_data()
{
    addPageCases();
}

void TestTextPrinterContract::resultLineNamesJobAndPages()
{
    // One line on standard output for the submitted file, in lp's words: the
    // job id the print server gave it and the pages the PDF it got has.
    QFETCH(QByteArray, bytes);
    QFETCH(int, pages);
    const QString path = m_dir.filePath(QStringLiteral("result.txt"));
    writeFile(path, bytes);
    const Outcome outcome = runTextPrinter({ QStringLiteral("-d"), QStringLiteral("Beta"), path });
    QCOMPARE(outcome.stderrText, QString());
    QCOMPARE(outcome.status, 0);
    const QRegularExpressionMatch line
        = QRegularExpression(QStringLiteral("^request id is Beta-([0-9]+) \\(([0-9]+) page\\(s\\)\\)\n$"))
              .match(outcome.stdoutText);
    QVERIFY2(line.hasMatch(), qPrintable(outcome.stdoutText));
    const int jobId = line.captured(1).toInt();
    const int reported = line.captured(2).toInt();

    QTRY_COMPARE_WITH_TIMEOUT(PrintedJobs::files(QStringLiteral("Beta")).size(), 1, 30000);
    const QString job = PrintedJobs::files(QStringLiteral("Beta")).first();
    QVERIFY2(QFileInfo(job).fileName().startsWith(QStringLiteral("%1-").arg(jobId, 5, 10, QLatin1Char('0'))),
        qPrintable(job));
    QCOMPARE(reported, pdfPages(job));
    if (pages > 0)
        QCOMPARE(reported, pages);
    else
        QVERIFY2(reported > 1, qPrintable(outcome.stdoutText));
}

QTEST_MAIN(TestTextPrinterContract)
#include "test_text_printer_contract.moc"
