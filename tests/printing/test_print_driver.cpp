// SPDX-License-Identifier: MIT
#include "base/MsgBox.h"
#include "platform/PosixProcesses.h"
#include "platform/SystemClock.h"
#include "printing/TextPrinterDriver.h"
#include "tests/fakes/FakePlatform.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <pthread.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

// The driver that prints one file through the text printer: the command it
// builds, the process it starts and the wait, on fakes and on real processes.
class TestPrintDriver : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function and each data row, so every row gets a new FakePlatform and
    // its recorded starts, messages and clock waits start empty.
    void init();
    // Drops the platform after each row; drivers made by fakeDriver use its services, so none of
    // them may be kept past the row.
    void cleanup();
    void commandLine_data();
    void commandLine();
    void startsTheTextPrinterWithTheWholePath_data();
    void startsTheTextPrinterWithTheWholePath();
    void specialFolderPath();
    void missingTextPrinter_data();
    void missingTextPrinter();
    void startFailureIsSilent();
    void waitPollsEvery100ms_data();
    void waitPollsEvery100ms();
    void realChildGetsItsArgumentsWhole();
    void realChildLosesThePrinterChoiceOfTheEnvironment();
    void realWaitKeepsTheWindowResponsiveAndReaps();
    void realExitStatus_data();
    void realExitStatus();
    void realChildStartsWithDefaultSignals();
    void realStartFailure();
    void isExecutable();
    void resultOfOneFile_data();
    void resultOfOneFile();
    void realEndWakesTheWait();
    void realErrorOutput_data();
    void realErrorOutput();
    void realChildTemporaryFolderGoesWithIt();
    void realStandardOutputNamesTheJob_data();
    void realStandardOutputNamesTheJob();
    void realEndOfARunningChild();
    void finishNowForTheEndOfTheProgram_data();
    void finishNowForTheEndOfTheProgram();
    void forgottenFileIsNeverAnswered();
    void commandLineWithTheJournal();
    void realChildSharesTheJournalAndItsLock_data();
    void realChildSharesTheJournalAndItsLock();

private:
    // Rebuilt by init and released by cleanup; tests change its fields before they call
    // fakeDriver, because the driver is built from the platform as it is at that moment.
    std::unique_ptr<FakePlatform> m_fake;
    // Made once with the test object, so files written in it stay there for later tests until the
    // object is destroyed; each test uses its own file names, and the script file is rewritten for
    // every row.
    QTemporaryDir m_dir;
};

namespace {

// The driver over the system's own processes and clock; its message boxes
// are the fake's.
struct RealProcesses {
    // Each test that needs the real driver builds its own on the stack; copying is deleted, so the
    // driver is never copied away from the members it was built over.
    RealProcesses() = default;
    RealProcesses(const RealProcesses&) = delete;
    RealProcesses& operator=(const RealProcesses&) = delete;
    PosixProcesses processes;
    SystemClock clock;
    FakeDialogs dialogs;
    // Declared last, so processes, clock and dialogs are already constructed when the driver is
    // given them; the program folder is fixed here, not taken from the fake platform.
    TextPrinterDriver driver { processes, clock, dialogs, QStringLiteral("/opt/quillmark") };
};

// The driver over the fakes.
std::unique_ptr<TextPrinterDriver> fakeDriver(FakePlatform& fake)
{
    // Reads the platform as it is now: a programFolder or executable flag changed after this call
    // does not reach this driver.
    const Platform platform = fake.platform();
    return std::make_unique<TextPrinterDriver>(
        *platform.processes, *platform.clock, *platform.dialogs, platform.programFolder);
}

// RunAndWait, and the wait for its answer (window events run meanwhile).
RunDetails runAndWait(TextPrinterDriver& driver, const PrintCommand& command)
{
    // The answer may arrive later, from the event loop; qWaitFor keeps processing window events
    // for up to 60 s until the callback has filled the optional.
    std::optional<RunDetails> answer;
    driver.RunAndWait(command, [&](const RunDetails& details) { answer = details; });
    (void)QTest::qWaitFor([&] { return answer.has_value(); }, 60000);
    // Without an answer the result is status -99 with the text "no answer", so the test's
    // comparison fails and shows that text.
    return answer.value_or(RunDetails { -99, {}, QStringLiteral("no answer") });
}

// DoItByFile, and the wait for its result.
PrintResult printOne(TextPrinterDriver& driver, const QString& path)
{
    // An empty printer name is passed, so the started argument list is only "/p" and the path, as
    // startsTheTextPrinterWithTheWholePath checks.
    std::optional<PrintResult> answer;
    driver.DoItByFile(path, QString(), [&](const PrintResult& result) { answer = result; });
    (void)QTest::qWaitFor([&] { return answer.has_value(); }, 60000);
    // Without an answer the result is not sent, with "no answer" as its reason, so the comparison
    // that follows fails instead of reading an empty optional.
    return answer.value_or(PrintResult { false, QStringLiteral("no answer"), std::nullopt });
}

// Odd names a file can have on Linux.
void addOddPaths()
{
    // Each row is a path that would change if the command were split by a shell or read as
    // options: blanks, both kinds of quote, a leading dash, a slash switch, a newline, a backslash
    // with $HOME and a glob, the replacement character and the empty string.
    QTest::addColumn<QString>("path");
    QTest::newRow("plain") << "/home/ann/notes.txt";
    QTest::newRow("blanks") << "/home/ann/my notes/to do.txt";
    QTest::newRow("quotes") << "/tmp/say \"hello\" 'there'.txt";
    QTest::newRow("leading dash") << "-p";
    QTest::newRow("switch lookalike") << "/p";
    QTest::newRow("newline") << "/tmp/two\nlines.txt";
    QTest::newRow("backslash and dollar") << "/tmp/a\\b $HOME *.txt";
    QTest::newRow("not UTF-8 on disk") << QStringLiteral("/tmp/caf\uFFFD.txt");
    QTest::newRow("empty") << "";
}

// Polls until the child has ended; its status, or nullopt after 10 s.
std::optional<int> waitFor(Processes& processes, qint64 pid)
{
    // Asks exitStatus every 10 ms; qWait processes events between the asks, so watchers and timers
    // of the process code can run while the test waits.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 10000) {
        // The first ask that returns an end gives its code; a signal shows up here as 128 plus its
        // number, as realExitStatus checks.
        if (const std::optional<ProcessEnd> end = processes.exitStatus(pid))
            return end->code;
        QTest::qWait(10);
    }
    // After 10 s with no end this returns nullopt, which fails every comparison against
    // std::optional<int>(0) or any other status.
    return std::nullopt;
}

} // namespace

