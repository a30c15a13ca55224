#include "PrintedJobs.h"
#include "base/CaptionProgressBar.h"
#include "base/Settings.h"
#include "fakes/FakePlatform.h"
#include "fakes/StartedWindow.h"
#include "filelist/FileList.h"
#include "platform/CupsPrinters.h"
#include "platform/LinuxPlatform.h"

#include <QComboBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

const QString Done = QStringLiteral("Done.\r\rPrint job(s) sent to the printer.");

// The job ids of a queue that lpstat lists as completed, lowest first.
QList<int> completedJobs(const QString& queue)
{
    const QString listing = PrintedJobs::run(QStringLiteral("lpstat"),
                                             {QStringLiteral("-W"), QStringLiteral("completed"), QStringLiteral("-o"), queue});
    QList<int> ids;
    const QRegularExpression id(QStringLiteral("^") + queue + QStringLiteral("-(\\d+)\\s"),
                                QRegularExpression::MultilineOption);
    for (auto match = id.globalMatch(listing); match.hasNext();)
        ids << match.next().captured(1).toInt();
    std::sort(ids.begin(), ids.end());
    return ids;
}

int jobNumber(const QString& jobFile)
{
    return jobFile.section(QLatin1Char('/'), -1).section(QLatin1Char('-'), 0, 0).toInt();
}

} // namespace

// Start Printing from end to end: the window, the real file system, clock,
// processes, the text printer and the private print server; only the
// message boxes, the settings store and the home-page draw are fakes.
class TestPrintRunEndToEnd : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void threeFilesInOrderOnTheChosenPrinter();
    void oddPathsPrintThatFile();
    void emptyPrinterChoicePrintsOnTheDefault();
    void progressForFourFiles();
    void chosenPrinterIsTheDefault();
    void filesThatCannotPrintAreSkipped();
    void closingDuringARunRestoresTheDefault();

private:
    void load(const QString& savedPrinter);
    QString addFile(const QString& name, const QByteArray& text);
    void click() { QTest::mouseClick(m_form->pushButton(2), Qt::LeftButton); }

    std::unique_ptr<LinuxPlatform> m_system;
    std::unique_ptr<FakePlatform> m_fake;
    std::unique_ptr<Form1> m_form;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestPrintRunEndToEnd::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("CUPS_SERVER"), "runs against the private print server");
    QVERIFY(QFile::exists(qEnvironmentVariable("QUILLMARK_BINARY_DIR") + QStringLiteral("/quillmark-print")));
}

