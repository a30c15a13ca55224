// SPDX-License-Identifier: MIT
// Add Text File(s): the button opens the file-open dialog (a fake here that
// answers with the dialog's result forms) and appends the chosen files. The
// handler is built alone from the list and the dialogs; the window's button
// is tried while the window is busy.

#include "base/ErrorReport.h"
#include "base/MsgBox.h"
#include "filelist/AddFilesByDialog.h"
#include "platform/QtDialogs.h"
#include "tests/filelist/ListParts.h"
#include "tests/filelist/ListWindow.h"

namespace {

// Joins the parts with NUL characters, the form a multi-file answer from the open dialog takes:
// the folder first, then each chosen name. For example, nul({ "/d", "a", "b" }) gives "/d", NUL,
// "a", NUL, "b".
QString nul(const QStringList& parts)
{
    return parts.join(QChar(0));
}

// Add Text File(s) over a list of its own.
struct Adding : ListParts {
    // Built over the stand-alone list and the fake dialogs. The ListParts base is constructed
    // first, so list() already points at its FileList when this member is initialised.
    AddFilesByDialog adding { list(), fake.dialogs };

    // What the window's PushButton1 calls.
    void click(int button)
    {
        // Only button 1 is wired here; any other number does nothing, unlike ListWindow::click,
        // which presses a real button.
        if (button == 1)
            adding.PushButton1_Click();
    }
};

} // namespace

class TestAddFilesByDialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void chosenPaths_data();
    void chosenPaths();
    void resultForm_data();
    void resultForm();
    void dialogSettings();
    void addsChosenFiles_data();
    void addsChosenFiles();
    void sameFileTwiceGivesTwoRows();
    void tooManyFiles();
    void otherFailureIsReported();
    void notBlockedWhileBusy();
};

// A single path comes back untouched. A NUL-separated answer is split into folder and names, and
// each name is joined to the folder with one slash, unless the folder already ends in one. For
// example, "/srv/" with "a" gives "/srv/a", not "/srv//a". The dialog's order of names is kept.
void TestAddFilesByDialog::chosenPaths_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QStringList>("expected");

    // An empty answer is how a cancelled dialog shows, so it yields no paths.
    QTest::newRow("cancelled") << "" << QStringList();
    QTest::newRow("one file") << "/home/ann/a.txt" << QStringList { "/home/ann/a.txt" };
    QTest::newRow("one file as given, no clean-up") << "/home//ann/a.txt" << QStringList { "/home//ann/a.txt" };
    QTest::newRow("several in a folder") << nul({ "/home/ann", "b.txt", "a.txt" })
                                         << QStringList { "/home/ann/b.txt", "/home/ann/a.txt" };
    QTest::newRow("several in the root") << nul({ "/", "a.txt", "b.txt", "c.txt" })
                                         << QStringList { "/a.txt", "/b.txt", "/c.txt" };
    QTest::newRow("folder ending in /") << nul({ "/srv/", "a", "b" }) << QStringList { "/srv/a", "/srv/b" };
    // Backslashes are plain name characters, so neither the folder's nor a name's backslashes
    // split anything.
    QTest::newRow("backslashes in names")
        << nul({ "/x\\\\y", "a\\b", "c" }) << QStringList { "/x\\\\y/a\\b", "/x\\\\y/c" };
    // A name may itself hold slashes; it is appended as it stands after the folder.
    QTest::newRow("names in sub-folders")
        << nul({ "/a", "b/c.txt", "d.txt" }) << QStringList { "/a/b/c.txt", "/a/d.txt" };
    QTest::newRow("odd names") << nul({ "/t", "-n", "\"q\" x.txt", "l\nf|p" })
                               << QStringList { "/t/-n", "/t/\"q\" x.txt", "/t/l\nf|p" };
}

void TestAddFilesByDialog::chosenPaths()
{
    QFETCH(QString, fileName);
    QFETCH(QStringList, expected);
    // The leading :: reaches the free function rather than this test slot of the same name.
    QCOMPARE(::chosenPaths(fileName), expected);
}