void TestPrintDriver::init()
{
    m_fake = std::make_unique<FakePlatform>();
}

void TestPrintDriver::cleanup()
{
    m_fake.reset();
}

void TestPrintDriver::commandLine_data()
{
    // The text always has the program in quotes, then /p, then the path in quotes; quotes inside
    // the path are not escaped, and the printer never appears in the text.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("printer");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "/home/ann/notes.txt"
                           << ""
                           << "\"/opt/q/quillmark-print\" /p \"/home/ann/notes.txt\"";
    QTest::newRow("blanks") << "/a b/c d.txt"
                            << ""
                            << "\"/opt/q/quillmark-print\" /p \"/a b/c d.txt\"";
    QTest::newRow("quotes kept as they are") << "/x/\"q\".txt"
                                             << ""
                                             << "\"/opt/q/quillmark-print\" /p \"/x/\"q\".txt\"";
    QTest::newRow("empty") << ""
                           << ""
                           << "\"/opt/q/quillmark-print\" /p \"\"";
    // The run's printer goes to the argument list only; the text stays the
    // design's.
    QTest::newRow("named printer") << "/home/ann/notes.txt"
                                   << "Charlie"
                                   << "\"/opt/q/quillmark-print\" /p \"/home/ann/notes.txt\"";
    // The printer "-x y" stays one element of the argument list: the arguments become "-d", "-x
    // y", "/p", "-p".
    QTest::newRow("printer name like an option") << "-p"
                                                 << "-x y"
                                                 << "\"/opt/q/quillmark-print\" /p \"-p\"";
}

void TestPrintDriver::commandLine()
{
    QFETCH(QString, path);
    QFETCH(QString, printer);
    QFETCH(QString, expected);
    // The three-argument form; startFailureIsSilent uses the two-argument form and
    // commandLineWithTheJournal the four-argument one.
    const PrintCommand command = printCommandLine(QStringLiteral("/opt/q/quillmark-print"), path, printer);
    QCOMPARE(command.commandLine, expected);
    // What starts is the argument list, whatever the text holds.
    QCOMPARE(command.program, QStringLiteral("/opt/q/quillmark-print"));
    // "-d" and the printer come first only when a printer is named; for "named printer" the list
    // is "-d", the name, "/p", "/home/ann/notes.txt".
    const QStringList named = printer.isEmpty() ? QStringList() : QStringList { QStringLiteral("-d"), printer };
    QCOMPARE(command.arguments, named + QStringList({ QStringLiteral("/p"), path }));
}

void TestPrintDriver::startsTheTextPrinterWithTheWholePath_data()
{
    addOddPaths();
}

