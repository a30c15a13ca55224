// SPDX-License-Identifier: MIT
// Move Up, Move Down, removing the selected row by the Delete key or a
// double-click, and Clear List, all doing nothing while the window shows the
// busy pointer. The handler is built alone from the list, its view, the
// pointer and the dialogs; real key presses and double-clicks on the view
// reach it. The window's own buttons, keys and clicks are tried once each.

#include "filelist/ListEditing.h"
#include "tests/filelist/ListParts.h"
#include "tests/filelist/ListWindow.h"

namespace {

// The list that most cases start from; rows are counted from 1, so row 2 is "/d/b" and row 3 is
// "/d/c".
const QStringList Rows { "/d/a", "/d/b", "/d/c", "/d/d" };

// ListEditing over a list of its own; the view's key and double-click events
// reach it as they do in the window, and the buttons' numbers name its
// click handlers.
struct Editing : ListParts {
    // ListParts is built before this member, so list(), view(), the pointer and the fake dialogs
    // already exist when the handler is built over them.
    ListEditing editing { list(), *view(), pointer, fake.dialogs };

    Editing()
    {
        // The view is the context of both connections, so they are dropped with it; the lambdas
        // forward each real key press and double-click on the view to the handler, as the window
        // does.
        QObject::connect(view(), &FileListView::keyDown, view(),
            [this](int key, Qt::KeyboardModifiers modifiers) { editing.ListView1_KeyDown(key, modifiers); });
        QObject::connect(view(), &FileListView::doubleClicked, view(), [this] { editing.ListView1_DblClick(); });
    }

    // Button 3 is Move Up, 5 Move Down and 6 Clear List, as the tests use them; any other number
    // does nothing.
    void click(int button)
    {
        if (button == 3)
            editing.PushButton3_Click();
        else if (button == 5)
            editing.PushButton5_Click();
        else if (button == 6)
            editing.PushButton6_Click();
    }
};

} // namespace

class TestListEditing : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void move_data();
    void move();
    void moveKeepsRowInView();
    void remove_data();
    void remove();
    void doubleClickRemovesSelectedRow_data();
    void doubleClickRemovesSelectedRow();
    void clearList();
    void nothingWhileBusy_data();
    void nothingWhileBusy();
    void windowWiring_data();
    void windowWiring();

private:
    static void startWith(Editing& window, const QStringList& rows, int selected);
};

// Shows the list with the given rows and selects one by a real click, so that the selection
// reaches the list through the view.
void TestListEditing::startWith(Editing& window, const QStringList& rows, int selected)
{
    QVERIFY(window.start());
    window.fill(rows);
    // A selected value of 0 stands for no row selected, so no click is made and the list keeps no
    // selection.
    if (selected > 0)
        window.clickRow(selected);
    // The focus starts elsewhere, so that giving it to the list shows.
    window.elsewhere->setFocus();
    QVERIFY(!window.view()->hasFocus());
}

// Each case names a button and the row selected before it, then gives the rows expected
// afterwards, the selected row and whether the list got the focus; for example, "up in the middle"
// moves "/d/c" from row 3 to row 2 and the selection follows it.
void TestListEditing::move_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("selectedAfter");
    QTest::addColumn<bool>("listFocused");

    QTest::newRow("up in the middle") << Rows << 3 << 3 << QStringList { "/d/a", "/d/c", "/d/b", "/d/d" } << 2 << true;
    QTest::newRow("up from row 2") << Rows << 3 << 2 << QStringList { "/d/b", "/d/a", "/d/c", "/d/d" } << 1 << true;
    QTest::newRow("up on the top row: only focus") << Rows << 3 << 1 << Rows << 1 << true;
    QTest::newRow("down in the middle") << Rows << 5 << 2 << QStringList { "/d/a", "/d/c", "/d/b", "/d/d" } << 3
                                        << true;
    QTest::newRow("down from second-to-last")
        << Rows << 5 << 3 << QStringList { "/d/a", "/d/b", "/d/d", "/d/c" } << 4 << true;
    QTest::newRow("down on the bottom row: only focus") << Rows << 5 << 4 << Rows << 4 << true;
    // Rows are swapped by position, not by text: row 4 "/a" goes above "/b" while the other "/a"
    // in row 2 stays where it is.
    QTest::newRow("up, text also in another row")
        << QStringList { "/x", "/a", "/b", "/a" } << 3 << 4 << QStringList { "/x", "/a", "/a", "/b" } << 3 << true;
    QTest::newRow("down, text also in another row")
        << QStringList { "/a", "/b", "/a", "/c" } << 5 << 1 << QStringList { "/b", "/a", "/a", "/c" } << 2 << true;
    // Swapping two equal rows leaves the texts as they were, but the selection still moves up to
    // row 1.
    QTest::newRow("up, both rows the same text")
        << QStringList { "/a", "/a", "/b" } << 3 << 2 << QStringList { "/a", "/a", "/b" } << 1 << true;
    // With no row selected nothing moves and the focus stays where it was, unlike the top and
    // bottom rows, where the list still takes the focus.
    QTest::newRow("up with no row selected") << Rows << 3 << 0 << Rows << 0 << false;
    QTest::newRow("down with no row selected") << Rows << 5 << 0 << Rows << 0 << false;
    QTest::newRow("up on an empty list") << QStringList() << 3 << 0 << QStringList() << 0 << false;
    QTest::newRow("down on one row") << QStringList { "/only" } << 5 << 1 << QStringList { "/only" } << 1 << true;
}

