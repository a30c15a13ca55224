// SPDX-License-Identifier: MIT
#include "base/CaptionProgressBar.h"
#include "filelist/FileList.h"
#include "filelist/FileListView.h"
#include "printing/PrintRun.h"
#include "printing/PrintSettingsChoice.h"
#include "printing/PrintSettingsDialog.h"
#include "printing/RunOnDesktop.h"
#include "tests/fakes/FakePlatform.h"
#include "tests/fakes/StartedWindow.h"
#include "tests/filelist/ListDriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <memory>

// The Print Settings dialog in the window, over the fakes: the ways it
// opens, what it offers for the chosen printer, what OK and Cancel keep, the
// values it replaces and the count of pages it shows.
class TestPrintSettingsDialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init before each test function and cleanup after it, so every test starts from
    // a new fake and no window.
    void init();
    void cleanup();
    void opensFromEachWay_data();
    void opensFromEachWay();
    void ctrlPLeavesTheWindowsKeysAlone();
    void listMouseAndKeysAfterTheMenusAndDialogs();
    void okKeepsOnlyWhatChanged();
    void cancelKeepsNothing();
    void offersWhatThePrinterCanDo();
    void printerWithoutDuplexInTheDialog();
    void printerWithoutDuplexInCombo1();
    void paperThePrinterHasNot();
    void manualForEveryPrinter_data();
    void manualForEveryPrinter();
    void manualStaysWhenThePrinterChanges();
    void outputFaceKeptWhileItDoesNotCount();
    void testPageButtonGivesWhatIsShown();
    void outputFaceRowKeysAndTabOrder();
    void countByHand();
    void printerThatCannotBeAsked();
    void storedValuesThatAreNotValid_data();
    void storedValuesThatAreNotValid();
    void countLine_data();
    void countLine();
    void countNamesWhatItCouldNotCount();
    void countNamesFilesOfPagesNotKnown_data();
    void countNamesFilesOfPagesNotKnown();
    void headerNoteSaysTextOnly();
    void countIsGivenUpWhenTheListChanges();
    void dialogAnswersWhileCounting();
    void runPrintsWithTheKeptSettings();
    void runAtTheDefaultsIsTodaysCommandLine();
    void runNotificationGivesThePages();

private:
    // Adds stored over a small base of settings, so a key in stored replaces the base one (Combo1
    // in manualForEveryPrinter picks the printer this way). It then starts the window and clears
    // the fake's messages, writes and started processes, so a test sees only what happens after
    // the start.
    void startWindowWith(const QMap<QString, QString>& stored = {});
    // Opens the dialog by way and hands it to act, which must close it.
    void openBy(const QString& way, const std::function<void(PrintSettingsDialog&)>& act);
    // Opens the dialog by Ctrl+P and hands it to act once the printer has
    // answered and the pages are counted; act closes it.
    void withDialog(const std::function<void(PrintSettingsDialog&)>& act);
    // The pages each file has, for the fake text printer's --pages (-1:
    // "unknown", as for PostScript without page comments).
    void countPages(const QMap<QString, int>& pages);
    // The window's controls: object name, class, geometry, text, visibility.
    QStringList windowControls() const;

    // Made new in init and reset in cleanup after the window, which was started on its platform.
    std::unique_ptr<FakePlatform> m_fake;
    // Set by startWindowWith; cleanup resets it before m_fake, so the window goes while the fake
    // it was started on still exists.
    std::unique_ptr<Form1> m_form;
};

using StoredMap = QMap<QString, QString>;

namespace {

// The two queue names. Duplex is the default queue and Combo1's position 0; Simplex is position 1.
const QString Duplex = QStringLiteral("Duplex");
const QString Simplex = QStringLiteral("Simplex");

// The two-sided printer: three sides, three media with their shown names in the same order, and A4
// as the default medium. The dialog lists that default first as "A4 (default)".
PrinterCapabilities duplexPrinter()
{
    return { { "one-sided", "two-sided-long-edge", "two-sided-short-edge" },
        { "iso_a4_210x297mm", "na_letter_8.5x11in", "iso_a5_148x210mm" }, { "A4", "Letter", "A5" },
        "iso_a4_210x297mm" };
}

// The one-sided printer: one side and one medium, Letter, which is also its default. A5 or
// two-sided chosen for Duplex is refused when this printer is chosen.
PrinterCapabilities simplexPrinter()
{
    return { { "one-sided" }, { "na_letter_8.5x11in" }, { "Letter" }, "na_letter_8.5x11in" };
}

// Finds a child of the dialog by object name. When none is found it warns with that name and
// returns null, which callers use directly, so the warning is the first sign of a renamed control.
template <class T> T* part(QWidget& dialog, const char* name)
{
    T* found = dialog.findChild<T*>(QLatin1String(name));
    if (!found)
        qWarning("no %s in the dialog", name);
    return found;
}

// The dialog's page count line, e.g. "2 file(s), 8 page(s) on 8 sheet(s)", with lines for files
// that were not counted or have no known count.
QString countText(PrintSettingsDialog& dialog)
{
    return part<QLabel>(dialog, "CountLine")->text();
}

// The line in which the dialog says what it changed or could not check, empty when there is
// nothing to say.
QString noteLine(PrintSettingsDialog& dialog)
{
    return part<QLabel>(dialog, "NoteLine")->text();
}

// Picks an item by its data, not its shown text: "manual" selects "Manually (turn the stack
// over)". A failed QVERIFY here returns from choose only; the caller goes on, but the test is
// already marked failed.
void choose(QComboBox* box, const QString& data)
{
    QVERIFY(box);
    const int index = box->findData(data);
    QVERIFY2(index >= 0, qPrintable(data));
    box->setCurrentIndex(index);
}

// The data of each item in order, e.g. "one-sided", "manual" for the sides box on Simplex.
QStringList choices(QComboBox* box)
{
    QStringList values;
    for (int i = 0; i < box->count(); ++i)
        values << box->itemData(i).toString();
    return values;
}

// Clicks the button box's Ok button with the mouse rather than calling accept(), so the dialog
// closes the way a user closes it.
void pressOk(PrintSettingsDialog& dialog)
{
    QPushButton* ok = part<QDialogButtonBox>(dialog, "Buttons")->button(QDialogButtonBox::Ok);
    QTest::mouseClick(ok, Qt::LeftButton);
}

// Like pressOk, with the Cancel button of the same box.
void pressCancel(PrintSettingsDialog& dialog)
{
    QPushButton* cancel = part<QDialogButtonBox>(dialog, "Buttons")->button(QDialogButtonBox::Cancel);
    QTest::mouseClick(cancel, Qt::LeftButton);
}

// A right click at point of widget, as the window system follows it with a
// context menu event.
void rightClick(QWidget* widget, const QPoint& point)
{
    // QTest's mouse click sends only press and release; the window system's context menu event is
    // sent by hand after it.
    QTest::mouseClick(widget, Qt::RightButton, {}, point);
    // The event carries the point in both the widget's coordinates and the screen's, as the window
    // system gives them.
    QContextMenuEvent event(QContextMenuEvent::Mouse, point, widget->mapToGlobal(point));
    QApplication::sendEvent(widget, &event);
}

} // namespace

// Two queues with their capabilities and Duplex as the default; HAND-M.CUR in the program folder
// is marked missing, so every window of these tests starts without it.
void TestPrintSettingsDialog::init()
{
    m_fake = std::make_unique<FakePlatform>();
    m_fake->printers.queues = { Duplex, Simplex };
    m_fake->printers.defaultQueue = Duplex;
    m_fake->printers.capabilities.insert(Duplex, duplexPrinter());
    m_fake->printers.capabilities.insert(Simplex, simplexPrinter());
    m_fake->files.missing.insert(m_fake->programFolder + QStringLiteral("/HAND-M.CUR"));
}

// The window first, then the platform it was started on.
void TestPrintSettingsDialog::cleanup()
{
    m_form.reset();
    m_fake.reset();
}