void TestPrintDriver::startsTheTextPrinterWithTheWholePath()
{
    QFETCH(QString, path);
    // The driver is made for this row only; the fake records each start, with its program and its
    // arguments.
    printOne(*fakeDriver(*m_fake), path);
    QCOMPARE(m_fake->processes.started.size(), 1);
    // The program is the platform's program folder, /opt/quillmark, joined with the text printer's
    // file name.
    QCOMPARE(m_fake->processes.started[0].program, QStringLiteral("/opt/quillmark/quillmark-print"));
    // The path stays one argument, unchanged; even the empty row is passed as an empty argument
    // rather than left out.
    QCOMPARE(m_fake->processes.started[0].args, (QStringList { QStringLiteral("/p"), path }));
    // A file that is sent shows no message box.
    QVERIFY(m_fake->dialogs.messages.isEmpty());
}

void TestPrintDriver::specialFolderPath()
{
    const QString folder = QStringLiteral("/opt/quillmark");
    // Only 0x24 returns the folder given; 0x25 and 0 return an empty string.
    QCOMPARE(SpecialFolderPath(folder, 0x24), QStringLiteral("/opt/quillmark"));
    QCOMPARE(SpecialFolderPath(folder, 0x25), QString());
    QCOMPARE(SpecialFolderPath(folder, 0), QString());
}

void TestPrintDriver::missingTextPrinter_data()
{
    // Two ways the text printer is missing: the file is not executable, or there is no program
    // folder even though every file counts as executable.
    QTest::addColumn<QString>("programFolder");
    QTest::addColumn<bool>("executable");
    QTest::newRow("not executable") << "/opt/quillmark" << false;
    QTest::newRow("no program folder") << "" << true;
}

void TestPrintDriver::missingTextPrinter()
{
    QFETCH(QString, programFolder);
    QFETCH(bool, executable);
    // Set before fakeDriver, which reads the platform once, when the driver is built.
    m_fake->programFolder = programFolder;
    m_fake->processes.executable = executable;
    printOne(*fakeDriver(*m_fake), QStringLiteral("/home/ann/notes.txt"));
    // Nothing starts, and exactly one message box is shown, with the application title as its
    // caption and no icon.
    QVERIFY(m_fake->processes.started.isEmpty());
    QCOMPARE(m_fake->dialogs.texts(), QStringList { QStringLiteral("Notepad could not be found.") });
    QCOMPARE(m_fake->dialogs.messages[0].caption, applicationTitle());
    QCOMPARE(m_fake->dialogs.messages[0].icon, Dialogs::Icon::None);
    // No clock waits: the driver never polls for a process it did not start.
    QCOMPARE(m_fake->clock.waits, 0);
}

void TestPrintDriver::startFailureIsSilent()
{
    // Every start fails; the command names a program that does not exist, but with failToStart set
    // the fake refuses whatever program it is given.
    m_fake->processes.failToStart = true;
    const PrintCommand command = printCommandLine(QStringLiteral("/nowhere/quillmark-print"), QStringLiteral("a"));
    const auto driver = fakeDriver(*m_fake);
    // RunAndWait answers with RunAndWaitStartFailed and never waits on the clock, because there is
    // nothing to poll.
    QCOMPARE(runAndWait(*driver, command).status, RunAndWaitStartFailed);
    QCOMPARE(m_fake->clock.waits, 0);
    printOne(*driver, QStringLiteral("/home/ann/notes.txt"));
    // Unlike a missing text printer, a start that fails shows no box; resultOfOneFile checks that
    // the reason comes back in the PrintResult.
    QVERIFY(m_fake->dialogs.messages.isEmpty());
}

void TestPrintDriver::waitPollsEvery100ms_data()
{
    // pollsUntilExit is the number of polls in which the process is still running; exitCode is the
    // status it ends with.
    QTest::addColumn<int>("pollsUntilExit");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("already ended") << 0 << 0;
    QTest::newRow("three polls") << 3 << 0;
    QTest::newRow("failed job") << 1 << 4;
}

void TestPrintDriver::waitPollsEvery100ms()
{
    QFETCH(int, pollsUntilExit);
    QFETCH(int, exitCode);
    m_fake->processes.pollsUntilExit = pollsUntilExit;
    m_fake->processes.exitCode = exitCode;
    const double before = m_fake->clock.now;
    int events = 0;
    // A zero-interval timer counts turns of the event loop, showing that the wait lets window
    // events through between polls.
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&] { ++events; });
    ticker.start(0);
    const PrintCommand command
        = printCommandLine(QStringLiteral("/opt/quillmark/quillmark-print"), QStringLiteral("a"));
    QCOMPARE(runAndWait(*fakeDriver(*m_fake), command).status, exitCode);
    // Even a process that has already ended costs one pass.
    QCOMPARE(m_fake->clock.waits, pollsUntilExit + 1);
    // Each wait is 0.1 s of fake clock; 1e-6 absorbs rounding in the sum of the doubles.
    QVERIFY(qAbs(m_fake->clock.now - before - 0.1 * (pollsUntilExit + 1)) < 1e-6);
    // At least one event per wait: the ticker got a turn during each of them.
    QVERIFY(events >= pollsUntilExit + 1);
}

