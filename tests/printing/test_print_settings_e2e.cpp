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
#include "tests/filelist/ListDriver.h"
#include "tests/printing/PrintedJobs.h"
#include "tests/printing/TextPrinterProcesses.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cups/cups.h>
#include <memory>

// The print settings against a print server of their own, started with a
// two-sided queue (TwoSided), a one-sided one (OneSided) and a plain one
// (Plain) by scripts/print-server.sh: what the queues say they can do, the
// dialog over them, and a run whose jobs carry the copies and sides and
// whose pages are the ones the dialog counted.
class TestPrintSettingsEndToEnd : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test: makes Plain the server's default queue and clears what each of the
    // three queues has printed, so PrintedJobs only ever shows the current test's output; then
    // builds a fresh directory and fresh platforms.
    void init();
    // Runs after each test, before the next init builds everything again.
    void cleanup();
    // Runs once after the last test; fails the run if the text printer processes have not ended
    // within 120 seconds.
    void cleanupTestCase();
    void queuesSayWhatTheyCanDo_data();
    void queuesSayWhatTheyCanDo();
    void unknownQueueCannotBeAsked();
    void dialogFallsBackOnTheOneSidedQueue();
    void copiesAndSidesReachTheJob();
    void countIsWhatTheRunPrinted_data();
    void countIsWhatTheRunPrinted();
    void ownSettingsPrintForTheirRowOnly();

private:
    // printerPosition is the index of the queue in the printer list as a string; each test
    // computes it from the alphabetical list, so TwoSided is "2" and Plain is "1".
    void load(const QString& printerPosition, const QMap<QString, QString>& stored = {});
    // Writes the file into the temporary directory, appends it to the window's list and returns
    // its full path; needs load to have made m_form first.
    QString addFile(const QString& name, const QByteArray& text);
    // Opens the dialog with Ctrl+P and hands it to act once the printer has
    // answered and the pages are counted; act closes it.
    void withDialog(const std::function<void(PrintSettingsDialog&)>& act);
    // Starts the run and waits for it; the job ids and pages it reported.
    void print(QList<QPair<QString, int>>& jobs);

    // m_form is destroyed before the objects it was built over.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<LinuxPlatform> m_system;
    std::unique_ptr<FakePlatform> m_fake;
    std::unique_ptr<Form1> m_form;
};

using StoredMap = QMap<QString, QString>;

namespace {

// Names of the server's queues; the plain queue is written out as "Plain" where it is used.
const QString TwoSided = QStringLiteral("TwoSided");
const QString OneSided = QStringLiteral("OneSided");

// The named attributes of a job as the server keeps them ("copies=2").
QStringList jobAttributes(const QString& jobId, const QStringList& names)
{
    // The server's job id ends in the number after its last '-': "TwoSided-17" gives job 17.
    const int job = jobId.section(QLatin1Char('-'), -1).toInt();
    // A failed connection returns one entry that matches none of the expected attributes, so the
    // calling QVERIFY2 fails and prints it.
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000, nullptr);
    if (!http)
        return { QStringLiteral("(no server)") };
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/jobs/%d", job);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ipp_t* response = cupsDoRequest(http, request, "/");
    QStringList values;
    for (const QString& name : names) {
        // An attribute the job lacks leaves text empty and gives "name=" with nothing after it;
        // the page-ranges check in ownSettingsPrintForTheirRowOnly depends on this.
        ipp_attribute_t* attribute = ippFindAttribute(response, name.toUtf8().constData(), IPP_TAG_ZERO);
        // Values longer than 255 bytes are cut to fit this buffer.
        char text[256] = "";
        if (attribute)
            ippAttributeString(attribute, text, sizeof text);
        values << name + QLatin1Char('=') + QString::fromUtf8(text);
    }
    ippDelete(response);
    httpClose(http);
    return values;
}

// Finds a dialog child by its object name; nullptr if the dialog has no such child.
template <class T> T* part(QWidget& dialog, const char* name)
{
    return dialog.findChild<T*>(QLatin1String(name));
}

} // namespace

