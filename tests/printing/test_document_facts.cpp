// SPDX-License-Identifier: MIT
// The list's rows say what a PDF, PostScript file or image is ("PDF, 12
// pages"), told by the file's first bytes and counted by the text printer,
// and show a page mark; a text row says what it said before. Read as a
// screen reader reads them: through the list's accessible interface, in the
// real window. Only rows someone looks at are asked about, a row replaced
// never shows the other file's answer, and a row scrolled away before its
// kind is known costs no text printer.

#include "filelist/FileList.h"
#include "filelist/FileListView.h"
#include "platform/BoundedFileHeads.h"
#include "platform/PosixProcesses.h"
#include "printing/DocumentFacts.h"
#include "tests/fakes/DarkPalette.h"
#include "tests/fakes/FakePlatform.h"
#include "tests/fakes/StartedWindow.h"
#include "tests/printing/DocumentFiles.h"

#include <QAccessible>
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A PDF of that many pages, with a correct cross-reference table.
QByteArray pdfOfPages(int pages)
{
    QList<QByteArray> objects { "<< /Type /Catalog /Pages 2 0 R >>" };
    QByteArray kids;
    for (int page = 0; page < pages; ++page)
        kids += QByteArray::number(page + 3) + " 0 R ";
    objects << "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages) + " >>";
    for (int page = 0; page < pages; ++page)
        objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>";
    return DocumentFiles::pdfOf(objects);
}

QImage pictureOf(const QVariant& decoration)
{
    return decoration.value<QIcon>().pixmap(16, 16).toImage();
}

// The colours of a mark's opaque pixels.
QSet<QRgb> inkOf(const QImage& picture)
{
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            if (pixel.alpha() == 255)
                colours.insert(pixel.rgb());
        }
    }
    return colours;
}

// "N<TAB>FILE" for each file after "--", as quillmark-print --pages answers.
QString pagesAnswer(const QStringList& args, int pages)
{
    QString output;
    for (qsizetype i = args.indexOf(QStringLiteral("--")) + 1; i > 0 && i < args.size(); ++i)
        output += QString::number(pages) + QLatin1Char('\t') + args[i] + QLatin1Char('\n');
    return output;
}

} // namespace

