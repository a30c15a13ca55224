// SPDX-License-Identifier: MIT
#include "base/Settings.h"
#include "filelist/FileList.h"
#include "platform/CupsPrinters.h"
#include "platform/LinuxPlatform.h"
#include "printing/PrintRun.h"
#include "printing/PrintSettingsChoice.h"
#include "printing/PrintSettingsDialog.h"
#include "tests/fakes/FakePlatform.h"
#include "tests/fakes/StartedWindow.h"
#include "tests/printing/DocumentFiles.h"
#include "tests/printing/PrintedJobs.h"
#include "tests/printing/TextPrinterProcesses.h"

#include <QComboBox>
#include <QDeadlineTimer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <memory>

// Two-sided by hand against a print server of its own, on its one-sided
// queue: four files of 3, 1, 4 and 2 pages, the fronts, the question, the
// backs, read back from the PDFs the queue printed; and the sheets paired
// as a person turning the stack over pairs them.
class TestTwoSidedEndToEnd : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void cleanupTestCase();
    void everySheetIsPaired_data();
    void everySheetIsPaired();
    void aPdfIsPairedAsText_data();
    void aPdfIsPairedAsText();
    void cancelOrStopLeavesNoPageTwice_data();
    void cancelOrStopLeavesNoPageTwice();
    void killedBetweenThePassesPrintsTheBacksOnce();
    void testPagePrintsItsTwoSheets();

private:
    void load(const QString& face);
    // Files of 3, 1, 4 and 2 pages, named a.txt to d.txt; their paths.
    QStringList writeFourFiles();
    void addFourFiles();
    // The pages each job printed, in job order: "a 1" for the first file's
    // first page, "" for a blank page.
    QList<QStringList> printedJobs(int jobs);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<LinuxPlatform> m_system;
    std::unique_ptr<FakePlatform> m_fake;
    std::unique_ptr<Form1> m_form;
};

namespace {

const QString OneSided = QStringLiteral("OneSided");
// The queues as the window lists them: OneSided, Plain, TwoSided.
const QString OneSidedPosition = QStringLiteral("0");

// What a page shows of its file: "c 4", or "" when it is blank.
QString pageName(const QString& page)
{
    static const QRegularExpression body(QStringLiteral("\\b([a-e]) page ([0-9])\\b"));
    const QRegularExpressionMatch match = body.match(page);
    if (match.hasMatch())
        return match.captured(1) + QLatin1Char(' ') + match.captured(2);
    return page.trimmed().isEmpty() ? QString() : QStringLiteral("? ") + page.trimmed();
}

} // namespace

void TestTwoSidedEndToEnd::init()
{
    CupsPrinters().setDefault(QStringLiteral("Plain"));
    PrintedJobs::clear(OneSided);
    m_dir = std::make_unique<QTemporaryDir>();
    m_system = std::make_unique<LinuxPlatform>(Settings::Application, Settings::Section);
    m_fake = std::make_unique<FakePlatform>();
}

void TestTwoSidedEndToEnd::cleanup()
{
    m_form.reset();
    m_fake.reset();
    m_system.reset();
    m_dir.reset();
}

void TestTwoSidedEndToEnd::cleanupTestCase()
{
    QVERIFY(TextPrinterProcesses::awaitEnd(120000));
}

void TestTwoSidedEndToEnd::load(const QString& face)
{
    m_fake->recordChoices(OneSidedPosition);
    m_fake->settings.values.insert(QStringLiteral("Sides"), QStringLiteral("manual"));
    m_fake->settings.values.insert(QStringLiteral("OutputFace"), face);
    m_form = startWindow(m_fake->overSystem(m_system->platform()));
    QVERIFY(m_fake->dialogs.messages.isEmpty());
    QCOMPARE(m_form->printerChoice()->currentText(), OneSided);
}

