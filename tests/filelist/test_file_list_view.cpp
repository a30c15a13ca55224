// SPDX-License-Identifier: MIT
// ListView1 over long lists: keys and clicks reach the right rows wherever
// the list is scrolled, the scroll range follows the rows, the selected row
// is painted highlighted, and the column scrolls sideways with its header.

#include "tests/filelist/ListWindow.h"

#include <QHeaderView>
#include <QImage>

class TestFileListView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void keysMoveTheSelection_data();
    void keysMoveTheSelection();
    void farRowsAreHitAndPainted();
    void scrollRangeFollowsTheRows();
    void columnScrollsSideways();
};

namespace {

// Rows that fit whole in the list.
int pageOf(const ListWindow& window)
{
    return window.viewport()->height() / window.view()->rowHeight();
}

// Colours as painted: the style may shade a fill by a step or two.
bool near(QColor painted, QColor expected)
{
    return std::abs(painted.red() - expected.red()) <= 6 && std::abs(painted.green() - expected.green()) <= 6
        && std::abs(painted.blue() - expected.blue()) <= 6;
}

// Lets the list take in its changes and repaint.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

} // namespace

void TestFileListView::keysMoveTheSelection_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("rows"); // expected: start + rows + pages * a page,
    QTest::addColumn<int>("pages"); // kept within 1 .. 500; 0 rows 0 pages
                                    // and start 0 mean the last row

    QTest::newRow("down") << 250 << int(Qt::Key_Down) << 1 << 0;
    QTest::newRow("up") << 250 << int(Qt::Key_Up) << -1 << 0;
    QTest::newRow("up at the top stays") << 1 << int(Qt::Key_Up) << 0 << 0;
    QTest::newRow("down at the bottom stays") << 500 << int(Qt::Key_Down) << 0 << 0;
    QTest::newRow("page down") << 250 << int(Qt::Key_PageDown) << 0 << 1;
    QTest::newRow("page up") << 250 << int(Qt::Key_PageUp) << 0 << -1;
    QTest::newRow("page down near the end") << 498 << int(Qt::Key_PageDown) << 0 << 1;
    QTest::newRow("home") << 250 << int(Qt::Key_Home) << -249 << 0;
    QTest::newRow("end") << 250 << int(Qt::Key_End) << 250 << 0;
}

void TestFileListView::keysMoveTheSelection()
{
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(int, rows);
    QFETCH(int, pages);
    ListWindow window;
    QVERIFY(window.start());
    window.fill(numberedRows(500));
    settle();
    window.list().SelectAt(start);
    window.list().EnsureVisible(start);
    window.view()->setFocus();
    settle();

    QTest::keyClick(window.view(), Qt::Key(key));
    settle();
    const int expected = std::clamp(start + rows + pages * pageOf(window), 1, 500);
    QCOMPARE(window.selected(), expected);
    QVERIFY(window.rowInView(expected));
    // The list's own handler saw the key too, and removed nothing.
    QCOMPARE(window.list().Count(), 500);
}

void TestFileListView::farRowsAreHitAndPainted()
{
    ListWindow window;
    QVERIFY(window.start());
    window.fill(numberedRows(100000));
    settle();
    FileList& list = window.list();

    list.EnsureVisible(90000);
    settle();
    QVERIFY(window.rowInView(90000));
    QCOMPARE(list.RowAtPoint(window.rowPoint(90000)), std::optional<int>(90000));
    QCOMPARE(window.view()->indexAt(window.rowPoint(89999)).row(), 89998);

    window.clickRow(90000);
    QCOMPARE(list.SelectedPosition(), std::optional<int>(90000));
    settle();

    // The selected row is painted in the highlight colour, its neighbour in
    // the list's own background, right of their texts.
    const QImage picture = window.viewport()->grab().toImage();
    const QRect selected = window.view()->visualRect(list.index(89999, 0));
    const QRect other = window.view()->visualRect(list.index(90000, 0));
    const QPalette& palette = window.view()->palette();
    const QColor highlight = palette.color(QPalette::Active, QPalette::Highlight);
    const QColor base = palette.color(QPalette::Active, QPalette::Base);
    QVERIFY(!near(highlight, base));
    QVERIFY(near(picture.pixel(selected.right() - 4, selected.center().y()), highlight));
    QVERIFY(near(picture.pixel(other.right() - 4, other.center().y()), base));

    // Delete removes that row; what follows moves up into its place.
    QTest::keyClick(window.view(), Qt::Key_Delete);
    QCOMPARE(list.Count(), 99999);
    QCOMPARE(list.PathAt(90000), QStringLiteral("/data/row 90001"));
    QCOMPARE(list.RowAtPoint(window.rowPoint(90000)), std::optional<int>(90000));
}

void TestFileListView::scrollRangeFollowsTheRows()
{
    ListWindow window;
    QVERIFY(window.start());
    QScrollBar* vertical = window.view()->verticalScrollBar();
    window.fill(numberedRows(300));
    settle();
    const int page = pageOf(window);
    QCOMPARE(vertical->maximum(), 300 - page);

    // Scrolled to the end, then rows go from the top: the last row stays
    // reachable and in view.
    window.list().EnsureVisible(300);
    for (int i = 0; i < 100; ++i)
        window.list().RemoveAt(1);
    settle();
    QCOMPARE(vertical->maximum(), 200 - page);
    window.list().EnsureVisible(200);
    QVERIFY(window.rowInView(200));
    QCOMPARE(window.list().RowAtPoint(window.rowPoint(200)), std::optional<int>(200));

    // Appending and scrolling at once: the new last row comes into view.
    window.list().AppendPath(QStringLiteral("/data/new"));
    window.list().EnsureVisible(201);
    QVERIFY(window.rowInView(201));

    window.click(6);
    settle();
    QCOMPARE(vertical->maximum(), 0);
    QCOMPARE(window.list().RowAtPoint(QPoint(5, 5)), std::nullopt);
}

void TestFileListView::columnScrollsSideways()
{
    ListWindow window;
    QVERIFY(window.start());
    window.fill(numberedRows(20));
    settle();
    QScrollBar* horizontal = window.view()->horizontalScrollBar();
    QHeaderView* header = window.view()->header();
    QCOMPARE(horizontal->maximum(), std::max(0, header->sectionSize(0) - window.viewport()->width()));

    // Widening the column past the list's right edge lets it scroll
    // sideways, the header along with the rows.
    header->resizeSection(0, 3000);
    settle();
    QCOMPARE(horizontal->maximum(), 3000 - window.viewport()->width());
    horizontal->setValue(200);
    QCOMPARE(header->offset(), 200);
    QCOMPARE(window.view()->visualRect(window.list().index(0, 0)).left(), -200);
    const QPoint onRow3(10, window.rowPoint(3).y());
    QCOMPARE(window.list().RowAtPoint(onRow3), std::optional<int>(3));
    window.press(onRow3);
    window.release(onRow3);
    QCOMPARE(window.selected(), 3);
}

QTEST_MAIN(TestFileListView)
#include "test_file_list_view.moc"
