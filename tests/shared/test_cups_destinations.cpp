// SPDX-License-Identifier: MIT
#include "shared/CupsDestinations.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <cups/cups.h>

// The two ways to find a printer, the window's list and the text printer's
// lookup of its one destination, against the private print server of the
// test run (queues Alpha, Beta and Gamma; Alpha is the default): for every
// name they find the same destination or fail for the same reason.
class TestCupsDestinations : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void bothFindTheSame_data();
    void bothFindTheSame();
};

Q_DECLARE_METATYPE(CupsLookup)

void TestCupsDestinations::initTestCase()
{
    // Stops the whole case when CUPS_SERVER is unset, so neither lookup can reach the machine's
    // own print system and the queue names in the rows are those of the private server.
    QVERIFY2(!qEnvironmentVariableIsEmpty("CUPS_SERVER"), "runs against the private print server");
}

void TestCupsDestinations::bothFindTheSame_data()
{
    QTest::addColumn<QString>("name");
    // QFETCH and QCOMPARE need the lookup enum registered as a metatype before it can be a data
    // column.
    QTest::addColumn<QByteArray>("userDefault"); // the user's lpoptions say so
    // False points the client at a socket path inside an empty temporary folder, so every request
    // fails to connect.
    QTest::addColumn<bool>("serverThere");
    QTest::addColumn<CupsLookup>("lookup");
    QTest::addColumn<QString>("found");
    QTest::addColumn<QString>("problem");
    QTest::newRow("named printer") << "Beta" << QByteArray() << true << CupsLookup::Found << "Beta"
                                   << "";
    QTest::newRow("the default") << "" << QByteArray() << true << CupsLookup::Found << "Alpha"
                                 << "";
    QTest::newRow("the user's default") << "" << QByteArray("Gamma") << true << CupsLookup::Found << "Gamma"
                                        << "";
    // A name the server does not have gives NoSuchPrinter, and the message repeats the name as
    // given.
    QTest::newRow("missing printer") << "Nowhere" << QByteArray() << true << CupsLookup::NoSuchPrinter << ""
                                     << "there is no printer named Nowhere";
    // The part after the slash is an instance name, but the message still names the whole text,
    // "Nowhere/draft".
    QTest::newRow("instance of a missing printer")
        << "Nowhere/draft" << QByteArray() << true << CupsLookup::NoSuchPrinter << ""
        << "there is no printer named Nowhere/draft";
    // The user's default names a queue the server lacks: this is NoDefault, not NoSuchPrinter, and
    // Alpha is not used in its place.
    QTest::newRow("default that is gone") << "" << QByteArray("Nowhere") << true << CupsLookup::NoDefault << ""
                                          << "no default printer is set";
    // The message stops at "at " because the server address that follows changes from run to run;
    // the problem column is matched with startsWith.
    QTest::newRow("no server, named") << "Beta" << QByteArray() << false << CupsLookup::ServerUnreachable << ""
                                      << "the print server cannot be reached at ";
    QTest::newRow("no server, default") << "" << QByteArray() << false << CupsLookup::ServerUnreachable << ""
                                        << "the print server cannot be reached at ";
}

void TestCupsDestinations::bothFindTheSame()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, userDefault);
    QFETCH(bool, serverThere);
    QFETCH(CupsLookup, lookup);
    QFETCH(QString, found);
    QFETCH(QString, problem);

    // The user's own default, for this case only; the file is put back as
    // it was afterwards.
    const QString options = QDir::homePath() + QStringLiteral("/.cups/lpoptions");
    QFile file(options);
    const bool existed = file.exists();
    QByteArray before;
    // If the file exists but cannot be read, before stays empty and the guard writes the file back
    // empty.
    if (existed && file.open(QIODevice::ReadOnly)) {
        before = file.readAll();
        file.close();
    }
    // The guard runs at every exit, including the early return of a failed QVERIFY or QCOMPARE, so
    // the next row starts with the server and the lpoptions file as they were.
    const auto restore = qScopeGuard([&] {
        // A null name makes the CUPS client go back to its default server, which comes from
        // CUPS_SERVER.
        cupsSetServer(nullptr);
        if (existed) {
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                file.write(before);
            file.close();
        } else {
            QFile::remove(options);
        }
    });
    // Rows with no user default leave lpoptions as found, so a default already set there takes
    // part in those rows.
    if (!userDefault.isEmpty()) {
        QDir().mkpath(QDir::homePath() + QStringLiteral("/.cups"));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // For the "the user's default" row the file holds the single line "Default Gamma".
        file.write("Default " + userDefault + '\n');
        file.close();
    }
    // The folder lives until the function returns, and nothing creates nobody.sock in it, so the
    // path set below names no socket.
    QTemporaryDir empty;
    if (!serverThere)
        cupsSetServer(QFile::encodeName(empty.filePath(QStringLiteral("nobody.sock"))).constData());

    // Both lookups get the same arguments, so any difference in the comparisons below comes from
    // the way each one searches.
    const CupsNamedDestination one(name, nullptr, 2000);
    QCOMPARE(one.lookup(), lookup);
    // A failed lookup has no destination; the empty name then has to match the empty found column.
    QCOMPARE(one.get() ? CupsDestinations::nameOf(*one.get()) : QString(), found);
    // The problem is printed when the check fails, so a wrong wording shows in the test log.
    QVERIFY2(
        problem.isEmpty() ? one.problem().isEmpty() : one.problem().startsWith(problem), qPrintable(one.problem()));

    const CupsDestinations all(nullptr, 2000);
    QCOMPARE(all.serverUnreachable(), !serverThere);
    // Starts at Found so that a failed lookUp that left the status untouched would not match a
    // failing row's expected status.
    CupsLookup listed = CupsLookup::Found;
    const cups_dest_s* fromList = all.lookUp(name, &listed);
    QCOMPARE(listed, lookup);
    QCOMPARE(fromList ? CupsDestinations::nameOf(*fromList) : QString(), found);
    // The message is rebuilt only from the status and the name, and must be word for word the one
    // the single lookup gave, server address included.
    QCOMPARE(cupsLookupProblem(listed, name), one.problem());
}

QTEST_GUILESS_MAIN(TestCupsDestinations)
#include "test_cups_destinations.moc"