void TestPrintSettingsDialog::startWindowWith(const QMap<QString, QString>& stored)
{
    // Snapshot, Combo1 and Combo2 are always stored; the keys in stored are added after them and
    // so win.
    m_fake->settings.values.insert(QStringLiteral("Snapshot"), QStringLiteral("x"));
    m_fake->settings.values.insert(QStringLiteral("Combo1"), QStringLiteral("0")); // Duplex
    m_fake->settings.values.insert(QStringLiteral("Combo2"), QStringLiteral("0"));
    for (auto entry = stored.cbegin(); entry != stored.cend(); ++entry)
        m_fake->settings.values.insert(entry.key(), entry.value());
    m_form = startWindow(m_fake->platform());
    // Starting the window may itself show messages, write settings or start processes; clearing
    // these lists here is what lets tests compare writes exactly, e.g. the eight writes of
    // okKeepsOnlyWhatChanged.
    m_fake->dialogs.messages.clear();
    m_fake->settings.writes.clear();
    m_fake->processes.started.clear();
}

void TestPrintSettingsDialog::countPages(const QMap<QString, int>& pages)
{
    // The fake text printer's --pages: a line for each file it knows, none
    // (and status 5) for the others.
    m_fake->processes.onStart = [this, pages](const FakeProcesses::Started& started) {
        if (!started.args.contains(QStringLiteral("--pages")))
            return;
        QString output;
        bool failed = false;
        // The file names follow "--". Should there be none, indexOf gives -1 and every argument is
        // read as a file.
        const qsizetype files = started.args.indexOf(QStringLiteral("--")) + 1;
        for (qsizetype i = files; i < started.args.size(); ++i) {
            // QMap::value gives 0 for a missing key, so only an entry of -1 reads as unknown; a
            // missing file falls through to the contains test and fails the whole run while the
            // other files keep their lines.
            if (pages.value(started.args[i]) < 0)
                output += QStringLiteral("unknown\t%1\n").arg(started.args[i]);
            else if (pages.contains(started.args[i]))
                output += QStringLiteral("%1\t%2\n").arg(pages.value(started.args[i])).arg(started.args[i]);
            else
                failed = true;
        }
        // Output and status are set for this start only; each new start with --pages computes them
        // again.
        m_fake->processes.output = output;
        m_fake->processes.exitCode = failed ? 5 : 0;
    };
}

// The dialog is modal, so act cannot run after the open returns; it is queued on the dialog's own
// event loop instead. With the dialog as the timer's context, the call is dropped if the dialog is
// gone before it fires.
void TestPrintSettingsDialog::openBy(const QString& way, const std::function<void(PrintSettingsDialog&)>& act)
{
    // act is captured by reference: it lives until openBy returns, and openBy waits until the
    // dialog is closed.
    PrintSettingsChoice& choice = m_form->printSettings();
    int opened = 0;
    QMetaObject::Connection connection
        = connect(&choice, &PrintSettingsChoice::opened, this, [&](PrintSettingsDialog* dialog) {
              ++opened;
              QTimer::singleShot(0, dialog, [dialog, &act] { act(*dialog); });
          });
    FileListView& view = *m_form->listView();
    // Both menu ways right-click the list's viewport: at the centre of the first row, or 20 px in
    // and 5 px above the viewport's bottom, which lies below the rows when there are few of them
    // (the one-row case of opensFromEachWay).
    if (way == QLatin1String("row menu") || way == QLatin1String("empty list menu")) {
        const QPoint point = way == QLatin1String("row menu") ? view.visualRect(view.model()->index(0, 0)).center()
                                                              : QPoint(20, view.viewport()->height() - 5);
        rightClick(view.viewport(), point);
        QMenu* menu = nullptr;
        // The assignment runs again on each try, so menu is the shown ListMenu once the wait ends.
        QTRY_VERIFY((menu = view.findChild<QMenu*>(QStringLiteral("ListMenu"))) && menu->isVisible());
        QStringList texts;
        // Visible entries without separators: four on a row, Print Settings alone on an empty
        // place.
        for (QAction* action : menu->actions()) {
            if (action->isVisible() && !action->isSeparator())
                texts << action->text();
        }
        const QString settings = QStringLiteral("Print Settings\u2026");
        QCOMPARE(texts,
            way == QLatin1String("row menu")
                ? (QStringList { "Preview", "Open Containing Folder", "Settings for This File…", settings })
                : QStringList { settings });
        QAction* action = menu->findChild<QAction*>(QStringLiteral("PrintSettingsAction"));
        QVERIFY(action);
        // Clicks the action at its place in the menu, as a user does, rather than triggering it.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    } else if (way == QLatin1String("frame")) {
        // Near the bottom-right corner of Frame1, 10 px from its right edge and 5 px from its
        // bottom.
        auto* frame = m_form->findChild<QGroupBox*>(QStringLiteral("Frame1"));
        rightClick(frame, QPoint(frame->width() - 10, frame->height() - 5));
    } else if (way == QLatin1String("Combo1")) {
        // The centre of the printer choice.
        rightClick(m_form->printerChoice(), m_form->printerChoice()->rect().center());
    } else {
        // The window is the active one again after an earlier dialog, as the
        // window manager makes it.
        m_form->activateWindow();
        QTRY_VERIFY(m_form->isActiveWindow());
        QTest::keyClick(m_form.get(), Qt::Key_P, Qt::ControlModifier);
    }
    // Exactly one opening; a second opened signal from the same way fails here.
    QTRY_COMPARE(opened, 1);
    // The choice holds no dialog once act has closed it; only then does openBy return.
    QTRY_VERIFY(!choice.dialog());
    // The lambda holds opened and act by reference, and both end with openBy, so it must not see a
    // later opened signal.
    disconnect(connection);
}

// Every test that needs a dialog at rest opens it this way: act runs only once the printer has
// answered and the count is done.
void TestPrintSettingsDialog::withDialog(const std::function<void(PrintSettingsDialog&)>& act)
{
    openBy(QStringLiteral("Ctrl+P"), [&act](PrintSettingsDialog& dialog) {
        // The printer's answer comes from the event loop, the count after it.
        QTRY_VERIFY(part<QComboBox>(dialog, "SidesBox")->isEnabled());
        // Both the counter's flag and the label are checked, so act reads the label of the
        // finished count and not the "Counting the pages..." text.
        QTRY_VERIFY(!dialog.pageCount().counting() && !countText(dialog).startsWith(QLatin1String("Counting")));
        act(dialog);
    });
}

// One line per named control that is not a window of its own: name, class, x,y, width x height,
// button text or group title, visibility and the name of the next widget in the focus chain.
QStringList TestPrintSettingsDialog::windowControls() const
{
    QStringList controls;
    for (QWidget* widget : m_form->findChildren<QWidget*>()) {
        // Unnamed widgets and windows such as menus and dialogs are left out, so a menu or dialog
        // that came and went does not change the list.
        if (widget->objectName().isEmpty() || widget->isWindow())
            continue;
        const auto* button = qobject_cast<QAbstractButton*>(widget);
        const auto* group = qobject_cast<QGroupBox*>(widget);
        controls << QStringLiteral("%1 %2 %3,%4 %5x%6 %7 %8 %9")
                        .arg(widget->objectName(), QString::fromLatin1(widget->metaObject()->className()))
                        .arg(widget->x())
                        .arg(widget->y())
                        .arg(widget->width())
                        .arg(widget->height())
                        .arg(button     ? button->text()
                                : group ? group->title()
                                        : QString())
                        .arg(widget->isVisible())
                        .arg(widget->nextInFocusChain() ? widget->nextInFocusChain()->objectName() : QString());
    }
    // Sorted so two lists compare equal whatever order findChildren returns them in.
    controls.sort();
    return controls;
}