// The reverse direction: QtDialogs::resultForm turns a selection into the dialog's answer string.
// One file stays a bare path. Several files become the folder they share plus each path relative
// to it, joined by NULs. Folders are compared whole component by component, so "/ab/x" and
// "/abc/y" share only "/".
void TestAddFilesByDialog::resultForm_data()
{
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QString>("expected");

    QTest::newRow("nothing") << QStringList() << "";
    QTest::newRow("one file") << QStringList { "/home/ann/a.txt" } << "/home/ann/a.txt";
    QTest::newRow("several in a folder") << QStringList { "/home/ann/b.txt", "/home/ann/a.txt" }
                                         << nul({ "/home/ann", "b.txt", "a.txt" });
    QTest::newRow("several in the root") << QStringList { "/a.txt", "/b.txt" } << nul({ "/", "a.txt", "b.txt" });
    // The shared folder is "/d"; what differs below it stays in each name, here "e/x.txt" and
    // "f/y.txt".
    QTest::newRow("typed from two folders")
        << QStringList { "/d/e/x.txt", "/d/f/y.txt" } << nul({ "/d", "e/x.txt", "f/y.txt" });
    QTest::newRow("one in a sub-folder") << QStringList { "/d/x.txt", "/d/e/y.txt" }
                                         << nul({ "/d", "x.txt", "e/y.txt" });
    QTest::newRow("nothing shared but the root") << QStringList { "/a/x", "/b/y" } << nul({ "/", "a/x", "b/y" });
    QTest::newRow("folders sharing a prefix") << QStringList { "/ab/x", "/abc/y" } << nul({ "/", "ab/x", "abc/y" });
    QTest::newRow("odd names") << QStringList { "/t/-n", "/t/a\\b\n\"c\"|" } << nul({ "/t", "-n", "a\\b\n\"c\"|" });
}

void TestAddFilesByDialog::resultForm()
{
    QFETCH(QStringList, selected);
    QFETCH(QString, expected);
    // Checks the round trip through chosenPaths as well, so the two functions stay inverse for
    // every row above.
    QCOMPARE(QtDialogs::resultForm(selected), expected);
    // The list gets exactly the chosen paths back.
    QCOMPARE(::chosenPaths(QtDialogs::resultForm(selected)), selected);
}

// The fake records each open-files request, so the title, filter, read-only tick and size given to
// the dialog can be checked without showing one.
void TestAddFilesByDialog::dialogSettings()
{
    Adding window;
    QVERIFY(window.start());
    window.click(1);
    QCOMPARE(window.fake.dialogs.openFilesRequests.size(), 1);
    const Dialogs::OpenFilesRequest request = window.fake.dialogs.openFilesRequests.first();
    QCOMPARE(request.title, QStringLiteral("Add File(s) - Hold Ctrl to select multiple files"));
    QCOMPARE(request.filter, QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*|"));
    QVERIFY(request.readOnlyTicked);
    QCOMPARE(request.maxFileSize, 30000);
    // nameFilters reads the pipe-separated filter as description/pattern pairs and returns Qt's
    // form, in which "*.*" becomes "*".
    QCOMPARE(QtDialogs::nameFilters(request.filter),
        (QStringList { QStringLiteral("Text Files (*.txt)"), QStringLiteral("All Files (*)") }));
}

// The handler appends whatever the dialog answers; nothing is filtered by extension.
void TestAddFilesByDialog::addsChosenFiles_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("added");

    QTest::newRow("one file") << "/home/ann/notes.txt" << QStringList { "/home/ann/notes.txt" };
    QTest::newRow("one file exactly as returned") << "/home/ann//x.log" << QStringList { "/home/ann//x.log" };
    QTest::newRow("several in a folder, dialog order")
        << nul({ "/home/ann", "c.txt", "a.txt", "b.txt" })
        << QStringList { "/home/ann/c.txt", "/home/ann/a.txt", "/home/ann/b.txt" };
    QTest::newRow("several in the root") << nul({ "/", "a.txt", "b.txt", "c.txt" })
                                         << QStringList { "/a.txt", "/b.txt", "/c.txt" };
    QTest::newRow("cancel") << "" << QStringList();
    // Files printed as they are come in as text files do.
    QTest::newRow("a PDF, a picture and PostScript")
        << nul({ "/scans", "report.pdf", "page.png", "program.ps" })
        << QStringList { "/scans/report.pdf", "/scans/page.png", "/scans/program.ps" };
    QTest::newRow("odd names") << nul({ "/t", "-rf", "a \"b\".txt", "x\ny", "p|q", "\\\\s" })
                               << QStringList { "/t/-rf", "/t/a \"b\".txt", "/t/x\ny", "/t/p|q", "/t/\\\\s" };
}

