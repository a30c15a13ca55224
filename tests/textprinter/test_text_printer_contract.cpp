// SPDX-License-Identifier: MIT
#include "platform/CupsPrinters.h"
#include "tests/printing/PrintedJobs.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cups/cups.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

// quillmark-print as its manual page describes it, against the private print
// server: the result line of each submitted file, --pages and --pdf, the
// job's options, and how it fails (bad arguments, a stopped print server,
// low memory, a missing temporary folder, a --pdf target that must not be
// replaced).
class TestTextPrinterContract : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void resultLineNamesJobAndPages_data();
    void resultLineNamesJobAndPages();
    void pagesAndPdfAgreeAndSubmitNothing_data();
    void pagesAndPdfAgreeAndSubmitNothing();
    void pagesAndPdfFailures_data();
    void pagesAndPdfFailures();
    void pdfTargetIsLeftAlone_data();
    void pdfTargetIsLeftAlone();
    void optionsReachTheJob_data();
    void optionsReachTheJob();
    void badOptions_data();
    void badOptions();
    void queueNameWithoutQueue_data();
    void queueNameWithoutQueue();
    void stoppedPrintServer_data();
    void stoppedPrintServer();
    void lowMemory();
    void missingTemporaryFolder_data();
    void missingTemporaryFolder();
    void journalNotesEachStep_data();
    void journalNotesEachStep();
    void journalThatIsNoJournal_data();
    void journalThatIsNoJournal();
    void journalThatCannotBeWrittenCancelsTheJob();
    void serverStoppedMidDocumentNeverPrints();
    void refusedRequestLeavesNoJob_data();
    void refusedRequestLeavesNoJob();

private:
    QTemporaryDir m_dir;
    QString m_stopped; // the folder of a print server of this test's own, once started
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

// Runs the text printer with journal (an open descriptor, -1 for none) as
// its descriptor 3 and, when given, that limit on the size of its files.
Outcome runTextPrinter(
    const QStringList& args, const QStringList& environment = {}, int journal = -1, rlim_t fileSizeLimit = 0)
{
    QProcess process;
    if (journal >= 0 || fileSizeLimit > 0)
        process.setChildProcessModifier([journal, fileSizeLimit] {
            if (journal >= 0)
                ::dup2(journal, 3);
            if (fileSizeLimit > 0) {
                const rlimit limit { fileSizeLimit, fileSizeLimit };
                ::setrlimit(RLIMIT_FSIZE, &limit);
            }
        });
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

// The environment of a print server of the test's own, started in folder
// (scripts/print-server.sh), reached through socket.
QProcessEnvironment ownServer(const QString& folder, const QString& socket)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CUPS_SERVER"), socket);
    env.insert(QStringLiteral("CUPS_SERVERROOT"), folder + QStringLiteral("/client"));
    env.insert(QStringLiteral("HOME"), folder + QStringLiteral("/home"));
    return env;
}

QString printServerScript()
{
    return qEnvironmentVariable("QUILLMARK_SOURCE_DIR") + QStringLiteral("/scripts/print-server.sh");
}

// Every job the queue has had, finished or not.
int jobCount(const QString& queue)
{
    const QString listing = PrintedJobs::run(
        QStringLiteral("lpstat"), { QStringLiteral("-W"), QStringLiteral("all"), QStringLiteral("-o"), queue });
    return int(listing.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size());
}

