// SPDX-License-Identifier: MIT
#include "app/DesktopIdentity.h"
#include "base/MsgBox.h"
#include "filelist/FileList.h"
#include "filelist/FileListView.h"
#include "filelist/Scramble.h"
#include "intake/SampleFiles.h"
#include "tests/fakes/FakePlatform.h"
#include "tests/fakes/StartedWindow.h"

#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <memory>

namespace {

// The identifier every start-up report names; reportAt() builds the tail that follows a report's
// message.
const QString LoadId = QStringLiteral("Tessaly2021/08/31.Form1.Form_Load");

QString reportAt(int line)
{
    return QStringLiteral("\r\nin ") + LoadId + QStringLiteral(" at line ") + QString::number(line)
        + QStringLiteral("\r\r");
}

// The lines of the start-up reports shown, in order.
QList<int> reportedLines(const FakeDialogs& dialogs)
{
    QList<int> lines;
    for (const FakeDialogs::Message& message : dialogs.messages) {
        // Only start-up error reports count; any other message is ignored.
        if (message.caption != QStringLiteral("Application Error"))
            continue;
        const qsizetype at = message.text.indexOf(QStringLiteral(" at line "));
        // The number starts 9 characters after the match, the length of " at line ", and three
        // digits are read.
        lines << message.text.mid(at + 9, 3).toInt();
    }
    return lines;
}

} // namespace

class TestStartup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void firstStart();
    void savedPause_data();
    void savedPause();
    void failingSnapshotReadRunsTheRecord();
    void recordedSnapshotIsLeftAlone();
    void skin();
    void damagedSkinIsReportedAndTheWindowShown();
    void handPointer_data();
    void handPointer();
    void unreadableHandPointerIsReported();
    void homePageOnTheSeventhDraw_data();
    void homePageOnTheSeventhDraw();
    void savedPrinter_data();
    void savedPrinter();
    void noPrintServerLeavesTheListEmpty();
    void windowIsKnownByItsDesktopEntry();

private:
    std::unique_ptr<Form1> load();
    std::unique_ptr<FakePlatform> m_fake;
};