void TestPrintSettingsDialog::opensFromEachWay_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("rows");
    // Each way with the rows the list gets first. "empty list menu" comes twice: with no rows, and
    // with one row so the click lands below it.
    QTest::newRow("the list's menu on a row") << "row menu" << 2;
    QTest::newRow("the list's menu on an empty list") << "empty list menu" << 0;
    QTest::newRow("the list's menu outside the rows") << "empty list menu" << 1;
    QTest::newRow("a right click on the printer's frame") << "frame" << 0;
    QTest::newRow("a right click on Combo1") << "Combo1" << 1;
    QTest::newRow("Ctrl+P") << "Ctrl+P" << 1;
}

// Whichever way opens it, the dialog has the same title, is modal, shows Combo1's printer, and the
// window and its list are as before after Cancel.
void TestPrintSettingsDialog::opensFromEachWay()
{
    QFETCH(QString, way);
    QFETCH(int, rows);
    startWindowWith();
    countPages({});
    for (int i = 1; i <= rows; ++i)
        m_form->fileList().AppendPath(QStringLiteral("/data/file %1.txt").arg(i));
    const QStringList before = windowControls();
    const QString printer = m_form->printerChoice()->currentText();
    QString title;
    QString printerShown;
    bool modal = false;
    openBy(way, [&](PrintSettingsDialog& dialog) {
        title = dialog.windowTitle();
        modal = dialog.isModal();
        printerShown = part<QComboBox>(dialog, "PrinterBox")->currentText();
        pressCancel(dialog);
    });
    QCOMPARE(title, QStringLiteral("Print Settings"));
    QVERIFY(modal);
    QCOMPARE(printerShown, printer);
    // The window is as it was: its controls, their places, texts and order.
    QCOMPARE(windowControls(), before);
    QCOMPARE(m_form->fileList().Count(), rows);
    // Cancel without a change writes no setting.
    QVERIFY(m_fake->settings.writes.isEmpty());
}

void TestPrintSettingsDialog::ctrlPLeavesTheWindowsKeysAlone()
{
    // Ctrl+P takes no key the window uses: Delete still removes the selected
    // row, Escape outside a run still does nothing, and the list keeps its
    // rows and selection through Ctrl+P.
    startWindowWith();
    countPages({});
    FileList& list = m_form->fileList();
    list.AppendPath(QStringLiteral("/data/a.txt"));
    list.AppendPath(QStringLiteral("/data/b.txt"));
    // Positions count from 1: with two rows, 2 is the last one, b.txt.
    list.SelectAt(2);
    m_form->listView()->setFocus();
    openBy(QStringLiteral("Ctrl+P"), [](PrintSettingsDialog& dialog) { pressCancel(dialog); });
    QCOMPARE(list.Count(), 2);
    QCOMPARE(list.SelectedPosition(), std::optional<int>(2));
    QTest::keyClick(m_form->listView(), Qt::Key_Delete);
    QCOMPARE(list.Count(), 1);
    // Escape goes to the window itself; no message is recorded for it.
    QTest::keyClick(m_form.get(), Qt::Key_Escape);
    QVERIFY(m_fake->dialogs.messages.isEmpty());
    // P alone and Alt+P are not the dialog's.
    int opened = 0;
    // Counts any further opening, whatever way it comes.
    connect(&m_form->printSettings(), &PrintSettingsChoice::opened, this, [&opened] { ++opened; });
    QTest::keyClick(m_form->listView(), Qt::Key_P);
    QTest::keyClick(m_form->listView(), Qt::Key_P, Qt::AltModifier);
    // Any queued opening would have run by now, so a count of 0 means neither key opened the
    // dialog.
    QCoreApplication::processEvents();
    QCOMPARE(opened, 0);
}

namespace {

// The window's list, driven with the mouse as a user drives it.
class WindowList : public ListDriver {
public:
    // Points the ListDriver at the window's own list and view, so its drags and clicks go through
    // the real widgets.
    explicit WindowList(Form1& form)
    {
        m_list = &form.fileList();
        m_view = form.listView();
    }
};

} // namespace

void TestPrintSettingsDialog::listMouseAndKeysAfterTheMenusAndDialogs()
{
    // After the row menu, the Print Settings dialog and a file's own
    // settings dialog have come and gone, the list's mouse and keys do what
    // they did: a drag swaps two rows, a double-click removes the row,
    // Delete removes the selected one.
    startWindowWith();
    countPages({});
    WindowList list(*m_form);
    // Four rows: a, b, c, d.
    list.fill({ QStringLiteral("/data/a.txt"), QStringLiteral("/data/b.txt"), QStringLiteral("/data/c.txt"),
        QStringLiteral("/data/d.txt") });
    // The Print Settings dialog by the row menu, closed with Cancel.
    openBy(QStringLiteral("row menu"), [](PrintSettingsDialog& dialog) { pressCancel(dialog); });
    // The menu again, on row 2, for the file's own settings dialog.
    rightClick(list.viewport(), list.rowPoint(2));
    QMenu* menu = nullptr;
    QTRY_VERIFY((menu = list.view()->findChild<QMenu*>(QStringLiteral("ListMenu"))) && menu->isVisible());
    QAction* own = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->text() == QStringLiteral("Settings for This File…"))
            own = action;
    }
    QVERIFY(own);
    bool answered = false;
    // Queued before the click: the file's dialog runs modally inside the menu click, so this timer
    // fires from that dialog's event loop, waits for it to be the active modal widget and rejects
    // it.
    QTimer::singleShot(0, this, [&answered] {
        QTRY_VERIFY(QApplication::activeModalWidget());
        static_cast<QDialog*>(QApplication::activeModalWidget())->reject();
        answered = true;
    });
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(own).center());
    QTRY_VERIFY(answered);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QTRY_VERIFY(!menu->isVisible());

    // A drag from row 1 to row 3 swaps those two: a, b, c, d becomes c, b, a, d.
    list.press(list.rowPoint(1));
    list.move(list.rowPoint(3));
    list.release(list.rowPoint(3));
    QCOMPARE(list.rows(), (QStringList { "/data/c.txt", "/data/b.txt", "/data/a.txt", "/data/d.txt" }));
    // A double-click on row 2 removes b: c, a, d.
    list.doubleClick(list.rowPoint(2));
    QCOMPARE(list.rows(), (QStringList { "/data/c.txt", "/data/a.txt", "/data/d.txt" }));
    // Selects d, the last row, which Delete then removes: c, a.
    list.clickRow(3);
    QTest::keyClick(list.view(), Qt::Key_Delete);
    QCOMPARE(list.rows(), (QStringList { "/data/c.txt", "/data/a.txt" }));
    QVERIFY(m_fake->dialogs.messages.isEmpty());
}

void TestPrintSettingsDialog::okKeepsOnlyWhatChanged()
{
    // FontSize is stored at 10 first, so only a change of it would be written.
    startWindowWith({ { QStringLiteral("FontSize"), QStringLiteral("10") } });
    countPages({});
    withDialog([](PrintSettingsDialog& dialog) {
        part<QSpinBox>(dialog, "CopiesBox")->setValue(3);
        choose(part<QComboBox>(dialog, "SidesBox"), QStringLiteral("two-sided-short-edge"));
        choose(part<QComboBox>(dialog, "PagesPerSheetBox"), QStringLiteral("4"));
        choose(part<QComboBox>(dialog, "OrientationBox"), QStringLiteral("landscape"));
        choose(part<QComboBox>(dialog, "PaperBox"), QStringLiteral("iso_a5_148x210mm"));
        choose(part<QComboBox>(dialog, "HeaderBox"), QStringLiteral("listing"));
        part<QCheckBox>(dialog, "LineNumbersBox")->setChecked(true);
        choose(part<QComboBox>(dialog, "LongLinesBox"), QStringLiteral("1"));
        // Eight controls changed and the font size left alone.
        pressOk(dialog);
    });
    // FontSize stays as it was written; every other key is written once.
    QCOMPARE(m_fake->settings.writes,
        (QStringList { "Copies=3", "Sides=two-sided-short-edge", "PagesPerSheet=4", "Orientation=landscape",
            "Paper=iso_a5_148x210mm", "Header=listing", "LineNumbers=1", "CutLines=1" }));
    // They come back the next time, and OK without a change writes nothing.
    m_fake->settings.writes.clear();
    QString shown;
    withDialog([&shown](PrintSettingsDialog& dialog) {
        // The arguments a run would get from these settings. Copies 3 adds "-n 3 -o collate=true";
        // the font size of 10 adds none.
        shown = dialog.settings().arguments().join(u' ');
        pressOk(dialog);
    });
    QCOMPARE(shown,
        QStringLiteral("-n 3 -o collate=true -o sides=two-sided-short-edge -o number-up=4 -o landscape "
                       "-o media=iso_a5_148x210mm --header=listing --line-numbers --cut-lines"));
    QVERIFY(m_fake->settings.writes.isEmpty());
}

