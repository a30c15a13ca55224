// SPDX-License-Identifier: MIT
#include "platform/CupsPrinters.h"
#include "platform/Failure.h"
#include "platform/LinuxFileSystem.h"

#include <QTest>
#include <cerrno>

// The system's own codes become the program's failure numbers, the code kept
// in the text: no errno value or IPP status can pass for "access denied" (70)
// or "path not found" (76), which the folder scan treats as a folder to drop.
class TestFailureNumbers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void errnoValues_data();
    void errnoValues();
    void printServerStatus_data();
    void printServerStatus();
};

void TestFailureNumbers::errnoValues_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("text");
    QTest::newRow("EACCES") << EACCES << int(Failure::PermissionDenied) << "Permission denied: /x";
    QTest::newRow("EPERM") << EPERM << int(Failure::PermissionDenied) << "Permission denied: /x";
    QTest::newRow("ENOENT") << ENOENT << int(Failure::PathNotFound) << "Path not found: /x";
    QTest::newRow("ENOTDIR") << ENOTDIR << int(Failure::PathNotFound) << "Path not found: /x";
    QTest::newRow("ELOOP") << ELOOP << int(Failure::PathNotFound) << "Path not found: /x";
    QTest::newRow("EIO") << EIO << int(Failure::DeviceIOError) << QStringLiteral("(errno %1): /x").arg(EIO);
    // The raw values 70 and 76 are other errors on Linux.
    QTest::newRow("errno 70") << 70 << int(Failure::PathFileAccessError) << "(errno 70): /x";
    QTest::newRow("errno 76") << 76 << int(Failure::PathFileAccessError) << "(errno 76): /x";
    QTest::newRow("EMFILE") << EMFILE << int(Failure::PathFileAccessError)
                            << QStringLiteral("(errno %1): /x").arg(EMFILE);
}

void TestFailureNumbers::errnoValues()
{
    QFETCH(int, error);
    QFETCH(int, number);
    QFETCH(QString, text);
    const Failure failure = LinuxFileSystem::failureFor(error, QStringLiteral("/x"));
    QCOMPARE(failure.number(), number);
    QVERIFY2(failure.description().contains(text), qPrintable(failure.description()));
}

void TestFailureNumbers::printServerStatus_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("code");
    QTest::newRow("internal error") << 0x0500 << "0x0500";
    QTest::newRow("service unavailable") << 0x0503 << "0x0503";
    // Statuses whose decimal values are failure numbers of their own.
    QTest::newRow("70") << 70 << "0x0046";
    QTest::newRow("76") << 76 << "0x004c";
}

void TestFailureNumbers::printServerStatus()
{
    QFETCH(int, status);
    QFETCH(QString, code);
    const Failure failure = CupsPrinters::serverFailure(status, QStringLiteral("Connection refused"));
    QCOMPARE(failure.number(), int(Failure::DeviceUnavailable));
    QCOMPARE(failure.description(),
        QStringLiteral("The print server cannot be reached: Connection refused (IPP status %1)").arg(code));
}

QTEST_GUILESS_MAIN(TestFailureNumbers)
#include "test_failure_numbers.moc"