// The job id of the one result line of a run, 0 when there is none.
int resultJob(const QString& output, const QString& queue)
{
    const QRegularExpressionMatch line
        = QRegularExpression(QStringLiteral("^request id is %1-([0-9]+) \\([0-9]+ page\\(s\\)\\)\n$").arg(queue))
              .match(output);
    return line.hasMatch() ? line.captured(1).toInt() : 0;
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

void TestTextPrinterContract::cleanupTestCase()
{
    if (!m_stopped.isEmpty()) {
        QFile pidFile(m_stopped + QStringLiteral("/cupsd.pid"));
        if (pidFile.open(QIODevice::ReadOnly))
            kill(pid_t(pidFile.readAll().trimmed().toInt()), SIGCONT);
        PrintedJobs::run(printServerScript(), { QStringLiteral("stop"), m_stopped });
    }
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

void TestTextPrinterContract::pagesAndPdfAgreeAndSubmitNothing_data()
{
    addPageCases();
}

void TestTextPrinterContract::pagesAndPdfAgreeAndSubmitNothing()
{
    // --pages counts the pages printing makes, --pdf writes them; neither
    // submits a job.
    QFETCH(QByteArray, bytes);
    const QString path = m_dir.filePath(QStringLiteral("agree.txt"));
    writeFile(path, bytes);
    const Outcome printed = runTextPrinter({ QStringLiteral("-d"), QStringLiteral("Beta"), path });
    QCOMPARE(printed.status, 0);
    QTRY_COMPARE_WITH_TIMEOUT(PrintedJobs::files(QStringLiteral("Beta")).size(), 1, 30000);
    const QString job = PrintedJobs::files(QStringLiteral("Beta")).first();
    const int pages = pdfPages(job);
    const int jobs = jobCount(QStringLiteral("Beta"));

    const Outcome counted
        = runTextPrinter({ QStringLiteral("-d"), QStringLiteral("Beta"), QStringLiteral("--pages"), path });
    QCOMPARE(counted.stderrText, QString());
    QCOMPARE(counted.status, 0);
    QCOMPARE(counted.stdoutText, QStringLiteral("%1\t%2\n").arg(pages).arg(path));

    const QString pdf = m_dir.filePath(QStringLiteral("agree.pdf"));
    QFile::remove(pdf);
    const Outcome written
        = runTextPrinter({ QStringLiteral("-d"), QStringLiteral("Beta"), QStringLiteral("--pdf"), pdf, path });
    QCOMPARE(written.stderrText, QString());
    QCOMPARE(written.stdoutText, QString());
    QCOMPARE(written.status, 0);
    QCOMPARE(pdfPages(pdf), pages);
    QCOMPARE(PrintedJobs::text(pdf), PrintedJobs::text(job));
    // Nothing else in the folder: no partial file left beside it.
    QCOMPARE(QDir(m_dir.path()).entryList({ QStringLiteral("agree.pdf*") }, QDir::Files), QStringList { "agree.pdf" });

    QCOMPARE(jobCount(QStringLiteral("Beta")), jobs);
    QCOMPARE(PrintedJobs::files(QStringLiteral("Beta")).size(), 1);
}

void TestTextPrinterContract::pagesAndPdfFailures_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    const QString text = m_dir.filePath(QStringLiteral("text.txt"));
    writeFile(text, "some text\n");
    const QString binary = m_dir.filePath(QStringLiteral("binary.bin"));
    writeFile(binary,
        QByteArray("\x7f"
                   "ELF\x02\x01\x01\0\0\0\0\0",
            12)
            .repeated(100));
    const QString missing = m_dir.filePath(QStringLiteral("missing.txt"));
    const QString out = m_dir.filePath(QStringLiteral("failed.pdf"));
    const QString nowhere = m_dir.filePath(QStringLiteral("no-folder/out.pdf"));
    QTest::newRow("--pages, binary") << QStringList { "--pages", binary } << 6
                                     << "cannot print \"" + binary + "\": not a text file";
    QTest::newRow("--pages, missing") << QStringList { "--pages", missing } << 1
                                      << "cannot read \"" + missing + "\": No such file or directory";
    QTest::newRow("--pdf, binary") << QStringList { "--pdf", out, binary } << 6
                                   << "cannot print \"" + binary + "\": not a text file";
    QTest::newRow("--pdf, missing") << QStringList { "--pdf", out, missing } << 1
                                    << "cannot read \"" + missing + "\": No such file or directory";
    QTest::newRow("--pdf into a missing folder")
        << QStringList { "--pdf", nowhere, text } << 5 << "cannot write \"" + nowhere + "\": No such file or directory";
    QTest::newRow("--pdf of two files") << QStringList { "--pdf", out, text, text } << 2
                                        << "--pdf writes the pages of one file";
    QTest::newRow("--pdf without its file") << QStringList { "--pdf" } << 2 << "--pdf needs the name";
    QTest::newRow("--pdf and --pages") << QStringList { "--pdf", out, "--pages", text } << 2
                                       << "--pdf and --pages go alone";
    QTest::newRow("--pages with a bad layout option")
        << QStringList { "--pages", "-o", "number-up=3", text } << 2 << "lays 1, 2 or 4 pages on a sheet";
    QTest::newRow("--pages on no such printer")
        << QStringList { "-d", "Nowhere", "--pages", text } << 3 << "there is no printer named Nowhere";
}

void TestTextPrinterContract::pagesAndPdfFailures()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, message);
    const QString out = m_dir.filePath(QStringLiteral("failed.pdf"));
    const int jobs = jobCount(QStringLiteral("Alpha"));
    const Outcome outcome = runTextPrinter(args);
    QCOMPARE(outcome.status, status);
    QCOMPARE(outcome.stdoutText, QString());
    QCOMPARE(outcome.stderrText.count(QLatin1Char('\n')), 1);
    QVERIFY2(outcome.stderrText.startsWith(QStringLiteral("quillmark-print: ")), qPrintable(outcome.stderrText));
    QVERIFY2(outcome.stderrText.contains(message), qPrintable(outcome.stderrText));
    QVERIFY(!QFile::exists(out));
    QCOMPARE(QDir(m_dir.path()).entryList({ QStringLiteral("failed.pdf.*") }, QDir::Files), QStringList());
    QCOMPARE(jobCount(QStringLiteral("Alpha")), jobs);
}

