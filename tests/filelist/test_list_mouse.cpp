// SPDX-License-Identifier: MIT
// Drag reordering through real mouse presses, moves and releases over the
// rows, the drag pointer, the scrolling near the list's edges, the busy
// pointer refusing swaps, and what may be dragged over the list from outside.
// The handler is built alone from the list, its view, the pointer and the
// platform; the window's wiring is tried through a drag in the window.

#include "filelist/ListMouse.h"
#include "platform/QtResources.h"
#include "tests/filelist/ListParts.h"
#include "tests/filelist/ListWindow.h"

#include <QDragEnterEvent>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QUrl>

namespace {

const QStringList Five { "/r/1", "/r/2", "/r/3", "/r/4", "/r/5" };

// ListMouse over a list of its own; the view's mouse events and its question
// about dragged data reach it as they do in the window.
struct Mouse : ListParts {
    Platform platform;
    std::unique_ptr<ListMouse> handler;

    // Builds the handler over the platform given (the fakes otherwise) and
    // shows the list; true once it is on screen and active.
    bool start(const Platform* given = nullptr)
    {
        platform = given ? *given : fake.platform();
        handler = std::make_unique<ListMouse>(list(), *view(), pointer, *platform.resources, platform.dataFolder);
        ListMouse* mouse = handler.get();
        QObject::connect(
            view(), &FileListView::mouseDown, view(), [mouse](Qt::MouseButton b) { mouse->ListView1_MouseDown(b); });
        QObject::connect(
            view(), &FileListView::itemClicked, view(), [mouse](int row) { mouse->ListView1_ItemClick(row); });
        QObject::connect(view(), &FileListView::mouseMoved, view(),
            [mouse](Qt::MouseButtons buttons, const QPoint& p) { mouse->ListView1_MouseMove(buttons, p); });
        QObject::connect(
            view(), &FileListView::mouseUp, view(), [mouse](Qt::MouseButton b) { mouse->ListView1_MouseUp(b); });
        view()->acceptsDrag = [mouse](const QMimeData* data) {
            return mouse->ListView1_OLEDragOver(data);
        };
        return ListParts::start();
    }
};

} // namespace

class TestListMouse : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void drag_data();
    void drag();
    void moveWithoutRowClicked();
    void moveWithoutButtonHeld();
    void movingRowRemovedMeanwhile();
    void busyPointerRefusesSwaps();
    void dragPointer();
    void dragPointerMissing();
    void dragPointerFromRealIcon();
    void pointerRuleOverList();
    void scrollsNearEdges_data();
    void scrollsNearEdges();
    void dragOver_data();
    void dragOver();
    void windowWiring();
    void menuTakesTheRelease_data();
    void menuTakesTheRelease();
};

void TestListMouse::drag_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("pressed");
    QTest::addColumn<QList<int>>("movesOver");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("selectedAfter");

    QTest::newRow("row 2 over rows 3 and 4")
        << Five << 2 << QList<int> { 3, 4 } << QStringList { "/r/1", "/r/3", "/r/4", "/r/2", "/r/5" } << 4;
    QTest::newRow("row 1 straight to row 5")
        << Five << 1 << QList<int> { 5 } << QStringList { "/r/5", "/r/2", "/r/3", "/r/4", "/r/1" } << 5;
    QTest::newRow("row 4 up over rows 3, 2 and 1")
        << Five << 4 << QList<int> { 3, 2, 1 } << QStringList { "/r/4", "/r/1", "/r/2", "/r/3", "/r/5" } << 1;
    QTest::newRow("there and back") << Five << 2 << QList<int> { 3, 4, 3, 2 } << Five << 2;
    QTest::newRow("staying on the row") << Five << 3 << QList<int> { 3, 3 } << Five << 3;
    QTest::newRow("a row with the same text changes nothing")
        << QStringList { "/a", "/b", "/b", "/c" } << 2 << QList<int> { 3 } << QStringList { "/a", "/b", "/b", "/c" }
        << 2;
    QTest::newRow("passing over the same text") << QStringList { "/a", "/b", "/b", "/c" } << 2 << QList<int> { 3, 4 }
                                                << QStringList { "/a", "/c", "/b", "/b" } << 4;
    QTest::newRow("below the last row nothing") << Five << 5 << QList<int> { 0 } << Five << 5;
}