void TestPrintSettingsDialog::cancelKeepsNothing()
{
    startWindowWith();
    countPages({});
    withDialog([](PrintSettingsDialog& dialog) {
        // Copies, font size and the dialog's printer are changed, then Cancel.
        part<QSpinBox>(dialog, "CopiesBox")->setValue(7);
        part<QDoubleSpinBox>(dialog, "FontSizeBox")->setValue(12.5);
        part<QComboBox>(dialog, "PrinterBox")->setCurrentText(Simplex);
        pressCancel(dialog);
    });
    QVERIFY(m_fake->settings.writes.isEmpty());
    // A printer chosen in the dialog reaches Combo1 only through OK.
    QCOMPARE(m_form->printerChoice()->currentText(), Duplex);
}

// The dialog lists the sides and paper of the chosen printer, plus two-sided by hand, and asks
// each printer once.
void TestPrintSettingsDialog::offersWhatThePrinterCanDo()
{
    startWindowWith();
    countPages({});
    QStringList sides;
    QStringList paper;
    QStringList paperNames;
    QStringList simplexSides;
    withDialog([&](PrintSettingsDialog& dialog) {
        auto* sidesBox = part<QComboBox>(dialog, "SidesBox");
        auto* paperBox = part<QComboBox>(dialog, "PaperBox");
        for (int i = 0; i < sidesBox->count(); ++i)
            sides << sidesBox->itemText(i);
        paper = choices(paperBox);
        for (int i = 0; i < paperBox->count(); ++i)
            paperNames << paperBox->itemText(i);
        // After the printer changes, SidesBox is waited for until enabled before its items are
        // read.
        part<QComboBox>(dialog, "PrinterBox")->setCurrentText(Simplex);
        QTRY_VERIFY(sidesBox->isEnabled());
        for (int i = 0; i < sidesBox->count(); ++i)
            simplexSides << sidesBox->itemText(i);
        pressCancel(dialog);
    });
    QCOMPARE(sides, (QStringList { "Off", "Long edge", "Short edge", "Manually (turn the stack over)" }));
    // The printer's default first (it adds no argument), then the others by
    // name.
    QCOMPARE(paper, (QStringList { "", "na_letter_8.5x11in", "iso_a5_148x210mm" }));
    QCOMPARE(paperNames, (QStringList { "A4 (default)", "Letter", "A5" }));
    QCOMPARE(simplexSides, (QStringList { "Off", "Manually (turn the stack over)" }));
    // One ask for each printer, in the order they were shown.
    QCOMPARE(m_fake->printers.capabilityAsks, (QStringList { Duplex, Simplex }));
}

void TestPrintSettingsDialog::printerWithoutDuplexInTheDialog()
{
    // Long-edge two-sided is stored, which Duplex can print and Simplex cannot.
    startWindowWith({ { QStringLiteral("Sides"), QStringLiteral("two-sided-long-edge") } });
    countPages({});
    QString note;
    QString sides;
    withDialog([&](PrintSettingsDialog& dialog) {
        QCOMPARE(dialog.settings().value(PrintSetting::Sides), QStringLiteral("two-sided-long-edge"));
        part<QComboBox>(dialog, "PrinterBox")->setCurrentText(Simplex);
        QTRY_VERIFY(part<QComboBox>(dialog, "SidesBox")->isEnabled());
        note = noteLine(dialog);
        sides = dialog.settings().value(PrintSetting::Sides);
        // OK keeps the printer and the sides as the dialog changed them.
        pressOk(dialog);
    });
    QCOMPARE(note, QStringLiteral("Simplex cannot print two-sided (Long edge): Two-sided was set to Off."));
    QCOMPARE(sides, QStringLiteral("one-sided"));
    QCOMPARE(m_form->printerChoice()->currentText(), Simplex);
    QVERIFY(m_fake->settings.writes.contains(QStringLiteral("Sides=one-sided")));
}

void TestPrintSettingsDialog::printerWithoutDuplexInCombo1()
{
    startWindowWith({ { QStringLiteral("Sides"), QStringLiteral("two-sided-short-edge") },
        { QStringLiteral("Copies"), QStringLiteral("4") } });
    countPages({});
    // Combo1 alone, without the dialog, puts the refused sides back and writes it.
    m_form->printerChoice()->setCurrentIndex(1); // Simplex
    QTRY_VERIFY(m_fake->settings.writes.contains(QStringLiteral("Sides=one-sided")));
    QString note;
    withDialog([&note](PrintSettingsDialog& dialog) {
        note = noteLine(dialog);
        // Copies, which Simplex can print, are not touched by the change.
        QCOMPARE(dialog.settings().whole(PrintSetting::Copies), 4);
        pressCancel(dialog);
    });
    // The note is shown by the next dialog, though the change came from Combo1.
    QCOMPARE(note, QStringLiteral("Simplex cannot print two-sided (Short edge): Two-sided was set to Off."));
    // What the printer can print stays.
    QCOMPARE(m_fake->settings.values.value(QStringLiteral("Copies")), QStringLiteral("4"));
    // Back on the duplex printer, nothing more changes.
    m_fake->settings.writes.clear();
    m_form->printerChoice()->setCurrentIndex(0);
    // Lets any queued reply to the change of printer run before writes are read.
    QTest::qWait(0);
    QCoreApplication::processEvents();
    // Going back to Duplex does not bring long edge back or write sides again.
    QCOMPARE(m_fake->settings.writes.filter(QStringLiteral("Sides")), QStringList());
}

void TestPrintSettingsDialog::paperThePrinterHasNot()
{
    // A5, which Duplex has and Simplex has not.
    startWindowWith({ { QStringLiteral("Paper"), QStringLiteral("iso_a5_148x210mm") } });
    countPages({});
    QString note;
    withDialog([&note](PrintSettingsDialog& dialog) {
        QCOMPARE(dialog.settings().value(PrintSetting::Paper), QStringLiteral("iso_a5_148x210mm"));
        part<QComboBox>(dialog, "PrinterBox")->setCurrentText(Simplex);
        QTRY_VERIFY(part<QComboBox>(dialog, "PaperBox")->isEnabled());
        // The empty value is the printer's default paper.
        QCOMPARE(dialog.settings().value(PrintSetting::Paper), QString());
        note = noteLine(dialog);
        pressOk(dialog);
    });
    QCOMPARE(note, QStringLiteral("Simplex has no paper iso_a5_148x210mm: Paper was set to the printer's default."));
    // The default is written as an empty value.
    QVERIFY(m_fake->settings.writes.contains(QStringLiteral("Paper=")));
}

void TestPrintSettingsDialog::manualForEveryPrinter_data()
{
    // The printer is chosen by storing Combo1's position.
    QTest::addColumn<int>("printer"); // Combo1's position
    QTest::addColumn<QStringList>("offered");
    QTest::newRow("a printer that prints both sides")
        << 0 << QStringList { "one-sided", "two-sided-long-edge", "two-sided-short-edge", "manual" };
    QTest::newRow("a printer that prints one side") << 1 << QStringList { "one-sided", "manual" };
}