void TestTextPrinterContract::pdfTargetIsLeftAlone_data()
{
    QTest::addColumn<QString>("target"); // what stands at OUT.pdf, made by the test
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("why"); // the message's end; empty when the PDF is written
    const QString notRegular = QStringLiteral("it is not a regular file");
    const QString itself = QStringLiteral("it is the text file itself");
    QTest::newRow("a device, as /dev/null") << "device" << 5 << notRegular;
    QTest::newRow("a FIFO") << "fifo" << 5 << notRegular;
    QTest::newRow("a folder") << "folder" << 5 << notRegular;
    QTest::newRow("a link to a device") << "link to device" << 5 << notRegular;
    QTest::newRow("the text file itself") << "text" << 5 << itself;
    QTest::newRow("the text file by another path") << "text by another path" << 5 << itself;
    QTest::newRow("a symbolic link to the text file") << "symbolic link" << 5 << itself;
    QTest::newRow("a hard link to the text file") << "hard link" << 5 << itself;
    QTest::newRow("an older PDF is replaced") << "older pdf" << 0 << QString();
}

void TestTextPrinterContract::pdfTargetIsLeftAlone()
{
    // The finished PDF takes OUT.pdf's name: never in place of something
    // that is not a regular file, nor of the text file being printed.
    QFETCH(QString, target);
    QFETCH(int, status);
    QFETCH(QString, why);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString text = dir.filePath(QStringLiteral("notes.txt"));
    writeFile(text, "some text\n");
    const QByteArray textName = QFile::encodeName(text);
    QString out = dir.filePath(QStringLiteral("out.pdf"));
    const QByteArray outName = QFile::encodeName(out);
    // A device of the test's own, the same as /dev/null; where devices
    // cannot be made (not root), /dev/null itself, which is then safe.
    const auto makeDevice = [&](const QByteArray& path) {
        if (::mknod(path.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0)
            return QFile::decodeName(path);
        return QStringLiteral("/dev/null");
    };
    if (target == QLatin1String("device")) {
        out = makeDevice(outName);
    } else if (target == QLatin1String("fifo")) {
        QVERIFY(::mkfifo(outName.constData(), 0644) == 0);
    } else if (target == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(out));
    } else if (target == QLatin1String("link to device")) {
        const QString device = makeDevice(QFile::encodeName(dir.filePath(QStringLiteral("device"))));
        QVERIFY(::symlink(QFile::encodeName(device).constData(), outName.constData()) == 0);
    } else if (target == QLatin1String("text")) {
        out = text;
    } else if (target == QLatin1String("text by another path")) {
        QVERIFY(QDir().mkdir(dir.filePath(QStringLiteral("sub"))));
        out = dir.filePath(QStringLiteral("sub/../notes.txt"));
    } else if (target == QLatin1String("symbolic link")) {
        QVERIFY(::symlink("notes.txt", outName.constData()) == 0);
    } else if (target == QLatin1String("hard link")) {
        QVERIFY(::link(textName.constData(), outName.constData()) == 0);
    } else if (target == QLatin1String("older pdf")) {
        writeFile(out, "older\n");
    }
    const QByteArray outPath = QFile::encodeName(out);
    struct stat before { };
    QVERIFY(::lstat(outPath.constData(), &before) == 0);
    const auto listing = [](const QString& folder, const QStringList& names = {}) {
        return QDir(folder).entryList(names, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    const QStringList entries = listing(dir.path());
    const QStringList nullEntries = listing(QStringLiteral("/dev"), { QStringLiteral("null*") });

    const Outcome outcome = runTextPrinter({ QStringLiteral("--pdf"), out, text });
    QCOMPARE(outcome.stdoutText, QString());
    if (why.isEmpty()) {
        QCOMPARE(outcome.stderrText, QString());
        QCOMPARE(outcome.status, status);
        QCOMPARE(pdfPages(out), 1);
        QCOMPARE(listing(dir.path()), entries);
        return;
    }
    QCOMPARE(outcome.stderrText,
        QStringLiteral("quillmark-print: cannot print \"%1\": cannot write \"%2\": %3\n").arg(text, out, why));
    QCOMPARE(outcome.status, status);
    // Nothing written or replaced: the target and the text as they were, no
    // partial file beside the target.
    struct stat after { };
    QVERIFY(::lstat(outPath.constData(), &after) == 0);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mode, before.st_mode);
    QFile kept(text);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("some text\n"));
    QCOMPARE(listing(dir.path()), entries);
    QCOMPARE(listing(QStringLiteral("/dev"), { QStringLiteral("null*") }), nullEntries);
}

