// SPDX-License-Identifier: MIT
#include "base/Settings.h"
#include "filelist/FileList.h"
#include "filelist/FileListView.h"
#include "platform/CupsPrinters.h"
#include "platform/LinuxPlatform.h"
#include "printing/JobWatch.h"
#include "printing/PrintRun.h"
#include "tests/fakes/FakePlatform.h"
#include "tests/fakes/StartedWindow.h"
#include "tests/printing/DocumentFiles.h"
#include "tests/printing/PrintedJobs.h"
#include "tests/printing/TextPrinterProcesses.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <memory>

// PDF, PostScript and pictures in the window's own run, against the private
// print server: they print in the list's order beside text files, with their
// own document formats and pages; the files the text printer refuses are
// named in the closing message as text files are, and the run goes on; the
// run's and the row's settings reach the PDF's job; the list's menu
// previews a PDF as its pages. Only the message boxes, the settings store
// and the desktop are fakes.
class TestDocumentsEndToEnd : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void kindsPrintInListOrder();
    void refusedFilesAreNamedAndTheRunGoesOn();
    void settingsReachThePdfJob();
    void previewOfAPdfIsItsPageRange();

private:
    // Starts the window on Beta with the stored settings given.
    void load(const QMap<QString, QString>& stored = {});
    QString write(const QString& name, const QByteArray& bytes);
    // A PDF of three pages, "first", "second" and "third", named name.
    QString threePagePdf(const QString& name);
    // Start Printing, and the wait until the run and its closing message
    // are over.
    void click();

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<LinuxPlatform> m_system;
    std::unique_ptr<FakePlatform> m_fake;
    std::unique_ptr<Form1> m_form;
};

namespace {

const QString Beta = QStringLiteral("Beta");
const QString Done = QStringLiteral("Done.\r\rPrint job(s) sent to the printer.");

bool serverIdle()
{
    return PrintedJobs::run(QStringLiteral("lpstat"), { QStringLiteral("-o") }).trimmed().isEmpty();
}

// The number of a job id as lp names it ("Beta-17": 17).
int jobNumber(const QString& jobId)
{
    return jobId.section(QLatin1Char('-'), -1).toInt();
}

// What pdfinfo says of a PDF's pages; -1 when it cannot read it.
int pdfPages(const QString& pdf)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), { pdf });
    if (!info.waitForFinished(30000) || info.exitCode() != 0)
        return -1;
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("(?m)^Pages:\\s+([0-9]+)$"))
                                              .match(QString::fromLocal8Bit(info.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The text of each page of a PDF, each page's words on one line.
QStringList pageTexts(const QString& pdf)
{
    QStringList pages = PrintedJobs::text(pdf).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    for (QString& page : pages)
        page = page.simplified();
    return pages;
}

// The last line the text printer says on its own of printing path on Beta
// (a file it refuses: nothing is sent).
QString textPrinterSays(const QString& path)
{
    QProcess printer;
    printer.start(qEnvironmentVariable("QUILLMARK_BINARY_DIR") + QStringLiteral("/quillmark-print"),
        { QStringLiteral("-d"), Beta, QStringLiteral("/p"), path });
    printer.waitForFinished(60000);
    const QStringList lines
        = QString::fromLocal8Bit(printer.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.last().trimmed();
}

struct Submitted {
    QString path;
    QString jobId;
    int pages = 0;
};

} // namespace

void TestDocumentsEndToEnd::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("CUPS_SERVER"), "runs against the private print server");
    QVERIFY(QFile::exists(qEnvironmentVariable("QUILLMARK_BINARY_DIR") + QStringLiteral("/quillmark-print")));
}

void TestDocumentsEndToEnd::cleanupTestCase()
{
    // No job of this test prints into the tests that follow.
    QVERIFY(TextPrinterProcesses::awaitEnd(120000));
    QTRY_VERIFY_WITH_TIMEOUT(serverIdle(), 120000);
}