void TestPrintDriver::commandLineWithTheJournal()
{
    // The journal pair is {9, 4}: the child is told descriptor 3 whatever the parent's number is,
    // and the pair's second value goes after the colon unchanged.
    const PrintCommand command = printCommandLine(
        QStringLiteral("/opt/q/quillmark-print"), QStringLiteral("-a.txt"), QStringLiteral("Beta"), { 9, 4 });
    QCOMPARE(command.commandLine, QStringLiteral("\"/opt/q/quillmark-print\" /p \"-a.txt\""));
    QCOMPARE(command.arguments,
        (QStringList { QStringLiteral("--journal=3:4"), QStringLiteral("-d"), QStringLiteral("Beta"),
            QStringLiteral("/p"), QStringLiteral("-a.txt") }));
    // sharedDescriptor keeps the parent's number, 9, so the start knows which open descriptor to
    // hand over as 3.
    QCOMPARE(command.sharedDescriptor, 9);
    // No journal, no option.
    QCOMPARE(printCommandLine(QStringLiteral("/q"), QStringLiteral("/a"), QString(), { -1, 4 }).arguments,
        (QStringList { QStringLiteral("/p"), QStringLiteral("/a") }));
}

void TestPrintDriver::realChildSharesTheJournalAndItsLock_data()
{
    // The journal's own number here: 3 already (it must be moved out of the
    // way first), or another.
    QTest::addColumn<int>("number");
    // The journal is already on 3, the number the child uses, so this row covers the case where it
    // has to be moved out of the way first.
    QTest::newRow("descriptor 3") << 3;
    QTest::newRow("another descriptor") << 17;
}

void TestPrintDriver::realChildSharesTheJournalAndItsLock()
{
    QFETCH(int, number);
    const QString path = m_dir.filePath(QStringLiteral("shared.journal"));
    // O_CLOEXEC: an ordinary exec closes this descriptor, so the child has the journal only if
    // startSharing hands it over; O_APPEND makes the child's writes go to the end of the file.
    const int opened = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    QVERIFY(opened >= 0);
    int journal = opened;
    if (opened != number) {
        // F_DUPFD_CLOEXEC returns the lowest free descriptor at or above number, so for the row
        // for descriptor 3 the result is 3 only if 3 is free.
        journal = ::fcntl(opened, F_DUPFD_CLOEXEC, number);
        ::close(opened);
        if (number == 3 && journal != 3)
            QSKIP("descriptor 3 is taken in this process");
    }
    // flock locks belong to the open file description, which the child shares, so the lock lasts
    // as long as any copy of it stays open.
    QCOMPARE(::flock(journal, LOCK_EX), 0);
    PosixProcesses processes;
    const qint64 pid = processes.startSharing(
        QStringLiteral("/bin/sh"), { QStringLiteral("-c"), QStringLiteral("echo noted >&3 && sleep 1") }, journal);
    // The program dies: its own descriptor goes, the child keeps the lock.
    ::close(journal);
    // A separate open makes a new open file description, so LOCK_NB cannot take the lock while the
    // child still holds its copy.
    const int other = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(other >= 0);
    QCOMPARE(::flock(other, LOCK_EX | LOCK_NB), -1);
    // The child sleeps for 1 s and exits 0; once it has ended its copy is closed and the lock
    // becomes free.
    QCOMPARE(waitFor(processes, pid), std::optional<int>(0));
    QCOMPARE(::flock(other, LOCK_EX | LOCK_NB), 0);
    ::close(other);
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // The child's "echo noted >&3" went into the shared file: descriptor 3 in the child is the
    // journal.
    QCOMPARE(written.readAll(), QByteArray("noted\n"));
}

