// SPDX-License-Identifier: MIT
// The file list model: its operations, the path clean-up, the membership test
// and how the rows are shown in ListView1.

#include "tests/filelist/ListWindow.h"

#include <QHeaderView>
#include <QSignalSpy>

class TestFileList : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void normalizePath_data();
    void normalizePath();
    void pathsComeBackUnchanged_data();
    void pathsComeBackUnchanged();
    void editsByPosition();
    void containsPath_data();
    void containsPath();
    void containsPathAfterEdits_data();
    void containsPathAfterEdits();
    void refilledWhileClearedRowsGoBack();
    void shownInReportView();
    void rowAtPoint();
    void selectAndScroll();
};

// NormalizePath merges each pair of forward slashes into one, scanning left to right without
// overlap. So "/a///b" becomes "/a//b": the first two merge and the third stays. "////b" gives
// "//b". Backslashes, dot segments and every other character are left alone.
void TestFileList::normalizePath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("plain path") << "/home/ann/a.txt"
                                << "/home/ann/a.txt";
    QTest::newRow("root joined with name") << "//a.txt"
                                           << "/a.txt";
    QTest::newRow("folder ending in / joined") << "/home/ann//a.txt"
                                               << "/home/ann/a.txt";
    QTest::newRow("two pairs") << "/a//b//c.txt"
                               << "/a/b/c.txt";
    QTest::newRow("three in a row become two") << "/a///b"
                                               << "/a//b";
    QTest::newRow("four in a row become two") << "////b"
                                              << "//b";
    QTest::newRow("only separators") << "///"
                                     << "//";
    QTest::newRow("relative with pair") << "a//b"
                                        << "a/b";
    QTest::newRow("backslashes are name characters") << "/a\\\\b\\c.txt"
                                                     << "/a\\\\b\\c.txt";
    QTest::newRow("network-looking backslashes kept") << "\\\\server\\share\\\\x"
                                                      << "\\\\server\\share\\\\x";
    QTest::newRow("dot segments untouched") << "/a/./b/../c"
                                            << "/a/./b/../c";
    QTest::newRow("trailing pair") << "/a/b//"
                                   << "/a/b/";
    QTest::newRow("other characters kept") << "/x//-n \"q\" |p|\n\u00e9\u4e2d\ufffd"
                                           << "/x/-n \"q\" |p|\n\u00e9\u4e2d\ufffd";
}

void TestFileList::normalizePath()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(FileList::NormalizePath(path), expected);
}

// Appending stores the text exactly as given: no NormalizePath, no decoding, no trimming.
void TestFileList::pathsComeBackUnchanged_data()
{
    QTest::addColumn<QString>("path");

    QTest::newRow("spaces") << "/home/ann/my notes/a b.txt";
    QTest::newRow("quotes") << "/tmp/\"quoted\" and 'single'.txt";
    QTest::newRow("newline") << "/tmp/two\nlines.txt";
    QTest::newRow("carriage return and tab") << "/tmp/a\r\tb.txt";
    QTest::newRow("leading dash") << "-rf.txt";
    QTest::newRow("backslashes") << "/tmp/a\\\\b\\c.txt";
    QTest::newRow("pipe") << "/tmp/a|b|.txt";
    QTest::newRow("doubled separator kept") << "/tmp//a.txt";
    QTest::newRow("not UTF-8 bytes") << QFile::decodeName(QByteArray("/tmp/caf\xe9\xff.txt"));
    QTest::newRow("NUL inside") << QStringLiteral("/tmp/a") + QChar(0) + QStringLiteral("b");
    QTest::newRow("empty") << "";
    // Repeating "/x" 3000 times gives a 6000-character path.
    QTest::newRow("long") << QStringLiteral("/x").repeated(3000);
}

void TestFileList::pathsComeBackUnchanged()
{
    QFETCH(QString, path);
    ListWindow window;
    QVERIFY(window.start());

    // The path goes in twice after a first row, so it sits at positions 2 and 3 and both copies
    // are kept.
    window.fill({ QStringLiteral("/first"), path, path });
    QCOMPARE(window.list().Count(), 3);
    QCOMPARE(window.list().PathAt(2), path);
    QCOMPARE(window.list().PathAt(3), path);
    QVERIFY(window.list().ContainsPath(path));
    // The view shows the same text.
    QCOMPARE(window.list().index(1, 0).data().toString(), path);
    // Adding selects nothing.
    QCOMPARE(window.selected(), 0);
}