void TestDocumentsEndToEnd::init()
{
    CupsPrinters().setDefault(QStringLiteral("Alpha"));
    PrintedJobs::clear(Beta);
    m_dir = std::make_unique<QTemporaryDir>();
    m_system = std::make_unique<LinuxPlatform>(Settings::Application, Settings::Section);
    m_fake = std::make_unique<FakePlatform>();
}

void TestDocumentsEndToEnd::cleanup()
{
    m_form.reset();
    m_fake.reset();
    m_system.reset();
    m_dir.reset();
    CupsPrinters().setDefault(QStringLiteral("Alpha"));
}

void TestDocumentsEndToEnd::load(const QMap<QString, QString>& stored)
{
    m_fake->recordChoices(QStringLiteral("1"));
    for (auto setting = stored.begin(); setting != stored.end(); ++setting)
        m_fake->settings.values.insert(setting.key(), setting.value());
    m_form = startWindow(m_fake->overSystem(m_system->platform()));
    QVERIFY(m_fake->dialogs.messages.isEmpty());
    QCOMPARE(m_form->printerChoice()->currentText(), Beta);
}

QString TestDocumentsEndToEnd::write(const QString& name, const QByteArray& bytes)
{
    const QString path = m_dir->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qWarning("cannot write %s", qPrintable(path));
    return path;
}

QString TestDocumentsEndToEnd::threePagePdf(const QString& name)
{
    const QString pdf = m_dir->filePath(name);
    return DocumentFiles::textPdf(m_dir->filePath(name + QStringLiteral(".source")), "first\fsecond\fthird\n", pdf)
        ? pdf
        : QString();
}

void TestDocumentsEndToEnd::click()
{
    QTest::mouseClick(m_form->pushButton(2), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!m_form->printRun().running(), 240000);
}

void TestDocumentsEndToEnd::kindsPrintInListOrder()
{
    // A text file, a 3-page PDF, a PNG and a JPEG: four jobs in the list's
    // order, each of its own format with its pages, the closing message
    // and the watch of the jobs as for text files.
    load();
    const QString text = write(QStringLiteral("letter.txt"), "Dear Sir,\n");
    const QString pdf = threePagePdf(QStringLiteral("three.pdf"));
    QVERIFY(!pdf.isEmpty());
    const QString png = write(QStringLiteral("scan.png"), DocumentFiles::image("PNG"));
    const QString jpeg = write(QStringLiteral("photo.jpg"), DocumentFiles::image("JPEG"));
    for (const QString& path : { text, pdf, png, jpeg })
        m_form->fileList().AppendPath(path);
    QList<Submitted> submitted;
    connect(&m_form->printRun(), &PrintRun::fileSubmitted, this,
        [&](int, const QString& path, const QString& jobId, int pages) {
            submitted << Submitted { path, jobId, pages };
        });
    QSignalSpy watched(m_form->jobWatch(), &JobWatch::runWatched);
    click();
    QCOMPARE(m_fake->dialogs.texts(), QStringList { Done });

    QCOMPARE(submitted.size(), 4);
    const QStringList paths { text, pdf, png, jpeg };
    const QStringList formats { "application/pdf", "application/pdf", "image/png", "image/jpeg" };
    const QList<int> pages { 1, 3, 1, 1 };
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(submitted[i].path, paths[i]);
        QVERIFY2(submitted[i].jobId.startsWith(Beta + QLatin1Char('-')), qPrintable(submitted[i].jobId));
        if (i > 0)
            QVERIFY(jobNumber(submitted[i].jobId) > jobNumber(submitted[i - 1].jobId));
        QCOMPARE(submitted[i].pages, pages[i]);
        const QMap<QString, QString> attributes
            = PrintedJobs::attributes(jobNumber(submitted[i].jobId), { QStringLiteral("document-format-supplied") });
        QCOMPARE(attributes.value(QStringLiteral("document-format-supplied")), formats[i]);
    }
    // What the queue printed, job by job, in the same order.
    QTRY_COMPARE_WITH_TIMEOUT(PrintedJobs::files(Beta).size(), 4, 120000);
    const QStringList jobs = PrintedJobs::files(Beta);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(pdfPages(jobs[i]), pages[i]);
    QCOMPARE(PrintedJobs::bodyLines(PrintedJobs::text(jobs[0])), QStringList { QStringLiteral("Dear Sir,") });
    QCOMPARE(pageTexts(jobs[1]), (QStringList { "first", "second", "third" }));
    // Every job followed to its end, and none left unprinted.
    QTRY_COMPARE_WITH_TIMEOUT(watched.size(), 1, 120000);
    QVERIFY(watched.first().at(0).value<QList<JobWatch::Unprinted>>().isEmpty());
    QCOMPARE(watched.first().at(1).toInt(), 4);
    QVERIFY(watched.first().at(2).toStringList().isEmpty());
    QCOMPARE(m_fake->dialogs.texts(), QStringList { Done });
}