void TestPrintDriver::realChildGetsItsArgumentsWhole()
{
    // Blanks, quotes, a leading dash, a newline, an empty string, non-ASCII text, $HOME, a glob
    // and a backslash: each must reach the child as one unchanged argument.
    const QStringList odd { QStringLiteral("with blank"), QStringLiteral("quote\"s 'and' more"), QStringLiteral("-p"),
        QStringLiteral("new\nline"), QString(), QStringLiteral("caf\u00e9 \u4e2d"), QStringLiteral("$HOME"),
        QStringLiteral("*"), QStringLiteral("a\\b") };
    const QString out = m_dir.filePath(QStringLiteral("args"));
    PosixProcesses processes;
    // In sh -c the first argument after the script becomes $0 (the output file) and the rest
    // become "$@"; printf ends each one with a NUL, so blanks and newlines survive.
    const qint64 pid = processes.start(QStringLiteral("/bin/sh"),
        QStringList { QStringLiteral("-c"), QStringLiteral("printf '%s\\0' \"$@\" > \"$0\""), out } + odd);
    QCOMPARE(waitFor(processes, pid), std::optional<int>(0));
    QFile file(out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    // Every argument ends in a NUL, including the last; chopping that last NUL keeps split from
    // adding an extra empty item, while the real empty argument still shows as an empty item
    // between two NULs.
    QVERIFY(bytes.endsWith('\0'));
    bytes.chop(1);
    QStringList received;
    for (const QByteArray& arg : bytes.split('\0'))
        received << QString::fromUtf8(arg);
    QCOMPARE(received, odd);
}

void TestPrintDriver::realChildLosesThePrinterChoiceOfTheEnvironment()
{
    // The test process sets both printer variables and one unrelated variable; the child is
    // expected to lose only the first two.
    qputenv("LPDEST", "Gamma");
    qputenv("PRINTER", "Gamma");
    qputenv("QUILLMARK_KEEP", "kept");
    const QString out = m_dir.filePath(QStringLiteral("env"));
    PosixProcesses processes;
    const qint64 pid
        = processes.start(QStringLiteral("/bin/sh"), { QStringLiteral("-c"), QStringLiteral("env > \"$0\""), out });
    QCOMPARE(waitFor(processes, pid), std::optional<int>(0));
    // Unset before the checks, because a failing check returns from the function and would leave
    // them set for later tests.
    qunsetenv("LPDEST");
    qunsetenv("PRINTER");
    QFile file(out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray env = file.readAll();
    // The unrelated variable is still passed on, so the environment is inherited rather than
    // cleared.
    QVERIFY(env.contains("QUILLMARK_KEEP=kept\n"));
    QVERIFY(!env.contains("LPDEST="));
    QVERIFY(!env.contains("PRINTER="));
}

void TestPrintDriver::realWaitKeepsTheWindowResponsiveAndReaps()
{
    // The real driver, over a real child: runAndWait only returns once the driver has given its
    // answer.
    RealProcesses real;
    int events = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&] { ++events; });
    // A 50 ms ticker: a child that runs for 0.4 s leaves room for about eight ticks; at least four
    // show that the wait did not block the event loop.
    ticker.start(50);
    QElapsedTimer timer;
    timer.start();
    // The PrintCommand here has an empty command text; only program and arguments are used to
    // start it.
    const int status = runAndWait(real.driver,
        { QString(), QStringLiteral("/bin/sh"), { QStringLiteral("-c"), QStringLiteral("sleep 0.4; exit 7") } })
                           .status;
    QCOMPARE(status, 7);
    QVERIFY(timer.elapsed() >= 400);
    QVERIFY2(events >= 4, qPrintable(QString::number(events)));
    // Nothing is left to reap.
    errno = 0;
    // waitpid on any child with WNOHANG fails with ECHILD only when this process has no children
    // left, ended or running, so the driver has reaped its child.
    QCOMPARE(::waitpid(-1, nullptr, WNOHANG), -1);
    QCOMPARE(errno, ECHILD);
}

void TestPrintDriver::realExitStatus_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("status");
    QTest::newRow("success") << "exit 0" << 0;
    QTest::newRow("failure") << "exit 3" << 3;
    // The shell kills itself with SIGTERM; the status reported is 128 + 15.
    QTest::newRow("killed") << "kill -TERM $$" << 128 + 15;
}

void TestPrintDriver::realExitStatus()
{
    QFETCH(QString, script);
    QFETCH(int, status);
    PosixProcesses processes;
    const qint64 pid = processes.start(QStringLiteral("/bin/sh"), { QStringLiteral("-c"), script });
    QCOMPARE(waitFor(processes, pid), std::optional<int>(status));
    errno = 0;
    // Once exitStatus has reported the end, the pid is already reaped, so waiting for it again
    // fails with ECHILD.
    QCOMPARE(::waitpid(static_cast<pid_t>(pid), nullptr, WNOHANG), -1);
    QCOMPARE(errno, ECHILD);
}

void TestPrintDriver::realChildStartsWithDefaultSignals()
{
    // What the program ignores or blocks for itself does not reach the text
    // printer: a terminated child ends.
    struct sigaction ignore { };
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous { };
    // The test process ignores SIGTERM and blocks SIGINT; both settings are undone right after the
    // start, so only the child's start sees them.
    sigaction(SIGTERM, &ignore, &previous);
    sigset_t blocked, saved;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGINT);
    pthread_sigmask(SIG_BLOCK, &blocked, &saved);
    PosixProcesses processes;
    const qint64 pid = processes.start(
        QStringLiteral("/bin/sh"), { QStringLiteral("-c"), QStringLiteral("kill -INT $$; kill -TERM $$; exit 0") });
    sigaction(SIGTERM, &previous, nullptr);
    pthread_sigmask(SIG_SETMASK, &saved, nullptr);
    QCOMPARE(waitFor(processes, pid), std::optional<int>(128 + SIGINT));
}

