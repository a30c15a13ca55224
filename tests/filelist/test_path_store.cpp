// SPDX-License-Identifier: MIT
// The packed store of the list's texts, checked against a plain list of
// strings through long runs of edits: the packing of dead space, texts that
// are replaced in place or moved to new blocks, texts larger than a block,
// room made ahead for rows to come, and freeing a store in steps.

#include "filelist/PathStore.h"

#include <QRandomGenerator>
#include <QStringList>
#include <QTest>

class TestPathStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void editsMatchAPlainList_data();
    void editsMatchAPlainList();
    void deadSpaceStaysBounded();
    void releasedInSteps();
    void movedStoreKeepsItsRows();

private:
    static QStringList contents(const PathStore& store);
};

QStringList TestPathStore::contents(const PathStore& store)
{
    QStringList rows;
    for (qsizetype row = 0; row < store.size(); ++row)
        rows << store.at(row).toString();
    return rows;
}

namespace {

// A text of about the given length, unlike its neighbours, with characters
// from outside Latin-1, a NUL and a surrogate pair now and then.
QString textFor(QRandomGenerator& random, int length)
{
    QString text;
    text.reserve(length);
    for (int i = 0; i < length; ++i) {
        const quint32 kind = random.bounded(40);
        if (kind == 0)
            text += QChar(0);
        else if (kind == 1)
            text += QStringLiteral("\U0001F600");
        else if (kind == 2)
            text += QChar(0x4E2D);
        else
            text += QChar(u'a' + char16_t(random.bounded(26)));
    }
    return text;
}

} // namespace

void TestPathStore::editsMatchAPlainList_data()
{
    QTest::addColumn<int>("edits");
    QTest::addColumn<int>("longest");
    QTest::addColumn<bool>("packs");

    // Enough edits for several packings of the dead space.
    QTest::newRow("paths of every usual length, empty ones too") << 40000 << 120 << true;
    QTest::newRow("texts larger than a block") << 40 << 3 * 1024 * 1024 << false;
}

void TestPathStore::editsMatchAPlainList()
{
    QFETCH(int, edits);
    QFETCH(int, longest);
    QFETCH(bool, packs);
    QRandomGenerator random(12);
    PathStore store;
    QStringList plain;
    std::size_t blocks = 0;
    int packings = 0;

    for (int edit = 0; edit < edits; ++edit) {
        const int length = static_cast<int>(random.bounded(longest + 1));
        const quint32 kind = plain.isEmpty() ? 0 : random.bounded(100);
        if (kind < 20) {
            const QString text = textFor(random, length);
            store.append(text);
            plain.append(text);
        } else if (kind < 35) {
            // A folder's path and a name, written as one text.
            const QString head = textFor(random, length / 2);
            const QString tail = textFor(random, length - length / 2);
            store.append(head, tail);
            plain.append(head + tail);
        } else if (kind < 38) {
            // Room for rows to come, asked for again and again before they
            // come, while other edits go on.
            const int rows = static_cast<int>(random.bounded(200)) + 1;
            store.reserve(rows, qsizetype(rows) * (longest / 2 + 1));
        } else if (kind < 50) {
            const int row = static_cast<int>(random.bounded(plain.size() + 1));
            const QString text = textFor(random, length);
            store.insert(row, text);
            plain.insert(row, text);
        } else if (kind < 75) {
            const int row = static_cast<int>(random.bounded(plain.size()));
            store.remove(row);
            plain.removeAt(row);
        } else if (kind < 90) {
            // A shorter text is written where the old one was, a longer one
            // elsewhere.
            const int row = static_cast<int>(random.bounded(plain.size()));
            const QString text = textFor(random, length);
            store.replace(row, text);
            plain[row] = text;
        } else {
            // Two rows trade texts, as a drag does.
            const int a = static_cast<int>(random.bounded(plain.size()));
            const int b = static_cast<int>(random.bounded(plain.size()));
            const QString kept = store.at(a).toString();
            store.replace(a, store.at(b).toString());
            store.replace(b, kept);
            plain.swapItemsAt(a, b);
        }
        if (store.blockBytes() < blocks)
            ++packings;
        blocks = store.blockBytes();
        if (edit % 2000 == 0)
            QCOMPARE(contents(store), plain);
    }
    if (packs)
        QVERIFY(packings >= 2);
    QCOMPARE(store.size(), plain.size());
    QCOMPARE(contents(store), plain);

    store.clear();
    QCOMPARE(store.size(), 0);
    QCOMPARE(store.blockBytes(), std::size_t(0));
    store.append(QStringLiteral("/after/clear.txt"));
    QCOMPARE(contents(store), QStringList { "/after/clear.txt" });
}

void TestPathStore::deadSpaceStaysBounded()
{
    // One row replaced over and over by longer and shorter texts: the dead
    // space it leaves is packed away instead of piling up.
    PathStore store;
    const QString shortText = QStringLiteral("/a.txt");
    const QString longText = QStringLiteral("/home/reader/").repeated(20);
    for (int i = 0; i < 1000; ++i)
        store.append(QStringLiteral("/keep/%1.txt").arg(i));
    for (int i = 0; i < 100000; ++i)
        store.replace(500, i % 2 == 0 ? longText : shortText);
    QCOMPARE(store.at(500).toString(), shortText);
    QCOMPARE(store.at(499).toString(), QStringLiteral("/keep/499.txt"));
    QVERIFY2(store.blockBytes() < std::size_t(8) << 20, QByteArray::number(qulonglong(store.blockBytes())));
}

void TestPathStore::releasedInSteps()
{
    PathStore store;
    for (int i = 0; i < 200000; ++i)
        store.append(QStringLiteral("/home/reader/Documents/letter-%1.txt").arg(i));
    // Room made ahead goes back with the rest.
    store.reserve(100000, 4000000);
    const std::size_t blocks = store.blockBytes();
    QVERIFY(blocks > std::size_t(8) << 20);

    int steps = 0;
    while (!store.releaseSome(std::size_t(4) << 20))
        ++steps;
    QVERIFY2(steps >= 2, "a large store goes back in more than one step");
    QCOMPARE(store.blockBytes(), std::size_t(0));
    QCOMPARE(store.size(), 0);
}

void TestPathStore::movedStoreKeepsItsRows()
{
    PathStore store;
    store.append(QStringLiteral("/a"));
    store.append(QStringLiteral("/b"));
    store.reserve(10000, 500000);
    PathStore moved(std::move(store));
    QCOMPARE(contents(moved), (QStringList { "/a", "/b" }));
    moved.append(QStringLiteral("/b"), QStringLiteral("/c"));
    QCOMPARE(contents(moved), (QStringList { "/a", "/b", "/b/c" }));
    moved.remove(2);
    store = PathStore();
    store.append(QStringLiteral("/c"));
    QCOMPARE(contents(store), QStringList { "/c" });
    QCOMPARE(contents(moved), (QStringList { "/a", "/b" }));
    moved = std::move(store);
    QCOMPARE(contents(moved), QStringList { "/c" });
}

QTEST_APPLESS_MAIN(TestPathStore)
#include "test_path_store.moc"
