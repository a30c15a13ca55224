// SPDX-License-Identifier: MIT
#include "base/ErrorReport.h"
#include "tests/fakes/FakePlatform.h"

#include <QTest>
#include <stdexcept>

// Checks the exact report text, how it is shown, and how Guard keeps a routine running after a
// step or test fails, for the program's own Failure and for standard exceptions.
class TestErrorReport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void textIsExact_data();
    void textIsExact();
    void reportIsAWarningWithOk();
    void failedStepIsReportedAndTheNextRuns();
    void failingTestRunsTheTrueBranch();
    void twoFailuresGiveTwoReports();
    void unguardedRoutineIsReportedByTheCallingStep();
    void foreignExceptionsAreReportedToo();
};

void TestErrorReport::textIsExact_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<int>("line");
    // The expected report is UTF-8 bytes laid out as: description, "\r\n", "in <routine> at line
    // <n>", "\r\r", then a fixed closing sentence.
    QTest::addColumn<QByteArray>("expected");
    const QByteArray tail = "Please email screenshot of this message to support@quillmark.example.org";
    QTest::newRow("plain") << QStringLiteral("File not found") << 142
                           << "File not found\r\nin Tessaly2021/08/31.Form1.Form_Load at line 142\r\r" + tail;
    QTest::newRow("first step") << QStringLiteral("Overflow") << 100
                                << "Overflow\r\nin Tessaly2021/08/31.Form1.Form_Load at line 100\r\r" + tail;
    // The description's own line breaks stay; the report adds exactly its own.
    QTest::newRow("description with breaks") << QStringLiteral(
        "a\r\nb\r") << 333 << "a\r\nb\r\r\nin Tessaly2021/08/31.Form1.Form_Load at line 333\r\r" + tail;
    // An empty description still produces the leading "\r\n", so the report starts with a bare
    // line break.
    QTest::newRow("empty description") << QString() << 104
                                       << "\r\nin Tessaly2021/08/31.Form1.Form_Load at line 104\r\r" + tail;
    // Because the comparison is on bytes, this row shows the non-ASCII description passes through
    // UTF-8 unchanged.
    QTest::newRow("non-ASCII") << QStringLiteral("Ünreadable “file”") << 106
                               << QStringLiteral("Ünreadable “file”").toUtf8()
            + "\r\nin Tessaly2021/08/31.Form1.Form_Load at line 106\r\r" + tail;
}

void TestErrorReport::textIsExact()
{
    QFETCH(QString, description);
    QFETCH(int, line);
    QFETCH(QByteArray, expected);
    QCOMPARE(
        errorReportText(QStringLiteral("Tessaly2021/08/31.Form1.Form_Load"), line, description).toUtf8(), expected);
}

void TestErrorReport::reportIsAWarningWithOk()
{
    // FakeDialogs records each message it is asked to show, with its caption, icon, buttons and
    // text.
    FakeDialogs dialogs;
    ShowErrorReport(dialogs, QStringLiteral("Tessaly2021/08/31.Print.DoItByFile"), 106, QStringLiteral("D"));
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages[0].caption, QStringLiteral("Application Error"));
    QCOMPARE(dialogs.messages[0].icon, Dialogs::Icon::Warning);
    QCOMPARE(dialogs.messages[0].buttons, Dialogs::Buttons::Ok);
    QVERIFY(dialogs.messages[0].text.startsWith(
        QStringLiteral("D\r\nin Tessaly2021/08/31.Print.DoItByFile at line 106\r\r")));
}

