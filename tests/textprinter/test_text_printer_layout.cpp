// SPDX-License-Identifier: MIT
#include "tests/printing/PrintedJobs.h"
#include "textprinter/TextPrinterArguments.h"

#include <QDir>
#include <QFile>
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

QTEST_GUILESS_MAIN(TestTextPrinterLayout)
#include "test_text_printer_layout.moc"
