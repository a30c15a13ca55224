// SPDX-License-Identifier: MIT
#include "platform/Failure.h"
#include "platform/LpOptionsKeeper.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

// The user's CUPS options kept around a run, on the real file system: what
// the end of a run (or the next start, after a kill) leaves in the file.
class TestLpOptionsKeeper : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void withDefaultOf_data();
    void withDefaultOf();
    void restore_data();
    void restore();
    void recordSurvivesTheProgram();
    void restoreThatCannotWriteKeepsTheRecord();
    void unreadableRecordIsDropped();
    void defaultLocations();

private:
    QString options() const { return m_dir->filePath(QStringLiteral("home/.cups/lpoptions")); }
    QString record() const { return m_dir->filePath(QStringLiteral("state/quillmark/pending-restore")); }
    std::optional<QByteArray> read(const QString& file) const;
    void write(const QString& file, const std::optional<QByteArray>& bytes) const;

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestLpOptionsKeeper::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
}

std::optional<QByteArray> TestLpOptionsKeeper::read(const QString& file) const
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return std::nullopt;
    return in.readAll();
}

void TestLpOptionsKeeper::write(const QString& file, const std::optional<QByteArray>& bytes) const
{
    if (!bytes) {
        QFile::remove(file);
        return;
    }
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(*bytes);
}

void TestLpOptionsKeeper::withDefaultOf_data()
{
    QTest::addColumn<QByteArray>("current");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("switched back") << QByteArray("Default Beta\nDest Ghost sides=two-sided-long-edge\n")
                                   << QByteArray("Default Alpha\n")
                                   << QByteArray("Dest Beta\nDest Ghost sides=two-sided-long-edge\nDefault Alpha\n");
    QTest::newRow("options of the earlier default kept")
        << QByteArray("Dest Alpha media=a4\nDefault Beta copies=2\n") << QByteArray("Default Alpha media=a4\n")
        << QByteArray("Default Alpha media=a4\nDest Beta copies=2\n");
    QTest::newRow("no default of its own") << QByteArray("Default Beta\nDest Gamma/draft cpi=12\n") << QByteArray()
                                           << QByteArray("Dest Beta\nDest Gamma/draft cpi=12\n");
    QTest::newRow("instance as default") << QByteArray("Default Beta\nDest Alpha/draft cpi=12\n")
                                         << QByteArray("Default Alpha/draft cpi=12\n")
                                         << QByteArray("Dest Beta\nDefault Alpha/draft cpi=12\n");
    QTest::newRow("other lines untouched")
        << QByteArray("# mine\r\nDefault   Beta\nDest Other x=y") << QByteArray("Default Other\n")
        << QByteArray("# mine\r\nDest Beta\nDefault Other x=y");
}

void TestLpOptionsKeeper::withDefaultOf()
{
    QFETCH(QByteArray, current);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, expected);
    QCOMPARE(LpOptionsKeeper::withDefaultOf(current, before), expected);
}

void TestLpOptionsKeeper::restore_data()
{
    using Bytes = std::optional<QByteArray>;
    QTest::addColumn<Bytes>("before");
    QTest::addColumn<Bytes>("switched"); // what the switch wrote
    QTest::addColumn<Bytes>("meanwhile"); // what another program made of it, if anything
    QTest::addColumn<Bytes>("expected");
    const Bytes none;
    const Bytes withGhost = QByteArray("Dest Ghost sides=two-sided-long-edge\nDefault Alpha\n");
    QTest::newRow("no file before, none after") << none << Bytes("Default Beta\n") << none << none;
    QTest::newRow("printer the server does not list stays")
        << withGhost << Bytes("Default Beta\n") << none << withGhost;
    QTest::newRow("the switch changed nothing") << withGhost << withGhost << none << withGhost;
    QTest::newRow("changed during the run: only the default goes back")
        << Bytes("Default Alpha\n") << Bytes("Default Beta\n") << Bytes("Default Beta\nDest Gamma copies=3\n")
        << Bytes("Dest Beta\nDest Gamma copies=3\nDefault Alpha\n");
    QTest::newRow("changed during the run, no default of one's own")
        << none << Bytes("Default Beta\n") << Bytes("Default Beta\nDest Gamma copies=3\n")
        << Bytes("Dest Beta\nDest Gamma copies=3\n");
    QTest::newRow("removed during the run, no default of one's own")
        << none << Bytes("Default Beta\n") << Bytes() << none;
}

