// SPDX-License-Identifier: MIT
// Add All Text Files In Folder on its handler built alone from the list, the
// settings, the pointer and the platform, with the input box and the folder
// dialog answered by the fake and the real file system underneath; a real
// click on the window's PushButton4 while the list commands are tried during
// the scan.

#include "base/MsgBox.h"
#include "base/Settings.h"
#include "base/WindowPointer.h"
#include "filelist/FileList.h"
#include "filelist/FileListView.h"
#include "intake/AddAllFiles.h"
#include "tests/fakes/FakePlatform.h"
#include "tests/fakes/StartedWindow.h"
#include "tests/intake/TreeMaker.h"

#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString Prompt = QStringLiteral(
    "Enter file extension to load:\r\r(* for all files, txt for all txt files, doc for all doc files, etc.)");

// Add All over a list, settings and pointer of its own.
struct AddAllParts {
    QWidget host;
    FileList list;
    WindowPointer pointer { host };
    Platform platform;
    Settings settings;
    AddAllFiles adding;

    explicit AddAllParts(const Platform& given)
        : platform(given)
        , settings(*platform.settings)
        , adding(list, settings, pointer, *platform.dialogs, *platform.files)
    {
    }
};

} // namespace

class TestAddAll : public QObject {
    Q_OBJECT

private:
    void start() { m_parts = std::make_unique<AddAllParts>(m_fake->platform()); }

    void startInWindow()
    {
        m_parts.reset();
        m_form = startWindow(m_fake->platform());
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        m_fake->dialogs.messages.clear();
    }

    void click()
    {
        if (!m_form) {
            m_parts->adding.PushButton4_Click();
            return;
        }
        auto* button = m_form->findChild<QPushButton*>(QStringLiteral("PushButton4"));
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    FileList& list() const { return m_form ? m_form->fileList() : m_parts->list; }
    WindowPointer::Mode pointerMode() const { return m_form ? m_form->pointerMode() : m_parts->pointer.mode(); }
    QStringList rows() const { return relativeTo(m_root, listRows(list())); }

    std::unique_ptr<FakePlatform> m_fake;
    std::unique_ptr<AddAllParts> m_parts;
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
        // A tree with every kind of name the command treats specially.
        makeTree(m_root,
            { "R/b.txt", "R/a.TXT", "R/notes.doc", "R/~lock.txt", "R/.hidden.txt", "R/A/one.txt", "R/A/A1/deep.txt",
                "R/B/two.txt", "R/B/two.doc", "R/empty/" });
        makeFifo(m_root + QStringLiteral("/R/A/pipe.txt"));
        // A hidden link to a regular file is not "hidden archive" (34): it is taken.
        makeLink(QStringLiteral("b.txt"), m_root + QStringLiteral("/R/.linked.txt"));
        start();
    }

    void cleanup()
    {
        m_form.reset();
        m_parts.reset();
        m_fake.reset();
        // rm removes trees deeper than the system's path limit, too.
        QProcess::execute(QStringLiteral("rm"), { QStringLiteral("-rf"), QStringLiteral("--"), m_root });
        m_dir.reset();
    }

