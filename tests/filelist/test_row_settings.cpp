// SPDX-License-Identifier: MIT
// A row's own print settings belong to the row's file: inserts and removals
// around it, Move Up and Move Down, a drag swap and a new text in the row
// keep them with that file or let them go with it. The list shows them as a
// mark and in words, and leaves the row's text the path. The handlers are
// built alone over the list, as their own tests build them; the window's
// buttons and a drag in the window are tried once.

#include "filelist/ListEditing.h"
#include "filelist/ListMouse.h"
#include "tests/filelist/ListParts.h"
#include "tests/filelist/ListWindow.h"

#include <QIcon>
#include <QSignalSpy>

namespace {

// The five files of each case; a, c and e have settings of their own.
const QStringList Files { "/f/a", "/f/b", "/f/c", "/f/d", "/f/e" };

// Gives each of the five files its own settings by path: /f/a gets 2 copies, /f/c pages "1-3,7",
// /f/e a two-sided mode, and /f/x, which is not in Files, 5 copies; /f/b, /f/d and any other path
// get empty settings, so exactly three rows of Files hold settings at the start of a case.
FileSettings settingsOf(const QString& file)
{
    FileSettings settings;
    // Paths are compared whole, so a row's file and its settings can be checked against this one
    // table after any number of moves.
    if (file == QLatin1String("/f/a"))
        settings.copies = 2;
    else if (file == QLatin1String("/f/c"))
        settings.pages = QStringLiteral("1-3,7");
    else if (file == QLatin1String("/f/e"))
        settings.sides = QStringLiteral("two-sided-long-edge");
    else if (file == QLatin1String("/f/x"))
        settings.copies = 5;
    return settings;
}

// The list with the handlers that move its rows: Move Up and Move Down, and
// the drag, reached through the view's mouse events as in the window.
struct Moving : ListParts {
    // The base ListParts is built before these members, so list(), view(), pointer and fake
    // already exist when the handlers are given them.
    ListEditing editing { list(), *view(), pointer, fake.dialogs };
    ListMouse mouse { list(), *view(), pointer, fake.resources, QString() };

    // The lambdas capture this, so a Moving must stay where it was built; the view as context
    // object drops the connections when the view goes.
    Moving()
    {
        // Each mouse signal of the view is routed to the handler the window uses, so press, move
        // and release below reach the drag code by the same path as in the window.
        QObject::connect(
            view(), &FileListView::mouseDown, view(), [this](Qt::MouseButton b) { mouse.ListView1_MouseDown(b); });
        QObject::connect(
            view(), &FileListView::itemClicked, view(), [this](int row) { mouse.ListView1_ItemClick(row); });
        QObject::connect(view(), &FileListView::mouseMoved, view(),
            [this](Qt::MouseButtons buttons, const QPoint& p) { mouse.ListView1_MouseMove(buttons, p); });
        QObject::connect(
            view(), &FileListView::mouseUp, view(), [this](Qt::MouseButton b) { mouse.ListView1_MouseUp(b); });
    }

    // One step of a case: "insert P PATH", "remove P", "set P PATH",
    // "clear", "append PATH", "own P PATH" (the settings of PATH's file on
    // row P), "none P" (the row's settings cleared), "up P", "down P" (the
    // row selected, then Move Up or Move Down), "drag P Q" (pressed on row P,
    // moved over row Q, released).
    void apply(const QString& step)
    {
        // Steps are split on single spaces, so a path given in a step cannot hold a space.
        const QStringList word = step.split(QLatin1Char(' '));
        // For "clear" there is no second word and for "append" it is a path; both give 0 here,
        // which those steps never use.
        const int p = word.value(1).toInt();
        if (word[0] == QLatin1String("insert"))
            list().InsertPathAt(p, word[2]);
        else if (word[0] == QLatin1String("remove"))
            list().RemoveAt(p);
        else if (word[0] == QLatin1String("set"))
            list().SetPathAt(p, word[2]);
        else if (word[0] == QLatin1String("clear"))
            list().Clear();
        else if (word[0] == QLatin1String("append"))
            list().AppendPath(word[1]);
        else if (word[0] == QLatin1String("own"))
            list().SetSettingsAt(p, settingsOf(word[2]));
        else if (word[0] == QLatin1String("none"))
            list().SetSettingsAt(p, {});
        else if (word[0] == QLatin1String("up") || word[0] == QLatin1String("down")) {
            // The row is selected first because Move Up and Move Down act on the selected row; "up
            // 3" on a..e gives a, c, b, d, e.
            clickRow(p);
            if (word[0] == QLatin1String("up"))
                editing.PushButton3_Click();
            else
                editing.PushButton5_Click();
        } else if (word[0] == QLatin1String("drag")) {
            // A drag is three events on row points: press on P, a move over Q and release on Q;
            // "drag 1 3" on a..e trades the two rows and gives c, b, a, d, e.
            press(rowPoint(p));
            move(rowPoint(word[2].toInt()));
            release(rowPoint(word[2].toInt()));
        } else {
            // QFAIL only leaves this helper, so the caller checks currentTestFailed after each
            // step to stop the case.
            QFAIL(qPrintable(QStringLiteral("no such step: %1").arg(step)));
        }
    }
};

} // namespace