void TestPrintDriver::realStartFailure()
{
    RealProcesses real;
    // The low-level start throws Failure for a path that does not exist, while RunAndWait answers
    // with the status RunAndWaitStartFailed instead of letting the exception out.
    QVERIFY_THROWS_EXCEPTION(Failure, real.processes.start(m_dir.filePath(QStringLiteral("nothing here")), {}));
    QCOMPARE(runAndWait(real.driver, { QString(), m_dir.filePath(QStringLiteral("nothing here")), {} }).status,
        RunAndWaitStartFailed);
}

void TestPrintDriver::isExecutable()
{
    const QString script = m_dir.filePath(QStringLiteral("run me"));
    const QString plain = m_dir.filePath(QStringLiteral("read me"));
    // Both files have the same content; only their permissions differ below.
    for (const QString& path : { script, plain }) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
    }
    QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(QFile::setPermissions(plain, QFile::ReadOwner | QFile::WriteOwner));
    PosixProcesses processes;
    QVERIFY(processes.isExecutable(script));
    QVERIFY(!processes.isExecutable(plain));
    // A directory, a missing file and an empty path are all not executable; the folder's own
    // search bit does not count.
    QVERIFY(!processes.isExecutable(m_dir.path()));
    QVERIFY(!processes.isExecutable(m_dir.filePath(QStringLiteral("missing"))));
    QVERIFY(!processes.isExecutable(QString()));
}

void TestPrintDriver::resultOfOneFile_data()
{
    // Columns: the exit code, the signal, the last line the text printer wrote to its error
    // output, whether the start fails, and the expected sent flag and reason.
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("errorLine");
    QTest::addColumn<bool>("startFails");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<QString>("reason");
    QTest::newRow("sent") << 0 << 0 << "" << false << true << "";
    QTest::newRow("refused, in its words")
        << 2 << 0 << "quillmark-print: cannot open a: No such file or directory" << false << false
        << "quillmark-print: cannot open a: No such file or directory";
    QTest::newRow("refused without a word")
        << 4 << 0 << "" << false << false << "quillmark-print ended with exit status 4.";
    // A signal takes priority over the exit code of 0, and the error line goes in the parentheses
    // after the signal number.
    QTest::newRow("killed") << 0 << 9 << "Killed" << false << false
                            << "quillmark-print was ended by signal 9 (Killed).";
    QTest::newRow("not started")
        << 0 << 0 << "" << true << false
        << "quillmark-print could not be started: /opt/quillmark/quillmark-print cannot be started";
}

void TestPrintDriver::resultOfOneFile()
{
    QFETCH(int, exitCode);
    QFETCH(int, signal);
    QFETCH(QString, errorLine);
    QFETCH(bool, startFails);
    QFETCH(bool, sent);
    QFETCH(QString, reason);
    m_fake->processes.exitCode = exitCode;
    m_fake->processes.signal = signal;
    m_fake->processes.errorLine = errorLine;
    m_fake->processes.failToStart = startFails;
    // Each row gets a new driver over a new platform, because init runs before each row.
    const PrintResult result = printOne(*fakeDriver(*m_fake), QStringLiteral("a"));
    QCOMPARE(result.sent, sent);
    QCOMPARE(result.reason, reason);
    // The run says it at its end; nothing is shown for the file itself.
    QVERIFY(m_fake->dialogs.messages.isEmpty());
}

void TestPrintDriver::realEndWakesTheWait()
{
    // The end of the child ends the wait, not the time given.
    PosixProcesses processes;
    // The child exits at once; the watch is set after the start, so an end that has already
    // happened must still be reported.
    const qint64 pid = processes.start(QStringLiteral("/bin/sh"), { QStringLiteral("-c"), QStringLiteral("exit 0") });
    QElapsedTimer timer;
    timer.start();
    bool told = false;
    QObject context;
    // The callback is tied to context, a local QObject, so it cannot outlive this function.
    processes.watchEnd(pid, &context, [&] { told = true; });
    QTRY_VERIFY_WITH_TIMEOUT(told, 60000);
    // QTRY_VERIFY_WITH_TIMEOUT would also return after its 60 s limit; the time check shows that
    // the child's end triggered the callback, not the limit.
    QVERIFY2(timer.elapsed() < 60000, "the watch outlasted the child");
    // The watch leaves the end status to be read: exitStatus still reports code 0 after the
    // callback.
    QCOMPARE(waitFor(processes, pid), std::optional<int>(0));
}

