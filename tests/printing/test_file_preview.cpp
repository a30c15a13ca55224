// SPDX-License-Identifier: MIT
#include "platform/PosixProcesses.h"
#include "platform/SystemClock.h"
#include "printing/FilePreview.h"
#include "tests/fakes/StartedWindow.h"
#include "tests/filelist/ListParts.h"
#include "tests/printing/DocumentFiles.h"
#include "tests/printing/PrintedJobs.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

// The list's menu on a row, built alone over the list, its view, a printer
// drop-down and the fakes, with the real text printer (its --pdf) against
// the private print server; and once through the window.
class TestFilePreview : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void menuOnTheRowClicked();
    void menuKeyOpensItForTheSelectedRow();
    void noMenuOutsideTheRows();
    void previewHoldsTheTextAndSubmitsNothing();
    void previewWithTheRowsSettings();
    void previewFailures_data();
    void previewFailures();
    void previewOfEachKind_data();
    void previewOfEachKind();
    void openContainingFolder();
    void previewFolderGoesWithTheProgram();
    void windowOpensTheMenu();

private:
    // Builds the preview alone over the list parts. The run's settings reach it through a lambda
    // that returns run at each call, so tests can change run after construction and the next
    // preview still sees the change.
    struct Parts : ListParts {
        QComboBox printerChoice { &host };
        PosixProcesses processes;
        SystemClock clock;
        Platform platform;
        PrintSettings run;
        std::unique_ptr<FilePreview> preview;
        Parts()
        {
            // Beta is selected, so the previews are made for Beta, the queue whose jobs the tests
            // count.
            printerChoice.addItems({ QStringLiteral("Alpha"), QStringLiteral("Beta") });
            printerChoice.setCurrentIndex(1);
            // Starts from the fake platform, then swaps in real processes and the real clock, so
            // the text printer really runs while dialogs, desktop and files stay fakes.
            platform = fake.platform();
            platform.processes = &processes;
            platform.clock = &clock;
            // FilePreview looks for quillmark-print in the program folder, so it must point at the
            // built binaries.
            platform.programFolder = qEnvironmentVariable("QUILLMARK_BINARY_DIR");
            preview = std::make_unique<FilePreview>(list(), *view(), printerChoice, pointer, *platform.processes,
                *platform.dialogs, *platform.desktop, *platform.files, platform.programFolder, [this] { return run; });
            // The window makes this connection itself, as windowOpensTheMenu shows; parts built
            // alone must wire the view's request to the preview by hand.
            QObject::connect(view(), &FileListView::contextMenuAsked, view(),
                [this](bool byKeyboard, const QPoint& point, const QPoint& globalPoint) {
                    preview->ListView1_ContextMenu(byKeyboard, point, globalPoint);
                });
        }
    };

    // Picks the menu's entry of that text with the mouse.
    static void pick(QMenu* menu, const QString& text);
    QString writeFile(const QString& name, const QByteArray& bytes);

    // Made afresh in init and dropped in cleanup, so each test function gets a new list, view and
    // preview.
    std::unique_ptr<Parts> m_parts;
    // Shared by every test function and every data row, so a file written by one test can still
    // exist when the next runs.
    QTemporaryDir m_dir;
};

namespace {

// The -W all option lists completed jobs as well as pending ones, one per line, so a job that
// already finished still raises the count. Tests compare counts taken before and after to show
// that nothing was submitted.
int jobCount(const QString& queue)
{
    const QString listing = PrintedJobs::run(
        QStringLiteral("lpstat"), { QStringLiteral("-W"), QStringLiteral("all"), QStringLiteral("-o"), queue });
    return int(listing.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size());
}

// Positions are 1-based and model rows 0-based, so position 2 is model row 1.
QPoint rowCentre(FileListView& view, int position)
{
    return view.visualRect(view.model()->index(position - 1, 0)).center();
}

// A right click at point of the list, as the window system follows it with a
// context menu event.
void rightClick(FileListView& view, const QPoint& point)
{
    // The press comes first so the list selects the row as any press does; the event sent
    // afterwards is what asks for the menu.
    QTest::mouseClick(view.viewport(), Qt::RightButton, {}, point);
    QContextMenuEvent event(QContextMenuEvent::Mouse, point, view.viewport()->mapToGlobal(point));
    QApplication::sendEvent(view.viewport(), &event);
}

// The Menu key on the list, as the window system follows it with a context
// menu event.
void menuKey(FileListView& view)
{
    QTest::keyClick(&view, Qt::Key_Menu);
    // The Keyboard reason and a point at the view's origin let the preview choose the selected row
    // rather than a position. The event goes to the view, not its viewport.
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(), view.mapToGlobal(QPoint()));
    QApplication::sendEvent(&view, &event);
}

} // namespace

