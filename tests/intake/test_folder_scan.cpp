// SPDX-License-Identifier: MIT
// The recursive folder scan, the file listing and the path tests, on real
// trees made by the test. Access denial is shown twice: through the fake file
// system failing the way the system does, and for real by running the scan as
// an unprivileged user in a helper process.

#include "intake/FolderScan.h"
#include "platform/LinuxFileSystem.h"
#include "platform/NaturalOrder.h"
#include "tests/fakes/FakePlatform.h"
#include "tests/intake/TreeMaker.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <algorithm>

class TestFolderScan : public QObject {
    Q_OBJECT

private:
    // Puts the start with its ending "/" into a one-entry list, as every expected path is written.
    // GetSubDirectories2016 appends the folders it finds to that same list, and the result is made
    // relative to the temporary root.
    QStringList scan(const QString& start)
    {
        FolderList folders { start + QLatin1Char('/') };
        // true asks for the whole tree. withoutRecursionOneLevel passes false.
        GetSubDirectories2016(folders, true, m_fake.files, m_fake.dialogs);
        return relativeTo(m_root, folders);
    }

    // Kept for the whole run and shared by every slot. init resets its messages and its listing
    // hook, so failures injected by one slot do not reach the next.
    FakePlatform m_fake;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_root;

private Q_SLOTS:
    void init()
    {
        m_fake.dialogs.messages.clear();
        m_fake.files.beforeListing = nullptr;
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_root = m_dir->path();
    }

    void cleanup()
    {
        // No scan case here expects an error report.
        removeTree(m_root);
        m_dir.reset();
        // Slots that expect a report clear the messages themselves, so any text left here is an
        // unexpected report.
        QCOMPARE(m_fake.dialogs.texts(), QStringList());
    }