// Positions count from 1, and inserting at Count() + 1 appends. Traced: "b"; inserting at 1 gives
// a, b; inserting at 3 gives a, b, d; inserting at 3 again gives a, b, c, d. Then setting 2 gives
// a, B, c, d; removing 1 gives B, c, d; removing 3 gives B, c.
void TestFileList::editsByPosition()
{
    FileList list;
    QCOMPARE(list.Count(), 0);
    list.AppendPath(QStringLiteral("b"));
    list.InsertPathAt(1, QStringLiteral("a"));
    list.InsertPathAt(3, QStringLiteral("d"));
    list.InsertPathAt(3, QStringLiteral("c"));
    QCOMPARE(list.Count(), 4);
    QStringList rows;
    for (int i = 1; i <= list.Count(); ++i)
        rows << list.PathAt(i);
    QCOMPARE(rows, (QStringList { "a", "b", "c", "d" }));

    list.SetPathAt(2, QStringLiteral("B"));
    list.RemoveAt(1);
    list.RemoveAt(3);
    QCOMPARE(list.Count(), 2);
    QCOMPARE(list.PathAt(1), QStringLiteral("B"));
    QCOMPARE(list.PathAt(2), QStringLiteral("c"));

    // Clear resets the model once; clearing a list that is already empty emits no further reset.
    QSignalSpy reset(&list, &QAbstractItemModel::modelReset);
    list.Clear();
    QCOMPARE(list.Count(), 0);
    QCOMPARE(reset.count(), 1);
    list.Clear(); // an empty list stays as it is
    QCOMPARE(reset.count(), 1);
}

// ContainsPath matches the whole text exactly and case-sensitively, without clean-up on either
// side. So "/b//c.txt" is found only as written.
void TestFileList::containsPath_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("expected");

    const QStringList rows { "/a/One.txt", "/a/two.txt", "/a/two.txt", "/b//c.txt" };
    QTest::newRow("first row") << rows << "/a/One.txt" << true;
    QTest::newRow("duplicate row") << rows << "/a/two.txt" << true;
    QTest::newRow("last row") << rows << "/b//c.txt" << true;
    QTest::newRow("case differs") << rows << "/a/one.txt" << false;
    QTest::newRow("no clean-up of the row") << rows << "/b/c.txt" << false;
    QTest::newRow("no clean-up of the text") << rows << "/a//One.txt" << false;
    QTest::newRow("prefix only") << rows << "/a/two" << false;
    QTest::newRow("empty text") << rows << "" << false;
    QTest::newRow("empty list") << QStringList() << "/a/One.txt" << false;
}

void TestFileList::containsPath()
{
    QFETCH(QStringList, rows);
    QFETCH(QString, path);
    QFETCH(bool, expected);
    FileList list;
    for (const QString& row : rows)
        list.AppendPath(row);
    QCOMPARE(list.ContainsPath(path), expected);
}

namespace {

// Passed through the test data as an int, since QTest columns take int directly.
enum class Edit { Replace, Remove, RemoveOneDuplicate, Insert, Append, Clear, ClearAndAppend };

} // namespace

void TestFileList::containsPathAfterEdits_data()
{
    QTest::addColumn<int>("edit");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("expected");

    QTest::newRow("replaced text gone") << int(Edit::Replace) << "/r/3" << false;
    QTest::newRow("replacing text there") << int(Edit::Replace) << "/new" << true;
    QTest::newRow("row after the replaced one") << int(Edit::Replace) << "/r/4" << true;
    QTest::newRow("removed row gone") << int(Edit::Remove) << "/r/5" << false;
    QTest::newRow("row after the removed one") << int(Edit::Remove) << "/r/20" << true;
    QTest::newRow("one of two duplicates removed") << int(Edit::RemoveOneDuplicate) << "/dup" << true;
    QTest::newRow("inserted row") << int(Edit::Insert) << "/ins" << true;
    QTest::newRow("row below the inserted one") << int(Edit::Insert) << "/r/1" << true;
    QTest::newRow("appended row") << int(Edit::Append) << "/app" << true;
    QTest::newRow("cleared list") << int(Edit::Clear) << "/r/1" << false;
    QTest::newRow("appended after a clear") << int(Edit::ClearAndAppend) << "/r/1" << true;
    QTest::newRow("old row after a clear") << int(Edit::ClearAndAppend) << "/r/2" << false;
}

void TestFileList::containsPathAfterEdits()
{
    QFETCH(int, edit);
    QFETCH(QString, path);
    QFETCH(bool, expected);
    // Rows "/r/1" to "/r/20" fill positions 1 to 20, and the two "/dup" rows sit at 21 and 22.
    FileList list;
    for (int i = 1; i <= 20; ++i)
        list.AppendPath(QStringLiteral("/r/%1").arg(i));
    list.AppendPath(QStringLiteral("/dup"));
    list.AppendPath(QStringLiteral("/dup"));
    // A long run of questions, as the samples load asks: the list answers
    // them from its index of texts, which the edit must not leave stale.
    for (int i = 0; i < 2000; ++i)
        QVERIFY(!list.ContainsPath(QStringLiteral("/absent/%1").arg(i)));
    QVERIFY(list.ContainsPath(QStringLiteral("/r/3")));

    switch (Edit(edit)) {
    case Edit::Replace:
        list.SetPathAt(3, QStringLiteral("/new"));
        break;
    case Edit::Remove:
        list.RemoveAt(5);
        break;
    case Edit::RemoveOneDuplicate:
        // Removes the first "/dup"; the other moves up to position 21, and the text must still be
        // found.
        list.RemoveAt(21);
        break;
    case Edit::Insert:
        list.InsertPathAt(1, QStringLiteral("/ins"));
        break;
    case Edit::Append:
        list.AppendPath(QStringLiteral("/app"));
        break;
    case Edit::Clear:
        list.Clear();
        break;
    case Edit::ClearAndAppend:
        list.Clear();
        list.AppendPath(QStringLiteral("/r/1"));
        break;
    }
    QCOMPARE(list.ContainsPath(path), expected);
    // Asked again many times, the answer holds.
    for (int i = 0; i < 2000; ++i)
        list.ContainsPath(QStringLiteral("/absent/%1").arg(i));
    QCOMPARE(list.ContainsPath(path), expected);
}