void TestErrorReport::failedStepIsReportedAndTheNextRuns()
{
    FakeDialogs dialogs;
    // step(line, body) returns true when the body finishes. If the body throws, it shows one
    // report naming the routine and that line, then returns false.
    Guard guard(dialogs, QStringLiteral("P"));
    QStringList ran;
    // Each step says whether it ran to its end, for callers that skip what
    // depends on a failed one.
    QVERIFY(guard.step(100, [&] { ran << QStringLiteral("100"); }));
    QVERIFY(!guard.step(102, [&] {
        ran << QStringLiteral("102 begins");
        throw Failure(Failure::FileNotFound, QStringLiteral("File not found"));
        ran << QStringLiteral("102 ends"); // never: the failed statement is not finished
    }));
    QVERIFY(guard.step(104, [&] { ran << QStringLiteral("104"); }));
    // The trace shows the body stopped at the throw and that the step after the failure still ran.
    QCOMPARE(ran, (QStringList { "100", "102 begins", "104" }));
    QCOMPARE(dialogs.messages.size(), 1);
    QVERIFY(dialogs.messages[0].text.startsWith(QStringLiteral("File not found\r\nin P at line 102\r\r")));
}

void TestErrorReport::failingTestRunsTheTrueBranch()
{
    FakeDialogs dialogs;
    Guard guard(dialogs, QStringLiteral("P"));
    bool branch = false;
    // When the condition throws, test() reports the failure and answers true, so the guarded
    // branch runs.
    if (guard.test(
            108, []() -> bool { throw Failure(Failure::PermissionDenied, QStringLiteral("Permission denied")); }))
        branch = true;
    QVERIFY(branch);
    QCOMPARE(dialogs.messages.size(), 1);
    QVERIFY(dialogs.messages[0].text.contains(QStringLiteral("at line 108")));
    // A test that answers false normally takes no branch and reports nothing.
    QVERIFY(!guard.test(110, [] { return false; }));
    QCOMPARE(dialogs.messages.size(), 1);
}

void TestErrorReport::twoFailuresGiveTwoReports()
{
    FakeDialogs dialogs;
    Guard guard(dialogs, QStringLiteral("P"));
    // A guard stays usable after a failure; each failure gives its own report in order, and the
    // step in between adds none.
    guard.step(100, [] { throw Failure(Failure::TypeMismatch, QStringLiteral("Type mismatch")); });
    guard.step(102, [] {});
    guard.step(104, [] { throw Failure(Failure::Overflow, QStringLiteral("Overflow")); });
    QCOMPARE(dialogs.messages.size(), 2);
    QVERIFY(dialogs.messages[0].text.startsWith(QStringLiteral("Type mismatch\r\nin P at line 100")));
    QVERIFY(dialogs.messages[1].text.startsWith(QStringLiteral("Overflow\r\nin P at line 104")));
}

namespace {

// A routine without a guard of its own: its failure ends it where it stands.
void unguardedRoutine(QStringList& trace)
{
    trace << QStringLiteral("routine starts");
    throw Failure(Failure::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
}

} // namespace

void TestErrorReport::unguardedRoutineIsReportedByTheCallingStep()
{
    FakeDialogs dialogs;
    Guard guard(dialogs, QStringLiteral("Tessaly2021/08/31.Form1.Form_Load"));
    QStringList trace;
    guard.step(144, [&] { unguardedRoutine(trace); });
    trace << QStringLiteral("after the call");
    QCOMPARE(trace, (QStringList { "routine starts", "after the call" }));
    QCOMPARE(dialogs.messages.size(), 1);
    QVERIFY(dialogs.messages[0].text.startsWith(
        QStringLiteral("Subscript out of range\r\nin Tessaly2021/08/31.Form1.Form_Load at line 144")));
}

void TestErrorReport::foreignExceptionsAreReportedToo()
{
    FakeDialogs dialogs;
    Guard guard(dialogs, QStringLiteral("P"));
    // A standard exception's what() text becomes the report's description.
    QVERIFY(!guard.step(120, [] { throw std::out_of_range("position out of range"); }));
    QCOMPARE(dialogs.messages.size(), 1);
    QVERIFY(dialogs.messages[0].text.startsWith(QStringLiteral("position out of range\r\nin P at line 120")));
}

// The dialogs are fakes, so no GUI application object is needed.
QTEST_GUILESS_MAIN(TestErrorReport)
#include "test_error_report.moc"