void TestStartup::init()
{
    // A fresh fake per test: three queues with Beta as default, so the default sits at index 1.
    m_fake = std::make_unique<FakePlatform>();
    m_fake->printers.queues = { QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma") };
    m_fake->printers.defaultQueue = QStringLiteral("Beta");
    // The hand pointer file is missing unless a test marks it present, so loading it gives no
    // report by default.
    m_fake->files.missing.insert(m_fake->programFolder + QStringLiteral("/HAND-M.CUR"));
}

std::unique_ptr<Form1> TestStartup::load()
{
    // Every test starts its window through here, from whatever the fake holds at the moment of the
    // call.
    return startWindow(m_fake->platform());
}

void TestStartup::firstStart()
{
    const auto form = load();
    QVERIFY(m_fake->dialogs.messages.isEmpty());
    QCOMPARE(form->windowTitle(), QStringLiteral("Quillmark"));
    // The program title must match both the window title and applicationTitle().
    QCOMPARE(applicationTitle(), QStringLiteral("Quillmark"));
    // The title is the program's own: set as Qt's display name, the window
    // system would add it to every dialog's caption (" — Quillmark").
    QCOMPARE(QGuiApplication::applicationDisplayName(), QGuiApplication::applicationName());
    QCOMPARE(
        form->fileList().headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Text File(s)"));
    // 6500 twips in whole pixels: 6500 / 15 = 433 with integer division.
    QCOMPARE(form->listView()->header()->sectionSize(0), 6500 / 15);
    QCOMPARE(form->fileList().Count(), 0);
    QVERIFY(!form->fileList().SelectedPosition());
    QCOMPARE(form->pointerMode(), Form1::PointerMode::Default);

    QCOMPARE(form->pauseChoice()->count(), 10);
    QCOMPARE(form->pauseChoice()->itemText(0), QStringLiteral("0 seconds"));
    QCOMPARE(form->pauseChoice()->itemText(9), QStringLiteral("9 seconds"));
    // With nothing saved, the pause starts at 5 seconds and the printer at the system default.
    QCOMPARE(form->pauseChoice()->currentText(), QStringLiteral("5 seconds"));
    QCOMPARE(form->printerChoice()->currentText(), QStringLiteral("Beta"));
    // The selections write their positions back; nothing else is written.
    QCOMPARE(m_fake->settings.values.value(QStringLiteral("Combo2")), QStringLiteral("5"));
    QCOMPARE(m_fake->settings.values.value(QStringLiteral("Combo1")), QStringLiteral("1"));
    // The sample record was tried (the fake program folder holds no samples).
    QVERIFY(m_fake->settings.writes.contains(QStringLiteral("Snapshot=")));
    QVERIFY(!m_fake->settings.values.contains(QStringLiteral("Extension")));
    QVERIFY(!m_fake->settings.values.contains(QStringLiteral("LastFolder")));
}

void TestStartup::savedPause_data()
{
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("reported");
    // Saved pause indexes and what the drop-down should show; reported rows expect one start-up
    // report.
    QTest::newRow("0") << "0"
                       << "0 seconds" << false;
    QTest::newRow("7") << "7"
                       << "7 seconds" << false;
    QTest::newRow("9") << "9"
                       << "9 seconds" << false;
    // A fractional index selects the nearest entry: 8.6 shows "9 seconds".
    QTest::newRow("fraction") << "8.6"
                              << "9 seconds" << false;
    // -1 is accepted and leaves nothing selected, without a report.
    QTest::newRow("-1 selects nothing") << "-1"
                                        << "" << false;
    QTest::newRow("10") << "10"
                        << "" << true;
    QTest::newRow("-2") << "-2"
                        << "" << true;
    QTest::newRow("letter") << "x"
                            << "" << true;
    // Out-of-range, negative, non-numeric and very large values each give one report and no
    // selection.
    QTest::newRow("overflow") << "99999"
                              << "" << true;
}

void TestStartup::savedPause()
{
    QFETCH(QString, saved);
    QFETCH(QString, shown);
    QFETCH(bool, reported);
    m_fake->settings.values.insert(QStringLiteral("Combo2"), saved);
    const auto form = load();
    QCOMPARE(form->pauseChoice()->currentText(), shown);
    // The reported case must give exactly one report, tagged 142, and nothing else.
    QCOMPARE(reportedLines(m_fake->dialogs), reported ? QList<int> { 142 } : QList<int> {});
    if (reported) {
        QVERIFY(m_fake->dialogs.messages[0].text.contains(reportAt(142)));
        // A bad value stays until the user picks an entry, and start-up went on.
        QCOMPARE(m_fake->settings.values.value(QStringLiteral("Combo2")), saved);
        // The printer choice still being Beta shows start-up continued past the bad pause.
        QCOMPARE(form->printerChoice()->currentText(), QStringLiteral("Beta"));
        // A user choice writes its index back, replacing the bad value.
        form->pauseChoice()->setCurrentIndex(3);
        QCOMPARE(m_fake->settings.values.value(QStringLiteral("Combo2")), QStringLiteral("3"));
    }
}

void TestStartup::failingSnapshotReadRunsTheRecord()
{
    // Reading Snapshot fails; the load must report it once and go on as if the test were true.
    m_fake->settings.failingReads.insert(QStringLiteral("Snapshot"));
    const auto form = load();
    // Exactly one report, tagged 108, with the setting's name at the start of its text.
    QCOMPARE(reportedLines(m_fake->dialogs), QList<int> { 108 });
    QVERIFY(
        m_fake->dialogs.messages[0].text.startsWith(QStringLiteral("Cannot read setting Snapshot") + reportAt(108)));
    // The branch for a true test ran: the sample list was recorded.
    QVERIFY(m_fake->settings.writes.contains(QStringLiteral("Snapshot=")));
    // Start-up went on to its last step.
    QCOMPARE(form->printerChoice()->currentText(), QStringLiteral("Beta"));
}

void TestStartup::recordedSnapshotIsLeftAlone()
{
    // A record of the program's own samples: once made, it stays.
    m_fake->settings.values.insert(
        QStringLiteral("Snapshot"), Scramble(m_fake->programFolder + QStringLiteral("/Samples/a.txt"), SampleKey));
    const auto form = load();
    QVERIFY(m_fake->dialogs.messages.isEmpty());
    // Any write of Snapshot, even the same value, fails the test.
    for (const QString& write : m_fake->settings.writes)
        QVERIFY2(!write.startsWith(QStringLiteral("Snapshot=")), qPrintable(write));
}

void TestStartup::skin()
{
    const QString skin = m_fake->programFolder + QStringLiteral("/x/o.cjs");
    {
        const auto plain = load();
        QCOMPARE(plain->palette().color(QPalette::Window), QColor(Qt::white));
        QCOMPARE(
            plain->findChild<QWidget*>(QStringLiteral("Frame1"))->palette().color(QPalette::Window), QColor(Qt::white));
        QVERIFY(plain->styleSheet().isEmpty());
        // With no skin file present nothing is loaded and the window keeps white.
        QVERIFY(m_fake->resources.loadedSkins.isEmpty());
    }
    // With the file present it is loaded once, its text becomes the style sheet and the ground
    // changes.
    m_fake->resources.plainFiles.insert(skin);
    const auto skinned = load();
    QCOMPARE(m_fake->resources.loadedSkins, QStringList { skin });
    QCOMPARE(skinned->styleSheet(), m_fake->resources.skinText);
    QVERIFY(skinned->palette().color(QPalette::Window) != QColor(Qt::white));
    QVERIFY(m_fake->dialogs.messages.isEmpty());
}

void TestStartup::damagedSkinIsReportedAndTheWindowShown()
{
    m_fake->resources.plainFiles.insert(m_fake->programFolder + QStringLiteral("/x/o.cjs"));
    // The skin file exists but loading it fails.
    m_fake->resources.skinDamaged = true;
    const auto form = load();
    // One report, tagged 100; the window is still shown, with no style sheet.
    QCOMPARE(reportedLines(m_fake->dialogs), QList<int> { 100 });
    QVERIFY(form->isVisible());
    QVERIFY(form->styleSheet().isEmpty());
    // The colours set before the skin failed stay.
    QVERIFY(form->palette().color(QPalette::Window) != QColor(Qt::white));
    // A later step, the pause default, still ran after the failed skin.
    QCOMPARE(form->pauseChoice()->currentText(), QStringLiteral("5 seconds"));
}

void TestStartup::handPointer_data()
{
    QTest::addColumn<bool>("present");
    QTest::newRow("no pointer file") << false;
    QTest::newRow("pointer file") << true;
}

void TestStartup::handPointer()
{
    QFETCH(bool, present);
    const QString hand = m_fake->programFolder + QStringLiteral("/HAND-M.CUR");
    // Moves the pointer file from missing to existing, so loading it is attempted.
    if (present) {
        m_fake->files.missing.remove(hand);
        m_fake->files.existing.insert(hand);
    }
    const auto form = load();
    QVERIFY(m_fake->dialogs.messages.isEmpty());
    // The file is loaded only when present, and at most once.
    QCOMPARE(m_fake->resources.loadedPointers, present ? QStringList { hand } : QStringList {});
    // Starting over the window's corner makes the move onto the button an entry that sets hand
    // mode.
    QTest::mouseMove(form.get(), QPoint(2, 2));
    QTest::mouseMove(form->pushButton(1), QPoint(20, 10));
    QTRY_COMPARE(form->pointerMode(), Form1::PointerMode::Hand);
    // Hand mode shows a pointing hand only if the file loaded; otherwise the plain arrow stays.
    QCOMPARE(form->cursor().shape(), present ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TestStartup::unreadableHandPointerIsReported()
{
    const QString hand = m_fake->programFolder + QStringLiteral("/HAND-M.CUR");
    m_fake->files.missing.remove(hand);
    m_fake->files.existing.insert(hand);
    // The file exists but cannot be read: one report, tagged 104, and the form has no hand
    // pointer.
    m_fake->resources.pointerUnreadable = true;
    const auto form = load();
    QCOMPARE(reportedLines(m_fake->dialogs), QList<int> { 104 });
    QVERIFY(!form->hasHandPointer());
}

void TestStartup::homePageOnTheSeventhDraw_data()
{
    // The fake random value; the draw it gives is the whole number part of value × 100, plus 1, so
    // 0.0599 gives 6 and 0.06 gives 7.
    QTest::addColumn<double>("fraction");
    QTest::addColumn<bool>("opened");
    QTest::newRow("draws 1") << 0.0 << false;
    QTest::newRow("draws 6") << 0.0599 << false;
    // Only a draw of 7, from 0.06 up to just under 0.07, opens the home page.
    QTest::newRow("draws 7") << 0.06 << true;
    QTest::newRow("draws 7, upper edge") << 0.0699 << true;
    QTest::newRow("draws 8") << 0.07 << false;
    QTest::newRow("draws 100") << 0.999 << false;
}

void TestStartup::homePageOnTheSeventhDraw()
{
    QFETCH(double, fraction);
    QFETCH(bool, opened);
    m_fake->random.value = fraction;
    const auto form = load();
    // The generator is seeded exactly once per start-up.
    QCOMPARE(m_fake->random.seeds, 1);
    // The home page is opened once on draw 7 and never otherwise.
    QCOMPARE(m_fake->desktop.openedUrls,
        opened ? QStringList { QStringLiteral("https://quillmark.example.org/") } : QStringList {});
}

void TestStartup::savedPrinter_data()
{
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("reported");
    // Saved printer indexes over the three queues; "3" is one past the end and a name is not an
    // index.
    QTest::newRow("first") << "0"
                           << "Alpha" << false;
    QTest::newRow("third") << "2"
                           << "Gamma" << false;
    QTest::newRow("-1 selects nothing") << "-1"
                                        << "" << false;
    QTest::newRow("beyond the list") << "3"
                                     << "" << true;
    QTest::newRow("letter") << "Beta"
                            << "" << true;
}

void TestStartup::savedPrinter()
{
    QFETCH(QString, saved);
    QFETCH(QString, shown);
    QFETCH(bool, reported);
    m_fake->settings.values.insert(QStringLiteral("Combo1"), saved);
    const auto form = load();
    // All three queues are listed whatever was saved.
    QCOMPARE(form->printerChoice()->count(), 3);
    QCOMPARE(form->printerChoice()->currentText(), shown);
    QCOMPARE(reportedLines(m_fake->dialogs), reported ? QList<int> { 144 } : QList<int> {});
    // The saved value is left as it was, reported or not.
    QCOMPARE(m_fake->settings.values.value(QStringLiteral("Combo1")), saved);
}

void TestStartup::noPrintServerLeavesTheListEmpty()
{
    // With the print server down the list stays empty, with no report and no index written.
    m_fake->printers.serverDown = true;
    const auto form = load();
    QCOMPARE(form->printerChoice()->count(), 0);
    QVERIFY(m_fake->dialogs.messages.isEmpty());
    QVERIFY(!m_fake->settings.values.contains(QStringLiteral("Combo1")));
}

// Docks group the window with its menu entry: the Wayland app id is the
// entry's name and the X11 window class, the application name, is the
// entry's StartupWMClass.
void TestStartup::windowIsKnownByItsDesktopEntry()
{
    // Sets the application and desktop names that the desktop entry must agree with.
    setDesktopIdentity();
    // The entry is looked up in the source tree's packaging folder, named after desktopFileName()
    // plus ".desktop".
    const QString entry = qEnvironmentVariable("QUILLMARK_SOURCE_DIR") + QStringLiteral("/packaging/")
        + QGuiApplication::desktopFileName() + QStringLiteral(".desktop");
    QVERIFY2(QFile::exists(entry), qPrintable(entry));
    // A desktop entry is read as an INI file, so its keys sit under the "Desktop Entry" group.
    const QSettings desktop(entry, QSettings::IniFormat);
    QCOMPARE(
        desktop.value(QStringLiteral("Desktop Entry/StartupWMClass")).toString(), QCoreApplication::applicationName());
    // The class the entry names is the lower-case application name.
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("quillmark"));
}

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