QStringList TestTwoSidedEndToEnd::writeFourFiles()
{
    QStringList paths;
    const QList<QPair<QString, int>> files = { { QStringLiteral("a"), 3 }, { QStringLiteral("b"), 1 },
        { QStringLiteral("c"), 4 }, { QStringLiteral("d"), 2 } };
    for (const auto& [name, pages] : files) {
        QByteArray text;
        for (int page = 1; page <= pages; ++page)
            text += (page > 1 ? "\f" : "") + name.toUtf8() + " page " + QByteArray::number(page) + "\n";
        const QString path = m_dir->filePath(name + QStringLiteral(".txt"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(path));
        file.write(text);
        file.close();
        paths << path;
    }
    return paths;
}

void TestTwoSidedEndToEnd::addFourFiles()
{
    for (const QString& path : writeFourFiles())
        m_form->fileList().AppendPath(path);
}

QList<QStringList> TestTwoSidedEndToEnd::printedJobs(int jobs)
{
    QList<QStringList> printed;
    // Each job's PDF once the queue has written it (a test fails on a count
    // that stays short).
    QDeadlineTimer deadline(120000);
    while (PrintedJobs::files(OneSided).size() < jobs && !deadline.hasExpired())
        QTest::qWait(100);
    for (const QString& pdf : PrintedJobs::files(OneSided)) {
        QStringList pages;
        QStringList texts = PrintedJobs::text(pdf).split(QLatin1Char('\f'));
        texts.removeLast(); // after the last page's form feed
        for (const QString& page : texts)
            pages << pageName(page);
        printed << pages;
    }
    return printed;
}

void TestTwoSidedEndToEnd::everySheetIsPaired_data()
{
    QTest::addColumn<QString>("face");
    QTest::addColumn<QList<QStringList>>("backs");
    QTest::newRow("face down") << "down" << QList<QStringList> { { "a 2", "" }, { "" }, { "c 2", "c 4" }, { "d 2" } };
    QTest::newRow("face up") << "up" << QList<QStringList> { { "d 2" }, { "c 4", "c 2" }, { "" }, { "", "a 2" } };
}

void TestTwoSidedEndToEnd::everySheetIsPaired()
{
    QFETCH(QString, face);
    QFETCH(QList<QStringList>, backs);
    load(face);
    addFourFiles();
    int jobsAtQuestion = -1;
    QString question;
    int submitted = 0;
    connect(&m_form->printRun(), &PrintRun::fileSubmitted, this, [&] { ++submitted; });
    m_fake->dialogs.onMessage = [&](const FakeDialogs::Message& message) {
        if (message.buttons != Dialogs::Buttons::OkCancel)
            return;
        question = message.text;
        jobsAtQuestion = submitted;
    };
    QTest::mouseClick(m_form->pushButton(2), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!m_form->printRun().running(), 180000);

    // The question came after the four fronts, with their six sheets.
    QCOMPARE(jobsAtQuestion, 4);
    QVERIFY2(question.startsWith(QStringLiteral("The fronts are printed: 6 sheet(s). Take the whole stack out")),
        qPrintable(question));
    const QList<QStringList> printed = printedJobs(8);
    const QList<QStringList> fronts = { { "a 1", "a 3" }, { "b 1" }, { "c 1", "c 3" }, { "d 1" } };
    QCOMPARE(printed.mid(0, 4), fronts);
    QCOMPARE(printed.mid(4), backs);

    // The person turns the stack over and puts it back: face down, the first
    // sheet printed is fed first; face up, the last. Each back lands on a
    // front: the page after it, of the same file, or a blank after its last.
    QStringList sheets;
    for (const QStringList& job : fronts)
        sheets += job;
    QStringList fed;
    for (const QStringList& job : printed.mid(4))
        fed += job;
    QCOMPARE(fed.size(), sheets.size());
    if (face == QLatin1String("up"))
        std::reverse(fed.begin(), fed.end());
    const QMap<QString, int> pagesOf = { { "a", 3 }, { "b", 1 }, { "c", 4 }, { "d", 2 } };
    for (qsizetype i = 0; i < sheets.size(); ++i) {
        const QString file = sheets[i].section(QLatin1Char(' '), 0, 0);
        const int page = sheets[i].section(QLatin1Char(' '), 1).toInt();
        const QString expected
            = page + 1 <= pagesOf[file] ? QStringLiteral("%1 %2").arg(file).arg(page + 1) : QString();
        QVERIFY2(fed[i] == expected,
            qPrintable(QStringLiteral("sheet %1 (%2) has %3 on its back").arg(i + 1).arg(sheets[i], fed[i])));
    }
}

void TestTwoSidedEndToEnd::aPdfIsPairedAsText_data()
{
    QTest::addColumn<QString>("face");
    QTest::addColumn<QList<QStringList>>("backs");
    QTest::newRow("face down") << "down" << QList<QStringList> { { "a 2", "" }, { "e 2", "" } };
    QTest::newRow("face up") << "up" << QList<QStringList> { { "", "e 2" }, { "", "a 2" } };
}

void TestTwoSidedEndToEnd::aPdfIsPairedAsText()
{
    // A text file and a PDF of 3 pages each: the PDF's pages go to the
    // fronts and backs as the text file's do, a blank back after its last.
    QFETCH(QString, face);
    QFETCH(QList<QStringList>, backs);
    load(face);
    m_form->fileList().AppendPath(writeFourFiles().first());
    const QString pdf = m_dir->filePath(QStringLiteral("e.pdf"));
    QVERIFY(DocumentFiles::textPdf(m_dir->filePath(QStringLiteral("e.source")), "e page 1\fe page 2\fe page 3\n", pdf));
    m_form->fileList().AppendPath(pdf);
    QString question;
    m_fake->dialogs.onMessage = [&](const FakeDialogs::Message& message) {
        if (message.buttons == Dialogs::Buttons::OkCancel)
            question = message.text;
    };
    QTest::mouseClick(m_form->pushButton(2), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!m_form->printRun().running(), 180000);
    QVERIFY2(question.startsWith(QStringLiteral("The fronts are printed: 4 sheet(s).")), qPrintable(question));
    const QList<QStringList> printed = printedJobs(4);
    QCOMPARE(printed.mid(0, 2), (QList<QStringList> { { "a 1", "a 3" }, { "e 1", "e 3" } }));
    QCOMPARE(printed.mid(2), backs);
}

void TestTwoSidedEndToEnd::cancelOrStopLeavesNoPageTwice_data()
{
    QTest::addColumn<int>("stopAtJob"); // 0: Cancel at the question
    QTest::addColumn<QList<QStringList>>("printed");
    QTest::addColumn<QString>("closing");
    QTest::newRow("cancel at the question")
        << 0 << QList<QStringList> { { "a 1", "a 3" }, { "b 1" }, { "c 1", "c 3" }, { "d 1" } }
        << "Stopped after 4 of 8 file(s).\r\r6 sheet(s) have their front printed and no back.";
    QTest::newRow("stop in the fronts")
        << 2 << QList<QStringList> { { "a 1", "a 3" }, { "b 1" } }
        << "Stopped after 2 of 8 file(s).\r\r3 sheet(s) have their front printed and no back.";
    QTest::newRow("stop in the backs")
        << 6 << QList<QStringList> { { "a 1", "a 3" }, { "b 1" }, { "c 1", "c 3" }, { "d 1" }, { "a 2", "" }, { "" } }
        << "Stopped after 6 of 8 file(s).\r\r3 sheet(s) have their front printed and no back.";
}

void TestTwoSidedEndToEnd::cancelOrStopLeavesNoPageTwice()
{
    QFETCH(int, stopAtJob);
    QFETCH(QList<QStringList>, printed);
    QFETCH(QString, closing);
    load(QStringLiteral("down"));
    addFourFiles();
    if (stopAtJob == 0)
        m_fake->dialogs.answers.push_back(Dialogs::Answer::Cancel);
    else
        connect(&m_form->printRun(), &PrintRun::fileStarted, this, [&](int index) {
            if (index == stopAtJob)
                m_form->printRun().stopAfterCurrentFile();
        });
    QTest::mouseClick(m_form->pushButton(2), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!m_form->printRun().running(), 180000);
    QCOMPARE(m_fake->dialogs.texts().last(), closing);
    QCOMPARE(printedJobs(static_cast<int>(printed.size())), printed);
    // The default printer is back as it was.
    QCOMPARE(CupsPrinters().defaultName(), QStringLiteral("Plain"));
}

void TestTwoSidedEndToEnd::killedBetweenThePassesPrintsTheBacksOnce()
{
    // A program prints the fronts and is killed while its question waits.
    const QStringList files = writeFourFiles();
    QProcess killed;
    killed.start(QStringLiteral(RUN_PROBE),
        QStringList { QStringLiteral("--two-sided=down"), QStringLiteral("--hold-question"), OneSidedPosition }
            + files);
    QVERIFY(killed.waitForStarted());
    QByteArray said;
    QDeadlineTimer deadline(180000);
    while (!said.contains("message: The fronts are printed: 6 sheet(s).") && !deadline.hasExpired()) {
        killed.waitForReadyRead(1000);
        said += killed.readAllStandardOutput();
    }
    QVERIFY2(said.contains("message: The fronts are printed: 6 sheet(s)."), said.constData());
    ::kill(static_cast<pid_t>(killed.processId()), SIGKILL);
    QVERIFY(killed.waitForFinished());
    const QList<QStringList> fronts = { { "a 1", "a 3" }, { "b 1" }, { "c 1", "c 3" }, { "d 1" } };
    QCOMPARE(printedJobs(4), fronts);

    // The next start offers the backs, asks for the stack, and prints them.
    QProcess resumed;
    resumed.start(QStringLiteral(RUN_PROBE), { QStringLiteral("--resume"), OneSidedPosition });
    QVERIFY(resumed.waitForFinished(300000));
    const QByteArray told = resumed.readAllStandardOutput();
    QVERIFY2(told.contains("print the backs of these 4 file(s)"), told.constData());
    QVERIFY2(told.contains("message: The fronts are printed: 6 sheet(s)."), told.constData());
    QVERIFY2(told.contains("run ended"), told.constData());
    const QList<QStringList> backs = { { "a 2", "" }, { "" }, { "c 2", "c 4" }, { "d 2" } };
    QCOMPARE(printedJobs(8), fronts + backs);

    // Nothing is left to offer, and the default printer is back.
    QProcess again;
    again.start(QStringLiteral(RUN_PROBE), { QStringLiteral("--resume"), OneSidedPosition });
    QVERIFY(again.waitForFinished(120000));
    QVERIFY2(again.readAllStandardOutput().contains("nothing to take up"), "the run was offered again");
    QCOMPARE(PrintedJobs::files(OneSided).size(), 8);
    QCOMPARE(CupsPrinters().defaultName(), QStringLiteral("Plain"));
}

void TestTwoSidedEndToEnd::testPagePrintsItsTwoSheets()
{
    // From Print Settings, with Manually chosen there and not yet kept: the
    // test page's two fronts, the question, its two backs.
    m_fake->recordChoices(OneSidedPosition);
    m_form = startWindow(m_fake->overSystem(m_system->platform()));
    bool pressed = false;
    connect(&m_form->printSettings(), &PrintSettingsChoice::opened, this, [&](PrintSettingsDialog* dialog) {
        QTimer::singleShot(0, dialog, [&, dialog] {
            auto* sides = dialog->findChild<QComboBox*>(QStringLiteral("SidesBox"));
            QTRY_VERIFY_WITH_TIMEOUT(sides->isEnabled(), 30000);
            sides->setCurrentIndex(sides->findData(QStringLiteral("manual")));
            auto* button = dialog->findChild<QPushButton*>(QStringLiteral("TwoSidedTestPageButton"));
            QVERIFY(button->isEnabled());
            QTest::mouseClick(button, Qt::LeftButton);
            pressed = true;
            QTRY_VERIFY_WITH_TIMEOUT(!m_form->printRun().running(), 180000);
            dialog->reject();
        });
    });
    m_form->activateWindow();
    QTRY_VERIFY(m_form->isActiveWindow());
    QTest::keyClick(m_form.get(), Qt::Key_P, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(pressed && !m_form->printSettings().dialog(), 240000);

    QTRY_COMPARE_WITH_TIMEOUT(PrintedJobs::files(OneSided).size(), 2, 120000);
    QList<QStringList> printed;
    static const QRegularExpression word(QStringLiteral("\\b(front|back) ([12])\\b"));
    for (const QString& pdf : PrintedJobs::files(OneSided)) {
        QStringList pages;
        QStringList texts = PrintedJobs::text(pdf).split(QLatin1Char('\f'));
        texts.removeLast();
        for (const QString& page : texts)
            pages << word.match(page).captured(0);
        printed << pages;
    }
    QCOMPARE(printed, (QList<QStringList> { { "front 1", "front 2" }, { "back 1", "back 2" } }));
    QVERIFY2(m_fake->dialogs.texts().first().startsWith(QStringLiteral("The fronts are printed: 2 sheet(s).")),
        qPrintable(m_fake->dialogs.texts().join(u'|')));
    // Nothing of the dialog was kept.
    QVERIFY(!m_fake->settings.values.contains(QStringLiteral("Sides")));
}

QTEST_MAIN(TestTwoSidedEndToEnd)
#include "test_two_sided_e2e.moc"