void TestFilePreview::init()
{
    m_parts = std::make_unique<Parts>();
    // A failure here ends init, and QtTest then skips the test function.
    QVERIFY(m_parts->start());
}

void TestFilePreview::cleanup()
{
    m_parts.reset();
}

void TestFilePreview::pick(QMenu* menu, const QString& text)
{
    // QVERIFY and QFAIL return from pick only; the failure is recorded and the calling test
    // carries on.
    QVERIFY(menu);
    for (QAction* action : menu->actions()) {
        if (action->text() == text) {
            // Checked before the click, so a disabled entry is reported by name instead of being
            // clicked silently.
            QVERIFY2(action->isEnabled(), qPrintable(text));
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no entry %1").arg(text)));
}

QString TestFilePreview::writeFile(const QString& name, const QByteArray& bytes)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
    return path;
}

void TestFilePreview::menuOnTheRowClicked()
{
    Parts& parts = *m_parts;
    // The paths need not exist; opening the containing folder uses only the path's folder, which
    // the fake desktop records.
    parts.list().AppendPath(QStringLiteral("/data/a.txt"));
    parts.list().AppendPath(QStringLiteral("/data/b.txt"));
    // Row 1 is selected, but the click lands on row 2; the folder opened is row 2's, so the menu
    // follows the clicked row.
    parts.list().SelectAt(1);
    rightClick(*parts.view(), rowCentre(*parts.view(), 2));
    QTRY_VERIFY(parts.preview->menu());
    QStringList texts;
    for (QAction* action : parts.preview->menu()->actions())
        texts << action->text();
    QCOMPARE(texts, (QStringList { "Preview", "Open Containing Folder", "Settings for This File\u2026" }));
    pick(parts.preview->menu(), QStringLiteral("Open Containing Folder"));
    QCOMPARE(parts.fake.desktop.openedFolders, QStringList { "/data" });
    // Both rows stay after the menu is used.
    QCOMPARE(parts.list().Count(), 2);
}

void TestFilePreview::menuKeyOpensItForTheSelectedRow()
{
    Parts& parts = *m_parts;
    parts.list().AppendPath(QStringLiteral("/data/a.txt"));
    parts.list().AppendPath(QStringLiteral("/other/b.txt"));
    // Row 2 holds the other folder, so "/other" proves the Menu key acts on the selected row.
    parts.list().SelectAt(2);
    parts.view()->setFocus();
    menuKey(*parts.view());
    QTRY_VERIFY(parts.preview->menu());
    pick(parts.preview->menu(), QStringLiteral("Open Containing Folder"));
    QCOMPARE(parts.fake.desktop.openedFolders, QStringList { "/other" });
    QCOMPARE(parts.list().SelectedPosition(), std::optional<int>(2));
}

void TestFilePreview::noMenuOutsideTheRows()
{
    Parts& parts = *m_parts;
    parts.list().AppendPath(QStringLiteral("/data/a.txt"));
    // Five pixels above the viewport's bottom, below the only row.
    rightClick(*parts.view(), QPoint(20, parts.view()->viewport()->height() - 5));
    // A short wait gives any menu time to appear, since QTRY can only wait for something to become
    // true, not prove it never does.
    QTest::qWait(50);
    QVERIFY(!parts.preview->menu());
}

void TestFilePreview::previewHoldsTheTextAndSubmitsNothing()
{
    // The preview is the printout of the file, as the text printer makes it
    // for the printer of the drop-down, opened with the desktop's viewer; no
    // job, and the rows and the selection stay.
    Parts& parts = *m_parts;
    const QString first = writeFile(QStringLiteral("first.txt"), "first file\n");
    const QString second = writeFile(QStringLiteral("notes.txt"), "the notes to preview\n\fsecond page\n");
    parts.list().AppendPath(first);
    parts.list().AppendPath(second);
    parts.list().SelectAt(1);
    // Both queues are counted, so a job sent to either printer would show up.
    const int jobs = jobCount(QStringLiteral("Beta")) + jobCount(QStringLiteral("Alpha"));
    rightClick(*parts.view(), rowCentre(*parts.view(), 2));
    QTRY_VERIFY(parts.preview->menu());
    // The press itself selects as a press on the list always does; the
    // preview changes nothing after it.
    const std::optional<int> selected = parts.list().SelectedPosition();
    pick(parts.preview->menu(), QStringLiteral("Preview"));
    // The real text printer runs, hence the long wait.
    QTRY_COMPARE_WITH_TIMEOUT(parts.fake.desktop.openedUrls.size(), 1, 60000);
    QVERIFY2(parts.fake.dialogs.messages.isEmpty(), qPrintable(parts.fake.dialogs.texts().join(QLatin1Char('\n'))));
    const QString pdf = QUrl(parts.fake.desktop.openedUrls.first()).toLocalFile();
    // The preview's PDF takes the file's base name with .pdf in place of .txt.
    QVERIFY2(pdf.endsWith(QStringLiteral("/notes.pdf")), qPrintable(pdf));
    // The form feed makes two pages, and both lines appear as body lines.
    QCOMPARE(PrintedJobs::bodyLines(PrintedJobs::text(pdf)), (QStringList { "the notes to preview", "second page" }));
    QCOMPARE(jobCount(QStringLiteral("Beta")) + jobCount(QStringLiteral("Alpha")), jobs);
    QCOMPARE(parts.list().Count(), 2);
    QCOMPARE(parts.list().PathAt(1), first);
    QCOMPARE(parts.list().PathAt(2), second);
    QCOMPARE(parts.list().SelectedPosition(), selected);
}

void TestFilePreview::previewWithTheRowsSettings()
{
    // The preview is the printout with the run's settings and the row's own:
    // the row's pages only, laid out as the run's settings say; copies and
    // sides are the job's and change nothing on the pages.
    Parts& parts = *m_parts;
    QProcess help;
    // The help text shows whether this build lays out print settings; without --header the test is
    // skipped, not failed.
    help.start(parts.platform.programFolder + QStringLiteral("/quillmark-print"), { QStringLiteral("--help") });
    QVERIFY(help.waitForFinished(30000));
    if (!help.readAllStandardOutput().contains("--header"))
        QSKIP("this quillmark-print lays out no print settings: it takes no --header");
    const QString path
        = writeFile(QStringLiteral("three.txt"), "the first page\n\fthe second page\n\fthe third page\nlast line\n");
    parts.list().AppendPath(path);
    FileSettings own;
    own.pages = QStringLiteral("2-3");
    own.copies = 3;
    own.sides = QStringLiteral("two-sided-long-edge");
    // Copies and sides are set only to show that they leave the pages unchanged.
    parts.list().SetSettingsAt(1, own);
    // With no header, the file's name should not appear in the text, which is checked below.
    parts.run.set(PrintSetting::Header, QStringLiteral("none"));
    const int jobs = jobCount(QStringLiteral("Beta")) + jobCount(QStringLiteral("Alpha"));
    // Calls the preview straight, without the menu. The URL is checked at once with no wait, so
    // previewRow is expected to have finished by the time it returns.
    parts.preview->previewRow(1);
    QVERIFY2(parts.fake.dialogs.messages.isEmpty(), qPrintable(parts.fake.dialogs.texts().join(QLatin1Char('\n'))));
    QCOMPARE(parts.fake.desktop.openedUrls.size(), 1);
    const QString pdf = QUrl(parts.fake.desktop.openedUrls.first()).toLocalFile();
    const QString text = PrintedJobs::text(pdf);
    QVERIFY2(!text.contains(QStringLiteral("the first page")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("the second page")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("the third page")), qPrintable(text));
    // No header names the file.
    QVERIFY2(!text.contains(QStringLiteral("three.txt")), qPrintable(text));
    QCOMPARE(jobCount(QStringLiteral("Beta")) + jobCount(QStringLiteral("Alpha")), jobs);
}

void TestFilePreview::previewFailures_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("noViewer");
    QTest::addColumn<QString>("message");
    // Twelve bytes repeated 100 times make 1200 bytes that the text printer refuses as not text.
    QTest::newRow("binary file") << QByteArray("\x7f"
                                               "ELF\x02\x01\x01\0\0\0\0\0",
        12)
                                        .repeated(100)
                                 << false
                                 << "No preview of %1 could be made.\n\nquillmark-print: cannot print \"%1\": not a "
                                    "text file";
    // The file prints fine; only the fake desktop refuses to open the PDF.
    QTest::newRow("no viewer") << QByteArray("text\n") << true
                               << "The preview of %1 was made, but no program to show PDF files could be started.";
}

