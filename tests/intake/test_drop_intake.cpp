// SPDX-License-Identifier: MIT
// Files and folders dropped on ListView1, through real drag-enter and drop
// events sent to the list's viewport.

#include "filelist/FileList.h"
#include "filelist/FileListView.h"
#include "intake/DropIntake.h"
#include "tests/fakes/FakePlatform.h"
#include "tests/fakes/StartedWindow.h"
#include "tests/intake/TreeMaker.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <cstdio>

class TestDropIntake : public QObject {
    Q_OBJECT

private:
    // Drags the paths over the list and drops them, as a file manager does.
    void drop(const QStringList& relativePaths, const QList<QUrl>& extra = {}, bool accepted = true)
    {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& path : relativePaths)
            urls << QUrl::fromLocalFile(m_root + path);
        data.setUrls(urls + extra);
        QWidget* viewport = m_form->listView()->viewport();
        const QPoint point = viewport->rect().center();
        QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &enter);
        QCOMPARE(enter.isAccepted(), accepted);
        QDropEvent dropEvent(QPointF(point), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &dropEvent);
    }

    QStringList rows() const { return relativeTo(m_root, listRows(m_form->fileList())); }

    std::unique_ptr<FakePlatform> m_fake;
    std::unique_ptr<Form1> m_form;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_root;

