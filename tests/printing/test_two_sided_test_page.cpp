// SPDX-License-Identifier: MIT
#include "printing/TwoSidedTestPage.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The two-sided test page: its four pages, each with its own word, the
// settings it prints with, and that the real text printer lays each of its
// pages on one page of paper, whatever the paper and its orientation.
class TestTwoSidedTestPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fourPagesInOrder();
    void printsWithTheSidesFaceAndPaperOnly();
    void onePageOfPaperEach_data();
    void onePageOfPaperEach();
};

namespace {

const QStringList Words { "front 1", "back 1", "front 2", "back 2" };

} // namespace

void TestTwoSidedTestPage::fourPagesInOrder()
{
    const QByteArray bytes = TwoSidedTestPage::text();
    const QString text = QString::fromUtf8(bytes);
    QCOMPARE(text.toUtf8(), bytes);
    QCOMPARE(text.count(QLatin1Char('\f')), 3);
    const QStringList pages = text.split(QLatin1Char('\f'));
    QCOMPARE(pages.size(), Words.size());
    for (qsizetype page = 0; page < pages.size(); ++page) {
        // Each page holds its own word once, and none of the others as
        // written.
        for (qsizetype word = 0; word < Words.size(); ++word)
            QVERIFY2(pages[page].count(Words[word]) == (word == page ? 1 : 0),
                qPrintable(QStringLiteral("page %1, \"%2\"").arg(page + 1).arg(Words[word])));
        // Set well down the page, not at its top.
        QVERIFY(pages[page].startsWith(QStringLiteral("\n\n\n")));
    }
    // The first page says what to check.
    QVERIFY(pages.first().contains(QStringLiteral("BACK 1")));
    QVERIFY(pages.first().contains(QStringLiteral("other face")));
    // Nothing after the last page: no empty fifth page.
    QVERIFY(!text.endsWith(QLatin1Char('\f')));
}

void TestTwoSidedTestPage::printsWithTheSidesFaceAndPaperOnly()
{
    PrintSettings shown;
    QVERIFY(shown.set(PrintSetting::Copies, QStringLiteral("3")));
    QVERIFY(shown.set(PrintSetting::Sides, QStringLiteral("manual")));
    QVERIFY(shown.set(PrintSetting::OutputFace, QStringLiteral("up")));
    QVERIFY(shown.set(PrintSetting::PagesPerSheet, QStringLiteral("2")));
    QVERIFY(shown.set(PrintSetting::Orientation, QStringLiteral("landscape")));
    QVERIFY(shown.set(PrintSetting::Paper, QStringLiteral("iso_a5_148x210mm")));
    QVERIFY(shown.set(PrintSetting::FontSize, QStringLiteral("30")));
    QVERIFY(shown.set(PrintSetting::Header, QStringLiteral("none")));
    QVERIFY(shown.set(PrintSetting::LineNumbers, QStringLiteral("1")));
    QVERIFY(shown.set(PrintSetting::CutLines, QStringLiteral("1")));
    const PrintSettings test = TwoSidedTestPage::settingsFor(shown);
    PrintSettings expected;
    expected.set(PrintSetting::Sides, QStringLiteral("manual"));
    expected.set(PrintSetting::OutputFace, QStringLiteral("up"));
    expected.set(PrintSetting::Orientation, QStringLiteral("landscape"));
    expected.set(PrintSetting::Paper, QStringLiteral("iso_a5_148x210mm"));
    QCOMPARE(test, expected);
    QCOMPARE(
        test.arguments(), (QStringList { "-o", "sides=one-sided", "-o", "landscape", "-o", "media=iso_a5_148x210mm" }));
    QCOMPARE(TwoSidedTestPage::settingsFor(PrintSettings()), PrintSettings());
}

void TestTwoSidedTestPage::onePageOfPaperEach_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::newRow("the default paper") << QStringList {};
    QTest::newRow("A5") << QStringList { "-o", "media=iso_a5_148x210mm" };
    QTest::newRow("A5 landscape") << QStringList { "-o", "media=iso_a5_148x210mm", "-o", "landscape" };
    QTest::newRow("Letter landscape") << QStringList { "-o", "media=na_letter_8.5x11in", "-o", "landscape" };
}

void TestTwoSidedTestPage::onePageOfPaperEach()
{
    QFETCH(QStringList, options);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("test page.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(TwoSidedTestPage::text());
    file.close();
    QProcess printer;
    printer.start(qEnvironmentVariable("QUILLMARK_BINARY_DIR") + QStringLiteral("/quillmark-print"),
        options + QStringList { "--pages", "--", path });
    QVERIFY(printer.waitForFinished(60000));
    QCOMPARE(printer.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(printer.readAllStandardOutput()), QStringLiteral("4\t%1\n").arg(path));
}

QTEST_MAIN(TestTwoSidedTestPage)
#include "test_two_sided_test_page.moc"