void TestFilePreview::previewFailures()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, noViewer);
    QFETCH(QString, message);
    Parts& parts = *m_parts;
    // With noHandler the fake desktop cannot open what it is given.
    parts.fake.desktop.noHandler = noViewer;
    const QString path = writeFile(QStringLiteral("failing.txt"), bytes);
    parts.list().AppendPath(path);
    rightClick(*parts.view(), rowCentre(*parts.view(), 1));
    QTRY_VERIFY(parts.preview->menu());
    pick(parts.preview->menu(), QStringLiteral("Preview"));
    // Exactly one message is waited for; the comparison below shows its full text, with every %1
    // replaced by the path.
    QTRY_COMPARE_WITH_TIMEOUT(parts.fake.dialogs.messages.size(), 1, 60000);
    QCOMPARE(parts.fake.dialogs.texts(), QStringList { message.arg(path) });
    QCOMPARE(parts.list().Count(), 1);
}

void TestFilePreview::previewOfEachKind_data()
{
    // A file by its name and its content, the run's pages a sheet; whether
    // a preview opens and what is said (%1 the file's path).
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("content");
    QTest::addColumn<int>("perSheet");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QString>("message");
    // The page-count hint names the run's per-sheet value. It is said for PDFs and pictures, not
    // for text, which the text printer lays out itself.
    const QString twoUp = QStringLiteral(
        "The preview shows one page a sheet. The printer puts 2 pages on each sheet of %1 when it prints.");
    const QString cannotShow = QStringLiteral("The preview cannot show %1, but it prints as it is.");
    QTest::newRow("PDF") << "three.pdf"
                         << "pdf" << 1 << true << QString();
    QTest::newRow("PDF, two a sheet") << "three.pdf"
                                      << "pdf" << 2 << true << twoUp;
    // The content, not the name, decides: a PDF named .txt still gets the hint, here with 4.
    QTest::newRow("PDF named as text, four a sheet")
        << "report.txt"
        << "pdf" << 4 << true
        << "The preview shows one page a sheet. The printer puts 4 pages on each sheet of %1 when it prints.";
    QTest::newRow("PNG, two a sheet") << "scan.png"
                                      << "png" << 2 << true << twoUp;
    QTest::newRow("JPEG") << "photo.jpg"
                          << "jpeg" << 1 << true << QString();
    // The text printer lays out a text file's sheets itself.
    QTest::newRow("text, two a sheet") << "notes.txt"
                                       << "text" << 2 << true << QString();
    // Text named .pdf is treated as text, so no hint is given.
    QTest::newRow("text named as a PDF, two a sheet") << "notes.pdf"
                                                      << "text" << 2 << true << QString();
    // PostScript and GIF open no preview, only a message that the file still prints.
    QTest::newRow("PostScript") << "program.ps"
                                << "ps" << 1 << false << cannotShow;
    QTest::newRow("PostScript, two a sheet") << "program.ps"
                                             << "ps" << 2 << false << cannotShow;
    QTest::newRow("GIF") << "picture.gif"
                         << "gif" << 1 << false << cannotShow;
}