void TestDocumentsEndToEnd::refusedFilesAreNamedAndTheRunGoesOn()
{
    // A damaged PDF, an encrypted one, binary bytes named as a PDF, a PDF
    // bomb and a picture of 100 MB are refused with the text printer's
    // reasons in the closing message, each once; the files around them
    // print, each once.
    load();
    const QString good = threePagePdf(QStringLiteral("good.pdf"));
    QVERIFY(!good.isEmpty());
    const QString damaged = write(QStringLiteral("damaged \"cut\".pdf"), DocumentFiles::cutShort(good));
    const QString encrypted = m_dir->filePath(QStringLiteral("-locked.pdf"));
    QVERIFY(DocumentFiles::encryptPdf(good, encrypted));
    const QString lying = write(QStringLiteral("lying.pdf"),
        QByteArray("\x7f"
                   "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0",
            16)
            .repeated(64));
    const QString bomb = write(QStringLiteral("bomb.pdf"), DocumentFiles::doublingTree(60));
    // A PNG's signature and 100 MB, of which the disk holds next to nothing.
    const QString huge = write(QStringLiteral("huge.png"), DocumentFiles::image("PNG"));
    QVERIFY(QFile::resize(huge, 100 * 1024 * 1024));
    const QString before = write(QStringLiteral("before.txt"), "Before\n");
    for (const QString& path : { before, damaged, encrypted, lying, bomb, huge, good })
        m_form->fileList().AppendPath(path);
    int submitted = 0;
    connect(&m_form->printRun(), &PrintRun::fileSubmitted, this, [&] { ++submitted; });
    QSignalSpy watched(m_form->jobWatch(), &JobWatch::runWatched);
    click();

    QStringList reasons;
    for (const QString& path : { damaged, encrypted, lying, bomb, huge }) {
        const QString says = textPrinterSays(path);
        QVERIFY2(says.startsWith(QStringLiteral("quillmark-print: cannot ")), qPrintable(says));
        reasons << path + QStringLiteral(": ") + says;
    }
    QVERIFY2(reasons[0].contains(QStringLiteral("the PDF is damaged")), qPrintable(reasons[0]));
    QVERIFY2(reasons[1].contains(QStringLiteral("encrypted")), qPrintable(reasons[1]));
    QVERIFY2(reasons[2].contains(QStringLiteral("not a text file")), qPrintable(reasons[2]));
    QVERIFY2(reasons[3].contains(QStringLiteral("names a page twice")), qPrintable(reasons[3]));
    QVERIFY2(reasons[4].contains(QStringLiteral("larger than 64 MB")), qPrintable(reasons[4]));
    QCOMPARE(m_fake->dialogs.texts(),
        QStringList { Done + QStringLiteral("\r\r5 of 7 file(s) could not be sent to the printer:\r")
            + reasons.join(QLatin1Char('\r')) });
    QCOMPARE(submitted, 2);
    QTRY_COMPARE_WITH_TIMEOUT(PrintedJobs::files(Beta).size(), 2, 120000);
    const QStringList jobs = PrintedJobs::files(Beta);
    QCOMPARE(PrintedJobs::bodyLines(PrintedJobs::text(jobs[0])), QStringList { QStringLiteral("Before") });
    QCOMPARE(pageTexts(jobs[1]), (QStringList { "first", "second", "third" }));
    // The watch follows the two jobs sent, and says nothing more.
    QTRY_COMPARE_WITH_TIMEOUT(watched.size(), 1, 120000);
    QVERIFY(watched.first().at(0).value<QList<JobWatch::Unprinted>>().isEmpty());
    QCOMPARE(watched.first().at(1).toInt(), 2);
    QCOMPARE(m_fake->dialogs.texts().size(), 1);
}