void TestListMouse::drag()
{
    QFETCH(QStringList, rows);
    QFETCH(int, pressed);
    QFETCH(QList<int>, movesOver);
    QFETCH(QStringList, expected);
    QFETCH(int, selectedAfter);
    Mouse window;
    QVERIFY(window.start());
    window.fill(rows);

    window.press(window.rowPoint(pressed));
    QCOMPARE(window.selected(), pressed);
    QVERIFY(window.handler->buttonHeld());
    QPoint last = window.rowPoint(pressed);
    for (int row : movesOver) {
        last = row > 0 ? window.rowPoint(row) : window.belowRows();
        window.move(last);
    }
    window.release(last);

    QCOMPARE(window.rows(), expected);
    QCOMPARE(window.selected(), selectedAfter);
    QVERIFY(!window.handler->buttonHeld());
}

void TestListMouse::moveWithoutRowClicked()
{
    Mouse window;
    QVERIFY(window.start());
    window.fill(Five);
    // A press below the rows holds the button but picks up no row.
    window.press(window.belowRows());
    QVERIFY(window.handler->buttonHeld());
    window.move(window.rowPoint(2));
    window.move(window.rowPoint(4));
    window.release(window.rowPoint(4));
    QCOMPARE(window.rows(), Five);
}

void TestListMouse::moveWithoutButtonHeld()
{
    Mouse window;
    QVERIFY(window.start());
    window.fill(Five);
    window.clickRow(2);
    window.hover(window.rowPoint(3));
    window.hover(window.rowPoint(5));
    QCOMPARE(window.rows(), Five);
    QCOMPARE(window.selected(), 2);

    // A later press picks up the row under it, not the one clicked before.
    window.press(window.rowPoint(4));
    window.move(window.rowPoint(5));
    window.release(window.rowPoint(5));
    QCOMPARE(window.rows(), (QStringList { "/r/1", "/r/2", "/r/3", "/r/5", "/r/4" }));
}

void TestListMouse::movingRowRemovedMeanwhile()
{
    ListWindow window;
    QVERIFY(window.start());
    window.fill(Five);
    window.press(window.rowPoint(2));
    // The picked-up row goes while the button is held: the Delete key, another
    // handler's, so this one goes through the window.
    window.view()->setFocus();
    QTest::keyClick(window.view(), Qt::Key_Delete);
    const QStringList left { "/r/1", "/r/3", "/r/4", "/r/5" };
    QCOMPARE(window.rows(), left);

    window.move(window.rowPoint(3));
    window.move(window.rowPoint(1));
    window.release(window.rowPoint(1));
    QCOMPARE(window.rows(), left);
}

void TestListMouse::busyPointerRefusesSwaps()
{
    Mouse window;
    QVERIFY(window.start());
    window.fill(Five);
    window.pointer.setMode(WindowPointer::Mode::Busy);

    window.press(window.rowPoint(2));
    window.move(window.rowPoint(3));
    window.move(window.rowPoint(5));
    // The hourglass stays over the list as well.
    QVERIFY(!window.viewport()->testAttribute(Qt::WA_SetCursor));
    QCOMPARE(window.viewport()->cursor().shape(), Qt::WaitCursor);
    window.release(window.rowPoint(5));

    QCOMPARE(window.rows(), Five);
    QCOMPARE(window.pointer.mode(), WindowPointer::Mode::Busy);

    // Once the run is over, dragging works again.
    window.pointer.setMode(WindowPointer::Mode::Default);
    window.press(window.rowPoint(2));
    window.move(window.rowPoint(3));
    window.release(window.rowPoint(3));
    QCOMPARE(window.rows(), (QStringList { "/r/1", "/r/3", "/r/2", "/r/4", "/r/5" }));
}