// Checks FileList's per-row settings through the list itself, through the Moving handlers and
// through the full window.
class TestRowSettings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void settingsFollowTheirFile_data();
    void settingsFollowTheirFile();
    void settingsByPosition();
    void shownAsMarkAndWords();
    void describe_data();
    void describe();
    void windowButtonsAndDragKeepThem();
};

// Each case lists the steps, the rows expected after them, and the files that still hold settings,
// in row order; positions in steps count from 1.
void TestRowSettings::settingsFollowTheirFile_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("rows");
    // The files whose settings are still on their row, in row order.
    QTest::addColumn<QStringList>("holding");

    const QStringList ace { "/f/a", "/f/c", "/f/e" };
    QTest::newRow("nothing done") << QStringList() << Files << ace;
    QTest::newRow("insert before all") << QStringList { "insert 1 /f/n" }
                                       << QStringList { "/f/n", "/f/a", "/f/b", "/f/c", "/f/d", "/f/e" } << ace;
    QTest::newRow("insert before a row with settings")
        << QStringList { "insert 3 /f/n" } << QStringList { "/f/a", "/f/b", "/f/n", "/f/c", "/f/d", "/f/e" } << ace;
    QTest::newRow("insert after the last")
        << QStringList { "insert 6 /f/n" } << QStringList { "/f/a", "/f/b", "/f/c", "/f/d", "/f/e", "/f/n" } << ace;
    QTest::newRow("append") << QStringList { "append /f/n" }
                            << QStringList { "/f/a", "/f/b", "/f/c", "/f/d", "/f/e", "/f/n" } << ace;
    QTest::newRow("remove the row") << QStringList { "remove 3" } << QStringList { "/f/a", "/f/b", "/f/d", "/f/e" }
                                    << QStringList { "/f/a", "/f/e" };
    QTest::newRow("remove another row") << QStringList { "remove 2" } << QStringList { "/f/a", "/f/c", "/f/d", "/f/e" }
                                        << ace;
    QTest::newRow("remove the first") << QStringList { "remove 1" } << QStringList { "/f/b", "/f/c", "/f/d", "/f/e" }
                                      << QStringList { "/f/c", "/f/e" };
    QTest::newRow("remove the last") << QStringList { "remove 5" } << QStringList { "/f/a", "/f/b", "/f/c", "/f/d" }
                                     << QStringList { "/f/a", "/f/c" };
    QTest::newRow("move up the first") << QStringList { "up 1" } << Files << ace;
    QTest::newRow("move up a row with settings")
        << QStringList { "up 3" } << QStringList { "/f/a", "/f/c", "/f/b", "/f/d", "/f/e" } << ace;
    QTest::newRow("move up past a row with settings")
        << QStringList { "up 2" } << QStringList { "/f/b", "/f/a", "/f/c", "/f/d", "/f/e" } << ace;
    QTest::newRow("move up the last") << QStringList { "up 5" }
                                      << QStringList { "/f/a", "/f/b", "/f/c", "/f/e", "/f/d" } << ace;
    QTest::newRow("move down the last") << QStringList { "down 5" } << Files << ace;
    QTest::newRow("move down the first") << QStringList { "down 1" }
                                         << QStringList { "/f/b", "/f/a", "/f/c", "/f/d", "/f/e" } << ace;
    QTest::newRow("move down to the end")
        << QStringList { "down 4" } << QStringList { "/f/a", "/f/b", "/f/c", "/f/e", "/f/d" } << ace;
    // Traced: down 1 gives b, a, c, d, e; down 2 then moves a again, giving b, c, a, d, e, so the
    // holders in row order are c, a, e.
    QTest::newRow("move down twice") << QStringList { "down 1", "down 2" }
                                     << QStringList { "/f/b", "/f/c", "/f/a", "/f/d", "/f/e" }
                                     << QStringList { "/f/c", "/f/a", "/f/e" };
    QTest::newRow("drag two rows with settings")
        << QStringList { "drag 1 3" } << QStringList { "/f/c", "/f/b", "/f/a", "/f/d", "/f/e" }
        << QStringList { "/f/c", "/f/a", "/f/e" };
    QTest::newRow("drag onto a row without")
        << QStringList { "drag 5 4" } << QStringList { "/f/a", "/f/b", "/f/c", "/f/e", "/f/d" } << ace;
    QTest::newRow("drag a row without onto one with")
        << QStringList { "drag 2 1" } << QStringList { "/f/b", "/f/a", "/f/c", "/f/d", "/f/e" } << ace;
    QTest::newRow("clear") << QStringList { "clear" } << QStringList() << QStringList();
    QTest::newRow("clear and fill again")
        << QStringList { "clear", "append /f/a", "append /f/c" } << QStringList { "/f/a", "/f/c" } << QStringList();
    // A new path in a row drops the old file's settings and does not take those settingsOf gives
    // the new path.
    QTest::newRow("another file in the row")
        << QStringList { "set 3 /f/x" } << QStringList { "/f/a", "/f/b", "/f/x", "/f/d", "/f/e" }
        << QStringList { "/f/a", "/f/e" };
    // Setting the row's own path again keeps its settings.
    QTest::newRow("the same text again") << QStringList { "set 3 /f/c" } << Files << ace;
    QTest::newRow("a row without gets a file")
        << QStringList { "set 2 /f/x" } << QStringList { "/f/a", "/f/x", "/f/c", "/f/d", "/f/e" } << ace;
    QTest::newRow("settings cleared") << QStringList { "none 3" } << Files << QStringList { "/f/a", "/f/e" };
    QTest::newRow("settings replaced") << QStringList { "own 3 /f/x", "own 3 /f/c" } << Files << ace;
    // x is given a row, then settings, then moved up; those settings travel with it to row 1.
    QTest::newRow("settings given to a row without")
        << QStringList { "set 2 /f/x", "own 2 /f/x", "up 2" } << QStringList { "/f/x", "/f/a", "/f/c", "/f/d", "/f/e" }
        << QStringList { "/f/x", "/f/a", "/f/c", "/f/e" };
    // Traced: n, a, b, c, d, e; remove 4 drops c; up 2 gives a, n, b, d, e; down 4 gives a, n, b,
    // e, d; drag 1 5 trades a and d; insert 3 adds m, leaving e and a as the only holders.
    QTest::newRow("mixed edits") << QStringList { "insert 1 /f/n", "remove 4", "up 2", "down 4", "drag 1 5",
        "insert 3 /f/m" } << QStringList { "/f/d", "/f/n", "/f/m", "/f/b", "/f/e", "/f/a" }
                                 << QStringList { "/f/e", "/f/a" };
}