    void addsMatchingFiles_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("every file") << "*"
                                    << QStringList { "/R/.linked.txt", "/R/a.TXT", "/R/b.txt", "/R/notes.doc",
                                           "/R/A/one.txt", "/R/B/two.doc", "/R/B/two.txt", "/R/A/A1/deep.txt" };
        QTest::newRow("txt in any case") << "txt"
                                         << QStringList { "/R/.linked.txt", "/R/a.TXT", "/R/b.txt", "/R/A/one.txt",
                                                "/R/B/two.txt", "/R/A/A1/deep.txt" };
        QTest::newRow("doc") << "doc" << QStringList { "/R/notes.doc", "/R/B/two.doc" };
        QTest::newRow("leading dot finds nothing") << ".txt" << QStringList {};
        QTest::newRow("blanks kept") << " txt" << QStringList {};
    }

    void addsMatchingFiles()
    {
        QFETCH(QString, extension);
        QFETCH(QStringList, expected);
        m_fake->dialogs.inputAnswers = { extension };
        m_fake->dialogs.browseAnswers = { m_root + QStringLiteral("/R") };
        click();
        QCOMPARE(rows(), expected);
        QCOMPARE(m_fake->dialogs.texts(), QStringList());
        QCOMPARE(m_fake->dialogs.inputs.size(), 1);
        QCOMPARE(m_fake->dialogs.inputs[0], (QStringList { Prompt, applicationTitle(), QStringLiteral("txt") }));
        QCOMPARE(
            m_fake->dialogs.browseRequests[0], (QStringList { QStringLiteral("Please select folder:"), QString() }));
        QCOMPARE(m_fake->settings.values.value(QStringLiteral("Extension")), extension);
        QCOMPARE(m_fake->settings.values.value(QStringLiteral("LastFolder")), m_root + QStringLiteral("/R"));
        QCOMPARE(pointerMode(), WindowPointer::Mode::Default);
    }

    // Files printed as they are come in by their extension as text files
    // do, whatever their content: the name decides.
    void addsFilesPrintedAsTheyAre_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("pdf") << "pdf" << QStringList { "/D/report.pdf", "/D/old/Scan.PDF" };
        QTest::newRow("png") << "png" << QStringList { "/D/page.png" };
        QTest::newRow("ps") << "ps" << QStringList { "/D/program.ps" };
        QTest::newRow("every file") << "*"
                                    << QStringList { "/D/letter.txt", "/D/page.png", "/D/program.ps", "/D/report.pdf",
                                           "/D/old/Scan.PDF" };
    }

    void addsFilesPrintedAsTheyAre()
    {
        QFETCH(QString, extension);
        QFETCH(QStringList, expected);
        makeTree(m_root, { "D/letter.txt", "D/page.png", "D/program.ps", "D/report.pdf", "D/old/Scan.PDF" });
        const auto write = [this](const char* name, const QByteArray& bytes) {
            QFile file(m_root + QStringLiteral("/D/") + QLatin1String(name));
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(bytes);
        };
        write("page.png", QByteArray("\x89PNG\r\n\x1a\n", 8));
        write("program.ps", "%!PS-Adobe-3.0\n");
        write("report.pdf", "%PDF-1.4\n");
        m_fake->dialogs.inputAnswers = { extension };
        m_fake->dialogs.browseAnswers = { m_root + QStringLiteral("/D") };
        click();
        QCOMPARE(rows(), expected);
        QCOMPARE(m_fake->dialogs.texts(), QStringList());
        QCOMPARE(m_fake->settings.values.value(QStringLiteral("Extension")), extension);
    }

    void remembersExtensionAndFolder()
    {
        m_fake->settings.values.insert(QStringLiteral("Extension"), QStringLiteral("doc"));
        m_fake->settings.values.insert(QStringLiteral("LastFolder"), QStringLiteral("/no/longer/there"));
        m_fake->dialogs.inputAnswers = { QStringLiteral("doc"), QStringLiteral("txt") };
        m_fake->dialogs.browseAnswers = { m_root + QStringLiteral("/R/B"), m_root + QStringLiteral("/R/A") };
        click();
        click();
        QCOMPARE(m_fake->dialogs.inputs[0][2], QStringLiteral("doc"));
        QCOMPARE(m_fake->dialogs.browseRequests[0][1], QStringLiteral("/no/longer/there"));
        QCOMPARE(m_fake->dialogs.inputs[1][2], QStringLiteral("doc"));
        QCOMPARE(m_fake->dialogs.browseRequests[1][1], m_root + QStringLiteral("/R/B"));
        QCOMPARE(rows(), (QStringList { "/R/B/two.doc", "/R/A/one.txt", "/R/A/A1/deep.txt" }));
    }

    void cancelStopsQuietly_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<bool>("asksFolder");
        QTest::addColumn<QString>("savedExtension");
        QTest::newRow("cancel in the prompt") << "" << false << "pdf";
        QTest::newRow("cancel in the folder dialog") << "txt" << true << "txt";
    }

    void cancelStopsQuietly()
    {
        QFETCH(QString, extension);
        QFETCH(bool, asksFolder);
        QFETCH(QString, savedExtension);
        m_fake->settings.values.insert(QStringLiteral("Extension"), QStringLiteral("pdf"));
        m_fake->settings.values.insert(QStringLiteral("LastFolder"), m_root);
        m_fake->dialogs.inputAnswers = { extension };
        m_fake->dialogs.browseAnswers = { QString() };
        list().AppendPath(QStringLiteral("/kept.txt"));
        click();
        QCOMPARE(m_fake->dialogs.browseRequests.size(), asksFolder ? 1 : 0);
        QCOMPARE(m_fake->settings.values.value(QStringLiteral("Extension")), savedExtension);
        QCOMPARE(m_fake->settings.values.value(QStringLiteral("LastFolder")), m_root);
        QCOMPARE(listRows(list()), QStringList { "/kept.txt" });
        QCOMPARE(m_fake->dialogs.texts(), QStringList());
        QCOMPARE(pointerMode(), WindowPointer::Mode::Default);
    }

    void twiceAddsTwice()
    {
        m_fake->dialogs.inputAnswers = { QStringLiteral("doc"), QStringLiteral("doc") };
        m_fake->dialogs.browseAnswers = { m_root + QStringLiteral("/R"), m_root + QStringLiteral("/R") };
        list().AppendPath(m_root + QStringLiteral("/R/notes.doc"));
        click();
        click();
        QCOMPARE(
            rows(), (QStringList { "/R/notes.doc", "/R/notes.doc", "/R/B/two.doc", "/R/notes.doc", "/R/B/two.doc" }));
    }

    void trailingSeparatorIsNotDoubled()
    {
        m_fake->dialogs.inputAnswers = { QStringLiteral("doc") };
        m_fake->dialogs.browseAnswers = { m_root + QStringLiteral("/R/") };
        click();
        QCOMPARE(rows(), (QStringList { "/R/notes.doc", "/R/B/two.doc" }));
    }

    // While the scan lets events through, the busy pointer shows and the list
    // editing commands leave the list alone.
    void busyDuringTheScan()
    {
        startInWindow();
        FileList& list = m_form->fileList();
        list.AppendPath(QStringLiteral("/first.txt"));
        list.AppendPath(QStringLiteral("/second.txt"));
        list.SelectAt(2);
        QList<bool> busy;
        m_fake->files.beforeListing = [&](const QString&) {
            busy << m_form->isBusy();
            QTest::keyClick(m_form->listView(), Qt::Key_Delete);
            QTest::mouseClick(m_form->pushButton(3), Qt::LeftButton);
            QTest::mouseClick(m_form->pushButton(6), Qt::LeftButton);
        };
        m_fake->dialogs.inputAnswers = { QStringLiteral("doc") };
        m_fake->dialogs.browseAnswers = { m_root + QStringLiteral("/R") };
        click();
        QVERIFY(!busy.isEmpty());
        QVERIFY(!busy.contains(false));
        QCOMPARE(rows(), (QStringList { "/first.txt", "/second.txt", "/R/notes.doc", "/R/B/two.doc" }));
        QCOMPARE(pointerMode(), WindowPointer::Mode::Default);
    }

    void unreadableSettingsStillAsk()
    {
        m_fake->settings.failingReads = { QStringLiteral("Extension"), QStringLiteral("LastFolder") };
        m_fake->dialogs.inputAnswers = { QStringLiteral("doc") };
        m_fake->dialogs.browseAnswers = { m_root + QStringLiteral("/R/B") };
        click();
        const QStringList texts = m_fake->dialogs.texts();
        QCOMPARE(texts.size(), 2);
        QVERIFY(texts[0].contains(QStringLiteral("PushButton4_Click at line 100")));
        QVERIFY(texts[1].contains(QStringLiteral("PushButton4_Click at line 104")));
        QCOMPARE(m_fake->dialogs.inputs[0][2], QString());
        QCOMPARE(m_fake->dialogs.browseRequests[0][1], QString());
        QCOMPARE(rows(), QStringList { "/R/B/two.doc" });
    }

    void fileVanishingIsReportedAndLeftOut()
    {
        // The file goes between its listing and the reading of its attributes
        // (read for hidden files only: only they can be hidden + archive).
        m_fake->files.vanished.insert(m_root + QStringLiteral("/R/.linked.txt"));
        m_fake->dialogs.inputAnswers = { QStringLiteral("txt") };
        m_fake->dialogs.browseAnswers = { m_root + QStringLiteral("/R") };
        click();
        const QStringList texts = m_fake->dialogs.texts();
        QCOMPARE(texts.size(), 1);
        QVERIFY(texts[0].contains(QStringLiteral("PushButton4_Click at line 132")));
        QCOMPARE(rows(), (QStringList { "/R/a.TXT", "/R/b.txt", "/R/A/one.txt", "/R/B/two.txt", "/R/A/A1/deep.txt" }));
    }

    // Files and folders that vanish while the command runs give one report at
    // the end, not one each: here two hidden files before their attributes
    // are read, and a folder whose listing broke off before the file loop
    // could list it again.
    void vanishedFoldersGiveOneReport()
    {
        const QString b = m_root + QStringLiteral("/R/B");
        m_fake->files.vanished
            = { m_root + QStringLiteral("/R/.hidden.txt"), m_root + QStringLiteral("/R/.linked.txt") };
        m_fake->files.afterListing = [&](const QString& folder, FileSystem::Listing& listing) {
            if (QDir::cleanPath(folder) == b && listing.failure == 0) {
                listing.failure = Failure::DeviceIOError;
                listing.failureText = QStringLiteral("Input/output error");
                QVERIFY(QDir(b).removeRecursively());
            }
        };
        m_fake->dialogs.inputAnswers = { QStringLiteral("txt") };
        m_fake->dialogs.browseAnswers = { m_root + QStringLiteral("/R") };
        click();
        const QStringList texts = m_fake->dialogs.texts();
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts[0].contains(QStringLiteral("(and 2 more like it in this scan)")), qPrintable(texts[0]));
        QVERIFY(texts[0].contains(QStringLiteral("PushButton4_Click at line 132")));
        QCOMPARE(rows(), (QStringList { "/R/a.TXT", "/R/b.txt", "/R/A/one.txt", "/R/A/A1/deep.txt" }));
        QCOMPARE(pointerMode(), WindowPointer::Mode::Default);
    }

    // Names whose bytes are not valid UTF-8 would decode to U+FFFD and name
    // another file: they are left out with one message, and every row names
    // the file it was made from.
    void noFileListedUnderAnotherName()
    {
        const QByteArray folder = QFile::encodeName(m_root) + "/N";
        QVERIFY(::mkdir(folder.constData(), 0755) == 0);
        for (const QByteArray& name : { QByteArray("x\xff.txt"), QByteArray("x\xfe.txt"),
                 QByteArray("x\xef\xbf\xbd.txt"), QByteArray("y\xc3.txt"), QByteArray("plain.txt") }) {
            FILE* file = std::fopen((folder + '/' + name).constData(), "w");
            QVERIFY(file);
            std::fputs(name.constData(), file);
            std::fclose(file);
        }
        m_fake->dialogs.inputAnswers = { QStringLiteral("txt") };
        m_fake->dialogs.browseAnswers = { m_root + QStringLiteral("/N") };
        click();
        QCOMPARE(rows(), (QStringList { "/N/plain.txt", QString::fromUtf8("/N/x\uFFFD.txt") }));
        // What the print run would open for each row is that row's own file.
        for (const QString& row : listRows(list())) {
            QFile file(row);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QFile::encodeName(row.mid(row.lastIndexOf(QLatin1Char('/')) + 1)));
        }
        const QStringList texts = m_fake->dialogs.texts();
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts[0].startsWith(QStringLiteral("3 file(s) not added")), qPrintable(texts[0]));
        QVERIFY(texts[0].endsWith(m_root + QStringLiteral("/N/")));
        QCOMPARE(m_fake->dialogs.messages[0].caption, applicationTitle());
    }

    // Sixteen folders, each holding two links to the next, and the last one
    // file: one row, the scan ending at once.
    void diamondOfLinksAddsOneRow()
    {
        for (int i = 1; i <= 16; ++i)
            makeTree(m_root, { QStringLiteral("D/l%1/").arg(i) });
        makeTree(m_root, { "D/l16/last.txt" });
        for (int i = 1; i < 16; ++i) {
            const QString from = m_root + QStringLiteral("/D/l%1").arg(i);
            makeLink(QStringLiteral("../l%1").arg(i + 1), from + QStringLiteral("/a"));
            makeLink(QStringLiteral("../l%1").arg(i + 1), from + QStringLiteral("/b"));
        }
        m_fake->dialogs.inputAnswers = { QStringLiteral("*") };
        m_fake->dialogs.browseAnswers = { m_root + QStringLiteral("/D/l1") };
        click();
        QCOMPARE(rows().size(), 1);
        QVERIFY(rows()[0].endsWith(QStringLiteral("/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/last.txt")));
        QCOMPARE(m_fake->dialogs.texts(), QStringList());
    }

    // Every file the intake leaves out is counted, or the folder it is in is
    // said to be left out: names that are not valid text, names with "?" or
    // control characters, paths past the system's limit.
    void everythingLeftOutIsSaid_data()
    {
        QTest::addColumn<QByteArrayList>("entries"); // below R; a name ending in "/" is a folder with a file
        QTest::addColumn<int>("deep"); // the entries go into folders this deep (bytes of path), 0: into R
        QTest::addColumn<QStringList>("messages"); // how each message begins
        QTest::addColumn<int>("added");
        const QString file = QStringLiteral("1 file(s) not added: their names are not valid text");
        const QString folder = QStringLiteral("1 folder(s) not added, nor anything in them");
        const QString tooLong = QStringLiteral("1 file(s) not added: their full paths are longer");
        QTest::newRow("file name not UTF-8") << QByteArrayList { "caf\xe9.txt" } << 0 << QStringList { file } << 8;
        QTest::newRow("folder name not UTF-8") << QByteArrayList { "caf\xe9/" } << 0 << QStringList { folder } << 8;
        QTest::newRow("folder name with ?") << QByteArrayList { "why?/" } << 0 << QStringList { folder } << 8;
        QTest::newRow("folder name with a control character")
            << QByteArrayList { "tab\there/" } << 0 << QStringList { folder } << 8;
        QTest::newRow("two folders") << QByteArrayList { "why?/", "caf\xe9/" } << 0
                                     << QStringList { QStringLiteral("2 folder(s) not added") } << 8;
        QTest::newRow("file past the path limit")
            << QByteArrayList { QByteArray(200, 'f') + ".txt", "short.txt" } << 4000 << QStringList { tooLong } << 9;
        // The folder is taken; the file in it is past the limit.
        QTest::newRow("folder past the path limit")
            << QByteArrayList { QByteArray(200, 'g') + '/', "short.txt" } << 4000 << QStringList { tooLong } << 9;
        QTest::newRow("one of each") << QByteArrayList { "caf\xe9.txt", "caf\xe9/", "why?/",
            QByteArray(250, 'f') + ".txt" }
                                     << 3900 << QStringList { file, tooLong, QStringLiteral("2 folder(s) not added") }
                                     << 8;
    }

    void everythingLeftOutIsSaid()
    {
        QFETCH(QByteArrayList, entries);
        QFETCH(int, deep);
        QFETCH(QStringList, messages);
        QFETCH(int, added);
        const QString root = m_root + QStringLiteral("/R");
        const QByteArray where = deep > 0 ? makeDeepFolders(root, deep) : QFile::encodeName(root);
        for (const QByteArray& entry : entries)
            makeIn(where, entry);
        m_fake->dialogs.inputAnswers = { QStringLiteral("*") };
        m_fake->dialogs.browseAnswers = { root };
        click();
        // The tree of init() holds 8 files the command takes.
        QCOMPARE(list().Count(), added);
        const QStringList texts = m_fake->dialogs.texts();
        QCOMPARE(texts.size(), messages.size());
        for (int i = 0; i < messages.size(); ++i)
            QVERIFY2(texts[i].startsWith(messages[i]), qPrintable(texts[i]));
    }

    // Failures are reported where the file loop meets them, and the run goes
    // on: a setting that cannot be written; the attributes of a file that
    // cannot be read, reported before its folder's rows are appended; a
    // folder whose listing broke off during the scan and fails again when the
    // file loop lists it.
    void failuresAreReportedAndTheRunGoesOn()
    {
        m_fake->settings.failingWrites = { QStringLiteral("Extension") };
        m_fake->files.failingAttributes.insert(m_root + QStringLiteral("/R/.linked.txt"),
            Failure(Failure::DeviceIOError, QStringLiteral("Input/output error")));
        const QString failing = m_root + QStringLiteral("/R/A");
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
        QList<int> rowsAtReports;
        m_fake->dialogs.onMessage = [&](const FakeDialogs::Message&) {
            rowsAtReports << list().Count();
        };
        m_fake->dialogs.inputAnswers = { QStringLiteral("txt") };
        m_fake->dialogs.browseAnswers = { m_root + QStringLiteral("/R") };
        click();
        const QStringList texts = m_fake->dialogs.texts();
        QCOMPARE(texts.size(), 3);
        QVERIFY(texts[0].contains(QStringLiteral("Tessaly2021/08/31.Form1.PushButton4_Click at line 100")));
        QVERIFY(texts[1].startsWith(QStringLiteral("Input/output error")));
        QVERIFY(texts[1].contains(QStringLiteral("Tessaly2021/08/31.Form1.PushButton4_Click at line 132")));
        QVERIFY(texts[2].startsWith(QStringLiteral("Permission denied")));
        QVERIFY(texts[2].contains(QStringLiteral("Tessaly2021/08/31.Form1.PushButton4_Click at line 122")));
        QCOMPARE(rowsAtReports, (QList<int> { 0, 0, 2 }));
        // R/A's sub-folder, found before its listing broke off, is still taken.
        QCOMPARE(rows(), (QStringList { "/R/a.TXT", "/R/b.txt", "/R/B/two.txt", "/R/A/A1/deep.txt" }));
        QCOMPARE(pointerMode(), WindowPointer::Mode::Default);
    }
};

QTEST_MAIN(TestAddAll)
#include "test_add_all.moc"