void TestListMouse::dragPointer()
{
    Mouse window;
    QVERIFY(window.start());
    window.fill(Five);
    QVERIFY(!window.viewport()->testAttribute(Qt::WA_SetCursor));

    window.press(window.rowPoint(2));
    QCOMPARE(window.fake.resources.loadedPointers, QStringList { window.fake.programFolder + "/drag.ico" });
    QVERIFY(window.viewport()->testAttribute(Qt::WA_SetCursor));
    QCOMPARE(window.viewport()->cursor().shape(), Qt::PointingHandCursor); // what the fake loads
    window.move(window.rowPoint(3));
    QCOMPARE(window.viewport()->cursor().shape(), Qt::PointingHandCursor);

    window.release(window.rowPoint(3));
    QVERIFY(!window.viewport()->testAttribute(Qt::WA_SetCursor));
    QCOMPARE(window.viewport()->cursor().shape(), Qt::ArrowCursor);

    // A press below the rows clicks no row: no drag pointer.
    window.press(window.belowRows());
    QVERIFY(!window.viewport()->testAttribute(Qt::WA_SetCursor));
    window.release(window.belowRows());
    QCOMPARE(window.fake.resources.loadedPointers.size(), 1);
}

void TestListMouse::dragPointerMissing()
{
    Mouse window;
    window.fake.resources.pointerUnreadable = true;
    QVERIFY(window.start());
    window.fill(Five);

    window.press(window.rowPoint(1));
    QCOMPARE(window.fake.resources.loadedPointers.size(), 1);
    QCOMPARE(window.viewport()->cursor().shape(), Qt::ArrowCursor);
    window.move(window.rowPoint(2));
    window.release(window.rowPoint(2));

    // The drag itself goes on, and nothing is reported.
    QCOMPARE(window.rows(), (QStringList { "/r/2", "/r/1", "/r/3", "/r/4", "/r/5" }));
    QCOMPARE(window.fake.dialogs.texts(), QStringList());
}

void TestListMouse::dragPointerFromRealIcon()
{
    // The picture that ships beside the program, read by the real loader.
    QtResources resources;
    Mouse window;
    Platform platform = window.fake.platform();
    platform.resources = &resources;
    platform.dataFolder = qEnvironmentVariable("QUILLMARK_SOURCE_DIR") + QStringLiteral("/resources");
    QVERIFY(QFile::exists(platform.dataFolder + QStringLiteral("/drag.ico")));
    QVERIFY(window.start(&platform));
    window.fill(Five);

    window.press(window.rowPoint(1));
    QCOMPARE(window.viewport()->cursor().shape(), Qt::BitmapCursor);
    QVERIFY(!window.viewport()->cursor().pixmap().isNull());
    window.release(window.rowPoint(1));
    QCOMPARE(window.viewport()->cursor().shape(), Qt::ArrowCursor);
}

void TestListMouse::pointerRuleOverList()
{
    Mouse window;
    QVERIFY(window.start());
    window.fill(Five);
    window.pointer.setMode(WindowPointer::Mode::Hand);
    window.hover(window.rowPoint(1));
    QCOMPARE(window.pointer.mode(), WindowPointer::Mode::Default);

    window.pointer.setMode(WindowPointer::Mode::Busy);
    window.hover(window.rowPoint(2));
    QCOMPARE(window.pointer.mode(), WindowPointer::Mode::Busy);
}

void TestListMouse::scrollsNearEdges_data()
{
    QTest::addColumn<QPoint>("windowAt");
    QTest::newRow("window near the top of the screen") << QPoint(0, 0);
    QTest::newRow("window far down the screen") << QPoint(300, 600);
}

