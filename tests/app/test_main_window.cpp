// SPDX-License-Identifier: MIT
#include "base/CaptionProgressBar.h"
#include "filelist/FileList.h"
#include "filelist/FileListView.h"
#include "tests/fakes/FakePlatform.h"
#include "tests/fakes/StartedWindow.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <memory>

class TestMainWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void controls_data();
    void controls();
    void tabOrder();
    void windowIsFixedWhiteAndCentred();
    void fontsAndTooltips();
    void dropDownsCannotBeTypedOver();
    void pointerRules();
    void busyPointerStays();
    void closingEndsTheProgram();
    void screenshot();

private:
    // The fake world behind each window; rebuilt by init() and cleared after the form by
    // cleanup().
    std::unique_ptr<FakePlatform> m_fake;
    std::unique_ptr<Form1> m_form;
};

void TestMainWindow::init()
{
    // Two printer queues with the first as default, so the printer drop-down has a known selection
    // to check.
    m_fake = std::make_unique<FakePlatform>();
    m_fake->printers.queues = { QStringLiteral("Office_Laser"), QStringLiteral("Reception_Inkjet") };
    m_fake->printers.defaultQueue = QStringLiteral("Office_Laser");
    m_form = startWindow(m_fake->platform());
    // Waits until the window is shown and exposed, so geometry, focus chain and pointer tests see
    // a laid-out window.
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

void TestMainWindow::cleanup()
{
    // The form is released before the fake whose platform it was started from.
    m_form.reset();
    m_fake.reset();
}

void TestMainWindow::controls_data()
{
    // name, kind, caption, left, top, width, height (twips), parent
    QTest::addColumn<QString>("kind");
    // Each row's tag is the control's object name; controls() reads it back through
    // currentDataTag().
    QTest::addColumn<QString>("caption");
    // Positions are in twips and are divided by 15 to get pixels, so ListView1's 6840 × 2535
    // becomes 456 × 169.
    QTest::addColumn<QRect>("twips");
    // The parent is checked by object name, so Combo1 and Combo2 must sit inside their frames, not
    // on the window.
    QTest::addColumn<QString>("parent");
    QTest::newRow("ListView1") << "FileListView"
                               << "" << QRect(120, 120, 6840, 2535) << "Form1";
    QTest::newRow("ProgressBar1") << "CaptionProgressBar"
                                  << "Progress Bar" << QRect(120, 6105, 7800, 405) << "Form1";
    QTest::newRow("Frame1") << "QGroupBox"
                            << "Select Printer" << QRect(120, 3750, 7800, 800) << "Form1";
    QTest::newRow("Combo1") << "QComboBox"
                            << "" << QRect(240, 300, 7320, 345) << "Frame1";
    QTest::newRow("PushButton3") << "PictureButton"
                                 << "Move Up" << QRect(7080, 120, 840, 1200) << "Form1";
    QTest::newRow("PushButton5") << "PictureButton"
                                 << "Move Down" << QRect(7080, 1440, 840, 1200) << "Form1";
    QTest::newRow("PushButton1") << "QPushButton"
                                 << "Add Text File(s)" << QRect(120, 2760, 3840, 405) << "Form1";
    QTest::newRow("PushButton4") << "QPushButton"
                                 << "Add All Text Files In Folder" << QRect(4080, 2760, 3840, 405) << "Form1";
    QTest::newRow("PushButton2") << "QPushButton"
                                 << "Start Printing" << QRect(120, 5580, 7800, 405) << "Form1";
    QTest::newRow("PushButton6") << "QPushButton"
                                 << "Clear List" << QRect(120, 3270, 3840, 405) << "Form1";
    QTest::newRow("PushButton7") << "QPushButton"
                                 << "Load Sample/Example Files" << QRect(4080, 3270, 3840, 405) << "Form1";
    QTest::newRow("Frame2") << "QGroupBox"
                            << "Pause Option" << QRect(120, 4635, 7800, 840) << "Form1";
    QTest::newRow("Combo2") << "QComboBox"
                            << "" << QRect(240, 300, 6720, 345) << "Frame2";
    QTest::newRow("PushButton8") << "QPushButton"
                                 << "?" << QRect(7080, 300, 480, 345) << "Frame2";
}

void TestMainWindow::controls()
{
    QFETCH(QString, kind);
    QFETCH(QString, caption);
    QFETCH(QRect, twips);
    QFETCH(QString, parent);
    const QString name = QString::fromLatin1(QTest::currentDataTag());
    auto* control = m_form->findChild<QWidget*>(name);
    QVERIFY2(control, qPrintable(name));
    // Compares the exact class name, so a subclass of the expected kind fails too.
    QCOMPARE(QString::fromLatin1(control->metaObject()->className()), kind);
    QCOMPARE(control->parentWidget()->objectName(), parent);
    // Integer division, so the twips in the table are expected to be multiples of 15 for an exact
    // pixel match.
    QCOMPARE(control->geometry(), QRect(twips.x() / 15, twips.y() / 15, twips.width() / 15, twips.height() / 15));
    QVERIFY(control->isVisible());
    // The caption is checked through whichever text the kind has: button text, frame title, or bar
    // text.
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        QCOMPARE(button->text(), caption);
    else if (auto* frame = qobject_cast<QGroupBox*>(control))
        QCOMPARE(frame->title(), caption);
    else if (auto* bar = qobject_cast<CaptionProgressBar*>(control)) {
        // The bar starts empty on a 0–100 range with its own caption shown.
        QCOMPARE(bar->text(), caption);
        QCOMPARE(bar->minimum(), 0);
        QCOMPARE(bar->maximum(), 100);
        QCOMPARE(bar->value(), 0);
    }
}

void TestMainWindow::tabOrder()
{
    // Every named control in the expected order, beginning at the list view.
    const QStringList expected { "ListView1", "ProgressBar1", "Combo1", "PushButton3", "PushButton5", "PushButton1",
        "PushButton4", "PushButton2", "PushButton6", "PushButton7", "Combo2", "PushButton8" };
    QWidget* widget = m_form->findChild<QWidget*>(expected.first());
    for (qsizetype i = 1; i < expected.size(); ++i) {
        widget = widget->nextInFocusChain();
        // Skips widgets in the chain that are not named in the list, such as internal children of
        // the list view or drop-downs, so only the named controls' order is compared.
        while (!expected.contains(widget->objectName()))
            widget = widget->nextInFocusChain();
        QCOMPARE(widget->objectName(), expected[i]);
    }
}

void TestMainWindow::windowIsFixedWhiteAndCentred()
{
    // 536 × 441 pixels; equal minimum and maximum sizes make the window unresizable.
    QCOMPARE(m_form->size(), QSize(536, 441));
    QCOMPARE(m_form->minimumSize(), m_form->maximumSize());
    QVERIFY(!(m_form->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(m_form->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(m_form->windowFlags() & Qt::WindowCloseButtonHint);
    // White ground on the window and on both frames, where the frames could otherwise take a
    // different palette.
    QCOMPARE(m_form->palette().color(QPalette::Window), QColor(Qt::white));
    for (const char* frame : { "Frame1", "Frame2" })
        QCOMPARE(
            m_form->findChild<QWidget*>(QLatin1String(frame))->palette().color(QPalette::Window), QColor(Qt::white));
    const QRect screen = m_form->screen()->availableGeometry();
    // Centred on the screen's available area within 1 pixel, allowing for an odd remainder when
    // halving.
    QVERIFY(qAbs(m_form->frameGeometry().center().x() - screen.center().x()) <= 1);
    QVERIFY(qAbs(m_form->frameGeometry().center().y() - screen.center().y()) <= 1);
}

void TestMainWindow::fontsAndTooltips()
{
    // Every checked widget uses bold Arial; only the point size differs between groups.
    const auto checkFont = [](QWidget* widget, double points) {
        QCOMPARE(widget->font().family(), QStringLiteral("Arial"));
        QCOMPARE(widget->font().pointSizeF(), points);
        QVERIFY(widget->font().bold());
    };
    checkFont(m_form.get(), 9);
    checkFont(m_form->listView(), 9);
    checkFont(m_form->printerChoice(), 9);
    // All eight push buttons by number, at 11.25 points, against 9 for the window, list and
    // printer drop-down.
    for (int number = 1; number <= 8; ++number)
        checkFont(m_form->pushButton(number), 11.25);
    QCOMPARE(m_form->listView()->toolTip(),
        QStringLiteral("Drag and drop files here. Double-click item to remove it. Move | line to right and out of "
                       "window to reveal full names."));
    // Only the list carries a tooltip; unnamed widgets and Qt's own internal "qt_" children are
    // not checked.
    for (QWidget* widget : m_form->findChildren<QWidget*>()) {
        if (widget != m_form->listView() && !widget->objectName().isEmpty()
            && !widget->objectName().startsWith(QLatin1String("qt_")))
            QVERIFY2(widget->toolTip().isEmpty(), qPrintable(widget->objectName()));
    }
}

void TestMainWindow::dropDownsCannotBeTypedOver()
{
    // Neither drop-down accepts typed text; the printer one shows the fake's default queue.
    QVERIFY(!m_form->printerChoice()->isEditable());
    QVERIFY(!m_form->pauseChoice()->isEditable());
    QCOMPARE(m_form->printerChoice()->currentText(), QStringLiteral("Office_Laser"));
}

void TestMainWindow::pointerRules()
{
    QWidget* frame1 = m_form->findChild<QWidget*>(QStringLiteral("Frame1"));
    QWidget* frame2 = m_form->findChild<QWidget*>(QStringLiteral("Frame2"));
    // A point near the right edge of the 536-pixel-wide window, over bare background.
    QTest::mouseMove(m_form.get(), QPoint(530, 10));
    QCOMPARE(m_form->pointerMode(), Form1::PointerMode::Default);
    for (int number = 1; number <= 8; ++number) {
        QTest::mouseMove(m_form->pushButton(number), QPoint(5, 5));
        // QTRY_ because the pointer mode changes only once the move event has been delivered.
        QTRY_COMPARE(m_form->pointerMode(), Form1::PointerMode::Hand);
        // Over a drop-down or the bar the hand remains.
        QTest::mouseMove(m_form->pauseChoice(), QPoint(10, 5));
        // Crossing a drop-down and then the bar must not reset the hand.
        QTest::mouseMove(m_form->progressBar(), QPoint(10, 5));
        QCOMPARE(m_form->pointerMode(), Form1::PointerMode::Hand);
        // The background and the frames bring the default back.
        QWidget* reset = number % 3 == 0 ? frame1 : number % 3 == 1 ? frame2 : m_form.get();
        // Near a frame's lower-left corner, inside the frame but clear of the controls placed in
        // it.
        QTest::mouseMove(reset, reset == m_form.get() ? QPoint(530, 10) : QPoint(3, reset->height() - 3));
        QTRY_COMPARE(m_form->pointerMode(), Form1::PointerMode::Default);
    }
    // The list's own rule: moving over it gives the default pointer.
    QTest::mouseMove(m_form->pushButton(1), QPoint(5, 5));
    QTRY_COMPARE(m_form->pointerMode(), Form1::PointerMode::Hand);
    QTest::mouseMove(m_form->listView()->viewport(), QPoint(30, 30));
    QTRY_COMPARE(m_form->pointerMode(), Form1::PointerMode::Default);
}

void TestMainWindow::busyPointerStays()
{
    // Busy must show the wait cursor and survive every rule that would otherwise switch to hand or
    // default.
    m_form->setPointerMode(Form1::PointerMode::Busy);
    QCOMPARE(m_form->cursor().shape(), Qt::WaitCursor);
    // Covers each kind of place the rules react to: a button, a frame, the background, the list
    // and the button inside Frame2.
    const QList<QWidget*> over { m_form->pushButton(2), m_form->findChild<QWidget*>(QStringLiteral("Frame1")),
        m_form.get(), m_form->listView()->viewport(), m_form->pushButton(8) };
    for (QWidget* widget : over) {
        // Two moves per widget, so a move within the widget is delivered and not only its entry.
        QTest::mouseMove(widget, QPoint(4, 4));
        QTest::mouseMove(widget, QPoint(6, 6));
        QCOMPARE(m_form->pointerMode(), Form1::PointerMode::Busy);
        QCOMPARE(m_form->cursor().shape(), Qt::WaitCursor);
    }
}

void TestMainWindow::closingEndsTheProgram()
{
    int ended = 0;
    // A counter replaces the program's end, so the test sees the call without the process ending.
    m_form->setEndProgram([&ended] { ++ended; });
    // Closing while busy must still end the program exactly once and show no message.
    m_form->setPointerMode(Form1::PointerMode::Busy);
    QVERIFY(m_form->close());
    QCOMPARE(ended, 1);
    QVERIFY(m_fake->dialogs.messages.isEmpty());
}

void TestMainWindow::screenshot()
{
    // QUILLMARK_SCREENSHOT=path renders the window as a user first sees it,
    // with a few files listed, the skin that ships with the program and its
    // fonts.
    const QString path = qEnvironmentVariable("QUILLMARK_SCREENSHOT");
    if (path.isEmpty())
        QSKIP("QUILLMARK_SCREENSHOT not set");
    // The form made by init() is dropped so a new one starts from the built program folder with
    // the shipped skin.
    m_form.reset();
    m_fake->programFolder = qEnvironmentVariable("QUILLMARK_BINARY_DIR");
    // The shipped skin file is marked present in the fake and its real text read from disk, so the
    // fake resources apply it as the program would.
    m_fake->resources.plainFiles.insert(m_fake->programFolder + QStringLiteral("/x/o.cjs"));
    QFile skin(m_fake->programFolder + QStringLiteral("/x/o.cjs"));
    QVERIFY(skin.open(QIODevice::ReadOnly));
    m_fake->resources.skinText = QString::fromUtf8(skin.readAll());
    m_form = startWindow(m_fake->platform());
    for (const char* file : { "/home/ada/Letters/2026-11-30 Thank you note.txt", "/home/ada/Letters/Invoice 1043.txt",
             "/home/ada/Notes/meeting-minutes.txt", "/home/ada/Notes/Reading list.txt",
             "/srv/shared/Recipes/Plum cake.txt" })
        m_form->fileList().AppendPath(QString::fromUtf8(file));
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    QVERIFY(m_form->grab().save(path));
}

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