// Clears a list of 150000 long rows, then fills it again at once. This exercises the deferred
// release of the old rows alongside new ones.
void TestFileList::refilledWhileClearedRowsGoBack()
{
    // The memory of cleared rows goes back over later turns of the event
    // loop; rows added meanwhile are not touched by that.
    ListWindow window;
    QVERIFY(window.start());
    const QStringList first = numberedRows(150000, QStringLiteral("/home/reader/Documents/old letters/letter "));
    window.fill(first);
    window.list().Clear();
    const QStringList second = numberedRows(3000, QStringLiteral("/new/"));
    window.fill(second);
    // Turns the event loop and waits 50 ms, so whatever release was deferred gets its chance to
    // run before the rows are checked.
    for (int turn = 0; turn < 50; ++turn)
        QCoreApplication::processEvents();
    QTest::qWait(50);
    window.fill({ QStringLiteral("/last") });
    // 3000 refilled rows plus "/last".
    QCOMPARE(window.list().Count(), 3001);
    QCOMPARE(window.rows().mid(0, 3000), second);
    QCOMPARE(window.list().PathAt(3001), QStringLiteral("/last"));
    // Index row 2999 is position 3000, the last of the second fill, as the view would read it.
    QCOMPARE(window.list().index(2999, 0).data().toString(), QStringLiteral("/new/3000"));
}

// Checks the view is bound to the window's list. It must have one header section with the window's
// width, single selection, drags off and drops accepted on the viewport.
void TestFileList::shownInReportView()
{
    ListWindow window;
    QVERIFY(window.start());
    FileListView* view = window.view();
    QCOMPARE(view->model(), &window.list());
    QCOMPARE(view->header()->count(), 1);
    QCOMPARE(window.list().headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Text File(s)"));
    QCOMPARE(view->header()->sectionSize(0), 6500 / 15);
    QVERIFY(!view->header()->isHidden());
    QCOMPARE(view->selectionMode(), QAbstractItemView::SingleSelection);
    QVERIFY(!view->dragEnabled());
    QVERIFY(view->viewport()->acceptDrops());

    window.fill(numberedRows(3));
    QCOMPARE(view->model()->rowCount(), 3);
    QCOMPARE(window.list().index(2, 0).data().toString(), QStringLiteral("/data/row 3"));
    window.list().Clear();
    QCOMPARE(view->model()->rowCount(), 0);
}

// RowAtPoint takes viewport coordinates and gives a 1-based position. It gives nullopt below the
// last row, above the top (negative y) and right of the viewport.
void TestFileList::rowAtPoint()
{
    ListWindow window;
    QVERIFY(window.start());
    window.fill(numberedRows(3));
    FileList& list = window.list();

    QCOMPARE(list.RowAtPoint(window.rowPoint(1)), std::optional<int>(1));
    QCOMPARE(list.RowAtPoint(window.rowPoint(3)), std::optional<int>(3));
    QCOMPARE(list.RowAtPoint(window.belowRows()), std::nullopt);
    QCOMPARE(list.RowAtPoint(QPoint(5, -3)), std::nullopt);
    QCOMPARE(list.RowAtPoint(QPoint(window.viewport()->width() + 3, window.rowPoint(2).y())), std::nullopt);

    // Right of a narrowed column the row is still hit.
    window.view()->header()->resizeSection(0, 60);
    const QPoint rightOfColumn(window.viewport()->width() - 3, window.rowPoint(2).y());
    QCOMPARE(list.RowAtPoint(rightOfColumn), std::optional<int>(2));
}

// SelectAt does not scroll the row into view. EnsureVisible scrolls without touching the
// selection, so row 150 stays selected after scrolling back to row 1.
void TestFileList::selectAndScroll()
{
    ListWindow window;
    QVERIFY(window.start());
    window.fill(numberedRows(200));
    FileList& list = window.list();
    QCOMPARE(list.SelectedPosition(), std::nullopt);

    list.SelectAt(150);
    QCOMPARE(list.SelectedPosition(), std::optional<int>(150));
    QVERIFY(!window.rowInView(150));
    list.EnsureVisible(150);
    QVERIFY(window.rowInView(150));
    list.EnsureVisible(1);
    QVERIFY(window.rowInView(1));
    QCOMPARE(list.SelectedPosition(), std::optional<int>(150));
}

QTEST_MAIN(TestFileList)
#include "test_file_list.moc"