void TestListMouse::scrollsNearEdges()
{
    QFETCH(QPoint, windowAt);
    Mouse window;
    QVERIFY(window.start());
    window.host.move(windowAt);
    window.fill(numberedRows(100));
    FileList& list = window.list();
    const int rowHeight = window.view()->visualRect(list.index(0, 0)).height();
    const int height = window.viewport()->height();
    QVERIFY(height > 4 * rowHeight);

    // A swap in the middle of the list scrolls nothing, wherever the window is.
    window.press(window.rowPoint(2));
    window.move(window.rowPoint(3));
    QCOMPARE(window.view()->verticalScrollBar()->value(), 0);
    // Within one row's height of the bottom edge the row below comes into view.
    const QPoint nearBottom(window.viewport()->width() / 2, height - 2);
    const int bottom = list.RowAtPoint(nearBottom).value();
    QVERIFY(!window.rowInView(bottom + 1));
    window.move(nearBottom);
    QCOMPARE(list.PathAt(bottom), QStringLiteral("/data/row 2"));
    QCOMPARE(list.SelectedPosition(), std::optional<int>(bottom));
    QVERIFY(window.rowInView(bottom + 1));
    window.release(nearBottom);
    QVERIFY(window.view()->verticalScrollBar()->value() > 0);

    // Within one row's height of the top edge the row above comes into view.
    list.EnsureVisible(60);
    const QPoint nearTop(window.viewport()->width() / 2, 1);
    const int top = list.RowAtPoint(nearTop).value();
    QVERIFY(top > 2);
    QVERIFY(!window.rowInView(top - 1));
    window.press(window.rowPoint(top + 2));
    window.move(nearTop);
    QCOMPARE(list.SelectedPosition(), std::optional<int>(top));
    QCOMPARE(list.PathAt(top), QStringLiteral("/data/row %1").arg(top + 2));
    QVERIFY(window.rowInView(top - 1));
    window.release(nearTop);

    // Just outside the bands nothing scrolls.
    const int scrolled = window.view()->verticalScrollBar()->value();
    const int mid = list.RowAtPoint(QPoint(5, height / 2)).value();
    window.press(window.rowPoint(mid));
    window.move(QPoint(5, rowHeight + 1));
    window.move(QPoint(5, height - rowHeight - 1));
    window.release(QPoint(5, height - rowHeight - 1));
    QCOMPARE(window.view()->verticalScrollBar()->value(), scrolled);
}

void TestListMouse::dragOver_data()
{
    QTest::addColumn<QStringList>("formats");
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::addColumn<bool>("accepted");

    const QUrl file = QUrl::fromLocalFile(QStringLiteral("/tmp/a file.txt"));
    const QUrl folder = QUrl::fromLocalFile(QStringLiteral("/tmp/folder"));
    QTest::newRow("plain text") << QStringList { "text/plain" } << QList<QUrl>() << false;
    QTest::newRow("plain text naming a path") << QStringList { "text/plain:/tmp/a.txt" } << QList<QUrl>() << false;
    QTest::newRow("one file") << QStringList() << QList<QUrl> { file } << true;
    QTest::newRow("files and a folder") << QStringList() << QList<QUrl> { file, folder } << true;
    QTest::newRow("files with text too") << QStringList { "text/plain" } << QList<QUrl> { file } << true;
    QTest::newRow("web address") << QStringList() << QList<QUrl> { QUrl(QStringLiteral("https://example.org/a.txt")) }
                                 << false;
    QTest::newRow("file and web address")
        << QStringList() << QList<QUrl> { file, QUrl(QStringLiteral("https://example.org/a.txt")) } << false;
    QTest::newRow("image data") << QStringList { "image/png" } << QList<QUrl>() << false;
}

void TestListMouse::dragOver()
{
    QFETCH(QStringList, formats);
    QFETCH(QList<QUrl>, urls);
    QFETCH(bool, accepted);
    Mouse window;
    QVERIFY(window.start());
    window.fill(Five);

    QMimeData data;
    for (const QString& format : formats) {
        const qsizetype colon = format.indexOf(QLatin1Char(':'));
        data.setData(format.left(colon), colon < 0 ? QByteArray("text") : format.mid(colon + 1).toUtf8());
    }
    if (!urls.isEmpty())
        data.setUrls(urls);

    // The source proposes copying, then (Shift held) moving, then linking.
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    for (const Qt::KeyboardModifiers keys : { Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier),
             Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier) }) {
        QDragEnterEvent enter(window.rowPoint(3), offered, &data, Qt::LeftButton, keys);
        QCoreApplication::sendEvent(window.viewport(), &enter);
        QCOMPARE(enter.isAccepted(), accepted);
        if (accepted)
            QCOMPARE(enter.dropAction(), enter.proposedAction());

        QDragMoveEvent over(window.rowPoint(4), offered, &data, Qt::LeftButton, keys);
        QCoreApplication::sendEvent(window.viewport(), &over);
        QCOMPARE(over.isAccepted(), accepted);
        if (accepted)
            QCOMPARE(over.dropAction(), over.proposedAction());
        // The drag leaves again, so that Qt forgets the list as its target.
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(window.viewport(), &leave);
    }
    // Dragging over the list changes nothing in it.
    QCOMPARE(window.rows(), Five);
}