void TestFilePreview::previewOfEachKind()
{
    QFETCH(QString, name);
    QFETCH(QString, content);
    QFETCH(int, perSheet);
    QFETCH(bool, opened);
    QFETCH(QString, message);
    Parts& parts = *m_parts;
    const QString path = m_dir.filePath(name);
    // QFile::copy does not overwrite an existing file, and m_dir is shared across rows, so the old
    // file is removed first.
    QFile::remove(path);
    if (content == QLatin1String("pdf")) {
        // The PDF is rebuilt for each row.
        const QString made = m_dir.filePath(QStringLiteral("made.pdf"));
        QVERIFY(DocumentFiles::textPdf(m_dir.filePath(QStringLiteral("made.txt")), "first\fsecond\fthird\n", made));
        QVERIFY(QFile::copy(made, path));
    } else if (content == QLatin1String("png") || content == QLatin1String("jpeg")) {
        writeFile(name, DocumentFiles::image(content == QLatin1String("png") ? "PNG" : "JPEG"));
    } else if (content == QLatin1String("ps")) {
        writeFile(name, "%!PS-Adobe-3.0\n%%Pages: 1\nshowpage\n");
    } else if (content == QLatin1String("gif")) {
        writeFile(name, QByteArray("GIF89a\x01\0\x01\0\0\0\0;", 13));
    } else {
        writeFile(name, "first\fsecond\fthird\n");
    }
    // set reports whether it took the value.
    QVERIFY(parts.run.set(PrintSetting::PagesPerSheet, QString::number(perSheet)));
    parts.list().AppendPath(path);
    rightClick(*parts.view(), rowCentre(*parts.view(), 1));
    QTRY_VERIFY(parts.preview->menu());
    pick(parts.preview->menu(), QStringLiteral("Preview"));
    // A row can end in an opened preview, a message, or both, so the wait is for either one.
    QTRY_VERIFY_WITH_TIMEOUT(!parts.fake.desktop.openedUrls.isEmpty() || !parts.fake.dialogs.messages.isEmpty(), 60000);
    // Said once, after the preview has opened.
    QCOMPARE(parts.fake.dialogs.texts(), message.isEmpty() ? QStringList() : QStringList { message.arg(path) });
    QCOMPARE(parts.fake.desktop.openedUrls.size(), opened ? 1 : 0);
    if (opened) {
        const QString pdf = QUrl(parts.fake.desktop.openedUrls.first()).toLocalFile();
        // The preview of a PDF is its pages; a picture's, one page.
        const QString text = PrintedJobs::text(pdf);
        // Three form-feed-separated pages for a PDF; one form feed, hence one page, for a picture.
        // Text rows are not checked for pages.
        if (content == QLatin1String("pdf"))
            QCOMPARE(text.split(QLatin1Char('\f'), Qt::SkipEmptyParts).size(), 3);
        else if (content != QLatin1String("text"))
            QCOMPARE(text.count(QLatin1Char('\f')), 1);
    }
    QCOMPARE(parts.list().Count(), 1);
}