    void scanOrder_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("expected");
        // All folders of one depth come before deeper ones: R, then A and B, then A1, A2 and B1,
        // then A11.
        QTest::newRow("breadth-first by depth") << QStringList { "R/A/A1/A11/", "R/A/A2/",
            "R/B/B1/" } << QStringList { "/R/", "/R/A/", "/R/B/", "/R/A/A1/", "/R/A/A2/", "/R/B/B1/", "/R/A/A1/A11/" };
        // Files are not entries, so only the start remains.
        QTest::newRow("no sub-folders") << QStringList { "R/file.txt" } << QStringList { "/R/" };
        // f2 comes before f10 by number, and A, b and F1 interleave regardless of case.
        QTest::newRow("natural order, case-insensitive") << QStringList { "R/f10/", "R/f2/", "R/F1/", "R/b/",
            "R/A/" } << QStringList { "/R/", "/R/A/", "/R/b/", "/R/F1/", "/R/f2/", "/R/f10/" };
        // Accents, CJK, a leading dash, a backslash, quotes and a leading dot are all kept. café/x
        // comes after every depth-one folder.
        QTest::newRow("names the platform takes")
            << QStringList { "R/café/x/", "R/日本語/", "R/-dash/", "R/back\\slash/", "R/quo\"te 'x'/", "R/.hidden/" }
            << QStringList { "/R/", "/R/-dash/", "/R/.hidden/", "/R/back\\slash/", "/R/café/", "/R/quo\"te 'x'/",
                   "/R/日本語/", "/R/café/x/" };
        // A folder with a question mark, a newline, a tab or a C1 control is dropped together with
        // everything under it, so neither deep folder appears.
        QTest::newRow("unsafe names skipped with their subtree")
            << QStringList { "R/ok/", "R/what?/deep/", "R/new\nline/deep/", "R/tab\there/", "R/c1\u0085/deep/" }
            << QStringList { "/R/", "/R/ok/" };
    }

    void scanOrder()
    {
        QFETCH(QStringList, entries);
        QFETCH(QStringList, expected);
        makeTree(m_root, entries);
        QCOMPARE(scan(m_root + QStringLiteral("/R")), expected);
    }

    void namesThatAreNotUtf8AreSkipped()
    {
        makeTree(m_root, { "R/ok/" });
        // makeRawFolder makes a folder from raw bytes. The scan leaves it out and keeps its
        // sibling ok.
        makeRawFolder(m_root + QStringLiteral("/R"), QByteArray("bad\xff\xfe"));
        QCOMPARE(scan(m_root + QStringLiteral("/R")), (QStringList { "/R/", "/R/ok/" }));
        // A file whose name does not decode cannot be reached by its name: left out.
        makeTree(m_root, { "R/fine.txt" });
        // fopen on encoded bytes puts the name on disk without Qt converting it. The listing then
        // holds only fine.txt.
        FILE* raw = std::fopen((QFile::encodeName(m_root) + "/R/caf\xe9.txt").constData(), "w");
        QVERIFY(raw);
        std::fclose(raw);
        QCOMPARE(GetFilesInFolder(m_fake.files, m_root + QStringLiteral("/R"), QStringLiteral("*.*")),
            QStringList { "fine.txt" });
    }

    void linkLoopsEnd()
    {
        makeTree(m_root, { "R/A/a.txt", "R/B/b.txt" });
        const QString a = m_root + QStringLiteral("/R/A");
        makeLink(QStringLiteral(".."), a + QStringLiteral("/up")); // back to R
        makeLink(QStringLiteral("../.."), a + QStringLiteral("/upup")); // above the start: followed
        makeLink(QStringLiteral("."), a + QStringLiteral("/here")); // A itself
        makeLink(QStringLiteral("me"), a + QStringLiteral("/me")); // a link to itself
        makeLink(QStringLiteral("../B"), a + QStringLiteral("/sibling")); // B, met first by its own path
        makeLink(QStringLiteral("../../S"), a + QStringLiteral("/outside")); // outside the start: followed
        makeTree(m_root, { "S/s.txt", "S/T/" });
        // up, here and me add nothing new, and sibling is B, already met by its own path. upup
        // reaches the temporary root, whose R and S are already met, so it adds no children.
        // outside/T is S's sub-folder at depth three.
        QCOMPARE(scan(m_root + QStringLiteral("/R")),
            (QStringList { "/R/", "/R/A/", "/R/B/", "/R/A/outside/", "/R/A/upup/", "/R/A/outside/T/" }));
    }

    // Each real folder is visited once, whichever link leads to it: the first
    // path in the scan's order is the one listed.
    void eachFolderOnce_data()
    {
        QTest::addColumn<QStringList>("links"); // link=target, relative to the tree
        QTest::addColumn<QStringList>("expected");
        // ROOT is replaced below by R's absolute path, so top leads back to the start and adds
        // nothing.
        QTest::newRow("a link cycle and a link to the tree's root") << QStringList { "R/A/toB=../B", "R/B/toA=../A",
            "R/B/C/top=" + QString("ROOT") } << QStringList { "/R/", "/R/A/", "/R/B/", "/R/B/C/" };
        // early leads to B/C. It is reached under A at depth two before B/C by its own path,
        // because A sorts before B, so /R/A/early/ is listed and /R/B/C/ is not.
        QTest::newRow("a link met before the folder's own path")
            << QStringList { "R/A/early=../B/C" } << QStringList { "/R/", "/R/A/", "/R/B/", "/R/A/early/" };
        // Both links lead to X outside the tree. Only one, first in order, is listed, and /R/B/C/
        // still appears as its own folder.
        QTest::newRow("two links to one folder") << QStringList { "R/A/one=../../X", "R/A/two=../../X" }
                                                 << QStringList { "/R/", "/R/A/", "/R/B/", "/R/A/one/", "/R/B/C/" };
    }

    void eachFolderOnce()
    {
        QFETCH(QStringList, links);
        QFETCH(QStringList, expected);
        makeTree(m_root, { "R/A/", "R/B/C/", "X/" });
        for (const QString& link : links) {
            // section(…, 1) is everything after the first '=', and section(…, 0, 0) the link's
            // path before it.
            const QString target = link.section(QLatin1Char('='), 1);
            makeLink(target == QLatin1String("ROOT") ? m_root + QStringLiteral("/R") : target,
                m_root + QLatin1Char('/') + link.section(QLatin1Char('='), 0, 0));
        }
        QCOMPARE(scan(m_root + QStringLiteral("/R")), expected);
    }

    // Sixteen folders, each holding two links to the next: without the check
    // the walk doubles at every level (65,536 paths to the last folder).
    void diamondOfLinksEnds()
    {
        QStringList entries;
        for (int i = 1; i <= 16; ++i)
            entries << QStringLiteral("D/l%1/").arg(i);
        makeTree(m_root, entries);
        for (int i = 1; i < 16; ++i) {
            const QString from = m_root + QStringLiteral("/D/l%1").arg(i);
            makeLink(QStringLiteral("../l%1").arg(i + 1), from + QStringLiteral("/a"));
            makeLink(QStringLiteral("../l%1").arg(i + 1), from + QStringLiteral("/b"));
        }
        // At each level a sorts before b, so a gives the new folder and b then leads to one
        // already met. The expected path grows by one "a/" per level, fifteen times.
        QString last = QStringLiteral("/D/l1/");
        QStringList expected { last };
        for (int i = 2; i <= 16; ++i) {
            last += QStringLiteral("a/");
            expected << last;
        }
        QCOMPARE(scan(m_root + QStringLiteral("/D/l1")), expected);
    }

    void deniedFoldersAreRemoved_data()
    {
        QTest::addColumn<int>("number");
        // Both failure numbers are handled alike: the folder leaves the list along with its
        // sub-folders.
        QTest::newRow("access denied") << int(Failure::PermissionDenied);
        QTest::newRow("path not found") << int(Failure::PathNotFound);
    }

    void deniedFoldersAreRemoved()
    {
        QFETCH(int, number);
        makeTree(m_root, { "R/A/A1/", "R/B/B1/", "R/C/C1/", "R/D/D1/D11/" });
        const QString root = m_root;
        // The hook matches paths with their ending separator, as the scan hands them to listing. B
        // and D1 go with B1 and D11, while D stays because only its child failed.
        m_fake.files.beforeListing = [root, number](const QString& folder) {
            if (folder == root + QStringLiteral("/R/B/") || folder == root + QStringLiteral("/R/D/D1/"))
                throw Failure(number, QStringLiteral("Permission denied: %1").arg(folder));
        };
        QCOMPARE(scan(m_root + QStringLiteral("/R")),
            (QStringList { "/R/", "/R/A/", "/R/C/", "/R/D/", "/R/A/A1/", "/R/C/C1/" }));
    }

    void deniedStartFolderLeavesTheList()
    {
        makeTree(m_root, { "R/A/", "S/B/" });
        const QString denied = m_root + QStringLiteral("/R/");
        m_fake.files.beforeListing = [denied](const QString& folder) {
            if (folder == denied)
                throw Failure(Failure::PermissionDenied, QStringLiteral("Permission denied"));
        };
        // The denied start entry is removed, and the next start entry S is still scanned, giving S
        // and B.
        FolderList folders { denied, m_root + QStringLiteral("/S/") };
        GetSubDirectories2016(folders, true, m_fake.files, m_fake.dialogs);
        QCOMPARE(relativeTo(m_root, folders), (QStringList { "/S/", "/S/B/" }));
    }

    void otherListingFailureKeepsTheFolder()
    {
        makeTree(m_root, { "R/A/A1/", "R/B/" });
        const QString failing = m_root + QStringLiteral("/R/A/");
        m_fake.files.beforeListing = [failing](const QString& folder) {
            if (folder == failing)
                throw Failure(Failure::DeviceIOError, QStringLiteral("Input/output error"));
        };
        // Unlike denial, an I/O failure keeps A in the list. Its listing gave nothing, so A1 is
        // never reached, and no report is made.
        QCOMPARE(scan(m_root + QStringLiteral("/R")), (QStringList { "/R/", "/R/A/", "/R/B/" }));
    }

    void vanishedStartAndFileStartStay()
    {
        makeTree(m_root, { "file.txt" });
        // Neither the missing folder nor the file given as a folder is removed, and neither adds
        // entries.
        FolderList folders { m_root + QStringLiteral("/gone/"), m_root + QStringLiteral("/file.txt/") };
        GetSubDirectories2016(folders, true, m_fake.files, m_fake.dialogs);
        QCOMPARE(relativeTo(m_root, folders), (QStringList { "/gone/", "/file.txt/" }));
    }

    void withoutRecursionOneLevel()
    {
        makeTree(m_root, { "R/A/A1/", "R/B/" });
        FolderList folders { m_root + QStringLiteral("/R/") };
        GetSubDirectories2016(folders, false, m_fake.files, m_fake.dialogs);
        // A is listed, but A1 is not, since only the start's own sub-folders are read.
        QCOMPARE(relativeTo(m_root, folders), (QStringList { "/R/", "/R/A/", "/R/B/" }));
    }

    // Events run on a clock while the scan walks: a slow file system (2 ms a
    // folder here) still leaves the window responsive.
    void scanLetsEventsRun()
    {
        QStringList entries;
        for (int i = 0; i < 30; ++i)
            entries << QStringLiteral("R/F%1/G/").arg(i);
        makeTree(m_root, entries);
        m_fake.files.beforeListing = [](const QString&) {
            QThread::msleep(2);
        };
        int ticks = 0;
        QTimer timer;
        // A zero-interval timer fires whenever the event loop gets control, so ticks grows only if
        // the scan lets events run.
        timer.setInterval(0);
        connect(&timer, &QTimer::timeout, this, [&ticks] { ++ticks; });
        timer.start();
        // 30 F folders, 30 G folders and R give 61 entries. At 2 ms per listing the scan takes at
        // least about 120 ms, over which more than ten ticks must land.
        QCOMPARE(scan(m_root + QStringLiteral("/R")).size(), 61);
        QVERIFY(ticks > 10);
    }

    void specialFilesAreNotFiles()
    {
        makeTree(m_root, { "D/plain.txt", "D/sub/inner.txt", "D/.hidden" });
        const QString d = m_root + QStringLiteral("/D");
        makeFifo(d + QStringLiteral("/pipe"));
        makeSocket(d + QStringLiteral("/sock"));
        makeLink(QStringLiteral("nowhere"), d + QStringLiteral("/dangling"));
        makeLink(QStringLiteral("plain.txt"), d + QStringLiteral("/linked.txt"));
        makeLink(QStringLiteral("/dev/null"), d + QStringLiteral("/device"));
        // Only regular files and links to them are returned. The FIFO, socket, dangling link, link
        // to a device and the sub-folder are left out, while .hidden is kept.
        QCOMPARE(GetFilesInFolder(m_fake.files, d, QStringLiteral("*.*")),
            (QStringList { ".hidden", "linked.txt", "plain.txt" }));
        QVERIFY(CanOpenFile(m_fake.files, d + QStringLiteral("/plain.txt")));
        QVERIFY(!CanOpenFile(m_fake.files, d + QStringLiteral("/pipe")));
        QVERIFY(!CanOpenFile(m_fake.files, d + QStringLiteral("/sock")));
        QVERIFY(!CanOpenFile(m_fake.files, d + QStringLiteral("/sub")));
        QVERIFY(!CanOpenFile(m_fake.files, d + QStringLiteral("/missing")));
        // A device is not counted as an openable file, even though it exists.
        QVERIFY(!CanOpenFile(m_fake.files, QStringLiteral("/dev/null")));
        // An empty path gives false rather than a failure, as IsFolder does below.
        QVERIFY(!CanOpenFile(m_fake.files, QString()));
        QVERIFY(IsFolder(m_fake.files, d + QStringLiteral("/sub")));
        QVERIFY(!IsFolder(m_fake.files, d + QStringLiteral("/plain.txt")));
        QVERIFY(!IsFolder(m_fake.files, d + QStringLiteral("/missing")));
        QVERIFY(!IsFolder(m_fake.files, QString()));
    }

    // The first bytes of a regular file, which tell a PDF or a picture from
    // text; nothing of anything else, and nothing waits on a FIFO.
    void readStartOfEachEntry_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QByteArray>("start");
        QTest::newRow("a PDF") << "doc.pdf" << QByteArray("%PDF-1.4");
        // A file shorter than the eight bytes asked for gives what it has.
        QTest::newRow("shorter than asked") << "short" << QByteArray("%!PS");
        QTest::newRow("empty") << "empty" << QByteArray();
        QTest::newRow("a link to the PDF") << "link.pdf" << QByteArray("%PDF-1.4");
        QTest::newRow("a FIFO") << "pipe" << QByteArray();
        QTest::newRow("a folder") << "sub" << QByteArray();
        QTest::newRow("missing") << "missing" << QByteArray();
        // A device gives nothing, so reading never runs on endless device data.
        QTest::newRow("a device") << "/dev/zero" << QByteArray();
        QTest::newRow("no path") << "" << QByteArray();
    }

    void readStartOfEachEntry()
    {
        QFETCH(QString, entry);
        QFETCH(QByteArray, start);
        const QString d = m_root + QStringLiteral("/S");
        makeTree(m_root, { "S/sub/", "S/empty" });
        const auto write = [&d](const char* name, const QByteArray& bytes) {
            QFile file(d + QLatin1Char('/') + QLatin1String(name));
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(bytes);
        };
        write("doc.pdf", "%PDF-1.4\n%more of it\n");
        write("short", "%!PS");
        write("empty", QByteArray());
        makeLink(QStringLiteral("doc.pdf"), d + QStringLiteral("/link.pdf"));
        makeFifo(d + QStringLiteral("/pipe"));
        // Absolute entries and the empty entry are used as they stand. Any other entry is a name
        // inside S.
        const QString path
            = entry.isEmpty() || entry.startsWith(QLatin1Char('/')) ? entry : d + QLatin1Char('/') + entry;
        LinuxFileSystem files;
        // "%PDF-1.4" is exactly eight bytes, so the PDF's second line is never read.
        QCOMPARE(files.readStart(path, 8), start);
    }

    // Answers about a folder's entries follow changes made after its listing.
    void answersFollowChangesAfterListing()
    {
        LinuxFileSystem files;
        makeTree(m_root, { "F/old.txt", "F/gone.txt" });
        const QString f = m_root + QStringLiteral("/F");
        QCOMPARE(GetFilesInFolder(files, f, QStringLiteral("*.*")), (QStringList { "gone.txt", "old.txt" }));
        QVERIFY(QFile::remove(f + QStringLiteral("/gone.txt")));
        // Every query after the removal sees the file gone, so the earlier listing left no answers
        // behind.
        QVERIFY(!files.canOpenFile(f + QStringLiteral("/gone.txt")));
        QVERIFY(!files.fileExists(f + QStringLiteral("/gone.txt")));
        // attributes signals a missing file by throwing Failure, not by a return value.
        QVERIFY_THROWS_EXCEPTION(Failure, files.attributes(f + QStringLiteral("/gone.txt")));
        QVERIFY(files.canOpenFile(f + QStringLiteral("/old.txt")));

        // F moves to G and a new F is made at the same path. The queries go by path, so new.txt is
        // found and old.txt is not.
        QVERIFY(QDir(m_root).rename(QStringLiteral("F"), QStringLiteral("G")));
        makeTree(m_root, { "F/new.txt" });
        QVERIFY(files.canOpenFile(f + QStringLiteral("/new.txt")));
        QVERIFY(files.fileExists(f + QStringLiteral("/new.txt")));
        // A freshly made plain file reports the Archive attribute alone.
        QCOMPARE(files.attributes(f + QStringLiteral("/new.txt")), int(FileSystem::Archive));
        QVERIFY(!files.canOpenFile(f + QStringLiteral("/old.txt")));
    }

    // A sub-folder whose path reaches the system's limit (bytes, without its
    // ending "/") is appended; its files are listed through the folders
    // above it. A file whose own path reaches the limit is no row: it is
    // counted and said.
    void folderAtThePathLimit_data()
    {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<bool>("fileIsRow");
        QTest::newRow("below the limit") << 4000 << true;
        // With PathLimit - 1 bytes, the folder with its ending "/" is PathLimit bytes long, and
        // the path to f.txt is six bytes longer.
        QTest::newRow("the limit with its ending slash") << FileSystem::PathLimit - 1 << false;
        QTest::newRow("at the limit") << FileSystem::PathLimit << false;
        QTest::newRow("past the limit") << FileSystem::PathLimit + 40 << false;
    }

    void folderAtThePathLimit()
    {
        QFETCH(int, bytes);
        QFETCH(bool, fileIsRow);
        const QString start = m_root + QStringLiteral("/R");
        QVERIFY(QDir().mkdir(start));
        // Returns the deepest folder's path as bytes, and its size must be exactly the requested
        // count.
        const QByteArray deepBytes = makeFolderOfLength(start, bytes);
        QCOMPARE(deepBytes.size(), bytes);
        makeIn(deepBytes, "f.txt");
        const QString deep = QFile::decodeName(deepBytes);
        // Its destructor runs even when a later check returns early from the slot, so the deep
        // tree never outlives the case.
        struct Remover {
            QString tree;
            // rm removes trees deeper than the system's path limit, too.
            ~Remover()
            {
                QProcess::execute(QStringLiteral("rm"), { QStringLiteral("-rf"), QStringLiteral("--"), tree });
            }
        } remover { start };

        // Used directly, so the files of one folder can be asked for by index. Its reports are
        // gathered until showGatheredReports.
        FolderScan scan(m_fake.files, m_fake.dialogs, QStringLiteral("*"));
        FolderList folders { start + QLatin1Char('/') };
        scan.scanFolders(folders);
        QVERIFY2(folders.last() == deep + QLatin1Char('/'), "the deepest folder is not the list's last entry");
        // Index size-1 is the deepest folder. A file whose path reaches the limit gives no name.
        QCOMPARE(scan.filesIn(folders.size() - 1, 0).names, fileIsRow ? QStringList { "f.txt" } : QStringList());
        // The reports are read right after being shown, before the direct listing below can add
        // any.
        scan.showGatheredReports();
        const QStringList texts = m_fake.dialogs.texts();
        // The folder is opened by its whole path, too.
        QStringList listed;
        // A Failure here comes from opening the deep folder. The messages are cleared first so
        // that cleanup does not report them a second time, and the failure text is cut to 120
        // characters.
        try {
            listed = GetFilesInFolder(m_fake.files, deep, QStringLiteral("*"));
        } catch (const Failure& failure) {
            m_fake.dialogs.messages.clear();
            QFAIL(qPrintable(failure.description().left(120)));
        }
        QCOMPARE(listed, QStringList { "f.txt" });
        // Cleared so that cleanup's check for unexpected reports does not count the expected one.
        m_fake.dialogs.messages.clear();
        if (fileIsRow) {
            QCOMPARE(texts, QStringList());
        } else {
            QCOMPARE(texts.size(), 1);
            QVERIFY2(texts[0].startsWith(QStringLiteral("1 file(s) not added: their full paths are longer")),
                qPrintable(texts[0]));
        }
    }

    void filesInFolder_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("expected");
        // *.* also matches noext, which has no dot. The folder named folder.txt is never a file.
        QTest::newRow("every file") << "*.*" << QStringList { "a.TXT", "b.txt", "c.text", "noext", "z.txt.bak" };
        // The extension matches in any case. z.txt.bak does not match, because its extension is
        // the last one.
        QTest::newRow("extension in any case") << "*.txt" << QStringList { "a.TXT", "b.txt" };
        QTest::newRow("doubled dot") << "*..txt" << QStringList {};
        // Each ? matches exactly one character, so c.text matches and a.TXT does not.
        QTest::newRow("question mark") << "?.t?xt" << QStringList { "c.text" };
    }

    void filesInFolder()
    {
        QFETCH(QString, pattern);
        QFETCH(QStringList, expected);
        makeTree(m_root, { "D/b.txt", "D/a.TXT", "D/c.text", "D/noext", "D/z.txt.bak", "D/folder.txt/" });
        QCOMPARE(GetFilesInFolder(m_fake.files, m_root + QStringLiteral("/D/"), pattern), expected);
        // The same folder, given with or without its ending separator, lists alike.
        QCOMPARE(GetFilesInFolder(m_fake.files, m_root + QStringLiteral("/D"), pattern), expected);
    }

    void manyAndNoFiles()
    {
        QStringList entries { "empty/" };
        QStringList expected;
        // The expected list is built in numeric order, so f10 must follow f9 and not f1, and all
        // 101 names must come back.
        for (int i = 1; i <= 101; ++i) {
            entries << QStringLiteral("many/f%1.txt").arg(i);
            expected << QStringLiteral("f%1.txt").arg(i);
        }
        makeTree(m_root, entries);
        QCOMPARE(GetFilesInFolder(m_fake.files, m_root + QStringLiteral("/many"), QStringLiteral("*.txt")), expected);
        QCOMPARE(
            GetFilesInFolder(m_fake.files, m_root + QStringLiteral("/empty"), QStringLiteral("*.*")), QStringList());
        // A missing folder throws, while an existing empty one gives an empty list.
        QVERIFY_THROWS_EXCEPTION(
            Failure, GetFilesInFolder(m_fake.files, m_root + QStringLiteral("/gone"), QStringLiteral("*.*")));
    }

    void unsafeChars_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("unsafe");
        QTest::newRow("plain") << "Letters 2024" << false;
        // An empty name holds nothing unsafe.
        QTest::newRow("empty") << "" << false;
        QTest::newRow("accented") << "Résumé" << false;
        QTest::newRow("nbsp and 160 up") << QString(QChar(0xA0)) + "x" << false;
        QTest::newRow("CJK") << "文書" << false;
        QTest::newRow("typographic quotes") << "“quoted” – dash" << false;
        QTest::newRow("emoji outside the BMP") << QString::fromUtf8("note \xF0\x9F\x93\x9D") << false;
        QTest::newRow("question mark") << "why?" << true;
        QTest::newRow("newline") << "two\nlines" << true;
        QTest::newRow("tab") << "a\tb" << true;
        // 127 and 159 are unsafe while 0xA0 is not, which fixes both ends of the control ranges
        // the check rejects.
        QTest::newRow("delete 127") << QString("a") + QChar(127) << true;
        QTest::newRow("C1 159") << QString("a") + QChar(159) << true;
        // U+FFFD also counts as unsafe.
        QTest::newRow("replacement character") << QString("a") + QChar(0xFFFD) << true;
    }

    void unsafeChars()
    {
        QFETCH(QString, name);
        QFETCH(bool, unsafe);
        QCOMPARE(HasUnsafeChars(name), unsafe);
    }

    void naturalOrder_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("numbers") << QStringList { "file10", "file2", "file1" }
                                 << QStringList { "file1", "file2", "file10" };
        QTest::newRow("case-insensitive") << QStringList { "b", "C", "a", "B" } << QStringList { "a", "B", "b", "C" };
        QTest::newRow("mixed case numbers")
            << QStringList { "File10", "file2", "FILE1" } << QStringList { "FILE1", "file2", "File10" };
        // Equal values still get a fixed order: x010 precedes x10, and x0011 follows both by
        // value.
        QTest::newRow("leading zeros") << QStringList { "x010", "x9", "x0011", "x10" }
                                       << QStringList { "x9", "x010", "x10", "x0011" };
        // 21 digits exceed any 64-bit integer, yet the comparison still goes by value.
        QTest::newRow("long numbers") << QStringList { "n123456789012345678901", "n99" }
                                      << QStringList { "n99", "n123456789012345678901" };
        // Digits of every script are numbers, and numbers sort before letters.
        QTest::newRow("digits of other scripts")
            << QStringList { "a.txt", QString::fromUtf8("３.txt"), "4.txt", QString::fromUtf8("٢.txt") }
            << QStringList { QString::fromUtf8("٢.txt"), QString::fromUtf8("３.txt"), "4.txt", "a.txt" };
        // All three names end in a digit of value one. ASCII, then Arabic-Indic, then fullwidth is
        // the order of their code points.
        QTest::newRow("same value, other script: code points decide") << QStringList { QString::fromUtf8("x１"), "x1",
            QString::fromUtf8("x١") } << QStringList { "x1", QString::fromUtf8("x١"), QString::fromUtf8("x１") };
        // z comes before U+FFFC, which comes before the emoji. Code-point order puts the emoji
        // last, where UTF-16 units would put its surrogates before U+FFFC.
        QTest::newRow("outside the BMP") << QStringList { QString::fromUtf8("📝"), QString::fromUtf8("￼"), "z" }
                                         << QStringList { "z", QString::fromUtf8("￼"), QString::fromUtf8("📝") };
    }

    void naturalOrder()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, expected);
        // Whatever order the names come in, they leave in one order.
        std::sort(names.begin(), names.end());
        do {
            QStringList sorted = names;
            NaturalOrder::sort(sorted);
            QCOMPARE(sorted, expected);
        } while (std::next_permutation(names.begin(), names.end()));
    }

    // Transitivity and antisymmetry on random names mixing scripts, cases and
    // digits of several scripts: a comparison that loops would break a sort.
    void naturalOrderIsAStrictWeakOrder()
    {
        const QList<char32_t> pieces { U'a', U'A', U'b', U'z', U'Z', U'é', U'É', U'Ω', U'ω', U'日', U'.', U'-', U' ',
            U'_', U'~', U'0', U'1', U'4', U'9', U'０', U'３', U'٠', U'٤', U'०', U'९', U'𝟎', U'𝟗', U'📝', U'²' };
        // The fixed seed makes the names, and any failure, repeat from run to run.
        QRandomGenerator random(20261213);
        QStringList names;
        for (int i = 0; i < 120; ++i) {
            std::u32string name;
            const int length = 1 + random.bounded(6);
            for (int k = 0; k < length; ++k)
                name += pieces[random.bounded(pieces.size())];
            names << QString::fromUcs4(name.data(), static_cast<qsizetype>(name.size()));
        }
        const qsizetype n = names.size();
        // The table holds all 14,400 results for 120 names, so each pair is compared once in each
        // direction.
        std::vector<int> order(static_cast<std::size_t>(n * n));
        for (qsizetype i = 0; i < n; ++i) {
            for (qsizetype j = 0; j < n; ++j)
                order[i * n + j] = NaturalOrder::compare(names[i], names[j]);
        }
        for (qsizetype i = 0; i < n; ++i) {
            for (qsizetype j = 0; j < n; ++j) {
                // Exact negation, not just opposite sign, is required of every pair.
                QCOMPARE(order[i * n + j], -order[j * n + i]);
                // Zero only for identical strings: two distinct names never tie.
                QCOMPARE(order[i * n + j] == 0, names[i] == names[j]);
                // Only pairs with i before j go on to the transitivity check.
                if (order[i * n + j] >= 0)
                    continue;
                for (qsizetype k = 0; k < n; ++k) {
                    // For every k with j before k, i must come before k. With 120 names this
                    // checks up to about 1.7 million triples.
                    if (order[j * n + k] < 0 && order[i * n + k] >= 0)
                        QFAIL(qPrintable(
                            QStringLiteral("%1 < %2 < %3 but not %1 < %3").arg(names[i], names[j], names[k])));
                }
            }
        }
    }

    // The order comes from the names alone: folders holding the same names,
    // made in different orders, list alike, and so does every locale.
    void listingOrderIsTheSameEverywhere()
    {
        // The folder named one gets these names in this order and the folder named two in reverse,
        // so any creation-order effect would show.
        const QStringList names { "b10.txt", "B9.txt", "a.txt", QString::fromUtf8("３.txt"), "4.txt",
            QString::fromUtf8("été.txt"), "Zeta.txt", ".dot.txt", "x01.txt", "x1.txt" };
        QStringList forward;
        QStringList backward;
        for (const QString& name : names) {
            forward << QStringLiteral("one/") + name;
            backward.prepend(QStringLiteral("two/") + name);
        }
        makeTree(m_root, forward + backward);
        const QStringList one = GetFilesInFolder(m_fake.files, m_root + QStringLiteral("/one"), QStringLiteral("*.*"));
        QCOMPARE(GetFilesInFolder(m_fake.files, m_root + QStringLiteral("/two"), QStringLiteral("*.*")), one);
        // The leading dot sorts before the digits and letters of the other names.
        QCOMPARE(one.first(), QStringLiteral(".dot.txt"));
        // LANG and LANGUAGE are removed so that only LC_ALL decides the probe's locale.
        for (const char* locale : { "C", "C.UTF-8", "en_US.UTF-8" }) {
            QProcess probe;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.remove(QStringLiteral("LANG"));
            environment.remove(QStringLiteral("LANGUAGE"));
            environment.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(locale));
            probe.setProcessEnvironment(environment);
            probe.start(QStringLiteral(INTAKE_SCAN_PROBE),
                { QStringLiteral("files"), m_root + QStringLiteral("/two"), QStringLiteral("*.*") });
            QVERIFY(probe.waitForFinished(30000));
            const QString errors = QString::fromUtf8(probe.readAllStandardError());
            // Any standard-error text naming a locale fails the case, so a locale the probe could
            // not use does not pass unnoticed.
            QVERIFY2(!errors.contains(QLatin1String("locale")), qPrintable(errors));
            QCOMPARE(
                QString::fromUtf8(probe.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts), one);
        }
    }

    // Root ignores permissions: the probe runs the scan as nobody.
    void realAccessDenial()
    {
        // The build folder may lie where nobody cannot reach (under /root):
        // the probe runs from a copy in a folder of its own.
        QTemporaryDir place;
        // Owner has full rights, others may read and enter, so nobody can reach and run the copied
        // probe.
        QVERIFY(QFile::setPermissions(place.path(),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
                | QFileDevice::ExeOther));
        const QString probe = place.filePath(QStringLiteral("intake_scan_probe"));
        QVERIFY(QFile::copy(QStringLiteral(INTAKE_SCAN_PROBE), probe));
        // Group and others may read and enter the temporary root, or nobody could not reach the
        // trees at all.
        QVERIFY(QFile::setPermissions(m_root,
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther));
        makeTree(m_root,
            { "R/A/A1/x.txt", "R/B/B1/", "R/C/", "R/D/D1/D11/", "R/D/D2/", "F/open.txt", "F/shut.txt",
                "F/.hidden.txt" });
        // Mode 0 closes B, D1 and shut.txt to everyone but root.
        for (const char* closed : { "R/B", "R/D/D1", "F/shut.txt" })
            QVERIFY(::chmod(QFile::encodeName(m_root + QLatin1Char('/') + QLatin1String(closed)).constData(), 0) == 0);

        const auto run = [&](const QStringList& args) {
            QProcess process;
            // An ordinary user meets the closed folders as they are.
            if (::geteuid() == 0)
                process.start(QStringLiteral("setpriv"),
                    QStringList { "--reuid=nobody", "--regid=nogroup", "--clear-groups", probe } + args);
            else
                process.start(probe, args);
            // A hung probe is killed so the test goes on; its output is whatever it printed.
            if (!process.waitForFinished(30000))
                process.kill();
            const QString errors = QString::fromUtf8(process.readAllStandardError());
            // Only warned about: the comparisons below decide the case.
            if (process.exitCode() != 0 || !errors.isEmpty())
                qWarning() << "probe:" << process.exitCode() << errors;
            return QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        };
        // B and D1 leave with B1 and D11. D2 and A1 stay, and files never appear in scan output.
        QCOMPARE(relativeTo(m_root, run({ QStringLiteral("scan"), m_root + QStringLiteral("/R/") })),
            (QStringList { "/R/", "/R/A/", "/R/C/", "/R/D/", "/R/A/A1/", "/R/D/D2/" }));
        // shut.txt matches *.txt but is absent, and .hidden.txt is kept.
        QCOMPARE(run({ QStringLiteral("files"), m_root + QStringLiteral("/F"), QStringLiteral("*.txt") }),
            (QStringList { ".hidden.txt", "open.txt" }));
        // A start folder that denies access leaves the list.
        QCOMPARE(run({ QStringLiteral("scan"), m_root + QStringLiteral("/R/B/") }), QStringList());
    }
};

QTEST_MAIN(TestFolderScan)
#include "test_folder_scan.moc"