void TestPrintSettingsDialog::manualForEveryPrinter()
{
    // Two-sided by hand is offered whatever the printer can do; only then
    // the output face and the test page count. OK keeps the two keys and no
    // other, and the dialog shows them again.
    QFETCH(int, printer);
    QFETCH(QStringList, offered);
    startWindowWith({ { QStringLiteral("Combo1"), QString::number(printer) } });
    countPages({});
    QStringList shown;
    bool enabledBefore = true;
    bool enabledAfter = false;
    withDialog([&](PrintSettingsDialog& dialog) {
        auto* sides = part<QComboBox>(dialog, "SidesBox");
        auto* face = part<QComboBox>(dialog, "OutputFaceBox");
        auto* testPage = part<QPushButton>(dialog, "TwoSidedTestPageButton");
        shown = choices(sides);
        QVERIFY(sides->isEnabled());
        // Down is offered first and shown when nothing is stored.
        QCOMPARE(choices(face), (QStringList { "down", "up" }));
        QCOMPARE(face->currentData().toString(), QStringLiteral("down"));
        QVERIFY(face->isVisible() && testPage->isVisible());
        // Both are visible but disabled while sides is not manual.
        enabledBefore = face->isEnabled() || testPage->isEnabled();
        choose(sides, QStringLiteral("manual"));
        enabledAfter = face->isEnabled() && testPage->isEnabled();
        choose(face, QStringLiteral("up"));
        // By hand needs no note on either printer.
        QVERIFY(dialog.notes().isEmpty());
        pressOk(dialog);
    });
    QCOMPARE(shown, offered);
    QVERIFY(!enabledBefore);
    QVERIFY(enabledAfter);
    // Only the two keys that changed are written; the others stay absent.
    QCOMPARE(m_fake->settings.writes, (QStringList { "Sides=manual", "OutputFace=up" }));
    // Keys at their defaults are never written, not even by OK.
    for (const char* key :
        { "Copies", "PagesPerSheet", "Orientation", "Paper", "FontSize", "Header", "LineNumbers", "CutLines" })
        QVERIFY2(!m_fake->settings.values.contains(QLatin1String(key)), key);
    // What a run prints with reflects the kept keys without the dialog open.
    const PrintSettings run = m_form->printSettings().runSettings();
    QVERIFY(run.isManualTwoSided());
    QCOMPARE(run.value(PrintSetting::OutputFace), QStringLiteral("up"));

    m_fake->settings.writes.clear();
    QString sidesShown;
    QString faceShown;
    bool enabledAgain = false;
    // The second dialog reads the kept keys back; OK without a change writes nothing.
    withDialog([&](PrintSettingsDialog& dialog) {
        sidesShown = part<QComboBox>(dialog, "SidesBox")->currentText();
        faceShown = part<QComboBox>(dialog, "OutputFaceBox")->currentText();
        enabledAgain = part<QComboBox>(dialog, "OutputFaceBox")->isEnabled()
            && part<QPushButton>(dialog, "TwoSidedTestPageButton")->isEnabled();
        pressOk(dialog);
    });
    QCOMPARE(sidesShown, QStringLiteral("Manually (turn the stack over)"));
    QCOMPARE(faceShown, QStringLiteral("The printer lays its pages face up"));
    QVERIFY(enabledAgain);
    QVERIFY(m_fake->settings.writes.isEmpty());
}

void TestPrintSettingsDialog::manualStaysWhenThePrinterChanges()
{
    // A printer that prints one side only still prints by hand: neither the
    // dialog's printer nor Combo1 puts the choice back.
    startWindowWith({ { QStringLiteral("Sides"), QStringLiteral("manual") } });
    countPages({});
    QString note;
    QString sides;
    bool faceEnabled = false;
    withDialog([&](PrintSettingsDialog& dialog) {
        part<QComboBox>(dialog, "PrinterBox")->setCurrentText(Simplex);
        QTRY_VERIFY(part<QComboBox>(dialog, "SidesBox")->isEnabled());
        // The dialog still asks the new printer; it only keeps the manual choice.
        QCOMPARE(m_fake->printers.capabilityAsks.last(), Simplex);
        note = noteLine(dialog);
        sides = dialog.settings().value(PrintSetting::Sides);
        faceEnabled = part<QComboBox>(dialog, "OutputFaceBox")->isEnabled();
        pressCancel(dialog);
    });
    QCOMPARE(sides, QStringLiteral("manual"));
    QCOMPARE(note, QString());
    QVERIFY(faceEnabled);

    // The number of asks before Combo1 changes, compared after it.
    const qsizetype asked = m_fake->printers.capabilityAsks.size();
    m_form->printerChoice()->setCurrentIndex(1); // Simplex
    QTest::qWait(0);
    QCoreApplication::processEvents();
    QVERIFY(m_fake->settings.writes.filter(QStringLiteral("Sides")).isEmpty());
    QCOMPARE(m_fake->settings.values.value(QStringLiteral("Sides")), QStringLiteral("manual"));
    // Nothing the printer could refuse: it is not even asked.
    QCOMPARE(m_fake->printers.capabilityAsks.size(), asked);
    withDialog([&note](PrintSettingsDialog& dialog) {
        note = noteLine(dialog);
        pressCancel(dialog);
    });
    QCOMPARE(note, QString());
}

void TestPrintSettingsDialog::outputFaceKeptWhileItDoesNotCount()
{
    // The face is shown and kept while two-sided is not by hand.
    startWindowWith({ { QStringLiteral("OutputFace"), QStringLiteral("up") } });
    countPages({});
    QString face;
    bool enabled = true;
    withDialog([&](PrintSettingsDialog& dialog) {
        auto* sides = part<QComboBox>(dialog, "SidesBox");
        auto* faceBox = part<QComboBox>(dialog, "OutputFaceBox");
        QCOMPARE(faceBox->currentData().toString(), QStringLiteral("up"));
        // Shown with the stored value but disabled until two-sided is by hand.
        QVERIFY(!faceBox->isEnabled());
        choose(sides, QStringLiteral("manual"));
        QVERIFY(faceBox->isEnabled());
        // Leaving manual disables the face again but keeps its value.
        choose(sides, QStringLiteral("two-sided-long-edge"));
        face = faceBox->currentData().toString();
        enabled = faceBox->isEnabled() || part<QPushButton>(dialog, "TwoSidedTestPageButton")->isEnabled();
        pressOk(dialog);
    });
    QCOMPARE(face, QStringLiteral("up"));
    QVERIFY(!enabled);
    // Only Sides is written; the face was not changed and stays stored.
    QCOMPARE(m_fake->settings.writes, QStringList { "Sides=two-sided-long-edge" });
    QCOMPARE(m_fake->settings.values.value(QStringLiteral("OutputFace")), QStringLiteral("up"));
}

void TestPrintSettingsDialog::testPageButtonGivesWhatIsShown()
{
    // The button hands on the printer and the settings the dialog shows,
    // kept or not; the dialog stays open and nothing is written.
    startWindowWith({ { QStringLiteral("Copies"), QStringLiteral("2") } });
    countPages({});
    QList<QPair<QString, PrintSettings>> asked;
    // Each test page request gives the dialog's printer and settings.
    connect(&m_form->printSettings(), &PrintSettingsChoice::testPageAsked, this,
        [&asked](const QString& printer, const PrintSettings& settings) {
            asked.append({ printer, settings });
        });
    PrintSettings shown;
    bool stillOpen = false;
    // Starts non-empty, so the check fails if act never read the writes.
    QStringList writesMeanwhile { "not read" };
    withDialog([&](PrintSettingsDialog& dialog) {
        part<QComboBox>(dialog, "PrinterBox")->setCurrentText(Simplex);
        QTRY_VERIFY(part<QComboBox>(dialog, "SidesBox")->isEnabled());
        choose(part<QComboBox>(dialog, "SidesBox"), QStringLiteral("manual"));
        choose(part<QComboBox>(dialog, "OutputFaceBox"), QStringLiteral("up"));
        part<QDoubleSpinBox>(dialog, "FontSizeBox")->setValue(12);
        // The dialog's printer, manual sides, face up and font size 12 are all unkept at this
        // click.
        QTest::mouseClick(part<QPushButton>(dialog, "TwoSidedTestPageButton"), Qt::LeftButton);
        shown = dialog.settings();
        stillOpen = dialog.isVisible();
        writesMeanwhile = m_fake->settings.writes;
        pressCancel(dialog);
    });
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().first, Simplex);
    // The settings given equal the dialog's at that moment: shown, not kept.
    QCOMPARE(asked.first().second, shown);
    QVERIFY(asked.first().second.isManualTwoSided());
    QCOMPARE(asked.first().second.value(PrintSetting::OutputFace), QStringLiteral("up"));
    QCOMPARE(asked.first().second.value(PrintSetting::FontSize), QStringLiteral("12"));
    QCOMPARE(asked.first().second.whole(PrintSetting::Copies), 2);
    QVERIFY(stillOpen);
    QVERIFY(writesMeanwhile.isEmpty());
    // Cancel keeps none of it.
    QVERIFY(m_fake->settings.writes.isEmpty());
    // Cancel also leaves Combo1 on Duplex after the test page.
    QCOMPARE(m_form->printerChoice()->currentText(), Duplex);
}