void TestPrintRunEndToEnd::init()
{
    CupsPrinters().setDefault(QStringLiteral("Alpha"));
    for (const QString& queue : {QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")})
        PrintedJobs::clear(queue);
    m_dir = std::make_unique<QTemporaryDir>();
    m_system = std::make_unique<LinuxPlatform>(Settings::Application, Settings::Section);
    m_fake = std::make_unique<FakePlatform>();
}

void TestPrintRunEndToEnd::cleanup()
{
    m_form.reset();
    m_fake.reset();
    m_system.reset();
    m_dir.reset();
    CupsPrinters().setDefault(QStringLiteral("Alpha"));
}

void TestPrintRunEndToEnd::load(const QString& savedPrinter)
{
    m_fake->settings.values.insert(QStringLiteral("Snapshot"), QStringLiteral("recorded"));
    m_fake->settings.values.insert(QStringLiteral("Combo1"), savedPrinter);
    m_fake->settings.values.insert(QStringLiteral("Combo2"), QStringLiteral("0"));
    Platform platform = m_system->platform();
    platform.dialogs = &m_fake->dialogs;
    platform.settings = &m_fake->settings;
    platform.desktop = &m_fake->desktop;
    platform.random = &m_fake->random;
    platform.programFolder = qEnvironmentVariable("QUILLMARK_BINARY_DIR");
    m_form = StartWindow(platform);
    QVERIFY(m_fake->dialogs.messages.isEmpty());
}

QString TestPrintRunEndToEnd::addFile(const QString& name, const QByteArray& text)
{
    const QString path = m_dir->filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
    m_form->fileList().AppendPath(path);
    return path;
}

void TestPrintRunEndToEnd::threeFilesInOrderOnTheChosenPrinter()
{
    load(QStringLiteral("1"));
    QCOMPARE(m_form->printerChoice()->currentText(), QStringLiteral("Beta"));
    addFile(QStringLiteral("first.txt"), "The first file\nhas two lines\n");
    addFile(QStringLiteral("second.txt"), "Second file, one line\n");
    addFile(QStringLiteral("third.txt"), "Third and last\n");
    QString defaultDuringTheRun;
    QTimer::singleShot(300, m_form.get(), [&] { defaultDuringTheRun = CupsPrinters().defaultName(); });
    click();

    QCOMPARE(m_fake->dialogs.texts(), QStringList{Done});
    QCOMPARE(defaultDuringTheRun, QStringLiteral("Beta"));
    QCOMPARE(CupsPrinters().defaultName(), QStringLiteral("Alpha"));

    QTRY_COMPARE_WITH_TIMEOUT(PrintedJobs::files(QStringLiteral("Beta")).size(), 3, 60000);
    const QStringList jobs = PrintedJobs::files(QStringLiteral("Beta"));
    QVERIFY(jobs[0].endsWith(QStringLiteral("-first.txt.pdf")));
    QVERIFY(jobs[1].endsWith(QStringLiteral("-second.txt.pdf")));
    QVERIFY(jobs[2].endsWith(QStringLiteral("-third.txt.pdf")));
    QCOMPARE(PrintedJobs::bodyLines(PrintedJobs::text(jobs[0])),
             (QStringList{QStringLiteral("The first file"), QStringLiteral("has two lines")}));
    QCOMPARE(PrintedJobs::bodyLines(PrintedJobs::text(jobs[1])), QStringList{QStringLiteral("Second file, one line")});
    QCOMPARE(PrintedJobs::bodyLines(PrintedJobs::text(jobs[2])), QStringList{QStringLiteral("Third and last")});
    // The spooler took them in list order, and has them as completed jobs.
    QVERIFY(jobNumber(jobs[0]) < jobNumber(jobs[1]) && jobNumber(jobs[1]) < jobNumber(jobs[2]));
    for (const QString& job : jobs)
        QTRY_VERIFY_WITH_TIMEOUT(completedJobs(QStringLiteral("Beta")).contains(jobNumber(job)), 30000);
    QVERIFY(PrintedJobs::files(QStringLiteral("Alpha")).isEmpty());
    QCOMPARE(m_form->progressBar()->caption(), QStringLiteral("Progress Bar"));
    QCOMPARE(m_form->pointerMode(), Form1::PointerMode::Default);
}

void TestPrintRunEndToEnd::oddPathsPrintThatFile()
{
    load(QStringLiteral("2"));
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("my \"quoted\" folder"))));
    addFile(QStringLiteral("my \"quoted\" folder/-it's a \"file\" .txt"), "Odd name, plain text\n");
    click();
    QCOMPARE(m_fake->dialogs.texts(), QStringList{Done});
    QTRY_COMPARE_WITH_TIMEOUT(PrintedJobs::files(QStringLiteral("Gamma")).size(), 1, 60000);
    const QString job = PrintedJobs::files(QStringLiteral("Gamma")).first();
    const QString text = PrintedJobs::text(job);
    QVERIFY2(text.startsWith(QStringLiteral("-it's a \"file\" .txt\n")), qPrintable(text));
    QCOMPARE(PrintedJobs::bodyLines(text), QStringList{QStringLiteral("Odd name, plain text")});
    QCOMPARE(CupsPrinters().defaultName(), QStringLiteral("Alpha"));
}