// A row already present and selected shows that adding appends after it and leaves the selection
// where it was; an empty texts() means no message box was raised.
void TestAddFilesByDialog::addsChosenFiles()
{
    QFETCH(QString, answer);
    QFETCH(QStringList, added);
    Adding window;
    QVERIFY(window.start());
    window.fill({ QStringLiteral("/already/there.txt") });
    window.list().SelectAt(1);
    // Answers are queued as functions, so a test can have the dialog throw instead of return.
    window.fake.dialogs.openFilesAnswers.push_back([answer] { return answer; });

    window.click(1);

    QCOMPARE(window.rows(), QStringList { "/already/there.txt" } + added);
    QCOMPARE(window.selected(), 1); // the added rows are not selected
    QCOMPARE(window.fake.dialogs.texts(), QStringList());
}

// No duplicate check: one queued answer per click, and the same path lands twice.
void TestAddFilesByDialog::sameFileTwiceGivesTwoRows()
{
    Adding window;
    QVERIFY(window.start());
    for (int i = 0; i < 2; ++i)
        window.fake.dialogs.openFilesAnswers.push_back([] { return QStringLiteral("/home/ann/a.txt"); });
    window.click(1);
    window.click(1);
    QCOMPARE(window.rows(), (QStringList { "/home/ann/a.txt", "/home/ann/a.txt" }));
}

// A BufferTooSmall failure from the dialog becomes a plain OK message naming the "Add All" button,
// and the existing row stays.
void TestAddFilesByDialog::tooManyFiles()
{
    Adding window;
    QVERIFY(window.start());
    window.fill({ QStringLiteral("/kept.txt") });
    window.fake.dialogs.openFilesAnswers.push_back(
        []() -> QString { throw Failure(Failure::BufferTooSmall, QStringLiteral("Buffer too small")); });

    window.click(1);

    QCOMPARE(window.rows(), QStringList { "/kept.txt" });
    QCOMPARE(window.fake.dialogs.messages.size(), 1);
    const FakeDialogs::Message shown = window.fake.dialogs.messages.first();
    // The "\r\r" is part of the expected text as the handler builds it.
    QCOMPARE(shown.text,
        QStringLiteral("You've selected too many files to add.\r\r"
                       "Please try adding via the \"Add All\" button."));
    QCOMPARE(shown.caption, applicationTitle());
    QCOMPARE(shown.icon, Dialogs::Icon::None);
    QCOMPARE(shown.buttons, Dialogs::Buttons::Ok);
}

// Any other Failure goes through the general error report under the "Application Error" caption,
// with the failure's text carried into the report, and nothing is added.
void TestAddFilesByDialog::otherFailureIsReported()
{
    Adding window;
    QVERIFY(window.start());
    window.fake.dialogs.openFilesAnswers.push_back(
        []() -> QString { throw Failure(Failure::PermissionDenied, QStringLiteral("Permission denied")); });

    window.click(1);

    QCOMPARE(window.list().Count(), 0);
    QCOMPARE(window.fake.dialogs.texts(),
        QStringList { errorReportText(
            QStringLiteral("Tessaly2021/08/31.Form1.PushButton1_Click"), 100, QStringLiteral("Permission denied")) });
    QCOMPARE(window.fake.dialogs.messages.first().caption, QStringLiteral("Application Error"));
}

// The window's button, also while the window shows the busy pointer.
void TestAddFilesByDialog::notBlockedWhileBusy()
{
    ListWindow window;
    QVERIFY(window.start());
    // The busy pointer must not stop the click from reaching the handler.
    window.form->setPointerMode(Form1::PointerMode::Busy);
    window.fake.dialogs.openFilesAnswers.push_back([] { return nul({ "/d", "a", "b" }); });
    window.click(1);
    QCOMPARE(window.rows(), (QStringList { "/d/a", "/d/b" }));
}

QTEST_MAIN(TestAddFilesByDialog)
#include "test_add_files_by_dialog.moc"