void TestPrintSettingsDialog::outputFaceRowKeysAndTabOrder()
{
    // Tab goes down the rows, the face and its button after two-sided; each
    // mnemonic of the dialog is its own, and the face's takes to its box.
    startWindowWith({ { QStringLiteral("Sides"), QStringLiteral("manual") } });
    countPages({});
    QStringList order;
    QStringList mnemonics;
    QWidget* byMnemonic = nullptr;
    withDialog([&](PrintSettingsDialog& dialog) {
        auto* sides = part<QComboBox>(dialog, "SidesBox");
        // Focus on SidesBox; three Tabs follow from there.
        sides->setFocus();
        QTRY_VERIFY(sides->hasFocus());
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << QApplication::focusWidget()->objectName();
        }
        // Every visible label or button whose text has a mnemonic gives its letter, lowercased.
        for (QWidget* widget : dialog.findChildren<QWidget*>()) {
            QString text;
            if (auto* label = qobject_cast<QLabel*>(widget))
                text = label->text();
            else if (auto* button = qobject_cast<QAbstractButton*>(widget))
                text = button->text();
            // "&&" is a literal ampersand and marks no mnemonic.
            text.remove(QStringLiteral("&&"));
            const qsizetype at = text.indexOf(QLatin1Char('&'));
            // A trailing '&' has no letter after it and is skipped.
            if (widget->isVisible() && at >= 0 && at + 1 < text.size())
                mnemonics << text.mid(at + 1, 1).toLower();
        }
        // Alt+R is the face row's mnemonic; it goes to the box, not to its label.
        QTest::keyClick(&dialog, Qt::Key_R, Qt::AltModifier);
        byMnemonic = QApplication::focusWidget();
        const bool isFace = byMnemonic == part<QComboBox>(dialog, "OutputFaceBox");
        pressCancel(dialog);
        QVERIFY(isFace);
    });
    QCOMPARE(order, (QStringList { "OutputFaceBox", "TwoSidedTestPageButton", "PagesPerSheetBox" }));
    QStringList unique = mnemonics;
    unique.removeDuplicates();
    // No letter twice among at least twelve mnemonics.
    QCOMPARE(mnemonics.size(), unique.size());
    QVERIFY2(mnemonics.size() >= 12, qPrintable(mnemonics.join(u' ')));
}

void TestPrintSettingsDialog::countByHand()
{
    // A file printed by hand takes its sheets as two-sided does, the run's
    // choice or its own: 3 pages, 2 copies on 4 sheets.
    startWindowWith({ { QStringLiteral("Sides"), QStringLiteral("manual") }, { QStringLiteral("Copies"), "2" } });
    countPages({ { QStringLiteral("/data/a.txt"), 3 }, { QStringLiteral("/data/b.txt"), 3 } });
    m_form->fileList().AppendPath(QStringLiteral("/data/a.txt"));
    QString runByHand;
    withDialog([&runByHand](PrintSettingsDialog& dialog) {
        runByHand = countText(dialog);
        pressCancel(dialog);
    });
    QCOMPARE(runByHand, QStringLiteral("1 file(s), 6 page(s) on 4 sheet(s)"));

    m_form->fileList().AppendPath(QStringLiteral("/data/b.txt"));
    // Row 1 is a.txt: its own two copies, by hand.
    m_form->fileList().SetSettingsAt(1, FileSettings { 2, QString(), QStringLiteral("manual") });
    QString ownByHand;
    withDialog([&ownByHand](PrintSettingsDialog& dialog) {
        // The run one-sided, one copy; a.txt by hand, its own 2 copies.
        choose(part<QComboBox>(dialog, "SidesBox"), QStringLiteral("one-sided"));
        part<QSpinBox>(dialog, "CopiesBox")->setValue(1);
        // The changes to sides and copies start another count, waited for here.
        QTRY_VERIFY(!dialog.pageCount().counting() && !countText(dialog).startsWith(QLatin1String("Counting")));
        ownByHand = countText(dialog);
        pressCancel(dialog);
    });
    // a.txt by hand: 6 pages on 4 sheets; b.txt one-sided, one copy: 3 pages on 3 sheets; together
    // 9 pages on 7 sheets.
    QCOMPARE(ownByHand, QStringLiteral("2 file(s), 9 page(s) on 7 sheet(s)"));
}

void TestPrintSettingsDialog::printerThatCannotBeAsked()
{
    // A server that does not answer takes nothing away: the kept choices
    // stay, and the dialog says why it could not check them.
    startWindowWith({ { QStringLiteral("Sides"), QStringLiteral("two-sided-long-edge") },
        { QStringLiteral("Paper"), QStringLiteral("iso_a5_148x210mm") } });
    countPages({});
    // Every ask for capabilities fails from here on.
    m_fake->printers.serverDown = true;
    QString note;
    PrintSettings shown;
    withDialog([&](PrintSettingsDialog& dialog) {
        note = noteLine(dialog);
        shown = dialog.settings();
        pressOk(dialog);
    });
    QCOMPARE(note,
        QStringLiteral("The print server did not say what Duplex can do: two-sided and paper stay as they were."));
    QCOMPARE(shown.value(PrintSetting::Sides), QStringLiteral("two-sided-long-edge"));
    QCOMPARE(shown.value(PrintSetting::Paper), QStringLiteral("iso_a5_148x210mm"));
    // OK with nothing refused writes nothing.
    QVERIFY(m_fake->settings.writes.isEmpty());
}

void TestPrintSettingsDialog::storedValuesThatAreNotValid_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("note");
    // The note for any value the dialog refuses; %1 is the key.
    const QString replaced = QStringLiteral("The stored value of %1 was not valid and was replaced by the default.");
    const struct {
        const char* row;
        const char* key;
        QString value;
    } rows[] = {
        { "copies out of range", "Copies", "1000" },
        { "no copies", "Copies", "0" },
        { "copies not a number", "Copies", "nan" },
        { "font size huge", "FontSize", "1e308" },
        { "font size nan", "FontSize", "nan" },
        { "font size negative", "FontSize", "-3" },
        { "sides unknown", "Sides", "two-sided" },
        { "pages per sheet 3", "PagesPerSheet", "3" },
        { "orientation with a quote", "Orientation", "landscape\"" },
        { "header with a newline", "Header", "none\n--line-numbers" },
        { "line numbers yes", "LineNumbers", "yes" },
        { "paper with an option injected", "Paper", "A4 -o job-hold-until=indefinite" },
        { "paper with a comma", "Paper", "A4,sides=two-sided-long-edge" },
        { "paper with a quote", "Paper", "A4'" },
        { "paper not UTF-8", "Paper", QString::fromUtf8("A4\xff\xfe") },
    };
    // Each row stores one key with a value the dialog must refuse and expects the note with that
    // key.
    for (const auto& row : rows)
        QTest::newRow(row.row) << QString::fromLatin1(row.key) << row.value
                               << replaced.arg(QString::fromLatin1(row.key));
    // A name like an option is only a value (-o media=-d), and no paper of
    // the printer's.
    QTest::newRow("paper like an option") << "Paper"
                                          << "-d"
                                          << "Duplex has no paper -d: Paper was set to the printer's default.";
}