void TestDocumentsEndToEnd::settingsReachThePdfJob()
{
    // The run's copies and the row's own sides and pages reach the PDF's
    // job as its attributes; the print server picks the pages, and the
    // result line gives the pages one copy prints.
    load({ { QStringLiteral("Copies"), QStringLiteral("2") } });
    const QString pdf = threePagePdf(QStringLiteral("options.pdf"));
    QVERIFY(!pdf.isEmpty());
    m_form->fileList().AppendPath(pdf);
    FileSettings own;
    own.pages = QStringLiteral("2-3");
    own.sides = QStringLiteral("two-sided-long-edge");
    m_form->fileList().SetSettingsAt(1, own);
    QList<Submitted> submitted;
    connect(&m_form->printRun(), &PrintRun::fileSubmitted, this,
        [&](int, const QString& path, const QString& jobId, int pages) {
            submitted << Submitted { path, jobId, pages };
        });
    click();
    QCOMPARE(m_fake->dialogs.texts(), QStringList { Done });
    QCOMPARE(submitted.size(), 1);
    QCOMPARE(submitted[0].pages, 2);
    const QStringList names { "copies", "sides", "page-ranges", "document-format-supplied" };
    const QMap<QString, QString> attributes = PrintedJobs::attributes(jobNumber(submitted[0].jobId), names);
    QStringList got;
    for (const QString& name : names)
        got << attributes.value(name);
    QCOMPARE(got, (QStringList { "2", "two-sided-long-edge", "2-3", "application/pdf" }));
}

void TestDocumentsEndToEnd::previewOfAPdfIsItsPageRange()
{
    // The list's menu on a PDF's row: Preview opens a PDF of the pages of
    // the row's range, and nothing is printed.
    load();
    const QString pdf = threePagePdf(QStringLiteral("preview.pdf"));
    QVERIFY(!pdf.isEmpty());
    m_form->fileList().AppendPath(write(QStringLiteral("text.txt"), "text\n"));
    m_form->fileList().AppendPath(pdf);
    FileSettings own;
    own.pages = QStringLiteral("1,3");
    m_form->fileList().SetSettingsAt(2, own);
    FileListView& view = *m_form->listView();
    const QPoint point = view.visualRect(view.model()->index(1, 0)).center();
    QTest::mouseClick(view.viewport(), Qt::RightButton, {}, point);
    QContextMenuEvent event(QContextMenuEvent::Mouse, point, view.viewport()->mapToGlobal(point));
    QApplication::sendEvent(view.viewport(), &event);
    QMenu* menu = nullptr;
    QTRY_VERIFY((menu = view.findChild<QMenu*>(QStringLiteral("ListMenu"))) && menu->isVisible());
    QAction* preview = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->text() == QLatin1String("Preview"))
            preview = action;
    }
    QVERIFY(preview && preview->isEnabled());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(preview).center());
    QTRY_COMPARE_WITH_TIMEOUT(m_fake->desktop.openedUrls.size(), 1, 60000);
    QVERIFY2(m_fake->dialogs.messages.isEmpty(), qPrintable(m_fake->dialogs.texts().join(QLatin1Char('\n'))));
    const QString shown = QUrl(m_fake->desktop.openedUrls.first()).toLocalFile();
    QVERIFY2(shown.endsWith(QStringLiteral("/preview.pdf")) && shown != pdf, qPrintable(shown));
    QCOMPARE(pageTexts(shown), (QStringList { "first", "third" }));
    QVERIFY(PrintedJobs::files(Beta).isEmpty());
    QVERIFY(serverIdle());
}

QTEST_MAIN(TestDocumentsEndToEnd)
#include "test_documents_e2e.moc"