void TestPrintSettingsEndToEnd::init()
{
    CupsPrinters().setDefault(QStringLiteral("Plain"));
    for (const QString& queue : { QStringLiteral("Plain"), TwoSided, OneSided })
        PrintedJobs::clear(queue);
    m_dir = std::make_unique<QTemporaryDir>();
    // The real platform, reading and writing the application's own settings section.
    m_system = std::make_unique<LinuxPlatform>(Settings::Application, Settings::Section);
    m_fake = std::make_unique<FakePlatform>();
}

void TestPrintSettingsEndToEnd::cleanup()
{
    // In reverse order of creation: the form was started over the fake and system platforms, and
    // the fake over the system.
    m_form.reset();
    m_fake.reset();
    m_system.reset();
    m_dir.reset();
}

void TestPrintSettingsEndToEnd::cleanupTestCase()
{
    QVERIFY(TextPrinterProcesses::awaitEnd(120000));
}

void TestPrintSettingsEndToEnd::load(const QString& printerPosition, const QMap<QString, QString>& stored)
{
    // Everything the fake must answer with is set here, before startWindow, because the form reads
    // it as it starts.
    m_fake->recordChoices(printerPosition);
    for (auto entry = stored.cbegin(); entry != stored.cend(); ++entry)
        m_fake->settings.values.insert(entry.key(), entry.value());
    m_form = startWindow(m_fake->overSystem(m_system->platform()));
    // Loading must not have shown any message to the user.
    QVERIFY(m_fake->dialogs.messages.isEmpty());
}

QString TestPrintSettingsEndToEnd::addFile(const QString& name, const QByteArray& text)
{
    const QString path = m_dir->filePath(name);
    QFile file(path);
    // If the file cannot be written, the path is still appended to the list.
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
    m_form->fileList().AppendPath(path);
    return path;
}

void TestPrintSettingsEndToEnd::withDialog(const std::function<void(PrintSettingsDialog&)>& act)
{
    int opened = 0;
    // The connection is kept so that it can be removed once this dialog has closed.
    const QMetaObject::Connection connection
        = connect(&m_form->printSettings(), &PrintSettingsChoice::opened, this, [&](PrintSettingsDialog* dialog) {
              ++opened;
              // act is deferred to the event loop so it runs after the opened signal has returned
              // and the dialog is shown; SidesBox turns enabled once the printer has answered,
              // then the page count must have finished.
              QTimer::singleShot(0, dialog, [dialog, &act] {
                  QTRY_VERIFY_WITH_TIMEOUT(part<QComboBox>(*dialog, "SidesBox")->isEnabled(), 30000);
                  QTRY_VERIFY_WITH_TIMEOUT(
                      !dialog->pageCount().counting() && !dialog->countText().startsWith(QLatin1String("Counting")),
                      60000);
                  act(*dialog);
              });
          });
    // Ctrl+P only reaches the form while it is the active window.
    m_form->activateWindow();
    QTRY_VERIFY(m_form->isActiveWindow());
    QTest::keyClick(m_form.get(), Qt::Key_P, Qt::ControlModifier);
    // Exactly one dialog per call.
    QTRY_COMPARE(opened, 1);
    // Waits for the dialog to go; act must close it with accept or reject, or this fails after 120
    // seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!m_form->printSettings().dialog(), 120000);
    // Without this, a later dialog would call act again through a dangling reference.
    disconnect(connection);
}

void TestPrintSettingsEndToEnd::print(QList<QPair<QString, int>>& jobs)
{
    // Jobs are collected in the order the run submits the files, one pair per file.
    connect(&m_form->printRun(), &PrintRun::fileSubmitted, this,
        [&jobs](int, const QString&, const QString& jobId, int pages) {
            jobs.append({ jobId, pages });
        });
    // The form's button at index 2 starts the run.
    QTest::mouseClick(m_form->pushButton(2), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!m_form->printRun().running(), 120000);
}