void TestRowSettings::settingsFollowTheirFile()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, holding);
    Moving moving;
    QVERIFY(moving.start());
    moving.fill(Files);
    // FileList positions run from 1, while Files indexes from 0, hence position - 1.
    for (int position = 1; position <= Files.size(); ++position)
        moving.list().SetSettingsAt(position, settingsOf(Files[position - 1]));
    // Guards the starting state: a, c and e hold settings, b and d do not.
    QCOMPARE(moving.list().settingsCount(), 3);

    for (const QString& step : std::as_const(steps)) {
        moving.apply(step);
        if (QTest::currentTestFailed())
            return;
    }

    QCOMPARE(moving.rows(), rows);
    QStringList held;
    // Walks every row and keeps only the rows with non-empty settings, so holding compares both
    // which files keep settings and their order.
    for (int position = 1; position <= moving.list().Count(); ++position) {
        const QString file = moving.list().PathAt(position);
        const FileSettings settings = moving.list().SettingsAt(position);
        if (settings.isEmpty())
            continue;
        held << file;
        // The settings must still be exactly those of the row's file, not merely non-empty.
        QVERIFY2(settings == settingsOf(file), qPrintable(file));
    }
    QCOMPARE(held, holding);
    // settingsCount must agree with the rows walked, so no settings survive away from a row.
    QCOMPARE(moving.list().settingsCount(), holding.size());
}

