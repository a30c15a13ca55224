// SPDX-License-Identifier: MIT
#include "base/MsgBox.h"
#include "base/Settings.h"
#include "printing/PrinterSelection.h"
#include "tests/fakes/FakePlatform.h"
#include "tests/fakes/StartedWindow.h"

#include <QComboBox>
#include <QTest>
#include <memory>

namespace {

// The lines of the start-up reports shown, in order.
QList<int> startupReports(const FakeDialogs& dialogs)
{
    const QString marker = QStringLiteral("in Tessaly2021/08/31.Form1.Form_Load at line ");
    QList<int> lines;
    for (const FakeDialogs::Message& message : dialogs.messages) {
        const qsizetype at = message.text.indexOf(marker);
        if (message.caption == QStringLiteral("Application Error") && at >= 0)
            lines << message.text.mid(at + marker.size(), 3).toInt();
    }
    return lines;
}

// The printer drop-down alone: a real drop-down, the settings and the
// platform, filled as start-up fills it; its selection event reaches the
// handler as the window's does.
struct Choice {
    // The drop-down is a child of host, so it is deleted with host. It is declared after host, so
    // host exists when the drop-down is created.
    QWidget host;
    QComboBox* choice = new QComboBox(&host);
    // Members are built in declaration order. The platform is copied before settings and selection
    // read its pointers, and selection then takes references to choice and settings, which already
    // exist.
    Platform platform;
    Settings settings;
    PrinterSelection selection;

    explicit Choice(const Platform& given)
        : platform(given)
        , settings(*platform.settings)
        , selection(*choice, settings, *platform.printers, *platform.dialogs)
    {
        // The connection is made before FillPrinterList, so any selection change the filling makes
        // also reaches Combo1_Click, as a user's pick would.
        QObject::connect(choice, &QComboBox::currentIndexChanged, choice, [this] { selection.Combo1_Click(); });
        selection.FillPrinterList();
        // Shown so that the test can wait for the window to be exposed and send key clicks to the
        // drop-down.
        host.show();
    }
};

} // namespace

// The printer drop-down and the default printer, on fake printers. What
// start-up makes of the drop-down goes through the window; picking an entry
// and the default printer's routines need only their own parts.
class TestPrinterSelection : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init before each test function and cleanup after it, so every test, and every
    // data row, starts on a fresh fake platform with no window.
    void init();
    void cleanup();
    void firstStartSelectsTheDefaultPrinter_data();
    void firstStartSelectsTheDefaultPrinter();
    void savedPosition_data();
    void savedPosition();
    void pickingAnEntrySavesItsPosition();
    void printerListChangedBetweenStarts_data();
    void printerListChangedBetweenStarts();
    void getDefaultPrinter();
    void getDefaultPrinterFailure();
    void setDefaultPrinter_data();
    void setDefaultPrinter();

private:
    // Each call starts a new window on the current fake platform and replaces m_form, so settings
    // changed by one start are what the next start reads.
    void load();
    std::unique_ptr<FakePlatform> m_fake;
    std::unique_ptr<Form1> m_form;
};