void TestListEditing::move()
{
    QFETCH(QStringList, rows);
    QFETCH(int, button);
    QFETCH(int, selected);
    QFETCH(QStringList, expected);
    QFETCH(int, selectedAfter);
    QFETCH(bool, listFocused);
    Editing window;
    startWith(window, rows, selected);

    window.click(button);

    QCOMPARE(window.rows(), expected);
    QCOMPARE(window.selected(), selectedAfter);
    QCOMPARE(window.view()->hasFocus(), listFocused);
    // No case shows any dialog.
    QCOMPARE(window.fake.dialogs.texts(), QStringList());
}

void TestListEditing::moveKeepsRowInView()
{
    Editing window;
    startWith(window, numberedRows(60), 0);
    // The point 2 pixels above the bottom edge may fall on a row that is only partly shown, so the
    // row before it is taken as the last one wholly in view; if no row is found there, value_or
    // gives -1 and the next check fails.
    const int lastInView = window.list().RowAtPoint(QPoint(5, window.viewport()->height() - 2)).value_or(0) - 1;
    QVERIFY(lastInView > 3);
    QVERIFY(window.rowInView(lastInView));
    window.clickRow(lastInView);

    // Two moves down carry the row past the last row that fitted, so the check below shows that
    // moving scrolls the row into view.
    window.click(5);
    window.click(5);

    const int moved = lastInView + 2;
    QCOMPARE(window.selected(), moved);
    // A row made by numberedRows holds "/data/row N" at row N, so the moved row still carries its
    // starting number.
    QCOMPARE(window.list().PathAt(moved), QStringLiteral("/data/row %1").arg(lastInView));
    QVERIFY(window.rowInView(moved));

    // One move up less than the moved row's position brings it to row 1; for example, from row 13
    // it takes 12 clicks.
    for (int i = 0; i < moved - 1; ++i)
        window.click(3);
    QCOMPARE(window.selected(), 1);
    QCOMPARE(window.list().PathAt(1), QStringLiteral("/data/row %1").arg(lastInView));
    QVERIFY(window.rowInView(1));
    // Moves only swap rows, so the count stays the same.
    QCOMPARE(window.list().Count(), 60);
}

void TestListEditing::remove_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("expected");

    // Delete removes the selected row 3 whatever modifiers are held; Shift, Ctrl and
    // Ctrl+Alt+Shift all give this same list.
    const QStringList withoutC { "/d/a", "/d/b", "/d/d" };
    QTest::newRow("Delete") << int(Qt::Key_Delete) << Qt::KeyboardModifiers() << 3 << withoutC;
    QTest::newRow("Shift+Delete") << int(Qt::Key_Delete) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 3 << withoutC;
    QTest::newRow("Ctrl+Delete") << int(Qt::Key_Delete) << Qt::KeyboardModifiers(Qt::ControlModifier) << 3 << withoutC;
    QTest::newRow("Ctrl+Alt+Shift+Delete")
        << int(Qt::Key_Delete) << (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier) << 3 << withoutC;
    QTest::newRow("Delete on the last row")
        << int(Qt::Key_Delete) << Qt::KeyboardModifiers() << 4 << QStringList { "/d/a", "/d/b", "/d/c" };
    QTest::newRow("Delete with no row selected") << int(Qt::Key_Delete) << Qt::KeyboardModifiers() << 0 << Rows;
    // Keys other than Delete leave the rows as they were.
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << Qt::KeyboardModifiers() << 3 << Rows;
    QTest::newRow("period, code 46 in Qt") << int(Qt::Key_Period) << Qt::KeyboardModifiers() << 3 << Rows;
    QTest::newRow("letter D") << int(Qt::Key_D) << Qt::KeyboardModifiers() << 3 << Rows;
}

void TestListEditing::remove()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, selected);
    QFETCH(QStringList, expected);
    Editing window;
    startWith(window, Rows, selected);
    // startWith moved the focus away, so it is given back to the view before the key is sent.
    window.view()->setFocus();

    QTest::keyClick(window.view(), Qt::Key(key), modifiers);

    QCOMPARE(window.rows(), expected);
    QCOMPARE(window.fake.dialogs.texts(), QStringList());

    // Once the list is empty, Delete finds nothing to remove.
    window.list().Clear();
    QTest::keyClick(window.view(), Qt::Key_Delete);
    QCOMPARE(window.list().Count(), 0);
}

void TestListEditing::doubleClickRemovesSelectedRow_data()
{
    QTest::addColumn<bool>("onRow");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("on the row") << true << QStringList { "/d/a", "/d/c", "/d/d" };
    // The first click below the rows leaves no row selected: nothing goes.
    QTest::newRow("below the rows") << false << Rows;
}

