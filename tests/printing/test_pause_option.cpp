// SPDX-License-Identifier: MIT
// The pause drop-down and its help button, on PauseOption built alone from a
// real drop-down, the settings over a fake store and the fake dialogs; the
// window's drop-down and "?" button once through the window.

#include "base/ErrorReport.h"
#include "base/MsgBox.h"
#include "base/Settings.h"
#include "platform/Failure.h"
#include "printing/PauseOption.h"
#include "tests/fakes/FakePlatform.h"
#include "tests/fakes/StartedWindow.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <optional>

namespace {

// Kept word for word as the message must show it, with CR LF line breaks.
const QString Help = QStringLiteral(
    "Please use this pause feature if blank pages are being printed or if files are being skipped.\r\n\r\n"
    "By pausing, you will give time for the print jobs to queue properly with the physical printer.");

// PauseOption over a drop-down of its own; its selection event reaches the
// handler as the window's does.
struct Pause {
    // Members are built in the order declared. The fake must precede settings, which uses its
    // store, and option must come last, as it takes the drop-down, the settings and the fake
    // dialogs.
    FakePlatform fake;
    QComboBox choice;
    Settings settings { fake.settings };
    PauseOption option { choice, settings, fake.dialogs };

    Pause()
    {
        addPauseEntries(&choice);
        // Connected only after filling, so no change of index while filling can reach the handler.
        // The drop-down is the context, so the connection ends with it.
        QObject::connect(&choice, &QComboBox::currentIndexChanged, &choice, [this] { option.Combo2_Click(); });
    }
};

} // namespace

class TestPauseOption : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void entries();
    void savedPause_data();
    void savedPause();
    void pickingAnEntrySavesItsPosition();
    void positionThatCannotBeSavedIsSaid();
    void help();
    void helpThatFailsIsReported();
    void windowWiring();
};

void TestPauseOption::entries()
{
    Pause pause;
    // Position n is "n seconds", 0 to 9, so a saved position is also the pause in seconds.
    QCOMPARE(pause.choice.count(), 10);
    for (int n = 0; n <= 9; ++n)
        QCOMPARE(pause.choice.itemText(n), QStringLiteral("%1 seconds").arg(n));
    // Filling selects nothing and so saves nothing.
    QCOMPARE(pause.choice.currentIndex(), -1);
    QCOMPARE(pause.fake.settings.writes, QStringList());
}

void TestPauseOption::savedPause_data()
{
    QTest::addColumn<std::optional<QString>>("saved"); // none: the key is absent
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("failure"); // 0: none

    QTest::newRow("absent: 5") << std::optional<QString>() << 5 << 0;
    QTest::newRow("0") << std::optional<QString>("0") << 0 << 0;
    QTest::newRow("9") << std::optional<QString>("9") << 9 << 0;
    QTest::newRow("blanks around") << std::optional<QString>(" 7 ") << 7 << 0;
    // "2.6" is rounded to position 3. "-1" leaves nothing selected without failing, while 10 and
    // -2 fail as out of range. A non-number fails as a type mismatch, and 40000 as an overflow.
    QTest::newRow("a fraction is rounded") << std::optional<QString>("2.6") << 3 << 0;
    QTest::newRow("-1: no selection, no failure") << std::optional<QString>("-1") << -1 << 0;
    QTest::newRow("10") << std::optional<QString>("10") << -1 << int(Failure::InvalidPropertyValue);
    QTest::newRow("-2") << std::optional<QString>("-2") << -1 << int(Failure::InvalidPropertyValue);
    QTest::newRow("a letter") << std::optional<QString>("x") << -1 << int(Failure::TypeMismatch);
    QTest::newRow("empty") << std::optional<QString>("") << -1 << int(Failure::TypeMismatch);
    QTest::newRow("past a 16-bit number") << std::optional<QString>("40000") << -1 << int(Failure::Overflow);
}