void TestRowSettings::settingsByPosition()
{
    // Outside the rows there are none, and none can be set.
    FileList list;
    // With one row, positions 0 and 2 lie outside it; reads there are empty and writes there are
    // dropped, leaving the count at 0.
    list.AppendPath(QStringLiteral("/f/a"));
    QVERIFY(list.SettingsAt(0).isEmpty());
    QVERIFY(list.SettingsAt(2).isEmpty());
    list.SetSettingsAt(0, settingsOf(QStringLiteral("/f/a")));
    list.SetSettingsAt(2, settingsOf(QStringLiteral("/f/a")));
    QCOMPARE(list.settingsCount(), 0);
    QVERIFY(list.SettingsAt(1).isEmpty());
    // Position 1 is the only row, so only here does a set stick.
    list.SetSettingsAt(1, settingsOf(QStringLiteral("/f/a")));
    QCOMPARE(list.SettingsAt(1), settingsOf(QStringLiteral("/f/a")));
}

void TestRowSettings::shownAsMarkAndWords()
{
    ListParts parts;
    QVERIFY(parts.start());
    parts.fill(Files);
    FileList& list = parts.list();
    QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
    // Model index row 2 is list position 3, the row of /f/c.
    const QModelIndex row = list.index(2, 0);
    QVERIFY(row.data(Qt::DecorationRole).isNull());
    QVERIFY(row.data(Qt::AccessibleDescriptionRole).isNull());

    FileSettings settings = settingsOf(QStringLiteral("/f/c"));
    settings.copies = 2;
    list.SetSettingsAt(3, settings);
    // One set sends one dataChanged for that single row, naming both the mark and the words among
    // its roles.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed[0][0].toModelIndex(), row);
    QVERIFY(changed[0][2].value<QList<int>>().contains(Qt::DecorationRole));
    QVERIFY(changed[0][2].value<QList<int>>().contains(Qt::AccessibleDescriptionRole));
    // The mark is an icon a sighted user sees; the text stays the path.
    const QIcon mark = row.data(Qt::DecorationRole).value<QIcon>();
    QVERIFY(!mark.isNull());
    QVERIFY(!mark.pixmap(16, 16).toImage().isNull());
    QCOMPARE(row.data(Qt::DisplayRole).toString(), QStringLiteral("/f/c"));
    // The pages "1-3,7" are shown with an en dash for the range and a space after the comma,
    // following the copy count.
    QCOMPARE(row.data(Qt::AccessibleDescriptionRole).toString(), QStringLiteral("2 copies, pages 1\u20133, 7"));
    QCOMPARE(row.data(Qt::ToolTipRole).toString(), QStringLiteral("2 copies, pages 1\u20133, 7"));
    // The other rows show nothing of it.
    QVERIFY(list.index(1, 0).data(Qt::DecorationRole).isNull());
    // Model row 3 is position 4, /f/d, which has no settings.
    QVERIFY(list.index(3, 0).data(Qt::ToolTipRole).isNull());

    // The same settings again change nothing; none take the mark away.
    list.SetSettingsAt(3, settings);
    // Settings equal to the current ones send no signal; clearing them sends one more.
    QCOMPARE(changed.size(), 1);
    list.SetSettingsAt(3, {});
    QCOMPARE(changed.size(), 2);
    QVERIFY(row.data(Qt::DecorationRole).isNull());
    QVERIFY(row.data(Qt::AccessibleDescriptionRole).isNull());
    QCOMPARE(row.data(Qt::DisplayRole).toString(), QStringLiteral("/f/c"));

    // A row given another file loses its mark with its settings.
    list.SetSettingsAt(3, settings);
    // Changing the path clears the settings, and the signal for that change names DecorationRole
    // so the view drops the mark.
    list.SetPathAt(3, QStringLiteral("/f/other"));
    QVERIFY(row.data(Qt::DecorationRole).isNull());
    QVERIFY(changed.last()[2].value<QList<int>>().contains(Qt::DecorationRole));

    // The view paints the row with its mark without complaint.
    list.SetSettingsAt(2, settings);
    QVERIFY(!parts.view()->grab().isNull());
}