// Every refused value gives the default PrintSettings in both the dialog and a run, with the note
// naming what was replaced.
void TestPrintSettingsDialog::storedValuesThatAreNotValid()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, note);
    startWindowWith({ { key, value } });
    countPages({});
    QString said;
    PrintSettings shown;
    withDialog([&](PrintSettingsDialog& dialog) {
        said = noteLine(dialog);
        shown = dialog.settings();
        pressCancel(dialog);
    });
    QCOMPARE(said, note);
    QCOMPARE(shown, PrintSettings());
    // A run prints with the default, as it always has.
    QCOMPARE(m_form->printSettings().runSettings(), PrintSettings());
}

void TestPrintSettingsDialog::countLine_data()
{
    QTest::addColumn<QMap<QString, QString>>("stored");
    QTest::addColumn<QString>("line");
    // a.txt has 3 pages, b.txt 5.
    QTest::newRow("defaults") << QMap<QString, QString>() << "2 file(s), 8 page(s) on 8 sheet(s)";
    // Two copies double both: 16 pages on 16 sheets.
    QTest::newRow("two copies") << QMap<QString, QString> { { "Copies", "2" } }
                                << "2 file(s), 16 page(s) on 16 sheet(s)";
    // Sheets are rounded up for each file: a.txt 2, b.txt 3, so 5.
    QTest::newRow("two-sided") << QMap<QString, QString> { { "Sides", "two-sided-long-edge" } }
                               << "2 file(s), 8 page(s) on 5 sheet(s)";
    // Two a sheet rounds the same way: a.txt 2 sheets, b.txt 3, so 5.
    QTest::newRow("two a sheet") << QMap<QString, QString> { { "PagesPerSheet", "2" } }
                                 << "2 file(s), 8 page(s) on 5 sheet(s)";
    // By hand counts as two-sided: 5 sheets a copy, 10 for two copies.
    QTest::newRow("by hand, two copies") << QMap<QString, QString> { { "Sides", "manual" }, { "Copies", "2" } }
                                         << "2 file(s), 16 page(s) on 10 sheet(s)";
    // Four a sheet: a.txt takes 1 side and b.txt 2; two-sided puts each file on 1 sheet, so 2
    // sheets a copy and 6 for three copies; pages are 8 times 3.
    QTest::newRow("four a sheet, two-sided, three copies")
        << QMap<QString, QString> { { "PagesPerSheet", "4" }, { "Sides", "two-sided-short-edge" }, { "Copies", "3" } }
        << "2 file(s), 24 page(s) on 6 sheet(s)";
}

void TestPrintSettingsDialog::countLine()
{
    QFETCH(StoredMap, stored);
    QFETCH(QString, line);
    startWindowWith(stored);
    countPages({ { QStringLiteral("/data/a.txt"), 3 }, { QStringLiteral("/data/b.txt"), 5 } });
    m_form->fileList().AppendPath(QStringLiteral("/data/a.txt"));
    m_form->fileList().AppendPath(QStringLiteral("/data/b.txt"));
    QString shown;
    QStringList counted;
    withDialog([&](PrintSettingsDialog& dialog) {
        shown = countText(dialog);
        pressCancel(dialog);
    });
    QCOMPARE(shown, line);
    // The pages are counted with the layout only: copies, sides and pages
    // per sheet are counted from them.
    const QStringList args = m_fake->processes.started.last().args;
    QVERIFY2(!args.contains(QStringLiteral("-n")) && !args.join(u' ').contains(QLatin1String("sides="))
            && !args.join(u' ').contains(QLatin1String("number-up")),
        qPrintable(args.join(u' ')));
    // The files in list order after "--pages --".
    QCOMPARE(args.mid(args.indexOf(QStringLiteral("--pages"))),
        (QStringList { "--pages", "--", "/data/a.txt", "/data/b.txt" }));
}

// A file the text printer could not read counts as a file of the list but adds no pages or sheets,
// and the line names it.
void TestPrintSettingsDialog::countNamesWhatItCouldNotCount()
{
    startWindowWith();
    // locked.txt is absent from the map, so the fake fails that file.
    countPages({ { QStringLiteral("/data/a.txt"), 2 } });
    m_form->fileList().AppendPath(QStringLiteral("/data/a.txt"));
    m_form->fileList().AppendPath(QStringLiteral("/data/locked.txt"));
    QString shown;
    withDialog([&](PrintSettingsDialog& dialog) {
        shown = countText(dialog);
        pressCancel(dialog);
    });
    QCOMPARE(shown,
        QStringLiteral("2 file(s), 2 page(s) on 2 sheet(s)\nNot counted (the text printer could not read them): "
                       "/data/locked.txt"));
}

void TestPrintSettingsDialog::countNamesFilesOfPagesNotKnown_data()
{
    // The files of the list with their pages (-1 not known, absent not
    // counted), and the count line.
    QTest::addColumn<QStringList>("files");
    // 0 in pages means not in the map, so the fake fails that file.
    QTest::addColumn<QList<int>>("pages");
    QTest::addColumn<QString>("line");
    QTest::newRow("one PostScript file")
        << QStringList { "/data/a.txt", "/data/b.ps" } << QList<int> { 2, -1 }
        << "2 file(s), 2 page(s) on 2 sheet(s)\nPages not known (PostScript without page comments): /data/b.ps";
    // The line for files not counted comes before the one for files of unknown pages, whatever the
    // list's order.
    QTest::newRow("after those not counted")
        << QStringList { "/data/a.ps", "/data/locked.txt", "/data/c.txt" } << QList<int> { -1, 0, 4 }
        << "3 file(s), 4 page(s) on 4 sheet(s)\nNot counted (the text printer could not read them): "
           "/data/locked.txt\nPages not known (PostScript without page comments): /data/a.ps";
    QStringList many;
    QList<int> unknown;
    // Seven files of unknown pages: five are named, the others are counted as "and 2 more".
    for (int i = 1; i <= 7; ++i) {
        many << QStringLiteral("/data/%1.ps").arg(i);
        unknown << -1;
    }
    QTest::newRow("named up to five") << many << unknown
                                      << "7 file(s), 0 page(s) on 0 sheet(s)\nPages not known (PostScript without "
                                         "page comments): /data/1.ps, /data/2.ps, /data/3.ps, /data/4.ps, "
                                         "/data/5.ps, and 2 more";
}

// Builds the fake's answers from the row, then runs one dialog and compares its count line.
void TestPrintSettingsDialog::countNamesFilesOfPagesNotKnown()
{
    QFETCH(QStringList, files);
    QFETCH(QList<int>, pages);
    QFETCH(QString, line);
    startWindowWith();
    QMap<QString, int> counts;
    for (qsizetype i = 0; i < files.size(); ++i) {
        // A 0 leaves the file out of the map, so the fake fails it.
        if (pages[i] != 0)
            counts.insert(files[i], pages[i]);
        m_form->fileList().AppendPath(files[i]);
    }
    // Set after the rows are in: the hook is read only when a count starts.
    countPages(counts);
    QString shown;
    withDialog([&](PrintSettingsDialog& dialog) {
        shown = countText(dialog);
        pressCancel(dialog);
    });
    QCOMPARE(shown, line);
}

