// SPDX-License-Identifier: MIT
#include "platform/CupsPrinters.h"
#include "platform/Failure.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <optional>

// The real CUPS client against the private print server of the test run
// (queues Alpha, Beta and Gamma; Alpha is the default).
class TestCupsPrinters : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void listsTheServersQueues();
    void switchesTheUsersDefault();
    void environmentDoesNotHideTheDefault();
    void refusesUnknownNames_data();
    void refusesUnknownNames();
    void noServerMeansNoPrinters();
    void noServerChild();
    void stoppedServerFailsWithinTheBound();
    void statesOfTheQueues();
};

void TestCupsPrinters::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("CUPS_SERVER"), "runs against the private print server");
}

void TestCupsPrinters::cleanup()
{
    if (!qEnvironmentVariableIsEmpty("QUILLMARK_NO_SERVER_CHILD"))
        return;
    CupsPrinters().setDefault(QStringLiteral("Alpha"));
}

void TestCupsPrinters::listsTheServersQueues()
{
    CupsPrinters printers;
    QCOMPARE(printers.names(), (QStringList { "Alpha", "Beta", "Gamma" }));
    QCOMPARE(printers.defaultName(), QStringLiteral("Alpha"));
}

void TestCupsPrinters::switchesTheUsersDefault()
{
    CupsPrinters().setDefault(QStringLiteral("Gamma"));
    // A fresh client sees it, and so does lp.
    QCOMPARE(CupsPrinters().defaultName(), QStringLiteral("Gamma"));
    QProcess lpstat;
    lpstat.start(QStringLiteral("lpstat"), { QStringLiteral("-d") });
    QVERIFY(lpstat.waitForFinished());
    QVERIFY2(lpstat.readAllStandardOutput().contains("Gamma"), "lpstat -d names the new default");
    // Environment choices of the caller do not hide it from the program.
    CupsPrinters().setDefault(QStringLiteral("Beta"));
    QCOMPARE(CupsPrinters().defaultName(), QStringLiteral("Beta"));
}

void TestCupsPrinters::environmentDoesNotHideTheDefault()
{
    // A run saves the default and puts it back; a PRINTER variable must not
    // be mistaken for it, or the user's own default would be replaced.
    qputenv("PRINTER", "Gamma");
    qputenv("LPDEST", "Beta");
    CupsPrinters printers;
    QVERIFY(qEnvironmentVariableIsEmpty("PRINTER"));
    QVERIFY(qEnvironmentVariableIsEmpty("LPDEST"));
    QCOMPARE(printers.defaultName(), QStringLiteral("Alpha"));
}

void TestCupsPrinters::refusesUnknownNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << "";
    QTest::newRow("unknown") << "Delta";
    QTest::newRow("case differs") << "alpha ";
    QTest::newRow("leading dash") << "-d";
    QTest::newRow("quotes and newline") << "Al\"pha\nBeta";
}

void TestCupsPrinters::refusesUnknownNames()
{
    QFETCH(QString, name);
    CupsPrinters printers;
    printers.setDefault(QStringLiteral("Beta"));
    QVERIFY_THROWS_EXCEPTION(Failure, printers.setDefault(name));
    QCOMPARE(printers.defaultName(), QStringLiteral("Beta"));
}