void TestTextPrinterContract::optionsReachTheJob_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("values");
    QTest::newRow("copies") << QStringList { "-n", "2" } << QStringList { "copies" } << QStringList { "2" };
    QTest::newRow("copies joined") << QStringList { "-n3" } << QStringList { "copies" } << QStringList { "3" };
    // The text printer lays several pages a sheet out itself: the job
    // carries no number-up, so that the print server does not do it again.
    QTest::newRow("two-sided, two up") << QStringList { "-o", "sides=two-sided-long-edge", "-o", "number-up=2" }
                                       << QStringList { "sides", "number-up" }
                                       << QStringList { "two-sided-long-edge", "1" };
    QTest::newRow("several in one -o") << QStringList { "-o", "sides=two-sided-short-edge number-up=4" }
                                       << QStringList { "sides", "number-up" }
                                       << QStringList { "two-sided-short-edge", "1" };
    QTest::newRow("page list") << QStringList { "-P", "1-2,4" } << QStringList { "page-ranges" }
                               << QStringList { "1-2,4-4" };
    QTest::newRow("page ranges as an option")
        << QStringList { "-o", "page-ranges=2-3" } << QStringList { "page-ranges" } << QStringList { "2-3" };
    QTest::newRow("all of them") << QStringList { "-n", "2", "-o", "sides=two-sided-long-edge", "-P", "1" }
                                 << QStringList { "copies", "sides", "page-ranges" }
                                 << QStringList { "2", "two-sided-long-edge", "1-1" };
    QTest::newRow("none: the printer's own")
        << QStringList {} << QStringList { "copies", "number-up" } << QStringList { "1", "1" };
}

void TestTextPrinterContract::optionsReachTheJob()
{
    // -n, -o and -P are the job's attributes as the print server keeps them.
    QFETCH(QStringList, options);
    QFETCH(QStringList, names);
    QFETCH(QStringList, values);
    const QString path = m_dir.filePath(QStringLiteral("options.txt"));
    writeFile(path, "first\fsecond\fthird\ffourth\n");
    const Outcome outcome
        = runTextPrinter(QStringList { QStringLiteral("-d"), QStringLiteral("Beta") } + options + QStringList { path });
    QCOMPARE(outcome.stderrText, QString());
    QCOMPARE(outcome.status, 0);
    const int job = resultJob(outcome.stdoutText, QStringLiteral("Beta"));
    QVERIFY2(job > 0, qPrintable(outcome.stdoutText));
    const QMap<QString, QString> attributes = PrintedJobs::attributes(job, names);
    QStringList got;
    for (const QString& name : std::as_const(names))
        got << attributes.value(name);
    QCOMPARE(got, values);
}

void TestTextPrinterContract::badOptions_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("message");
    QTest::newRow("no copies") << QStringList { "-n", "0" } << "-n \"0\": the number of copies must be a whole number";
    QTest::newRow("copies in words") << QStringList { "-n", "two" } << "-n \"two\": the number of copies";
    QTest::newRow("too many copies") << QStringList { "-n", "10000" } << "from 1 to 9999";
    QTest::newRow("-n at the end") << QStringList { "-n" } << "-n needs a number of copies";
    QTest::newRow("an open quote") << QStringList { "-o", "media=\"A4" } << "CUPS cannot read this as options";
    QTest::newRow("only blanks") << QStringList { "-o", "  " } << "CUPS cannot read this as options";
    QTest::newRow("no name") << QStringList { "-o", "=two" } << "CUPS cannot read this as options";
    QTest::newRow("a name of signs") << QStringList { "-o", "%%=1" } << "is not the name of an option";
    QTest::newRow("number-up in words") << QStringList { "-o", "number-up=two" } << "number-up takes a whole number";
    QTest::newRow("copies as an option") << QStringList { "-o", "copies=-1" } << "the number of copies must be";
    QTest::newRow("page ranges backwards") << QStringList { "-o", "page-ranges=3-1" } << "page-ranges takes pages";
    QTest::newRow("page list of words") << QStringList { "-P", "first" } << "-P \"first\": not a list of pages";
    QTest::newRow("page list from 0") << QStringList { "-P", "0-2" } << "not a list of pages";
    QTest::newRow("-P at the end") << QStringList { "-P" } << "-P needs a list of pages";
    QTest::newRow("fronts and backs") << QStringList { "--fronts", "--backs" } << "--fronts and --backs go alone";
    QTest::newRow("backs and fronts") << QStringList { "--backs", "--reverse", "--fronts" }
                                      << "--fronts and --backs go alone";
    QTest::newRow("blank backs alone") << QStringList { "--blank-backs" }
                                       << "--blank-backs goes with --fronts or --backs";
    QTest::newRow("blank backs, reversed")
        << QStringList { "--blank-backs", "--reverse" } << "--blank-backs goes with --fronts or --backs";
}