// The window hands the list's mouse events and drags to the handler.
void TestListMouse::windowWiring()
{
    ListWindow window;
    QVERIFY(window.start());
    window.fill(Five);

    window.press(window.rowPoint(2));
    QVERIFY(window.form->listMouse().buttonHeld());
    QCOMPARE(window.viewport()->cursor().shape(), Qt::PointingHandCursor); // the fake's drag pointer
    window.move(window.rowPoint(3));
    window.release(window.rowPoint(3));
    QVERIFY(!window.form->listMouse().buttonHeld());
    QCOMPARE(window.rows(), (QStringList { "/r/1", "/r/3", "/r/2", "/r/4", "/r/5" }));
    QCOMPARE(window.selected(), 3);

    window.form->setPointerMode(Form1::PointerMode::Hand);
    window.hover(window.rowPoint(1));
    QCOMPARE(window.form->pointerMode(), Form1::PointerMode::Default);

    QMimeData data;
    data.setUrls({ QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt")) });
    QDragEnterEvent enter(window.rowPoint(3), Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(window.viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(window.viewport(), &leave);
}

void TestListMouse::menuTakesTheRelease_data()
{
    QTest::addColumn<bool>("byEscape"); // else by a click outside the menu
    QTest::newRow("menu closed by Escape") << true;
    QTest::newRow("menu closed by a click outside") << false;
}

// The row's menu opens on the right button's press and takes its release
// from the list; the pointer moved alone afterwards drags nothing. Events go
// through the window, as the window system delivers them, so that the press
// opens the menu and the release goes to it.
void TestListMouse::menuTakesTheRelease()
{
    QFETCH(bool, byEscape);
    ListWindow window;
    QVERIFY(window.start());
    const QStringList rows { "/r/a", "/r/b", "/r/c", "/r/d" };
    window.fill(rows);
    QWindow* screen = window.form->windowHandle();
    QVERIFY(screen);
    const auto at = [&](const QPoint& point) {
        return window.viewport()->mapTo(window.form.get(), point);
    };

    QTest::mousePress(screen, Qt::RightButton, {}, at(window.rowPoint(1)));
    QMenu* menu = nullptr;
    QTRY_VERIFY((menu = window.view()->findChild<QMenu*>(QStringLiteral("ListMenu"))) && menu->isVisible());
    QTest::mouseRelease(screen, Qt::RightButton, {}, at(window.rowPoint(1)));
    QVERIFY(menu->isVisible());
    if (byEscape) {
        QTest::keyClick(menu, Qt::Key_Escape);
    } else {
        // The window's corner, outside the menu and every control.
        const QPoint outside(2, 2);
        QVERIFY(!menu->geometry().contains(window.form->mapToGlobal(outside)));
        QCOMPARE(window.form->childAt(outside), nullptr);
        QTest::mouseClick(screen, Qt::LeftButton, {}, outside);
    }
    QTRY_VERIFY(!menu->isVisible());

    for (int row = 1; row <= rows.size(); ++row)
        QTest::mouseMove(screen, at(window.rowPoint(row)));
    QTest::mouseMove(screen, at(window.belowRows()));
    QCOMPARE(window.rows(), rows);
    QVERIFY(!window.form->listMouse().buttonHeld());

    // Dragging with the left button works as before.
    QTest::mousePress(screen, Qt::LeftButton, {}, at(window.rowPoint(2)));
    QTest::mouseMove(screen, at(window.rowPoint(3)));
    QTest::mouseMove(screen, at(window.rowPoint(4)));
    QTest::mouseRelease(screen, Qt::LeftButton, {}, at(window.rowPoint(4)));
    QCOMPARE(window.rows(), (QStringList { "/r/a", "/r/c", "/r/d", "/r/b" }));
    QVERIFY(!window.form->listMouse().buttonHeld());
}

QTEST_MAIN(TestListMouse)
#include "test_list_mouse.moc"