// An invalid QVariant for copies and an empty sides leave those fields unset; the words join
// copies, pages and sides in that order, separated by ", ".
void TestRowSettings::describe_data()
{
    QTest::addColumn<QVariant>("copies");
    QTest::addColumn<QString>("pages");
    QTest::addColumn<QString>("sides");
    QTest::addColumn<QString>("words");
    QTest::newRow("none") << QVariant() << ""
                          << ""
                          << "";
    QTest::newRow("one copy") << QVariant(1) << ""
                              << ""
                              << "1 copy";
    QTest::newRow("copies") << QVariant(12) << ""
                            << ""
                            << "12 copies";
    QTest::newRow("one page") << QVariant() << "4"
                              << ""
                              << "pages 4";
    QTest::newRow("open range") << QVariant() << "10-"
                                << ""
                                << "pages 10\u2013";
    QTest::newRow("one-sided") << QVariant() << ""
                               << "one-sided"
                               << "one-sided";
    QTest::newRow("long edge") << QVariant() << ""
                               << "two-sided-long-edge"
                               << "two-sided, long edge";
    // The "manual" mode reads as two-sided by hand, not as a long or short edge.
    QTest::newRow("by hand") << QVariant() << ""
                             << "manual"
                             << "two-sided by hand";
    QTest::newRow("copies by hand") << QVariant(2) << ""
                                    << "manual"
                                    << "2 copies, two-sided by hand";
    QTest::newRow("all three") << QVariant(2) << "1-3"
                               << "two-sided-short-edge"
                               << "2 copies, pages 1\u20133, two-sided, short edge";
}

void TestRowSettings::describe()
{
    QFETCH(QVariant, copies);
    QFETCH(QString, pages);
    QFETCH(QString, sides);
    QFETCH(QString, words);
    FileSettings settings;
    // Copies are only set when the case gives a number, so "none" checks describe on default
    // settings, which gives an empty text.
    if (copies.isValid())
        settings.copies = copies.toInt();
    settings.pages = pages;
    if (!sides.isEmpty())
        settings.sides = sides;
    QCOMPARE(FileList::describe(settings), words);
}

// Only a and c get settings here, so /f/e, moved by the drag, must stay empty.
void TestRowSettings::windowButtonsAndDragKeepThem()
{
    // The window's Move Up and Move Down buttons and a drag in its list.
    ListWindow window;
    QVERIFY(window.start());
    window.fill(Files);
    window.list().SetSettingsAt(1, settingsOf(QStringLiteral("/f/a")));
    window.list().SetSettingsAt(3, settingsOf(QStringLiteral("/f/c")));

    window.clickRow(1);
    // Traced: a on row 1 moves down, giving b, a, c, d, e.
    window.click(5);
    QCOMPARE(window.rows(), (QStringList { "/f/b", "/f/a", "/f/c", "/f/d", "/f/e" }));
    window.clickRow(3);
    // c, now on row 3, moves up, giving b, c, a, d, e.
    window.click(3);
    QCOMPARE(window.rows(), (QStringList { "/f/b", "/f/c", "/f/a", "/f/d", "/f/e" }));
    // The drag from row 3 to row 5 trades a and e, giving b, c, e, d, a.
    window.press(window.rowPoint(3));
    window.move(window.rowPoint(5));
    window.release(window.rowPoint(5));
    QCOMPARE(window.rows(), (QStringList { "/f/b", "/f/c", "/f/e", "/f/d", "/f/a" }));

    for (int position = 1; position <= 5; ++position) {
        const QString file = window.list().PathAt(position);
        QVERIFY2(
            window.list().SettingsAt(position) == (file == QLatin1String("/f/e") ? FileSettings() : settingsOf(file)),
            qPrintable(file));
    }
    QCOMPARE(window.list().settingsCount(), 2);
    // Model row 4 is position 5, where a and its settings ended; model row 2 is position 3, /f/e,
    // with no mark.
    QVERIFY(!window.list().index(4, 0).data(Qt::DecorationRole).isNull());
    QVERIFY(window.list().index(2, 0).data(Qt::DecorationRole).isNull());
}

QTEST_MAIN(TestRowSettings)
#include "test_row_settings.moc"