void TestPrintSettingsEndToEnd::queuesSayWhatTheyCanDo_data()
{
    QTest::addColumn<QString>("queue");
    QTest::addColumn<QStringList>("sides");
    // The full set of sides a two-sided queue reports.
    const QStringList both { "one-sided", "two-sided-long-edge", "two-sided-short-edge" };
    QTest::newRow("two-sided queue") << TwoSided << both;
    QTest::newRow("one-sided queue") << OneSided << QStringList { "one-sided" };
    // The queues the tests have always had are as they were.
    QTest::newRow("plain queue") << "Plain" << both;
}

void TestPrintSettingsEndToEnd::queuesSayWhatTheyCanDo()
{
    QFETCH(QString, queue);
    QFETCH(QStringList, sides);
    CupsPrinters printers;
    QObject context;
    // The outer optional tells whether the callback has run at all; the inner one is empty when
    // the queue could not be asked.
    std::optional<std::optional<PrinterCapabilities>> answer;
    printers.askCapabilities(
        queue, &context, [&answer](std::optional<PrinterCapabilities> capabilities) { answer = capabilities; });
    // Nothing waits for the server: the answer comes from the event loop.
    QVERIFY(!answer);
    // Up to 30 seconds for the server's answer.
    QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), 30000);
    QVERIFY(answer->has_value());
    const PrinterCapabilities& can = **answer;
    QCOMPARE(can.sides, sides);
    QVERIFY(can.media.contains(QStringLiteral("iso_a4_210x297mm")));
    // media and mediaLabels are parallel lists: a label for each medium at the same index.
    QCOMPARE(can.media.size(), can.mediaLabels.size());
    QCOMPARE(can.mediaLabels.at(can.media.indexOf(QStringLiteral("iso_a4_210x297mm"))), QStringLiteral("A4"));
    // The default medium is one of the offered media.
    QVERIFY(can.media.contains(can.defaultMedia));
}

void TestPrintSettingsEndToEnd::unknownQueueCannotBeAsked()
{
    CupsPrinters printers;
    QObject context;
    std::optional<std::optional<PrinterCapabilities>> answer;
    // The same call on a queue the server does not have.
    printers.askCapabilities(QStringLiteral("NoSuchQueue"), &context,
        [&answer](std::optional<PrinterCapabilities> capabilities) { answer = capabilities; });
    QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), 30000);
    // The callback still runs, with no capabilities.
    QVERIFY(!answer->has_value());
}

void TestPrintSettingsEndToEnd::dialogFallsBackOnTheOneSidedQueue()
{
    // TwoSided is chosen, with two-sided long edge stored as if from an earlier session.
    load(QString::number(QStringList({ "OneSided", "Plain", "TwoSided" }).indexOf(TwoSided)),
        { { QStringLiteral("Sides"), QStringLiteral("two-sided-long-edge") } });
    QCOMPARE(m_form->printerChoice()->currentText(), TwoSided);
    QString note;
    QString sides;
    withDialog([&](PrintSettingsDialog& dialog) {
        // Four entries in SidesBox while TwoSided is chosen.
        QCOMPARE(part<QComboBox>(dialog, "SidesBox")->count(), 4);
        // Changing the printer asks the server again; SidesBox is disabled until the new answer
        // arrives.
        part<QComboBox>(dialog, "PrinterBox")->setCurrentText(OneSided);
        QTRY_VERIFY_WITH_TIMEOUT(part<QComboBox>(dialog, "SidesBox")->isEnabled(), 30000);
        note = part<QLabel>(dialog, "NoteLine")->text();
        sides = dialog.settings().value(PrintSetting::Sides);
        // Ok accepts the dialog, and the adjusted settings are applied.
        part<QDialogButtonBox>(dialog, "Buttons")->button(QDialogButtonBox::Ok)->click();
    });
    // The note tells why the stored sides were changed.
    QCOMPARE(note, QStringLiteral("OneSided cannot print two-sided (Long edge): Two-sided was set to Off."));
    QCOMPARE(sides, QStringLiteral("one-sided"));
    // The printer chosen in the dialog becomes the window's printer.
    QCOMPARE(m_form->printerChoice()->currentText(), OneSided);
    // The fallback is also written back to the stored settings.
    QCOMPARE(m_fake->settings.values.value(QStringLiteral("Sides")), QStringLiteral("one-sided"));
}