void TestPrintSettingsDialog::headerNoteSaysTextOnly()
{
    // Under the line numbers, all of its words shown (a wrapped label in a
    // row too low for it loses its first and last lines); a screen reader
    // hears it as the description of both, and Tab goes from the header to
    // the line numbers as before.
    startWindowWith();
    countPages({});
    QString note;
    QString headerDescription;
    QString lineNumbersDescription;
    bool shown = false;
    bool underLineNumbers = false;
    bool wholeTextFits = false;
    QString afterHeader;
    withDialog([&](PrintSettingsDialog& dialog) {
        auto* label = part<QLabel>(dialog, "TextOnlyNote");
        auto* header = part<QComboBox>(dialog, "HeaderBox");
        auto* lineNumbers = part<QCheckBox>(dialog, "LineNumbersBox");
        note = label->text();
        shown = label->isVisible();
        // Below the line numbers' bottom edge, and the line numbers below the header.
        underLineNumbers = label->geometry().top() >= lineNumbers->geometry().bottom()
            && lineNumbers->geometry().top() > header->geometry().top();
        // Tall enough for the label's whole wrapped text at its width, and not narrower than its
        // hint.
        wholeTextFits = label->height() >= label->heightForWidth(label->width())
            && label->width() >= label->minimumSizeHint().width();
        headerDescription = header->accessibleDescription();
        lineNumbersDescription = lineNumbers->accessibleDescription();
        header->setFocus();
        QTRY_VERIFY(header->hasFocus());
        // Tab from the header still lands on the line numbers, the note between them taking no
        // focus.
        QTest::keyClick(header, Qt::Key_Tab);
        afterHeader = QApplication::focusWidget()->objectName();
        pressCancel(dialog);
    });
    QCOMPARE(note, QStringLiteral("The header and line numbers apply to text files only."));
    QVERIFY(shown);
    QVERIFY(underLineNumbers);
    QVERIFY(wholeTextFits);
    QCOMPARE(headerDescription, note);
    QCOMPARE(lineNumbersDescription, note);
    QCOMPARE(afterHeader, QStringLiteral("LineNumbersBox"));
}

void TestPrintSettingsDialog::countIsGivenUpWhenTheListChanges()
{
    startWindowWith();
    countPages({ { QStringLiteral("/data/a.txt"), 2 }, { QStringLiteral("/data/b.txt"), 3 } });
    m_form->fileList().AppendPath(QStringLiteral("/data/a.txt"));
    // The text printer of the first count does not end until the list has
    // changed.
    m_fake->processes.pollsUntilExit = 1000000;
    QString shown;
    qsizetype endedBefore = 0;
    openBy(QStringLiteral("Ctrl+P"), [&](PrintSettingsDialog& dialog) {
        // Waits until the count is running and its process has started.
        QTRY_VERIFY(dialog.pageCount().counting() && !m_fake->processes.started.isEmpty());
        const qsizetype startedBefore = m_fake->processes.started.size();
        endedBefore = m_fake->processes.ended.size();
        m_form->fileList().AppendPath(QStringLiteral("/data/b.txt"));
        // Given up at once: its text printer is ended.
        QCOMPARE(m_fake->processes.ended.size(), endedBefore + 1);
        // Lets the next count's text printer end.
        m_fake->processes.pollsUntilExit = 0;
        QTRY_VERIFY(m_fake->processes.started.size() > startedBefore);
        QTRY_VERIFY(!dialog.pageCount().counting());
        shown = countText(dialog);
        pressCancel(dialog);
    });
    // The new count takes both files: 2 and 3 pages.
    QCOMPARE(shown, QStringLiteral("2 file(s), 5 page(s) on 5 sheet(s)"));
}

void TestPrintSettingsDialog::dialogAnswersWhileCounting()
{
    // A text printer that never ends holds nothing up: the dialog takes
    // keys, a changed setting gives the count up and starts another, and
    // Cancel closes it.
    startWindowWith();
    countPages({ { QStringLiteral("/data/a.txt"), 2 } });
    m_form->fileList().AppendPath(QStringLiteral("/data/a.txt"));
    // The first count's text printer never ends on its own.
    m_fake->processes.pollsUntilExit = 1000000;
    openBy(QStringLiteral("Ctrl+P"), [this](PrintSettingsDialog& dialog) {
        QTRY_VERIFY(!m_fake->processes.started.isEmpty());
        QVERIFY(dialog.pageCount().counting());
        auto* copies = part<QSpinBox>(dialog, "CopiesBox");
        copies->setFocus();
        // Up raises copies from 1 to 2 while the count runs.
        QTest::keyClick(copies, Qt::Key_Up);
        QCOMPARE(copies->value(), 2);
        QCOMPARE(countText(dialog), QStringLiteral("Counting the pages..."));
        // The change ended the first count and the line shows counting again.
        QCOMPARE(m_fake->processes.ended.size(), 1);
        // A second count starts for the changed setting.
        QTRY_COMPARE(m_fake->processes.started.size(), 2);
        pressCancel(dialog);
    });
    // The count of the closed dialog is given up too.
    QCOMPARE(m_fake->processes.ended.size(), 2);
}

void TestPrintSettingsDialog::runPrintsWithTheKeptSettings()
{
    // Copies 2, long edge and font size 12 are kept before the window starts.
    startWindowWith({ { QStringLiteral("Copies"), QStringLiteral("2") },
        { QStringLiteral("Sides"), QStringLiteral("two-sided-long-edge") },
        { QStringLiteral("FontSize"), QStringLiteral("12") } });
    m_form->fileList().AppendPath(QStringLiteral("/data/a.txt"));
    // A file whose name begins with '-'.
    m_form->fileList().AppendPath(QStringLiteral("-b.txt"));
    // Starts the run; it is waited for for up to 60 seconds.
    QTest::mouseClick(m_form->pushButton(2), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!m_form->printRun().running(), 60000);
    // One process for each file.
    QCOMPARE(m_fake->processes.started.size(), 2);
    // Copies add -n with collate=true, sides and font size add one option each; the kept settings
    // come before "/p" and the file.
    const QStringList options { "-n", "2", "-o", "collate=true", "-o", "sides=two-sided-long-edge", "--font-size=12" };
    const QStringList first = QStringList { "-d", Duplex } + options + QStringList { "/p", "/data/a.txt" };
    // The '-' name is passed after "/p", in the file's place, like any other.
    const QStringList second = QStringList { "-d", Duplex } + options + QStringList { "/p", "-b.txt" };
    QCOMPARE(m_fake->processes.started[0].args, first);
    QCOMPARE(m_fake->processes.started[1].args, second);
}

void TestPrintSettingsDialog::runAtTheDefaultsIsTodaysCommandLine()
{
    // Settings written at their defaults (as a dialog put back) add nothing.
    startWindowWith(
        { { QStringLiteral("Copies"), QStringLiteral("1") }, { QStringLiteral("Sides"), QStringLiteral("one-sided") },
            { QStringLiteral("Paper"), QString() }, { QStringLiteral("FontSize"), QStringLiteral("10.0") } });
    m_form->fileList().AppendPath(QStringLiteral("/data/a.txt"));
    QTest::mouseClick(m_form->pushButton(2), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!m_form->printRun().running(), 60000);
    QCOMPARE(m_fake->processes.started.size(), 1);
    // Only the printer, "/p" and the file.
    QCOMPARE(m_fake->processes.started[0].args, (QStringList { "-d", Duplex, "/p", "/data/a.txt" }));
}

void TestPrintSettingsDialog::runNotificationGivesThePages()
{
    startWindowWith();
    m_form->fileList().AppendPath(QStringLiteral("/data/a.txt"));
    m_form->fileList().AppendPath(QStringLiteral("/data/b.txt"));
    int job = 0;
    // Each job's output reports its own pages: job 1 reports 3 and job 2 reports 6.
    m_fake->processes.onStart = [this, &job](const FakeProcesses::Started&) {
        ++job;
        m_fake->processes.output = QStringLiteral("request id is Duplex-%1 (%2 page(s))\n").arg(job).arg(job * 3);
    };
    // The user is looking at another window.
    RunOnDesktop onDesktop(m_form->printRun(), m_fake->desktopSession, [] { return false; });
    QTest::mouseClick(m_form->pushButton(2), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!m_form->printRun().running(), 60000);
    // The text stays as it was, with the pages after it.
    QCOMPARE(m_fake->desktopSession.notifications,
        QStringList { "Printing has ended|Print job(s) sent to the printer. 9 page(s) printed." });
}

// QTEST_MAIN makes the application and runs every private slot as a test, with its _data slot
// first where there is one.
QTEST_MAIN(TestPrintSettingsDialog)
#include "test_print_settings_dialog.moc"