void TestTextPrinterContract::badOptions()
{
    // An option CUPS cannot take: one line that says which and why, status
    // 2, and no job.
    QFETCH(QStringList, options);
    QFETCH(QString, message);
    const QString path = m_dir.filePath(QStringLiteral("bad.txt"));
    writeFile(path, "text\n");
    const int jobs = jobCount(QStringLiteral("Beta"));
    // After the file, so that an option that wants a value can come last.
    const QStringList args = QStringList { QStringLiteral("-d"), QStringLiteral("Beta"), path } + options;
    const Outcome outcome = runTextPrinter(args);
    QCOMPARE(outcome.status, 2);
    QCOMPARE(outcome.stdoutText, QString());
    QCOMPARE(outcome.stderrText.count(QLatin1Char('\n')), 1);
    QVERIFY2(outcome.stderrText.startsWith(QStringLiteral("quillmark-print: ")), qPrintable(outcome.stderrText));
    QVERIFY2(outcome.stderrText.contains(message), qPrintable(outcome.stderrText));
    QCOMPARE(jobCount(QStringLiteral("Beta")), jobs);
}

void TestTextPrinterContract::queueNameWithoutQueue_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("name");
    QTest::newRow("/Nonexistent") << QStringList { "-d", "/Nonexistent" } << "/Nonexistent";
    QTest::newRow("/Beta") << QStringList { "-d", "/Beta" } << "/Beta";
    QTest::newRow("slash alone") << QStringList { "-d", "/" } << "/";
    QTest::newRow("joined") << QStringList { "-d/Beta" } << "/Beta";
    QTest::newRow("the window's form") << QStringList { "-d", "/Beta", "/p" } << "/Beta";
    QTest::newRow("--pages") << QStringList { "-d", "/Beta", "--pages" } << "/Beta";
}

void TestTextPrinterContract::queueNameWithoutQueue()
{
    // A name with no queue part names no printer, as for lp -d: nothing is
    // printed on the default printer (Alpha) instead.
    QFETCH(QStringList, args);
    QFETCH(QString, name);
    const QString path = m_dir.filePath(QStringLiteral("queue.txt"));
    writeFile(path, "text\n");
    const int jobs = jobCount(QStringLiteral("Alpha"));
    const Outcome outcome = runTextPrinter(args << path);
    QCOMPARE(outcome.status, 3);
    QCOMPARE(outcome.stdoutText, QString());
    QCOMPARE(outcome.stderrText,
        QStringLiteral("quillmark-print: cannot print \"%1\": there is no printer named %2\n").arg(path, name));
    QCOMPARE(jobCount(QStringLiteral("Alpha")), jobs);
}

void TestTextPrinterContract::stoppedPrintServer_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("default printer") << QStringList { "/p" };
    QTest::newRow("named printer") << QStringList { "-d", "Alpha" };
    QTest::newRow("unknown printer") << QStringList { "-d", "Nowhere" };
    QTest::newRow("the window's form") << QStringList { "-d", "Alpha", "/p" };
}

void TestTextPrinterContract::stoppedPrintServer()
{
    // A print server of this test's own, stopped (SIGSTOP): it takes
    // connections but answers nothing. The text printer gives up after its
    // bound of 5 s for each request (long before the 60 s that CUPS would
    // wait), and says that the server cannot be reached.
    if (m_stopped.isEmpty()) {
        m_stopped = m_dir.filePath(QStringLiteral("stopped-server"));
        const QString started = PrintedJobs::run(printServerScript(), { QStringLiteral("start"), m_stopped });
        QVERIFY2(started.contains(QStringLiteral("running")), qPrintable(started));
        QFile pidFile(m_stopped + QStringLiteral("/cupsd.pid"));
        QVERIFY(pidFile.open(QIODevice::ReadOnly));
        QCOMPARE(kill(pid_t(pidFile.readAll().trimmed().toInt()), SIGSTOP), 0);
    }
    QFETCH(QStringList, args);
    const QString path = m_dir.filePath(QStringLiteral("stopped.txt"));
    writeFile(path, "text\n");
    QProcess process;
    process.setProcessEnvironment(ownServer(m_stopped, m_stopped + QStringLiteral("/cups.sock")));
    process.start(textPrinter(), args << path);
    // Far less than CUPS's own wait of a minute and more.
    QVERIFY2(process.waitForFinished(45000), "still waiting for the stopped print server");
    QCOMPARE(process.exitCode(), 3);
    const QString error = QString::fromLocal8Bit(process.readAllStandardError());
    QCOMPARE(error,
        QStringLiteral("quillmark-print: cannot print \"%1\": the print server cannot be reached at %2/cups.sock\n")
            .arg(path, m_stopped));
}