void TestPrintSettingsEndToEnd::copiesAndSidesReachTheJob()
{
    load(QString::number(QStringList({ "OneSided", "Plain", "TwoSided" }).indexOf(TwoSided)),
        { { QStringLiteral("Copies"), QStringLiteral("2") },
            { QStringLiteral("Sides"), QStringLiteral("two-sided-short-edge") } });
    QCOMPARE(m_form->printerChoice()->currentText(), TwoSided);
    // Form feeds split the text into pages: "one\fpage two\fpage three\n" is three pages.
    addFile(QStringLiteral("three pages.txt"), "one\fpage two\fpage three\n");
    addFile(QStringLiteral("-one page.txt"), "a single page\n");
    QString counted;
    withDialog([&counted](PrintSettingsDialog& dialog) {
        counted = dialog.countText();
        // Rejecting only closes the dialog; the count text has already been read.
        dialog.reject();
    });
    QList<QPair<QString, int>> jobs;
    print(jobs);
    // One job per file, in list order, with the pages each file printed.
    QCOMPARE(jobs.size(), 2);
    QCOMPARE(jobs[0].second, 3);
    QCOMPARE(jobs[1].second, 1);
    // 4 pages, twice; sheets: (2 + 1) two-sided, twice.
    QCOMPARE(counted, QStringLiteral("2 file(s), 8 page(s) on 6 sheet(s)"));
    for (const auto& job : jobs) {
        const QStringList attributes = jobAttributes(job.first, { "copies", "sides", "multiple-document-handling" });
        // Each job carries the stored copies and sides, not only the first.
        QVERIFY2(attributes.contains(QStringLiteral("copies=2")), qPrintable(attributes.join(u' ')));
        QVERIFY2(attributes.contains(QStringLiteral("sides=two-sided-short-edge")), qPrintable(attributes.join(u' ')));
    }
}

void TestPrintSettingsEndToEnd::countIsWhatTheRunPrinted_data()
{
    QTest::addColumn<StoredMap>("stored");
    // Each row stores settings that change how the text is laid out and so how many pages the long
    // file takes.
    QTest::newRow("defaults") << StoredMap {};
    QTest::newRow("large font") << StoredMap { { "FontSize", "20" } };
    QTest::newRow("listing header, line numbers") << StoredMap { { "Header", "listing" }, { "LineNumbers", "1" } };
    QTest::newRow("landscape, cut lines, no header")
        << StoredMap { { "Orientation", "landscape" }, { "CutLines", "1" }, { "Header", "none" } };
    // A smaller font on smaller paper.
    QTest::newRow("small font on A5") << StoredMap { { "FontSize", "6.5" }, { "Paper", "iso_a5_148x210mm" } };
}

void TestPrintSettingsEndToEnd::countIsWhatTheRunPrinted()
{
    QFETCH(StoredMap, stored);
    // Index 1 in the alphabetical list of queues.
    load(QStringLiteral("1"), stored); // Plain
    QByteArray longText;
    for (int line = 1; line <= 230; ++line)
        longText += "Line " + QByteArray::number(line) + " " + QByteArray(line % 7 * 20, 'x') + "\n";
    addFile(QStringLiteral("long.txt"), longText);
    addFile(QStringLiteral("short.txt"), "short\n");
    QString counted;
    withDialog([&counted](PrintSettingsDialog& dialog) {
        counted = dialog.countText();
        dialog.reject();
    });
    QList<QPair<QString, int>> jobs;
    print(jobs);
    QCOMPARE(jobs.size(), 2);
    const int pages = jobs[0].second + jobs[1].second;
    // The dialog's count must equal the pages the run reported; with no two-sided setting stored,
    // each page is expected on a sheet of its own.
    QCOMPARE(counted, QStringLiteral("2 file(s), %1 page(s) on %1 sheet(s)").arg(pages));
}

namespace {

// The window's list, driven with the mouse as a user drives it.
class WindowList : public ListDriver {
public:
    // Points the driver at the window's own list and view so clicks and drags go through the real
    // widget.
    explicit WindowList(Form1& form)
    {
        m_list = &form.fileList();
        m_view = form.listView();
    }
};

} // namespace