void TestPauseOption::savedPause()
{
    QFETCH(std::optional<QString>, saved);
    QFETCH(int, shown);
    QFETCH(int, failure);
    Pause pause;
    if (saved)
        pause.fake.settings.values.insert(QStringLiteral("Combo2"), *saved);

    // Stays 0 when nothing is thrown, to match the rows' 0 for no failure.
    int thrown = 0;
    try {
        pause.option.selectSavedPause();
    } catch (const Failure& caught) {
        thrown = caught.number();
    }

    QCOMPARE(thrown, failure);
    QCOMPARE(pause.choice.currentIndex(), shown);
    // Selecting an entry writes its position back; no selection writes nothing.
    QCOMPARE(pause.fake.settings.writes,
        shown >= 0 ? QStringList { QStringLiteral("Combo2=%1").arg(shown) } : QStringList());
    // A failing saved value is thrown to the caller, never shown in a dialog here.
    QCOMPARE(pause.fake.dialogs.texts(), QStringList());
}

void TestPauseOption::pickingAnEntrySavesItsPosition()
{
    Pause pause;
    pause.choice.setCurrentIndex(7);
    pause.choice.setCurrentIndex(0);
    // Each pick writes once, in the order made, and the last one stays in the store.
    QCOMPARE(pause.fake.settings.writes, (QStringList { QStringLiteral("Combo2=7"), QStringLiteral("Combo2=0") }));
    QCOMPARE(pause.fake.settings.values.value(QStringLiteral("Combo2")), QStringLiteral("0"));
    QCOMPARE(pause.fake.dialogs.texts(), QStringList());
}

void TestPauseOption::positionThatCannotBeSavedIsSaid()
{
    Pause pause;
    // Every write of Combo2 to the fake store now fails.
    pause.fake.settings.failingWrites.insert(QStringLiteral("Combo2"));
    pause.choice.setCurrentIndex(4);
    // The pick stands; the failure is said in a plain message box.
    QCOMPARE(pause.choice.currentIndex(), 4);
    QCOMPARE(pause.fake.dialogs.texts(), QStringList { QStringLiteral("Cannot write setting Combo2") });
    QCOMPARE(pause.fake.dialogs.messages.first().caption, applicationTitle());
}

void TestPauseOption::help()
{
    Pause pause;
    pause.option.PushButton8_Click();
    QCOMPARE(pause.fake.dialogs.texts(), QStringList { Help });
    const FakeDialogs::Message& shown = pause.fake.dialogs.messages.first();
    QCOMPARE(shown.caption, applicationTitle());
    QCOMPARE(shown.icon, Dialogs::Icon::None);
    QCOMPARE(shown.buttons, Dialogs::Buttons::Ok);
    QCOMPARE(pause.fake.settings.writes, QStringList());
}

void TestPauseOption::helpThatFailsIsReported()
{
    Pause pause;
    bool failed = false;
    // Only the first message throws, so the error report that follows can be shown. The failed
    // message is still recorded among the texts.
    pause.fake.dialogs.onMessage = [&failed](const FakeDialogs::Message&) {
        if (!failed) {
            failed = true;
            throw Failure(Failure::PermissionDenied, QStringLiteral("No window"));
        }
    };
    pause.option.PushButton8_Click();
    QCOMPARE(pause.fake.dialogs.texts(),
        (QStringList { Help,
            errorReportText(
                QStringLiteral("Tessaly2021/08/31.Form1.PushButton8_Click"), 100, QStringLiteral("No window")) }));
}

// The window hands its "?" button and its pause drop-down to the handler.
void TestPauseOption::windowWiring()
{
    FakePlatform fake;
    fake.printers.queues = { QStringLiteral("Alpha") };
    fake.printers.defaultQueue = QStringLiteral("Alpha");
    // With no saved pause, the window shows the default 5 seconds. Earlier messages are cleared so
    // only the help is compared.
    const std::unique_ptr<Form1> window = startWindow(fake.platform());
    QCOMPARE(window->pauseChoice()->currentText(), QStringLiteral("5 seconds"));
    fake.dialogs.messages.clear();

    QTest::mouseClick(window->pushButton(8), Qt::LeftButton);
    QCOMPARE(fake.dialogs.texts(), QStringList { Help });

    window->pauseChoice()->setCurrentIndex(2);
    // The position is saved as text, through the same handler as PauseOption alone.
    QCOMPARE(fake.settings.values.value(QStringLiteral("Combo2")), QStringLiteral("2"));
}

QTEST_MAIN(TestPauseOption)
#include "test_pause_option.moc"