class TestDocumentFacts final : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The real services of the test that asks the real text printer; they
    // live as long as the test program, as the program's own do.
    BoundedFileHeads m_realHeads;
    PosixProcesses m_realProcesses;
    std::unique_ptr<FakePlatform> m_fake;
    std::unique_ptr<Form1> m_form;

    void start(const Platform& platform) { m_form = startWindow(platform); }
    FileList& list() { return m_form->fileList(); }
    FileListView* view() { return m_form->listView(); }
    // The list item of a row (from 1), as a screen reader reaches it.
    QAccessibleInterface* cell(int position)
    {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(view());
        return accessible ? accessible->child(position) : nullptr;
    }
    QString description(int position)
    {
        QAccessibleInterface* item = cell(position);
        return item ? item->text(QAccessible::Description) : QStringLiteral("(no item)");
    }
    QVariant decoration(int position) { return list().index(position - 1, 0).data(Qt::DecorationRole); }
    QString toolTip(int position) { return list().index(position - 1, 0).data(Qt::ToolTipRole).toString(); }
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return {};
        file.write(bytes);
        return path;
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_fake = std::make_unique<FakePlatform>();
        m_fake->processes.clock = nullptr;
    }

    void cleanup()
    {
        m_form.reset();
        m_fake.reset();
    }

    // The real reader of first bytes and the real text printer.
    void kindsByTheTextPrinter_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("said");
        QTest::newRow("PDF of 12 pages") << "report.pdf" << pdfOfPages(12) << "PDF, 12 pages";
        QTest::newRow("PDF of 1 page") << "letter.pdf" << pdfOfPages(1) << "PDF, 1 page";
        QTest::newRow("PNG") << "picture.png" << DocumentFiles::image("PNG") << "PNG image, 1 page";
        QTest::newRow("JPEG") << "photo.jpg" << DocumentFiles::image("JPEG") << "JPEG image, 1 page";
        QTest::newRow("GIF") << "anim.gif" << QByteArray("GIF89a\x01\0\x01\0\0\0\0;", 14) << "GIF image, 1 page";
        QTest::newRow("PostScript with its pages")
            << "four.ps" << QByteArray("%!PS-Adobe-3.0\n%%Pages: 4\n%%EndComments\nshowpage\n")
            << "PostScript, 4 pages";
        QTest::newRow("PostScript without its pages")
            << "plain.ps" << QByteArray("%!PS\nshowpage\n") << "PostScript, pages not known";
        QByteArray damaged = pdfOfPages(3);
        damaged.truncate(damaged.size() / 2);
        QTest::newRow("damaged PDF") << "broken.pdf" << damaged << "PDF, cannot be read";
        QTest::newRow("text") << "notes.txt" << QByteArray("Dear Sir,\n") << "";
        QTest::newRow("a .pdf name on text") << "fake.pdf" << QByteArray("Not a PDF at all\n") << "";
        QTest::newRow("a text name on a PDF") << "notes.txt" << pdfOfPages(2) << "PDF, 2 pages";
        QTest::newRow("a name with a newline and a dash") << "-odd\nname.pdf" << pdfOfPages(3) << "PDF, 3 pages";
    }

    void kindsByTheTextPrinter()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, said);
        const QString program = qEnvironmentVariable("QUILLMARK_BINARY_DIR") + QStringLiteral("/quillmark-print");
        QVERIFY2(QFile::exists(program), qPrintable(program));
        Platform platform = m_fake->platform();
        platform.fileHeads = &m_realHeads;
        platform.processes = &m_realProcesses;
        platform.programFolder = qEnvironmentVariable("QUILLMARK_BINARY_DIR");
        start(platform);
        const QString path = write(name, bytes);
        QVERIFY(!path.isEmpty());
        QSignalSpy learned(m_form->documentFacts(), &RowFacts::learned);
        list().AppendPath(path);
        QCOMPARE(description(1), QString()); // not known yet: nothing is waited for
        if (said.isEmpty()) {
            // Text is settled without a word; nothing changes in the row.
            QTRY_VERIFY_WITH_TIMEOUT(m_form->documentFacts()->describe(path).settled, 30000);
            QVERIFY(learned.isEmpty());
            QCOMPARE(description(1), QString());
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(description(1), said, 30000);
        }
        QCOMPARE(toolTip(1), said);
        QCOMPARE(cell(1)->text(QAccessible::Name), path);
        QCOMPARE(decoration(1).isNull(), said.isEmpty());
    }

    void kindAndOwnSettingsBoth()
    {
        m_fake->fileHeads.heads
            = { { "/d/a.pdf", "%PDF-1.7\n" }, { "/d/b.txt", "plain" }, { "/d/c.png", "\x89PNG\r\n\x1a\n" } };
        m_fake->processes.onStart = [this](const FakeProcesses::Started& started) {
            m_fake->processes.output = pagesAnswer(started.args, 12);
        };
        start(m_fake->platform());
        list().AppendPath("/d/a.pdf");
        list().AppendPath("/d/b.txt");
        list().AppendPath("/d/c.png");
        FileSettings settings;
        settings.copies = 2;
        list().SetSettingsAt(1, settings);
        list().SetSettingsAt(2, settings);
        QTRY_COMPARE(description(1), QStringLiteral("PDF, 12 pages, 2 copies"));
        QCOMPARE(toolTip(1), QStringLiteral("PDF, 12 pages, 2 copies"));
        QTRY_COMPARE(description(3), QStringLiteral("PNG image, 1 page"));
        QCOMPARE(description(2), QStringLiteral("2 copies")); // a text row says what it said before
        // The settings mark wins; the page mark differs from it.
        QCOMPARE(pictureOf(decoration(1)), pictureOf(decoration(2)));
        QVERIFY(!decoration(3).isNull());
        QVERIFY(pictureOf(decoration(3)) != pictureOf(decoration(2)));
        // The settings go: the kind stays, with its own mark.
        list().SetSettingsAt(1, FileSettings());
        QCOMPARE(description(1), QStringLiteral("PDF, 12 pages"));
        QCOMPARE(pictureOf(decoration(1)), pictureOf(decoration(3)));
    }

    // The page mark is drawn in the list's text colour, light or dark.
    void markFollowsThePalette()
    {
        m_fake->fileHeads.heads = { { "/d/a.gif", "GIF89a\x01\0" } };
        start(m_fake->platform());
        list().AppendPath("/d/a.gif");
        QTRY_COMPARE(description(1), QStringLiteral("GIF image, 1 page"));
        const QPalette light = QApplication::palette();
        QCOMPARE(inkOf(pictureOf(decoration(1))), QSet<QRgb> { light.color(QPalette::Text).rgb() });
        QApplication::setPalette(darkPalette());
        const QSet<QRgb> dark = inkOf(pictureOf(decoration(1)));
        QApplication::setPalette(light);
        QCOMPARE(dark, QSet<QRgb> { darkPalette().color(QPalette::Text).rgb() });
    }

    // A row given another file before its answer came, however it got it.
    void replacedRowNeverShowsTheOldAnswer_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("set") << "set";
        QTest::newRow("removed and inserted") << "removed";
        QTest::newRow("cleared and appended") << "cleared";
    }

    void replacedRowNeverShowsTheOldAnswer()
    {
        QFETCH(QString, change);
        m_fake->fileHeads.heads = { { "/d/a.pdf", "%PDF-1.7\n" }, { "/d/b.png", "\x89PNG\r\n\x1a\n" } };
        m_fake->fileHeads.holding = true;
        start(m_fake->platform());
        list().AppendPath("/d/a.pdf");
        QCOMPARE(description(1), QString());
        QTRY_COMPARE(m_fake->fileHeads.reads, QStringList { "/d/a.pdf" });
        if (change == QLatin1String("set")) {
            list().SetPathAt(1, "/d/b.txt");
        } else if (change == QLatin1String("removed")) {
            list().RemoveAt(1);
            list().InsertPathAt(1, "/d/b.txt");
        } else {
            list().Clear();
            list().AppendPath("/d/b.txt");
        }
        QCOMPARE(description(1), QString());
        QSignalSpy learned(m_form->documentFacts(), &RowFacts::learned);
        m_fake->fileHeads.release();
        QTRY_VERIFY(learned.count() >= 1);
        QTRY_VERIFY(m_fake->fileHeads.reads.contains("/d/b.txt"));
        m_fake->fileHeads.release();
        QTRY_VERIFY(m_form->documentFacts()->describe("/d/b.txt").settled);
        QCOMPARE(description(1), QString());
        QVERIFY(decoration(1).isNull());
        // And the other way: a row given an image shows the image's answer.
        list().SetPathAt(1, "/d/b.png");
        m_fake->fileHeads.holding = false;
        m_fake->fileHeads.release();
        QTRY_COMPARE(description(1), QStringLiteral("PNG image, 1 page"));
        QVERIFY(m_fake->processes.started.isEmpty());
    }

    // Rows that move while their answer is on its way hear of it where they
    // are then.
    // (The list alone, with no view that would ask again when it repaints.)
    void movedRowHearsItsAnswer()
    {
        FakeFileHeads heads;
        heads.heads = { { "/d/a.png", "\x89PNG\r\n\x1a\n" } };
        heads.holding = true;
        FakeProcesses processes;
        DocumentFacts facts(heads, processes, QStringLiteral("/opt/q"));
        FileList list;
        list.addColumn(QStringLiteral("Text File(s)"));
        list.setRowFacts(&facts);
        const auto said = [&list](int position) {
            return list.index(position - 1, 0).data(Qt::AccessibleDescriptionRole).toString();
        };
        list.AppendPath("/d/x.txt");
        list.AppendPath("/d/a.png");
        QCOMPARE(said(2), QString());
        QTRY_VERIFY(heads.reads.contains("/d/a.png"));
        list.InsertPathAt(1, "/d/y.txt");
        list.RemoveAt(2);
        list.InsertPathAt(1, "/d/z.txt"); // a.png is row 3 now
        QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
        heads.release();
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().toModelIndex().row(), 2);
        QVERIFY(changed.first().at(2).value<QList<int>>().contains(Qt::AccessibleDescriptionRole));
        QCOMPARE(said(3), QStringLiteral("PNG image, 1 page"));
        QCOMPARE(list.index(2, 0).data(Qt::DecorationRole).isNull(), false);
        QCOMPARE(said(1), QString());
    }

    // Text rows are never told of their answer; however many were asked,
    // the row asked last still hears of its own.
    void latestRowHearsItsAnswerAfterManyTextRows()
    {
        FakeFileHeads heads;
        heads.heads = { { "/d/last.jpg", "\xff\xd8\xff\xe0" } };
        FakeProcesses processes;
        DocumentFacts facts(heads, processes, QStringLiteral("/opt/q"));
        FileList list;
        list.addColumn(QStringLiteral("Text File(s)"));
        list.setRowFacts(&facts);
        for (int i = 0; i < 3000; ++i)
            list.AppendPath(QStringLiteral("/d/%1.txt").arg(i));
        list.AppendPath("/d/last.jpg");
        for (int row = 0; row < list.Count(); ++row)
            list.index(row, 0).data(Qt::AccessibleDescriptionRole);
        QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().toModelIndex().row(), 3000);
        QCOMPARE(
            list.index(3000, 0).data(Qt::AccessibleDescriptionRole).toString(), QStringLiteral("JPEG image, 1 page"));
        QCOMPARE(list.index(5, 0).data(Qt::AccessibleDescriptionRole).toString(), QString());
    }

    // A million text rows: only the rows painted are read, none is counted.
    void onlyShownRowsAreAsked()
    {
        start(m_fake->platform());
        QStringList names;
        names.reserve(1000000);
        for (int i = 0; i < 1000000; ++i)
            names << QStringLiteral("file%1.txt").arg(i);
        list().appendPaths(u"/t/", names);
        const auto shown = [this] {
            QStringList paths;
            const int first = view()->rowAt(0);
            const int last = view()->rowAt(view()->viewport()->height() - 1);
            for (int row = first; row >= 0 && row <= (last < 0 ? list().Count() - 1 : last); ++row)
                paths << list().PathAt(row + 1);
            return paths;
        };
        view()->viewport()->repaint();
        QTRY_VERIFY(!m_fake->fileHeads.reads.isEmpty());
        QStringList seen = shown();
        QVERIFY(!seen.isEmpty());
        for (const QString& read : std::as_const(m_fake->fileHeads.reads))
            QVERIFY2(seen.contains(read), qPrintable(read));
        view()->verticalScrollBar()->setValue(500000);
        view()->viewport()->repaint();
        seen += shown();
        QTRY_VERIFY(m_fake->fileHeads.reads.contains(list().PathAt(500001)));
        // Painted again: nothing is read twice.
        view()->viewport()->repaint();
        QTest::qWait(0);
        QCOMPARE(m_fake->fileHeads.reads.size(),
            QSet<QString>(m_fake->fileHeads.reads.cbegin(), m_fake->fileHeads.reads.cend()).size());
        for (const QString& read : std::as_const(m_fake->fileHeads.reads))
            QVERIFY2(seen.contains(read), qPrintable(read));
        QVERIFY(m_fake->processes.started.isEmpty());
    }

    // PDFs scrolled away before their kind was known are never counted.
    void scrolledAwayCostsNoTextPrinter()
    {
        QStringList names;
        for (int i = 0; i < 2000; ++i) {
            names << QStringLiteral("doc%1.pdf").arg(i);
            m_fake->fileHeads.heads.insert(QStringLiteral("/p/") + names.last(), "%PDF-1.4\n");
        }
        m_fake->fileHeads.holding = true;
        m_fake->processes.onStart = [this](const FakeProcesses::Started& started) {
            m_fake->processes.output = pagesAnswer(started.args, 3);
        };
        start(m_fake->platform());
        list().appendPaths(u"/p/", names);
        view()->viewport()->repaint();
        QTRY_VERIFY(!m_fake->fileHeads.reads.isEmpty());
        const QStringList first = m_fake->fileHeads.reads;
        view()->verticalScrollBar()->setValue(1500);
        view()->viewport()->repaint();
        m_fake->fileHeads.holding = false;
        m_fake->fileHeads.release();
        const int row = view()->rowAt(0) + 1;
        QTRY_COMPARE(description(row), QStringLiteral("PDF, 3 pages"));
        QVERIFY(!m_fake->processes.started.isEmpty());
        for (const FakeProcesses::Started& started : std::as_const(m_fake->processes.started)) {
            QCOMPARE(started.program, m_fake->programFolder + QStringLiteral("/quillmark-print"));
            QCOMPARE(started.args.mid(0, 2), (QStringList { "--pages", "--" }));
            for (const QString& path : first)
                QVERIFY2(!started.args.contains(path), qPrintable(path));
        }
        QVERIFY(m_fake->processes.started.size() <= 2);
    }

    // However many files are asked about at once, a few hundred wait.
    void askedFilesAreBounded()
    {
        FakeFileHeads heads;
        heads.holding = true;
        FakeProcesses processes;
        DocumentFacts facts(heads, processes, QStringLiteral("/opt/q"));
        for (int i = 0; i < 5000; ++i)
            QVERIFY(!facts.describe(QStringLiteral("/b/%1.txt").arg(i)).settled);
        QTRY_COMPARE(heads.reads.size(), DocumentFacts::ReadBatch);
        for (int round = 0; round < 20; ++round) {
            heads.release();
            QTest::qWait(0);
            QTest::qWait(0);
        }
        QVERIFY(heads.reads.size() <= DocumentFacts::ReadBatch + DocumentFacts::MaxWaiting);
        // The latest asked were read first.
        QCOMPARE(heads.reads.first(), QStringLiteral("/b/4999.txt"));
        // Those dropped are read when asked again.
        QVERIFY(!facts.describe(QStringLiteral("/b/0.txt")).settled);
        QTRY_VERIFY(heads.reads.contains(QStringLiteral("/b/0.txt")));
    }

    // Closing the window ends a count at once; nothing waits for it.
    void endNeverWaitsForACount()
    {
        m_fake->fileHeads.heads = { { "/d/a.pdf", "%PDF-1.7\n" } };
        m_fake->processes.pollsUntilExit = 1000000;
        start(m_fake->platform());
        list().AppendPath("/d/a.pdf");
        QTRY_COMPARE(description(1), QStringLiteral("PDF"));
        QTRY_COMPARE(m_fake->processes.started.size(), 1);
        m_form.reset();
        QCOMPARE(m_fake->processes.ended.size(), 1);
        QCOMPARE(m_fake->processes.awaits, 0);
        // The ended text printer is reaped once it has gone.
        m_fake->processes.pollsUntilExit = 0;
        QTest::qWait(0);
        QTest::qWait(0);
    }
};

QTEST_MAIN(TestDocumentFacts)
#include "test_document_facts.moc"