void TestTextPrinterContract::lowMemory()
{
    // With its address space cut down (as ulimit -v does), a text that needs
    // the full layout runs out of memory at some limit: the text printer then
    // ends with its own message and status 7, never aborts; under the limit
    // where it cannot even start, the loader says so.
    const QString path = m_dir.filePath(QStringLiteral("memory.txt"));
    writeFile(
        path, QStringLiteral("\u4e2d\u6587 \u0627\u0644\u0639\u0631\u0628\u064a\u0629\n").toUtf8().repeated(2000));
    bool ranOut = false;
    for (int megabytes = 40; megabytes <= 400; megabytes += 10) {
        QProcess process;
        process.start(QStringLiteral("prlimit"),
            { QStringLiteral("--as=%1").arg(qint64(megabytes) * 1024 * 1024), textPrinter(), QStringLiteral("-d"),
                QStringLiteral("Beta"), QStringLiteral("--pages"), path });
        QVERIFY(process.waitForFinished(120000));
        const QString error = QString::fromLocal8Bit(process.readAllStandardError());
        const QString context
            = QStringLiteral("%1 MB: status %2, %3").arg(megabytes).arg(process.exitCode()).arg(error);
        QVERIFY2(process.exitStatus() == QProcess::NormalExit, qPrintable(context));
        if (process.exitCode() == 0)
            break;
        if (process.exitCode() == 127 && error.contains(QStringLiteral("error while loading shared libraries")))
            continue;
        QCOMPARE(process.exitCode(), 7);
        QCOMPARE(error, QStringLiteral("quillmark-print: cannot print \"%1\": there is not enough memory\n").arg(path));
        ranOut = true;
    }
    QVERIFY2(ranOut, "no limit made it run out of memory");
}

void TestTextPrinterContract::missingTemporaryFolder_data()
{
    QTest::addColumn<QString>("tmpdir");
    QTest::newRow("missing") << m_dir.filePath(QStringLiteral("no-such-folder"));
    QTest::newRow("a file") << m_dir.filePath(QStringLiteral("a-file"));
    QTest::newRow("empty") << QString();
}

void TestTextPrinterContract::missingTemporaryFolder()
{
    // TMPDIR that names no folder: the pages go to /tmp, as for the C
    // library's own temporary files.
    QFETCH(QString, tmpdir);
    writeFile(m_dir.filePath(QStringLiteral("a-file")), "not a folder\n");
    const QString path = m_dir.filePath(QStringLiteral("temporary.txt"));
    writeFile(path, "text\n");
    const Outcome outcome = runTextPrinter(
        { QStringLiteral("-d"), QStringLiteral("Beta"), path }, { QStringLiteral("TMPDIR=") + tmpdir });
    QCOMPARE(outcome.stderrText, QString());
    QCOMPARE(outcome.status, 0);
    QVERIFY2(resultJob(outcome.stdoutText, QStringLiteral("Beta")) > 0, qPrintable(outcome.stdoutText));
    QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("no-such-folder"))));
}

namespace {

QString readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("(unreadable)");
}

// A journal file with that text, open as flags say (-1: not open); its
// descriptor.
int openJournal(const QString& path, const QByteArray& text, int flags = O_WRONLY | O_APPEND)
{
    writeFile(path, text);
    return flags < 0 ? -1 : ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
}

// The job's state as the server keeps it ("pending-held", "canceled", ...).
QString jobState(int jobId)
{
    return PrintedJobs::attributes(jobId, { QStringLiteral("job-state") }).value(QStringLiteral("job-state"));
}

} // namespace

void TestTextPrinterContract::journalNotesEachStep_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("hold"); // what the job is held until once released
    QTest::newRow("the window's form") << QStringList { "--journal=3:2", "-d", "Beta", "/p" } << "no-hold";
    QTest::newRow("as an option") << QStringList { "-d", "Beta", "--journal=3:2" } << "no-hold";
    QTest::newRow("a hold asked for stays")
        << QStringList { "-d", "Beta", "-o", "job-hold-until=indefinite", "--journal=3:2" } << "indefinite";
}

void TestTextPrinterContract::journalNotesEachStep()
{
    // Three lines, in the order of the steps, each naming the job the result
    // line names; the job prints (or waits for the hold asked for).
    QFETCH(QStringList, args);
    QFETCH(QString, hold);
    const QString path = m_dir.filePath(QStringLiteral("journaled.txt"));
    writeFile(path, "journaled\n");
    const QString journalPath = m_dir.filePath(QStringLiteral("notes.journal"));
    const int journal = openJournal(journalPath, "start 2\n");
    QVERIFY(journal >= 0);
    const Outcome outcome = runTextPrinter(args << path, {}, journal);
    ::close(journal);
    QCOMPARE(outcome.stderrText, QString());
    QCOMPARE(outcome.status, 0);
    const int jobId = resultJob(outcome.stdoutText, QStringLiteral("Beta"));
    QVERIFY2(jobId > 0, qPrintable(outcome.stdoutText));
    QCOMPARE(
        readAll(journalPath), QStringLiteral("start 2\njob 2 Beta-%1\nheld 2 Beta-%1\nsent 2 Beta-%1\n").arg(jobId));
    if (hold == u"no-hold") {
        QTRY_COMPARE_WITH_TIMEOUT(PrintedJobs::files(QStringLiteral("Beta")).size(), 1, 30000);
    } else {
        QCOMPARE(PrintedJobs::attributes(jobId, { QStringLiteral("job-hold-until") })
                     .value(QStringLiteral("job-hold-until")),
            hold);
        QCOMPARE(jobState(jobId), QStringLiteral("pending-held"));
        PrintedJobs::run(QStringLiteral("cancel"), { QString::number(jobId) });
    }
}