private Q_SLOTS:
    void init()
    {
        m_fake = std::make_unique<FakePlatform>();
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_root = m_dir->path();
        makeTree(m_root,
            { "one.txt", "~lock.txt", ".dot.txt", "A/a.txt", "A/b.doc", "A/~skip.txt", "A/.hidden", "A/A1/deep.bin",
                "B/b1.txt", "empty/", "-dash/x.txt", "quo\"te/new\nline.txt", "P/report.pdf", "P/scan.PNG",
                "P/program.ps" });
        makeFifo(m_root + QStringLiteral("/A/pipe"));
        m_form = startWindow(m_fake->platform());
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        m_fake->dialogs.messages.clear();
    }

    void cleanup()
    {
        m_form.reset();
        m_fake.reset();
        m_dir.reset();
    }

    void dropsAddInDropOrder_data()
    {
        QTest::addColumn<QStringList>("dropped");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("a file") << QStringList { "/one.txt" } << QStringList { "/one.txt" };
        QTest::newRow("files that a folder drop would skip") << QStringList { "/~lock.txt", "/.dot.txt", "/A/pipe" }
                                                             << QStringList { "/~lock.txt", "/.dot.txt", "/A/pipe" };
        QTest::newRow("a folder, every extension, level by level")
            << QStringList { "/A" } << QStringList { "/A/a.txt", "/A/b.doc", "/A/A1/deep.bin" };
        QTest::newRow("two folders") << QStringList { "/B", "/A" }
                                     << QStringList { "/B/b1.txt", "/A/a.txt", "/A/b.doc", "/A/A1/deep.bin" };
        QTest::newRow("a mix keeps the drop order") << QStringList { "/B", "/one.txt", "/A/A1",
            "/~lock.txt" } << QStringList { "/B/b1.txt", "/one.txt", "/A/A1/deep.bin", "/~lock.txt" };
        QTest::newRow("an empty folder") << QStringList { "/empty" } << QStringList {};
        // Each dropped folder is scanned on its own: what earlier dropped
        // folders gave plays no part, so nothing is checked for duplicates.
        QTest::newRow("the same folder twice")
            << QStringList { "/B", "/B" } << QStringList { "/B/b1.txt", "/B/b1.txt" };
        QTest::newRow("a folder and one inside it") << QStringList { "/A", "/A/A1",
            "/one.txt" } << QStringList { "/A/a.txt", "/A/b.doc", "/A/A1/deep.bin", "/A/A1/deep.bin", "/one.txt" };
        QTest::newRow("a folder, one inside it, the folder again")
            << QStringList { "/A", "/A/A1", "/A" }
            << QStringList { "/A/a.txt", "/A/b.doc", "/A/A1/deep.bin", "/A/A1/deep.bin", "/A/a.txt", "/A/b.doc",
                   "/A/A1/deep.bin" };
        QTest::newRow("a sub-folder, then its folder") << QStringList { "/A/A1",
            "/A" } << QStringList { "/A/A1/deep.bin", "/A/a.txt", "/A/b.doc", "/A/A1/deep.bin" };
        QTest::newRow("the same file twice")
            << QStringList { "/one.txt", "/one.txt" } << QStringList { "/one.txt", "/one.txt" };
        QTest::newRow("awkward names") << QStringList { "/-dash", "/quo\"te" }
                                       << QStringList { "/-dash/x.txt", "/quo\"te/new\nline.txt" };
        QTest::newRow("a folder with its separator") << QStringList { "/B/" } << QStringList { "/B/b1.txt" };
        // Files printed as they are come in as text files do.
        QTest::newRow("a PDF, a picture and PostScript") << QStringList { "/P/scan.PNG", "/one.txt", "/P/report.pdf" }
                                                         << QStringList { "/P/scan.PNG", "/one.txt", "/P/report.pdf" };
        QTest::newRow("a folder of them")
            << QStringList { "/P" } << QStringList { "/P/program.ps", "/P/report.pdf", "/P/scan.PNG" };
    }

    void dropsAddInDropOrder()
    {
        QFETCH(QStringList, dropped);
        QFETCH(QStringList, expected);
        m_form->fileList().AppendPath(QStringLiteral("/already.txt"));
        drop(dropped);
        QCOMPARE(rows(), QStringList { "/already.txt" } + expected);
        QCOMPARE(m_fake->dialogs.texts(), QStringList());
        // A drop changes no pointer.
        QCOMPARE(m_form->pointerMode(), Form1::PointerMode::Default);
    }

    // Within one dropped folder's scan a folder reached again through links
    // gives its files once, so a diamond of links ends in time; the same
    // tree dropped twice gives them twice.
    void linksWithinOneDroppedFolderGiveEachFolderOnce()
    {
        // Sixteen folders, each holding two links to the next, and the last
        // one file.
        for (int i = 1; i <= 16; ++i)
            makeTree(m_root, { QStringLiteral("D/l%1/").arg(i) });
        makeTree(m_root, { "D/l16/last.txt" });
        for (int i = 1; i < 16; ++i) {
            const QString from = m_root + QStringLiteral("/D/l%1").arg(i);
            makeLink(QStringLiteral("../l%1").arg(i + 1), from + QStringLiteral("/a"));
            makeLink(QStringLiteral("../l%1").arg(i + 1), from + QStringLiteral("/b"));
        }
        drop({ "/D/l1", "/D/l1" });
        const QString row = QStringLiteral("/D/l1") + QStringLiteral("/a").repeated(15) + QStringLiteral("/last.txt");
        QCOMPARE(rows(), (QStringList { row, row }));
        QCOMPARE(m_fake->dialogs.texts(), QStringList());
    }

    // The list refuses a drag that carries more than local files; handed
    // such data all the same, the handler takes only the local files.
    void onlyLocalFilesAreTaken()
    {
        const QUrl remote(QStringLiteral("https://example.org/remote.txt"));
        drop({ "/one.txt" }, { remote }, false);
        QCOMPARE(rows(), QStringList());
        QMimeData data;
        data.setUrls({ remote, QUrl::fromLocalFile(m_root + QStringLiteral("/one.txt")) });
        const Platform platform = m_fake->platform();
        DropIntake(m_form->fileList(), *platform.dialogs, *platform.files).ListView1_OLEDragDrop(&data);
        QCOMPARE(rows(), QStringList { "/one.txt" });
    }

    // A dropped name whose bytes are not valid UTF-8 would be read back as
    // another file's name: it is left out, with one message for the drop.
    void undecodableDroppedNamesAreLeftOut()
    {
        const QByteArray folder = QFile::encodeName(m_root);
        for (const char* name : { "x\xff.txt", "x\xfe.txt", "x\xef\xbf\xbd.txt" }) {
            FILE* file = std::fopen((folder + '/' + name).constData(), "w");
            QVERIFY(file);
            std::fclose(file);
        }
        QMimeData data;
        QList<QUrl> urls;
        for (const char* name : { "x%FF.txt", "x%FE.txt", "x%EF%BF%BD.txt" })
            urls << QUrl::fromEncoded(QByteArray("file://") + QUrl::toPercentEncoding(m_root, "/") + '/' + name);
        data.setUrls(urls);
        const Platform platform = m_fake->platform();
        DropIntake(m_form->fileList(), *platform.dialogs, *platform.files).ListView1_OLEDragDrop(&data);
        QCOMPARE(rows(), QStringList { QString::fromUtf8("/x\uFFFD.txt") });
        const QStringList texts = m_fake->dialogs.texts();
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts[0].startsWith(QStringLiteral("2 file(s) not added")), qPrintable(texts[0]));
    }

    // A path that vanished before the drop is reported; the rest of the drop
    // is still taken.
    void vanishedPathIsReportedAndTheDropGoesOn()
    {
        drop({ "/gone.txt", "/B", "/one.txt" });
        QCOMPARE(rows(), (QStringList { "/B/b1.txt", "/one.txt" }));
        const QStringList texts = m_fake->dialogs.texts();
        QCOMPARE(texts.size(), 1);
        QVERIFY(texts[0].contains(QStringLiteral("in Tessaly2021/08/31.Form1.ListView1_OLEDragDrop at line 102")));
    }

    // A folder whose listing broke off during the scan is listed again by the
    // file loop; a failure then is reported and the drop goes on.
    void failingListingIsReportedAndTheDropGoesOn()
    {
        const QString failing = m_root + QStringLiteral("/A/A1");
        m_fake->files.afterListing = [&](const QString& folder, FileSystem::Listing& listing) {
            if (QDir::cleanPath(folder) == failing) {
                listing.failure = Failure::DeviceIOError;
                listing.failureText = QStringLiteral("Input/output error");
            }
        };
        int listings = 0;
        m_fake->files.beforeListing = [&](const QString& folder) {
            if (QDir::cleanPath(folder) == failing && ++listings == 2)
                throw Failure(Failure::PermissionDenied, QStringLiteral("Permission denied"));
        };
        drop({ "/A", "/one.txt" });
        QCOMPARE(rows(), (QStringList { "/A/a.txt", "/A/b.doc", "/one.txt" }));
        const QStringList texts = m_fake->dialogs.texts();
        QCOMPARE(texts.size(), 1);
        QVERIFY(texts[0].contains(QStringLiteral("in Tessaly2021/08/31.Form1.ListView1_OLEDragDrop at line 110")));
    }
};

QTEST_MAIN(TestDropIntake)
#include "test_drop_intake.moc"