void TestPrintDriver::realErrorOutput_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("message");
    // The reported message is the last non-empty line: the empty echo at the end is skipped, and
    // "warming up" is replaced by the later line.
    QTest::newRow("last line") << "echo warming up >&2; echo 'quillmark-print: no printer' >&2; echo >&2; exit 3" << 3
                               << 0 << "quillmark-print: no printer";
    QTest::newRow("silent success") << "exit 0" << 0 << 0 << "";
    // 300000 bytes of "x" is more than a pipe holds, so the error output has to be read while the
    // child runs; a child blocked on a full pipe would never exit.
    QTest::newRow("more than a pipe holds")
        << "head -c 300000 /dev/zero | tr '\\0' x >&2; printf '\\nthe end\\n' >&2; exit 1" << 1 << 0 << "the end";
    // SIGKILL gives status 128 + 9, signal 9 and the message "Killed", though the script writes
    // nothing to its error output.
    QTest::newRow("killed") << "kill -KILL $$" << 128 + 9 << 9 << "Killed";
}

void TestPrintDriver::realErrorOutput()
{
    QFETCH(QString, script);
    QFETCH(int, code);
    QFETCH(int, signal);
    QFETCH(QString, message);
    RealProcesses real;
    const RunDetails details
        = runAndWait(real.driver, { QString(), QStringLiteral("/bin/sh"), { QStringLiteral("-c"), script } });
    QCOMPARE(details.status, code);
    QCOMPARE(details.end.signal, signal);
    QCOMPARE(details.end.message, message);
    // Once the answer is given, no child counts as running.
    QCOMPARE(real.driver.runningPid(), qint64(0));
}

