// SPDX-License-Identifier: MIT
#include "platform/Failure.h"
#include "platform/LpOptionsKeeper.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <optional>
#include <unistd.h>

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
    void recordNamingAnotherFileIsIgnored_data();
    void recordNamingAnotherFileIsIgnored();
    void overlappingRuns_data();
    void overlappingRuns();
    void recordOfARunInProgress_data();
    void recordOfARunInProgress();
    void runningProcesses();
    void defaultLocations();

private:
    QString options() const { return m_dir->filePath(QStringLiteral("home/.cups/lpoptions")); }
    QString record() const { return m_dir->filePath(QStringLiteral("state/quillmark/pending-restore")); }
    std::optional<QByteArray> read(const QString& file) const;
    QByteArray readFile(const QString& file) const { return read(file).value_or(QByteArray()); }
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

void TestLpOptionsKeeper::recordNamingAnotherFileIsIgnored_data()
{
    // From the test's folder: the file the record names, and the user's
    // file it reaches (a symbolic link when the two differ).
    QTest::addColumn<QString>("named");
    QTest::addColumn<QString>("users");
    QTest::addColumn<std::optional<QByteArray>>("before");
    const std::optional<QByteArray> none;
    const std::optional<QByteArray> alpha("Default Alpha\n");
    QTest::newRow("absolute path outside") << "home/important.txt"
                                           << "home/important.txt" << none;
    QTest::newRow("dot-dot traversal") << "home/.cups/../important.txt"
                                       << "home/important.txt" << none;
    QTest::newRow("link in the own folder") << "state/quillmark/pending-restore.old"
                                            << "home/important.txt" << alpha;
    QTest::newRow("link in the own folder, nothing before") << "state/quillmark/lpoptions"
                                                            << "home/important.txt" << none;
    QTest::newRow("other name in the own folder") << "state/quillmark/important.txt"
                                                  << "state/quillmark/important.txt" << none;
    QTest::newRow("other name beside the options") << "home/.cups/important.txt"
                                                   << "home/.cups/important.txt" << alpha;
}

void TestLpOptionsKeeper::recordNamingAnotherFileIsIgnored()
{
    // A record is only ever carried out on the options file this program
    // keeps: one that names any other file is reported and dropped, and
    // that file stays as it is.
    QFETCH(QString, named);
    QFETCH(QString, users);
    QFETCH(std::optional<QByteArray>, before);
    const QByteArray words("my own words\n");
    write(m_dir->filePath(users), words);
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("state/quillmark"))));
    if (QDir::cleanPath(named) != users)
        QVERIFY(QFile::link(m_dir->filePath(users), m_dir->filePath(named)));
    write(options(), QByteArray("Default Beta\n"));
    write(record(),
        "quillmark pending restore\nfile " + QFile::encodeName(m_dir->filePath(named)).toHex()
            + "\nfolder existed\nbefore " + (before ? before->toHex() : QByteArray("-")) + "\nafter " + words.toHex()
            + "\nowner 999999999 1\n");
    LpOptionsKeeper keeper(options(), record());
    QVERIFY(keeper.pending());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("malformed")));
    keeper.restore();
    QCOMPARE(QCryptographicHash::hash(readFile(m_dir->filePath(users)), QCryptographicHash::Sha256).toHex(),
        QCryptographicHash::hash(words, QCryptographicHash::Sha256).toHex());
    QCOMPARE(read(options()), std::optional<QByteArray>("Default Beta\n"));
    QVERIFY(!QFile::exists(record()));
    QVERIFY(!keeper.pending());
}

void TestLpOptionsKeeper::overlappingRuns_data()
{
    QTest::addColumn<bool>("firstEndsFirst");
    QTest::addColumn<bool>("killedLast"); // the last run is killed, the next start puts it right
    QTest::newRow("first run ends first") << true << false;
    QTest::newRow("second run ends first") << false << false;
    QTest::newRow("last run killed") << true << true;
}