void TestListEditing::doubleClickRemovesSelectedRow()
{
    QFETCH(bool, onRow);
    QFETCH(QStringList, expected);
    Editing window;
    startWith(window, Rows, 0);
    // The row is selected without a click, so the double-click alone decides what is selected: on
    // the row it picks "/d/b" again and removes it.
    window.list().SelectAt(2);
    const QPoint at = onRow ? window.rowPoint(2) : window.belowRows();

    window.doubleClick(at);

    QCOMPARE(window.rows(), expected);
}

void TestListEditing::clearList()
{
    Editing window;
    startWith(window, Rows, 2);
    // Clear List empties the list and leaves no row selected.
    window.click(6);
    QCOMPARE(window.list().Count(), 0);
    QCOMPARE(window.selected(), 0);

    window.click(6); // an empty list: nothing, no report
    QCOMPARE(window.list().Count(), 0);
    QCOMPARE(window.fake.dialogs.texts(), QStringList());

    // A cleared list takes new rows again.
    window.fill({ QStringLiteral("/again") });
    QCOMPARE(window.rows(), QStringList { "/again" });
}

void TestListEditing::nothingWhileBusy_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("Move Up") << "up";
    QTest::newRow("Move Down") << "down";
    QTest::newRow("Delete") << "delete";
    QTest::newRow("Shift+Delete") << "shift-delete";
    QTest::newRow("double-click") << "double-click";
    QTest::newRow("Clear List") << "clear";
}

void TestListEditing::nothingWhileBusy()
{
    QFETCH(QString, command);
    Editing window;
    startWith(window, Rows, 2);
    // Busy is set only after row 2 is selected and the focus moved away, so every command below
    // has something it could change; the checks then show that the rows, the selection, the
    // pointer and the dialogs are all unchanged.
    window.pointer.setMode(WindowPointer::Mode::Busy);

    if (command == QLatin1String("up")) {
        window.click(3);
    } else if (command == QLatin1String("down")) {
        window.click(5);
    } else if (command == QLatin1String("delete")) {
        window.view()->setFocus();
        QTest::keyClick(window.view(), Qt::Key_Delete);
    } else if (command == QLatin1String("shift-delete")) {
        window.view()->setFocus();
        QTest::keyClick(window.view(), Qt::Key_Delete, Qt::ShiftModifier);
    } else if (command == QLatin1String("double-click")) {
        window.doubleClick(window.rowPoint(2));
    } else if (command == QLatin1String("clear")) {
        window.click(6);
    }

    QCOMPARE(window.rows(), Rows);
    QCOMPARE(window.selected(), 2);
    QCOMPARE(window.pointer.mode(), WindowPointer::Mode::Busy);
    QCOMPARE(window.fake.dialogs.texts(), QStringList());
    // The focus is looked at only for the buttons, since the Delete cases give the list the focus
    // themselves and a double-click lands on the list.
    if (command == QLatin1String("up") || command == QLatin1String("down"))
        QVERIFY(!window.view()->hasFocus()); // not even the focus
}

void TestListEditing::windowWiring_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("selectedAfter"); // -1: not looked at

    // From row 2, Move Up swaps "/d/b" with row 1 and the selection follows it to row 1.
    QTest::newRow("Move Up") << "up" << QStringList { "/d/b", "/d/a", "/d/c", "/d/d" } << 1;
    QTest::newRow("Move Down") << "down" << QStringList { "/d/a", "/d/c", "/d/b", "/d/d" } << 3;
    QTest::newRow("Delete") << "delete" << QStringList { "/d/a", "/d/c", "/d/d" } << -1;
    QTest::newRow("double-click") << "double-click" << QStringList { "/d/a", "/d/c", "/d/d" } << -1;
    QTest::newRow("Clear List") << "clear" << QStringList() << 0;
}

// The window hands its buttons, keys and clicks to the handler.
void TestListEditing::windowWiring()
{
    QFETCH(QString, command);
    QFETCH(QStringList, expected);
    QFETCH(int, selectedAfter);
    // A whole window is used here, not Editing, so that its own buttons and its own wiring of the
    // view's keys and clicks reach the handler.
    ListWindow window;
    QVERIFY(window.start());
    window.fill(Rows);
    // Every command acts on row 2, "/d/b".
    window.clickRow(2);

    if (command == QLatin1String("up")) {
        window.click(3);
    } else if (command == QLatin1String("down")) {
        window.click(5);
    } else if (command == QLatin1String("delete")) {
        window.view()->setFocus();
        QTest::keyClick(window.view(), Qt::Key_Delete);
    } else if (command == QLatin1String("double-click")) {
        window.doubleClick(window.rowPoint(2));
    } else if (command == QLatin1String("clear")) {
        window.click(6);
    }

    QCOMPARE(window.rows(), expected);
    if (selectedAfter >= 0)
        QCOMPARE(window.selected(), selectedAfter);
    QCOMPARE(window.fake.dialogs.texts(), QStringList());
}

QTEST_MAIN(TestListEditing)
#include "test_list_editing.moc"