void TestTextPrinterContract::journalThatIsNoJournal_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("openAs"); // open flags of descriptor 3, -1: not open
    QTest::addColumn<QString>("message");
    const QString notOpen
        = QStringLiteral("--journal=3:1: descriptor 3 is not a journal open for appending; see --help");
    QTest::newRow("not open") << QStringList { "--journal=3:1", "/p" } << -1 << notOpen;
    QTest::newRow("read only") << QStringList { "--journal=3:1", "/p" } << int(O_RDONLY) << notOpen;
    QTest::newRow("not appending") << QStringList { "--journal=3:1", "/p" } << int(O_WRONLY) << notOpen;
    const QString form
        = QStringLiteral("--journal needs FD:N, an open descriptor and the file's place in the run; see --help");
    QTest::newRow("no place") << QStringList { "--journal=3", "/p" } << int(O_WRONLY | O_APPEND) << form;
    QTest::newRow("place 0") << QStringList { "--journal=3:0", "/p" } << int(O_WRONLY | O_APPEND) << form;
    QTest::newRow("standard output") << QStringList { "--journal=1:1", "/p" } << int(O_WRONLY | O_APPEND) << form;
    QTest::newRow("with --pages") << QStringList { "--pages", "--journal=3:1" } << int(O_WRONLY | O_APPEND)
                                  << QStringLiteral("--journal is for printing one file; see --help");
}

void TestTextPrinterContract::journalThatIsNoJournal()
{
    QFETCH(QStringList, args);
    QFETCH(int, openAs);
    QFETCH(QString, message);
    const QString path = m_dir.filePath(QStringLiteral("nojournal.txt"));
    writeFile(path, "text\n");
    const QString journalPath = m_dir.filePath(QStringLiteral("nojournal.journal"));
    const int fd = openJournal(journalPath, "", openAs);
    const int jobs = jobCount(QStringLiteral("Alpha"));
    const Outcome outcome = runTextPrinter(args << path, {}, fd);
    if (fd >= 0)
        ::close(fd);
    QCOMPARE(outcome.status, 2);
    QCOMPARE(outcome.stderrText, QStringLiteral("quillmark-print: %1\n").arg(message));
    QCOMPARE(outcome.stdoutText, QString());
    QCOMPARE(jobCount(QStringLiteral("Alpha")), jobs);
}

void TestTextPrinterContract::journalThatCannotBeWrittenCancelsTheJob()
{
    // The journal already as large as the process may make a file: its
    // first note fails (the pages, far smaller, are still written).
    const QString path = m_dir.filePath(QStringLiteral("unnoted.txt"));
    writeFile(path, "text\n");
    const QString journalPath = m_dir.filePath(QStringLiteral("full.journal"));
    const int fd = openJournal(journalPath, QByteArray(1024 * 1024, 'x'));
    QVERIFY(fd >= 0);
    const int before = jobCount(QStringLiteral("Beta"));
    const Outcome outcome = runTextPrinter(
        { QStringLiteral("--journal=3:1"), QStringLiteral("-d"), QStringLiteral("Beta"), QStringLiteral("/p"), path },
        {}, fd, 1024 * 1024);
    ::close(fd);
    QCOMPARE(outcome.status, 8);
    QVERIFY2(
        outcome.stderrText.startsWith(
            QStringLiteral("quillmark-print: cannot print \"%1\": the run's journal cannot be written (").arg(path)),
        qPrintable(outcome.stderrText));
    QCOMPARE(outcome.stdoutText, QString());
    // The job it made was cancelled at once, and never prints.
    QCOMPARE(jobCount(QStringLiteral("Beta")), before + 1);
    QTRY_COMPARE(
        PrintedJobs::run(QStringLiteral("lpstat"),
            { QStringLiteral("-W"), QStringLiteral("not-completed"), QStringLiteral("-o"), QStringLiteral("Beta") })
            .trimmed(),
        QString());
    QTest::qWait(1000);
    QCOMPARE(PrintedJobs::files(QStringLiteral("Beta")).size(), 0);
}