void TestFilePreview::openContainingFolder()
{
    Parts& parts = *m_parts;
    // Even with noHandler the fake records the folder it was asked to open, and the failure is
    // reported as a message.
    parts.fake.desktop.noHandler = true;
    parts.list().AppendPath(QStringLiteral("/data/letters/a.txt"));
    parts.preview->openContainingFolder(1);
    QCOMPARE(parts.fake.desktop.openedFolders, QStringList { "/data/letters" });
    QCOMPARE(parts.fake.dialogs.texts(), QStringList { "The folder /data/letters could not be opened." });
}

void TestFilePreview::previewFolderGoesWithTheProgram()
{
    Parts& parts = *m_parts;
    parts.list().AppendPath(writeFile(QStringLiteral("kept.txt"), "kept\n"));
    // The preview is made only so that a folder exists to be removed.
    parts.preview->previewRow(1);
    QCOMPARE(parts.fake.desktop.openedUrls.size(), 1);
    const QString pdf = QUrl(parts.fake.desktop.openedUrls.first()).toLocalFile();
    QVERIFY(QFileInfo::exists(pdf));
    // The folder checked is the PDF's folder's parent: the section call drops the last path
    // component of the PDF's folder. For /t/quillmark-9-preview-x/a/kept.pdf that gives
    // /t/quillmark-9-preview-x.
    const QString folder = QFileInfo(pdf).absolutePath().section(QLatin1Char('/'), 0, -2);
    // The folder's name carries this process's id.
    QVERIFY2(QFileInfo(folder).fileName().startsWith(
                 QStringLiteral("quillmark-%1-preview-").arg(QCoreApplication::applicationPid())),
        qPrintable(folder));
    // removeFolder deletes the whole folder, the PDF with it.
    parts.preview->removeFolder();
    QVERIFY(!QFileInfo::exists(folder));
}

void TestFilePreview::windowOpensTheMenu()
{
    // The window hands the list's context menu to the preview.
    FakePlatform fake;
    // A whole window over the fakes, with no parts wired by hand.
    const std::unique_ptr<Form1> window = startWindow(fake.platform());
    window->fileList().AppendPath(QStringLiteral("/data/a.txt"));
    FileListView& view = *window->listView();
    rightClick(view, rowCentre(view, 1));
    QMenu* menu = nullptr;
    // The menu is found as a child of the view by its object name and must be showing before it is
    // picked from.
    QTRY_VERIFY((menu = view.findChild<QMenu*>(QStringLiteral("ListMenu"))) && menu->isVisible());
    pick(menu, QStringLiteral("Open Containing Folder"));
    QCOMPARE(fake.desktop.openedFolders, QStringList { "/data" });
}

QTEST_MAIN(TestFilePreview)
#include "test_file_preview.moc"