void TestPrintSettingsEndToEnd::ownSettingsPrintForTheirRowOnly()
{
    // A file's own copies, pages and sides go with its row through Move Up,
    // Move Down and a drag, and reach that file's job alone.
    load(QString::number(QStringList({ "OneSided", "Plain", "TwoSided" }).indexOf(TwoSided)));
    const QByteArray threePages = "one\fpage two\fpage three\n";
    const QString a = addFile(QStringLiteral("a.txt"), threePages);
    const QString b = addFile(QStringLiteral("b.txt"), threePages);
    const QString c = addFile(QStringLiteral("c.txt"), threePages);
    FileSettings own;
    own.copies = 2;
    own.pages = QStringLiteral("2-3");
    own.sides = QStringLiteral("two-sided-long-edge");
    // Rows are numbered from 1: row 2 is b.
    m_form->fileList().SetSettingsAt(2, own);

    WindowList list(*m_form);
    m_form->activateWindow();
    QTRY_VERIFY(m_form->isActiveWindow());
    // Selects b, the second row.
    list.clickRow(2);
    QTest::mouseClick(m_form->pushButton(3), Qt::LeftButton); // Move Up: b a c
    QCOMPARE(list.rows(), (QStringList { b, a, c }));
    list.clickRow(1);
    QTest::mouseClick(m_form->pushButton(5), Qt::LeftButton); // Move Down: a b c
    list.clickRow(2);
    QTest::mouseClick(m_form->pushButton(5), Qt::LeftButton); // Move Down: a c b
    QCOMPARE(list.rows(), (QStringList { a, c, b }));
    // Drags the third row, b, onto the first.
    list.press(list.rowPoint(3));
    list.move(list.rowPoint(1));
    list.release(list.rowPoint(1)); // dragged onto the top row, which takes its place: b c a
    QCOMPARE(list.rows(), (QStringList { b, c, a }));
    // b's own settings moved with it to row 1.
    QVERIFY(m_form->fileList().SettingsAt(1) == own);

    QList<QPair<QString, int>> jobs;
    print(jobs);
    QCOMPARE(jobs.size(), 3);
    const QStringList names { "copies", "page-ranges", "sides" };
    // The first job is b's, since b is now the top row.
    const QStringList ownJob = jobAttributes(jobs[0].first, names);
    QVERIFY2(ownJob.contains(QStringLiteral("copies=2")), qPrintable(ownJob.join(u' ')));
    QVERIFY2(ownJob.contains(QStringLiteral("page-ranges=2-3")), qPrintable(ownJob.join(u' ')));
    QVERIFY2(ownJob.contains(QStringLiteral("sides=two-sided-long-edge")), qPrintable(ownJob.join(u' ')));
    for (int job = 1; job < 3; ++job) {
        const QStringList other = jobAttributes(jobs[job].first, names);
        QVERIFY2(other.contains(QStringLiteral("copies=1")), qPrintable(other.join(u' ')));
        // "page-ranges=" with nothing after it means the job has no page range, so every page
        // prints.
        QVERIFY2(other.contains(QStringLiteral("page-ranges=")), qPrintable(other.join(u' ')));
        // No sides asked: the printer's own default, one-sided here.
        QVERIFY2(!other.join(u' ').contains(QLatin1String("two-sided")), qPrintable(other.join(u' ')));
    }
    // What came out of the printer: the two pages of b, twice; all of c and a.
    const QStringList printed = PrintedJobs::files(TwoSided);
    // One printed file per job, in order, so the first is b's.
    QCOMPARE(printed.size(), 3);
    const QString first = PrintedJobs::text(printed[0]);
    // Pages 2-3 leave out "one", and two copies give "page three" twice.
    QVERIFY2(!first.contains(QLatin1String("one")) && first.count(QLatin1String("page three")) == 2, qPrintable(first));
}

QTEST_MAIN(TestPrintSettingsEndToEnd)
#include "test_print_settings_e2e.moc"