void TestPrintRunEndToEnd::emptyPrinterChoicePrintsOnTheDefault()
{
    load(QStringLiteral("-1"));
    QCOMPARE(m_form->printerChoice()->currentText(), QString());
    addFile(QStringLiteral("plain.txt"), "Goes to the default printer\n");
    click();
    QCOMPARE(m_fake->dialogs.texts(), QStringList{Done});
    QTRY_COMPARE_WITH_TIMEOUT(PrintedJobs::files(QStringLiteral("Alpha")).size(), 1, 60000);
    QCOMPARE(CupsPrinters().defaultName(), QStringLiteral("Alpha"));
}

void TestPrintRunEndToEnd::progressForFourFiles()
{
    load(QStringLiteral("1"));
    for (int i = 1; i <= 4; ++i)
        addFile(QStringLiteral("part %1.txt").arg(i), QStringLiteral("Part %1\n").arg(i).toUtf8());
    QSignalSpy positions(m_form->progressBar(), &QProgressBar::valueChanged);
    QStringList captions;
    connect(m_form->progressBar(), &QProgressBar::valueChanged, this,
            [&] { captions << m_form->progressBar()->caption(); });
    click();
    QList<int> seen;
    for (const QList<QVariant>& change : positions)
        seen << change.first().toInt();
    QCOMPARE(seen, (QList<int>{25, 50, 75, 100, 0}));
    // Each position is set just before its file's name is shown.
    QCOMPARE(captions.mid(1, 3), (QStringList{QStringLiteral("Processing: part 1.txt"),
                                              QStringLiteral("Processing: part 2.txt"),
                                              QStringLiteral("Processing: part 3.txt")}));
    QTRY_COMPARE_WITH_TIMEOUT(PrintedJobs::files(QStringLiteral("Beta")).size(), 4, 60000);
}

void TestPrintRunEndToEnd::chosenPrinterIsTheDefault()
{
    load(QStringLiteral("0"));
    addFile(QStringLiteral("same.txt"), "On the default printer\n");
    click();
    QCOMPARE(m_fake->dialogs.texts(), QStringList{Done});
    QTRY_COMPARE_WITH_TIMEOUT(PrintedJobs::files(QStringLiteral("Alpha")).size(), 1, 60000);
    QCOMPARE(CupsPrinters().defaultName(), QStringLiteral("Alpha"));
}

void TestPrintRunEndToEnd::filesThatCannotPrintAreSkipped()
{
    load(QStringLiteral("1"));
    addFile(QStringLiteral("before.txt"), "Before\n");
    m_form->fileList().AppendPath(m_dir->filePath(QStringLiteral("vanished.txt")));
    m_form->fileList().AppendPath(m_dir->path());
    addFile(QStringLiteral("after.txt"), "After\n");
    click();
    // The text printer says why on its own; the run goes on to the end.
    QCOMPARE(m_fake->dialogs.texts(), QStringList{Done});
    QTRY_COMPARE_WITH_TIMEOUT(PrintedJobs::files(QStringLiteral("Beta")).size(), 2, 60000);
    const QStringList jobs = PrintedJobs::files(QStringLiteral("Beta"));
    QVERIFY(jobs[0].endsWith(QStringLiteral("-before.txt.pdf")));
    QVERIFY(jobs[1].endsWith(QStringLiteral("-after.txt.pdf")));
    QCOMPARE(CupsPrinters().defaultName(), QStringLiteral("Alpha"));
}

void TestPrintRunEndToEnd::closingDuringARunRestoresTheDefault()
{
    load(QStringLiteral("2"));
    for (int i = 1; i <= 3; ++i)
        addFile(QStringLiteral("long run %1.txt").arg(i), "text\n");
    QString defaultBeforeClosing;
    QString defaultAtTheEnd;
    m_form->setEndProgram([&] { defaultAtTheEnd = CupsPrinters().defaultName(); });
    QTimer::singleShot(300, m_form.get(), [&] {
        defaultBeforeClosing = CupsPrinters().defaultName();
        m_form->close();
    });
    click();
    QCOMPARE(defaultBeforeClosing, QStringLiteral("Gamma"));
    QCOMPARE(defaultAtTheEnd, QStringLiteral("Alpha"));
}

QTEST_MAIN(TestPrintRunEndToEnd)
#include "test_print_run_e2e.moc"