void TestLpOptionsKeeper::restore()
{
    using Bytes = std::optional<QByteArray>;
    QFETCH(Bytes, before);
    QFETCH(Bytes, switched);
    QFETCH(Bytes, meanwhile);
    QFETCH(Bytes, expected);
    write(options(), before);
    LpOptionsKeeper keeper(options(), record());
    keeper.recordBeforeSwitch();
    QVERIFY(QFile::exists(record()));
    write(options(), switched);
    keeper.recordAfterSwitch();
    if (QTest::currentDataTag() == QByteArrayLiteral("removed during the run, no default of one's own"))
        QFile::remove(options());
    else if (meanwhile)
        write(options(), meanwhile);
    keeper.restore();
    QCOMPARE(read(options()), expected);
    QVERIFY(!QFile::exists(record()));
    QVERIFY(!keeper.pending());
    // A folder the switch made for a file that was not there goes again.
    if (!before && !expected)
        QVERIFY(!QFileInfo::exists(QFileInfo(options()).absolutePath()));
}

void TestLpOptionsKeeper::recordSurvivesTheProgram()
{
    const QByteArray mine("Default Alpha\nDest Ghost copies=2\n");
    write(options(), mine);
    {
        // The program is killed after the switch: only the record is left.
        LpOptionsKeeper keeper(options(), record());
        keeper.recordBeforeSwitch();
        write(options(), QByteArray("Default Beta\n"));
        keeper.recordAfterSwitch();
    }
    LpOptionsKeeper next(options(), record());
    QVERIFY(next.pending());
    // A run of the next program puts the first state back before recording,
    // so the first default is never lost.
    next.recordBeforeSwitch();
    QCOMPARE(read(options()), std::optional<QByteArray>(mine));
    write(options(), QByteArray("Default Gamma\n"));
    next.recordAfterSwitch();
    next.restore();
    QCOMPARE(read(options()), std::optional<QByteArray>(mine));
    QVERIFY(!next.pending());
}

void TestLpOptionsKeeper::restoreThatCannotWriteKeepsTheRecord()
{
    // A folder where the options file should be: it cannot be replaced.
    const QString blocked = m_dir->filePath(QStringLiteral("blocked/lpoptions"));
    LpOptionsKeeper keeper(blocked, record());
    keeper.recordBeforeSwitch();
    QVERIFY(QDir().mkpath(blocked));
    QVERIFY(QFile(blocked + QStringLiteral("/inside")).open(QIODevice::WriteOnly));
    QVERIFY_THROWS_EXCEPTION(Failure, keeper.restore());
    QVERIFY(keeper.pending());
    QVERIFY(QFile::exists(record()));
}

void TestLpOptionsKeeper::unreadableRecordIsDropped()
{
    write(record(), QByteArray("something else entirely\n"));
    write(options(), QByteArray("Default Beta\n"));
    LpOptionsKeeper keeper(options(), record());
    keeper.restore();
    QVERIFY(!QFile::exists(record()));
    QCOMPARE(read(options()), std::optional<QByteArray>("Default Beta\n"));
}

void TestLpOptionsKeeper::defaultLocations()
{
    const QByteArray home = qgetenv("HOME");
    const QByteArray state = qgetenv("XDG_STATE_HOME");
    qputenv("HOME", "/home/ann");
    qputenv("XDG_STATE_HOME", "/var/state/ann");
    QCOMPARE(LpOptionsKeeper::defaultOptionsFile(), QStringLiteral("/home/ann/.cups/lpoptions"));
    QCOMPARE(LpOptionsKeeper::defaultRecordFile(), QStringLiteral("/var/state/ann/quillmark/pending-restore"));
    qputenv("XDG_STATE_HOME", "relative/is/ignored");
    QCOMPARE(LpOptionsKeeper::defaultRecordFile(), QStringLiteral("/home/ann/.local/state/quillmark/pending-restore"));
    qputenv("HOME", home);
    if (state.isEmpty())
        qunsetenv("XDG_STATE_HOME");
    else
        qputenv("XDG_STATE_HOME", state);
}

QTEST_MAIN(TestLpOptionsKeeper)
#include "test_lpoptions_keeper.moc"