void TestTextPrinterContract::serverStoppedMidDocumentNeverPrints()
{
    // A print server of this test's own, stopped (SIGSTOP) as soon as the
    // job is made, before its document is whole, and started again well
    // after the text printer gave up: the text printer says the server
    // cannot be reached, names no job, and the job never prints, not even
    // once the server has the whole document.
    const QString own = m_dir.filePath(QStringLiteral("mid-document-server"));
    const QString started = PrintedJobs::run(printServerScript(), { QStringLiteral("start"), own });
    QVERIFY2(started.contains(QStringLiteral("running")), qPrintable(started));
    QFile pidFile(own + QStringLiteral("/cupsd.pid"));
    QVERIFY(pidFile.open(QIODevice::ReadOnly));
    const pid_t scheduler = pid_t(pidFile.readAll().trimmed().toInt());
    const auto stopServer = qScopeGuard([&] {
        ::kill(scheduler, SIGCONT);
        PrintedJobs::run(printServerScript(), { QStringLiteral("stop"), own });
    });

    const QString path = m_dir.filePath(QStringLiteral("mid-document.txt"));
    writeFile(path, QByteArray("a line of text for a document of some size\n").repeated(4000));
    const QString journalPath = m_dir.filePath(QStringLiteral("mid-document.journal"));
    const int fd = openJournal(journalPath, "");
    QVERIFY(fd >= 0);
    // Slowed, as a busy server would be, so that the stop comes before the
    // document is whole.
    QProcess slow;
    slow.start(QStringLiteral(SLOW_PRINT_SERVER),
        { own + QStringLiteral("/slow.sock"), own + QStringLiteral("/cups.sock"), QStringLiteral("200") });
    QVERIFY(slow.waitForReadyRead(10000));
    const auto stopSlow = qScopeGuard([&] {
        slow.closeWriteChannel();
        slow.waitForFinished(10000);
    });
    QProcess process;
    process.setProcessEnvironment(ownServer(own, own + QStringLiteral("/slow.sock")));
    process.setChildProcessModifier([fd] { ::dup2(fd, 3); });
    process.start(textPrinter(),
        { QStringLiteral("--journal=3:1"), QStringLiteral("-d"), QStringLiteral("Alpha"), QStringLiteral("/p"), path });
    QTRY_VERIFY_WITH_TIMEOUT(readAll(journalPath).startsWith(QStringLiteral("job 1 Alpha-")), 30000);
    QCOMPARE(::kill(scheduler, SIGSTOP), 0);
    ::close(fd);
    QVERIFY2(process.waitForFinished(60000), "still waiting for the stopped print server");
    const QString notes = readAll(journalPath);
    const QString error = QString::fromLocal8Bit(process.readAllStandardError());
    QCOMPARE(QString::fromLocal8Bit(process.readAllStandardOutput()), QString());
    QVERIFY2(process.exitCode() == 3, qPrintable(QString::number(process.exitCode()) + QLatin1Char(' ') + error));
    QVERIFY2(error.contains(QStringLiteral("the print server cannot be reached")), qPrintable(error));
    QVERIFY2(!notes.contains(QStringLiteral("sent 1")), qPrintable(notes));
    const int jobId = notes.section(QLatin1Char('\n'), 0, 0).section(QLatin1Char('-'), -1).toInt();
    QVERIFY(jobId > 0);

    // Started again, the server has the whole document of a job that is
    // held: it never prints.
    QCOMPARE(::kill(scheduler, SIGCONT), 0);
    QTest::qWait(5000);
    QVERIFY(QDir(own + QStringLiteral("/out/Alpha")).entryList({ QStringLiteral("*.pdf") }, QDir::Files).isEmpty());
}

void TestTextPrinterContract::refusedRequestLeavesNoJob_data()
{
    // Options the server refuses after it made the job (the subscription of
    // a job is asked in the same request).
    QTest::addColumn<QStringList>("args");
    QTest::newRow("a notification to a file") << QStringList { "-o", "notify-recipient-uri=file:///x" };
    QTest::newRow("with the journal") << QStringList { "-o", "notify-recipient-uri=file:///x", "--journal=3:1" };
}

void TestTextPrinterContract::refusedRequestLeavesNoJob()
{
    QFETCH(QStringList, args);
    const QString path = m_dir.filePath(QStringLiteral("refused.txt"));
    writeFile(path, "text\n");
    const QString journalPath = m_dir.filePath(QStringLiteral("refused.journal"));
    const int fd = openJournal(journalPath, "");
    const Outcome outcome
        = runTextPrinter(QStringList { QStringLiteral("-d"), QStringLiteral("Beta") } + args << path, {}, fd);
    ::close(fd);
    QCOMPARE(outcome.status, 4);
    QCOMPARE(outcome.stdoutText, QString());
    QVERIFY2(outcome.stderrText.contains(QStringLiteral("the printer Beta refused the job")),
        qPrintable(outcome.stderrText));
    QCOMPARE(readAll(journalPath), QString());
    // Cancelled: gone from the jobs still to print (the server takes a moment).
    QTRY_COMPARE(
        PrintedJobs::run(QStringLiteral("lpstat"),
            { QStringLiteral("-W"), QStringLiteral("not-completed"), QStringLiteral("-o"), QStringLiteral("Beta") })
            .trimmed(),
        QString());
}

QTEST_MAIN(TestTextPrinterContract)
#include "test_text_printer_contract.moc"