void TestPrintDriver::realChildTemporaryFolderGoesWithIt()
{
    // A child killed while its temporary file exists leaves nothing behind.
    const QByteArray saved = qgetenv("TMPDIR");
    // Both variables are saved so they can be put back after the run.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(m_dir.path()));
    qunsetenv("XDG_RUNTIME_DIR"); // else the folder is made there
    const QString seen = m_dir.filePath(QStringLiteral("seen"));
    RealProcesses real;
    // The script writes the TMPDIR it sees to the file "seen", creates a file in that folder and
    // kills itself, so nothing in the script removes the folder.
    const RunDetails details = runAndWait(real.driver,
        { QString(), QStringLiteral("/bin/sh"),
            { QStringLiteral("-c"),
                QStringLiteral(
                    "echo \"$TMPDIR\" > \"$0\"; echo pdf > \"$TMPDIR/quillmark-print-x.pdf\"; kill -KILL $$"),
                seen } });
    // Put back before the checks, because a failing check returns from the function and would
    // leave this process's environment changed; an empty saved value is treated as unset.
    if (saved.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", saved);
    if (!runtime.isEmpty())
        qputenv("XDG_RUNTIME_DIR", runtime);
    QCOMPARE(details.end.signal, SIGKILL);
    QFile file(seen);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // trimmed removes the newline from echo.
    const QString folder = QString::fromLocal8Bit(file.readAll().trimmed());
    // The child's TMPDIR is a folder of its own inside the TMPDIR given, whose name starts with
    // "quillmark-"; the folder is gone once the killed child has been answered.
    QVERIFY2(folder.startsWith(m_dir.path() + QStringLiteral("/quillmark-")), qPrintable(folder));
    QVERIFY(!QFileInfo::exists(folder));
}

void TestPrintDriver::realStandardOutputNamesTheJob_data()
{
    // The text printer's standard output carries a line "request id is <printer>-<number> (<pages>
    // page(s))"; only that line names the job.
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("jobId");
    QTest::addColumn<int>("pages");
    QTest::newRow("one job") << "echo 'request id is Beta-42 (3 page(s))'"
                             << "Beta-42" << 3;
    // A printer name with dashes: only the rejoined "printer-number" text is compared, so this row
    // holds wherever the driver splits it.
    QTest::newRow("printer with dashes") << "printf 'warming up\\nrequest id is Office-2-7 (1 page(s))\\n'"
                                         << "Office-2-7" << 1;
    // With nothing said the job is absent; it is compared as an empty string and 0 pages.
    QTest::newRow("nothing said") << "exit 0"
                                  << "" << 0;
    // 300000 bytes on standard output before the line: standard output has to be read while the
    // child runs too, and the line is still found after all of it.
    QTest::newRow("much said first")
        << "head -c 300000 /dev/zero | tr '\\0' x; echo; echo 'request id is A-1 (12 page(s))'"
        << "A-1" << 12;
}

void TestPrintDriver::realStandardOutputNamesTheJob()
{
    QFETCH(QString, script);
    QFETCH(QString, jobId);
    QFETCH(int, pages);
    // A stand-in text printer that says what the real one says.
    const QString printer = m_dir.filePath(QStringLiteral("quillmark-print"));
    QFile file(printer);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The row's script becomes the whole program, behind a /bin/sh line.
    file.write("#!/bin/sh\n" + script.toUtf8() + "\n");
    file.close();
    QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    PosixProcesses processes;
    SystemClock clock;
    // The real processes and clock, with m_dir as the program folder, so the driver starts the
    // script written just above; message boxes go to the fake platform.
    TextPrinterDriver driver(processes, clock, m_fake->dialogs, m_dir.path());
    const PrintResult result = printOne(driver, QStringLiteral("a.txt"));
    QVERIFY(result.sent);
    QCOMPARE(result.job ? QStringLiteral("%1-%2").arg(result.job->printer).arg(result.job->jobId) : QString(), jobId);
    QCOMPARE(result.job ? result.job->pages : 0, pages);
}

void TestPrintDriver::realEndOfARunningChild()
{
    PosixProcesses processes;
    const qint64 pid = processes.start(QStringLiteral("/bin/sh"), { QStringLiteral("-c"), QStringLiteral("sleep 60") });
    // The child sleeps for 60 s, so it is still running after 50 ms and awaitEnd returns false.
    QVERIFY(!processes.awaitEnd(pid, 50));
    // end sends SIGTERM, as the signal checked below shows.
    processes.end(pid);
    QVERIFY(processes.awaitEnd(pid, 10000));
    const std::optional<ProcessEnd> end = processes.exitStatus(pid);
    QVERIFY(end.has_value());
    QCOMPARE(end->signal, SIGTERM);
    // Asking a process that is gone changes nothing.
    processes.end(pid);
}

void TestPrintDriver::finishNowForTheEndOfTheProgram_data()
{
    QTest::addColumn<bool>("endsInTime");
    QTest::newRow("ends in time") << true;
    QTest::newRow("outlasts the bound") << false;
}

void TestPrintDriver::finishNowForTheEndOfTheProgram()
{
    QFETCH(bool, endsInTime);
    RealProcesses real;
    // The first script names job Beta-9 after 0.3 s; the second outlasts any bound used here.
    const QString script = endsInTime ? QStringLiteral("sleep 0.3; echo 'request id is Beta-9 (1 page(s))'")
                                      : QStringLiteral("sleep 60");
    bool answered = false;
    // Started without waiting, so a child is running when finishNow is called.
    real.driver.RunAndWait({ QString(), QStringLiteral("/bin/sh"), { QStringLiteral("-c"), script } },
        [&](const RunDetails&) { answered = true; });
    const qint64 pid = real.driver.runningPid();
    QVERIFY(pid != 0);
    // The bound is in milliseconds: 10 s gives the child time to end, 200 ms does not; finishNow
    // gives a result only when the child ended within it.
    const std::optional<PrintResult> last = real.driver.finishNow(endsInTime ? 10000 : 200);
    QCOMPARE(last.has_value(), endsInTime);
    if (endsInTime) {
        QVERIFY(last->sent);
        // "Beta-9 (1 page(s))" becomes printer Beta, job 9, one page.
        QCOMPARE(last->job, (TextPrinterResult { QStringLiteral("Beta"), 9, 1 }));
    } else {
        // Ended, not left to print on whatever becomes the default.
        QVERIFY(real.processes.awaitEnd(pid, 10000));
        QCOMPARE(real.processes.exitStatus(pid)->signal, SIGTERM);
    }
    // Either way no child counts as running after finishNow.
    QCOMPARE(real.driver.runningPid(), qint64(0));
    // 300 ms of events: the callback given to RunAndWait is never called once finishNow has taken
    // over the run.
    QTest::qWait(300);
    QVERIFY(!answered);
}

void TestPrintDriver::forgottenFileIsNeverAnswered()
{
    // Two polls keep the first file's job running, so forget comes while it is still in flight.
    m_fake->processes.pollsUntilExit = 2;
    const auto driver = fakeDriver(*m_fake);
    bool answered = false;
    driver->DoItByFile(QStringLiteral("a"), QString(), [&](const PrintResult&) { answered = true; });
    driver->forget();
    // 50 ms is enough for the fake's 100 ms polls to run out, since the fake clock does not take
    // real time; the forgotten callback still stays silent.
    QTest::qWait(50);
    QVERIFY(!answered);
    // The next file is answered as usual.
    QVERIFY(printOne(*driver, QStringLiteral("b")).sent);
}

QTEST_MAIN(TestPrintDriver)
#include "test_print_driver.moc"