void TestCupsPrinters::noServerMeansNoPrinters()
{
    // The CUPS client settles on its server once per process, so the case
    // runs in a child of its own, pointed at a socket nobody listens on.
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(
        QStringLiteral("CUPS_SERVER"), qEnvironmentVariable("QUILLMARK_PRINT_SERVER") + QStringLiteral("/nobody.sock"));
    env.insert(QStringLiteral("QUILLMARK_NO_SERVER_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), { QStringLiteral("noServerChild") });
    QVERIFY(child.waitForFinished(60000));
    const QByteArray output = child.readAllStandardOutput();
    QVERIFY2(
        child.exitCode() == 0 && output.contains("PASS   : TestCupsPrinters::noServerChild()"), output.constData());
}

void TestCupsPrinters::noServerChild()
{
    if (qEnvironmentVariableIsEmpty("QUILLMARK_NO_SERVER_CHILD"))
        QSKIP("run by noServerMeansNoPrinters");
    CupsPrinters printers;
    QVERIFY(printers.names().isEmpty());
    // The server's own status is in the text, never in the number.
    try {
        printers.defaultName();
        QFAIL("no failure without a server");
    } catch (const Failure& failure) {
        QCOMPARE(failure.number(), int(Failure::DeviceUnavailable));
        QVERIFY2(failure.description().contains(QStringLiteral("(IPP status 0x")), qPrintable(failure.description()));
    }
}

void TestCupsPrinters::stoppedServerFailsWithinTheBound()
{
    // A scheduler that hangs (stopped here) must not hold the window: each
    // call gives up after its bound while events keep running.
    QFile pidFile(qEnvironmentVariable("QUILLMARK_PRINT_SERVER") + QStringLiteral("/cupsd.pid"));
    QVERIFY(pidFile.open(QIODevice::ReadOnly));
    const pid_t scheduler = pidFile.readAll().trimmed().toInt();
    QVERIFY(scheduler > 0);
    QVERIFY(::kill(scheduler, SIGSTOP) == 0);
    struct Resume {
        pid_t pid;
        ~Resume() { ::kill(pid, SIGCONT); }
    } resume { scheduler };

    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&] { ++ticks; });
    ticker.start(100);
    CupsPrinters printers;
    QElapsedTimer timer;
    timer.start();
    QVERIFY_THROWS_EXCEPTION(Failure, printers.defaultName());
    const qint64 took = timer.elapsed();
    QVERIFY2(ticks >= CupsPrinters::CallBoundMilliseconds / 100 / 2, qPrintable(QString::number(ticks)));
    // Hang detection only: the bound and a wide margin.
    QVERIFY2(took < 4 * CupsPrinters::CallBoundMilliseconds, qPrintable(QString::number(took)));
    QVERIFY_THROWS_EXCEPTION(Failure, printers.setDefault(QStringLiteral("Beta")));
    QCOMPARE(printers.names(), QStringList());

    ::kill(scheduler, SIGCONT);
    QTRY_COMPARE_WITH_TIMEOUT(CupsPrinters().defaultName(), QStringLiteral("Alpha"), 30000);
}

void TestCupsPrinters::statesOfTheQueues()
{
    CupsPrinters printers;
    QObject context;
    const auto ask = [&](const QString& name) {
        std::optional<std::optional<PrinterState>> answer;
        printers.askState(name, &context, [&](std::optional<PrinterState> state) { answer = state; });
        // Nothing waited: the answer comes from the event loop.
        [&] {
            QVERIFY(!answer.has_value());
        }();
        [&] {
            QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), 20000);
        }();
        return answer.value_or(std::nullopt);
    };
    const std::optional<PrinterState> idle = ask(QStringLiteral("Beta"));
    QVERIFY(idle.has_value());
    QVERIFY(!idle->stopped);
    QVERIFY(!idle->reasons.contains(QStringLiteral("none")));

    QProcess::execute(QStringLiteral("cupsdisable"),
        { QStringLiteral("-r"), QStringLiteral("Out of paper"), QStringLiteral("Beta") });
    const std::optional<PrinterState> stopped = ask(QStringLiteral("Beta"));
    QProcess::execute(QStringLiteral("cupsenable"), { QStringLiteral("Beta") });
    QVERIFY(stopped.has_value());
    QVERIFY(stopped->stopped);
    QCOMPARE(stopped->message, QStringLiteral("Out of paper"));
    QVERIFY2(stopped->reasons.contains(QStringLiteral("paused")), qPrintable(stopped->reasons.join(u' ')));

    QVERIFY(!ask(QStringLiteral("Beta"))->stopped);
    QVERIFY(!ask(QStringLiteral("Delta")).has_value());
}

QTEST_GUILESS_MAIN(TestCupsPrinters)
#include "test_cups_printers.moc"