void TestPrinterSelection::init()
{
    // Each test starts from three queues in this order with Gamma as the default, which sits at
    // position 2.
    m_fake = std::make_unique<FakePlatform>();
    m_fake->printers.queues = { QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma") };
    m_fake->printers.defaultQueue = QStringLiteral("Gamma");
    m_fake->settings.values.insert(QStringLiteral("Snapshot"), QStringLiteral("x"));
    m_fake->files.missing.insert(m_fake->programFolder + QStringLiteral("/HAND-M.CUR"));
}

void TestPrinterSelection::cleanup()
{
    // The window goes first, so none of its teardown runs after the fake platform it was started
    // on is gone.
    m_form.reset();
    m_fake.reset();
}

void TestPrinterSelection::load()
{
    m_form = startWindow(m_fake->platform());
}

void TestPrinterSelection::firstStartSelectsTheDefaultPrinter_data()
{
    QTest::addColumn<QString>("defaultQueue");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QList<int>>("reports");
    // The saved column is the position that start-up writes to Combo1. Gamma is the third entry,
    // so "2" is saved. With no default, or a default the list lacks, nothing is shown or saved.
    QTest::newRow("default in the list") << "Gamma"
                                         << "Gamma"
                                         << "2" << QList<int> {};
    QTest::newRow("first entry") << "Alpha"
                                 << "Alpha"
                                 << "0" << QList<int> {};
    QTest::newRow("no default printer") << ""
                                        << ""
                                        << "" << QList<int> {};
    QTest::newRow("default not in the list") << "Zed"
                                             << ""
                                             << "" << QList<int> { 144 };
}

void TestPrinterSelection::firstStartSelectsTheDefaultPrinter()
{
    QFETCH(QString, defaultQueue);
    QFETCH(QString, shown);
    QFETCH(QString, saved);
    QFETCH(QList<int>, reports);
    m_fake->printers.defaultQueue = defaultQueue;
    load();
    // The list keeps the fake's queue order whatever the default, so entry 1 is always Beta.
    QCOMPARE(m_form->printerChoice()->count(), 3);
    QCOMPARE(m_form->printerChoice()->itemText(1), QStringLiteral("Beta"));
    QCOMPARE(m_form->printerChoice()->currentText(), shown);
    QCOMPARE(m_fake->settings.values.value(QStringLiteral("Combo1")), saved);
    QCOMPARE(startupReports(m_fake->dialogs), reports);
}

void TestPrinterSelection::savedPosition_data()
{
    QTest::addColumn<QStringList>("queues");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QList<int>>("reports");
    const QStringList three { QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma") };
    // The saved value is a position, not a name: "1" shows Beta, the second of the three entries.
    QTest::newRow("position, not name") << three << "1"
                                        << "Beta" << QList<int> {};
    QTest::newRow("beyond the list") << three << "3"
                                     << "" << QList<int> { 144 };
    QTest::newRow("printer removed since") << QStringList { QStringLiteral("Alpha") } << "2"
                                           << "" << QList<int> { 144 };
    QTest::newRow("not a number") << three << "Beta"
                                  << "" << QList<int> { 144 };
    // -1 is taken as no selection, not as an error, so nothing is reported.
    QTest::newRow("-1 selects nothing") << three << "-1"
                                        << "" << QList<int> {};
    // With an empty list, even a position that would fit three entries gives no report.
    QTest::newRow("no printers at all") << QStringList {} << "1"
                                        << "" << QList<int> {};
}

void TestPrinterSelection::savedPosition()
{
    QFETCH(QStringList, queues);
    QFETCH(QString, saved);
    QFETCH(QString, shown);
    QFETCH(QList<int>, reports);
    m_fake->printers.queues = queues;
    m_fake->settings.values.insert(QStringLiteral("Combo1"), saved);
    load();
    QCOMPARE(m_form->printerChoice()->count(), queues.size());
    QCOMPARE(m_form->printerChoice()->currentText(), shown);
    QCOMPARE(startupReports(m_fake->dialogs), reports);
    // A position that does not fit stays saved until the user picks one.
    QCOMPARE(m_fake->settings.values.value(QStringLiteral("Combo1")), saved);
}

void TestPrinterSelection::pickingAnEntrySavesItsPosition()
{
    // The drop-down is built apart from the window and filled as at start-up, so the fake's
    // default, Gamma, is selected.
    Choice parts(m_fake->platform());
    QVERIFY(QTest::qWaitForWindowExposed(&parts.host));
    QComboBox* choice = parts.choice;
    QCOMPARE(choice->currentText(), QStringLiteral("Gamma"));
    // Clearing the writes made while filling leaves only those made by the picks below.
    m_fake->settings.writes.clear();
    choice->setFocus();
    // Up moves from position 2 to position 1, and Combo1_Click saves that.
    QTest::keyClick(choice, Qt::Key_Up);
    QCOMPARE(choice->currentText(), QStringLiteral("Beta"));
    // The position, as ever, then the printer's name beside it.
    QCOMPARE(m_fake->settings.writes.mid(m_fake->settings.writes.size() - 2),
        (QStringList { QStringLiteral("Combo1=1"), QStringLiteral("PrinterName=Beta") }));
    // Home moves to position 0. The writes follow the same order, position first.
    QTest::keyClick(choice, Qt::Key_Home);
    QCOMPARE(m_fake->settings.writes.mid(m_fake->settings.writes.size() - 2),
        (QStringList { QStringLiteral("Combo1=0"), QStringLiteral("PrinterName=Alpha") }));
    QCOMPARE(m_fake->settings.values.value(QStringLiteral("Combo1")), QStringLiteral("0"));
    QCOMPARE(m_fake->settings.values.value(QStringLiteral("PrinterName")), QStringLiteral("Alpha"));
}

void TestPrinterSelection::printerListChangedBetweenStarts_data()
{
    // Charlie picked from Alpha, Bravo, Charlie; at the next start the list
    // is another one.
    QTest::addColumn<QStringList>("queues");
    QTest::addColumn<QString>("defaultQueue");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("position"); // saved after the start
    QTest::addColumn<bool>("reported");
    const QString alpha = QStringLiteral("Alpha");
    const QString bravo = QStringLiteral("Bravo");
    const QString charlie = QStringLiteral("Charlie");
    // The user picked Charlie at position 2. At the next start Charlie is found by name, and its
    // new position is saved: 3 after one entry is added in front, 0 when it is alone, 1 between
    // Zulu and Alpha.
    QTest::newRow("unchanged") << QStringList { alpha, bravo, charlie } << alpha << charlie << "2" << false;
    QTest::newRow("a printer added before it")
        << QStringList { QStringLiteral("Aaa"), alpha, bravo, charlie } << alpha << charlie << "3" << false;
    QTest::newRow("printers removed before it") << QStringList { charlie } << alpha << charlie << "0" << false;
    QTest::newRow("renamed around it") << QStringList { QStringLiteral("Zulu"), charlie, alpha } << alpha << charlie
                                       << "1" << false;
    // Gone: the position is taken as saved, as without a name; one beyond
    // the shorter list is reported at start-up line 144 and selects nothing.
    QTest::newRow("gone, position still in the list")
        << QStringList { alpha, bravo, QStringLiteral("Delta") } << alpha << "Delta"
        << "2" << false;
    QTest::newRow("gone, shorter list") << QStringList { alpha, bravo } << bravo << ""
                                        << "2" << true;
}

void TestPrinterSelection::printerListChangedBetweenStarts()
{
    QFETCH(QStringList, queues);
    QFETCH(QString, defaultQueue);
    QFETCH(QString, shown);
    QFETCH(QString, position);
    QFETCH(bool, reported);
    // The first start: the user picks Charlie.
    m_fake->printers.queues = { QStringLiteral("Alpha"), QStringLiteral("Bravo"), QStringLiteral("Charlie") };
    m_fake->printers.defaultQueue = QStringLiteral("Alpha");
    load();
    // Setting the index goes through the window's selection handler, just as a user's pick does,
    // and that handler saves both values.
    m_form->printerChoice()->setCurrentIndex(2);
    QCOMPARE(m_fake->settings.values.value(QStringLiteral("Combo1")), QStringLiteral("2"));
    QCOMPARE(m_fake->settings.values.value(QStringLiteral("PrinterName")), QStringLiteral("Charlie"));
    // Closing the window leaves the fake settings as they were, so the next start reads the saved
    // pick.
    m_form.reset();

    // The next start, over the changed list, with the same settings.
    m_fake->printers.queues = queues;
    m_fake->printers.defaultQueue = defaultQueue;
    // Only the second start's reports are compared.
    m_fake->dialogs.messages.clear();
    load();
    QCOMPARE(m_form->printerChoice()->currentText(), shown);
    QCOMPARE(m_fake->settings.values.value(QStringLiteral("Combo1")), position);
    // When a printer is shown, the start rewrites PrinterName to its name. For "gone, position
    // still in the list" that is Delta.
    QCOMPARE(m_fake->settings.values.value(QStringLiteral("PrinterName")),
        shown.isEmpty() ? QStringLiteral("Charlie") : shown);
    QCOMPARE(startupReports(m_fake->dialogs), reported ? QList<int> { 144 } : QList<int> {});
}

void TestPrinterSelection::getDefaultPrinter()
{
    QCOMPARE(GetDefaultPrinter(m_fake->printers, m_fake->dialogs), QStringLiteral("Gamma"));
    m_fake->printers.defaultQueue.clear();
    // No default printer gives an empty name and, like a found default, no message.
    QCOMPARE(GetDefaultPrinter(m_fake->printers, m_fake->dialogs), QString());
    QVERIFY(m_fake->dialogs.messages.isEmpty());
}

void TestPrinterSelection::getDefaultPrinterFailure()
{
    // With the server down the result is empty, and the failure is shown once, with the program's
    // title as caption and no icon.
    m_fake->printers.serverDown = true;
    QCOMPARE(GetDefaultPrinter(m_fake->printers, m_fake->dialogs), QString());
    QCOMPARE(m_fake->dialogs.texts(),
        QStringList {
            QStringLiteral("Error No: 68\r\nThe print server cannot be reached.\r\n"
                           "Has occured in modPrinters.GetDefaultPrinter\r\nPlease contact Technical Support") });
    QCOMPARE(m_fake->dialogs.messages[0].caption, applicationTitle());
    QCOMPARE(m_fake->dialogs.messages[0].icon, Dialogs::Icon::None);
}

void TestPrinterSelection::setDefaultPrinter_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("report");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QStringList>("messages");
    const QStringList cannot { QStringLiteral("Cannot set printer.") };
    // A known name is accepted quietly or not. A rejected name leaves Gamma as the default, and
    // "Cannot set printer." appears only when reporting is asked for.
    QTest::newRow("known, quiet") << "Beta" << false << true << QStringList {};
    QTest::newRow("known, reported") << "Beta" << true << true << QStringList {};
    QTest::newRow("empty, quiet") << "" << false << false << QStringList {};
    QTest::newRow("empty, reported") << "" << true << false << cannot;
    QTest::newRow("unknown, reported") << "Delta" << true << false << cannot;
}

void TestPrinterSelection::setDefaultPrinter()
{
    QFETCH(QString, name);
    QFETCH(bool, report);
    QFETCH(bool, accepted);
    QFETCH(QStringList, messages);
    QCOMPARE(SetDefaultPrinter(m_fake->printers, m_fake->dialogs, name, report), accepted);
    QCOMPARE(m_fake->printers.defaultQueue, accepted ? name : QStringLiteral("Gamma"));
    QCOMPARE(m_fake->dialogs.texts(), messages);
}

QTEST_MAIN(TestPrinterSelection)
#include "test_printer_selection.moc"