void TestLpOptionsKeeper::overlappingRuns()
{
    // Two programs of one user print at once: the second starts while the
    // first has switched the default. Whichever ends first leaves the
    // options to the other; after both, they are the user's, byte for byte.
    QFETCH(bool, firstEndsFirst);
    QFETCH(bool, killedLast);
    const QByteArray mine("Dest Ghost sides=two-sided-long-edge\nDefault Alpha\n");
    write(options(), mine);
    // The parent of the test is another process that runs as long as it does.
    LpOptionsKeeper first(options(), record(), LpOptionsKeeper::thisProcess());
    LpOptionsKeeper second(options(), record(), LpOptionsKeeper::processName(getppid()));
    first.recordBeforeSwitch();
    write(options(), QByteArray("Dest Ghost sides=two-sided-long-edge\nDefault Charlie\n"));
    first.recordAfterSwitch();
    second.recordBeforeSwitch();
    // Joining takes nothing back from the run in progress.
    QCOMPARE(read(options()), std::optional<QByteArray>("Dest Ghost sides=two-sided-long-edge\nDefault Charlie\n"));
    write(options(), QByteArray("Dest Ghost sides=two-sided-long-edge\nDest Charlie\nDefault Bravo\n"));
    second.recordAfterSwitch();
    const std::optional<QByteArray> whileBoth = read(options());

    LpOptionsKeeper& early = firstEndsFirst ? first : second;
    LpOptionsKeeper& late = firstEndsFirst ? second : first;
    early.restore();
    // The other run is still in progress: its default stays, and so does
    // the record it relies on.
    QCOMPARE(read(options()), whileBoth);
    QVERIFY(QFile::exists(record()));
    QVERIFY(!readFile(record()).contains(
        "owner " + (firstEndsFirst ? LpOptionsKeeper::thisProcess() : LpOptionsKeeper::processName(getppid()))));
    if (killedLast) {
        // The record names a run that is over: the next start carries it out.
        QByteArray text = readFile(record());
        text.replace(LpOptionsKeeper::processName(getppid()), "999999999 1");
        write(record(), text);
        LpOptionsKeeper next(options(), record(), "1 0");
        QVERIFY(next.pending());
        next.restore();
    } else {
        late.restore();
    }
    QCOMPARE(read(options()), std::optional<QByteArray>(mine));
    QVERIFY(!QFile::exists(record()));
}

void TestLpOptionsKeeper::recordOfARunInProgress_data()
{
    QTest::addColumn<QByteArray>("owner");
    QTest::addColumn<bool>("leftAlone");
    const QByteArray parent = LpOptionsKeeper::processName(getppid());
    QTest::newRow("run in progress") << parent << true;
    QTest::newRow("id given to another process since") << QByteArray::number(getppid()) + " 1" << false;
    QTest::newRow("no such process") << QByteArray("999999999 1") << false;
    QTest::newRow("not a process id") << QByteArray("zero") << false;
}

void TestLpOptionsKeeper::recordOfARunInProgress()
{
    // A start while another program's run is in progress leaves that run's
    // record and switch alone; a record of a run that is over is carried out.
    QFETCH(QByteArray, owner);
    QFETCH(bool, leftAlone);
    const QByteArray mine("Default Alpha\n");
    write(options(), mine);
    LpOptionsKeeper other(options(), record(), owner);
    other.recordBeforeSwitch();
    write(options(), QByteArray("Default Charlie\n"));
    other.recordAfterSwitch();
    const std::optional<QByteArray> recorded = read(record());
    LpOptionsKeeper start(options(), record());
    start.restore();
    if (leftAlone) {
        QCOMPARE(read(options()), std::optional<QByteArray>("Default Charlie\n"));
        QCOMPARE(read(record()), recorded);
    } else {
        QCOMPARE(read(options()), std::optional<QByteArray>(mine));
        QVERIFY(!QFile::exists(record()));
    }
}

void TestLpOptionsKeeper::runningProcesses()
{
    QVERIFY(LpOptionsKeeper::isRunning(LpOptionsKeeper::thisProcess()));
    QVERIFY(LpOptionsKeeper::thisProcess().startsWith(QByteArray::number(getpid()) + ' '));
    QVERIFY(LpOptionsKeeper::thisProcess().size() > QByteArray::number(getpid()).size() + 1);
    // A process that has ended is not running.
    QProcess child;
    child.start(QStringLiteral("/bin/true"));
    QVERIFY(child.waitForStarted());
    const QByteArray name = LpOptionsKeeper::processName(child.processId());
    QVERIFY(child.waitForFinished());
    QVERIFY(!LpOptionsKeeper::isRunning(name));
    QVERIFY(!LpOptionsKeeper::isRunning(QByteArray()));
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
