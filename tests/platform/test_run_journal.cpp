// SPDX-License-Identifier: MIT
#include "platform/FileRunJournal.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QStringList journals(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

} // namespace

// The run journal on the real file system.
class TestRunJournal : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void leftBehindReadsBackAsWritten();
    void livingRunIsNotLeftBehind();
    void endedRunLeavesNothing();
    void forgottenJournalIsGone();
    void eachJournalIsGivenOnce();
    void lineCutShortIsLeftOut();
    void headNeverPutInPlaceIsDropped();
    void unwritableFolderLeavesTheRunWithout();
    void killedAtAnyMomentLeavesAReadableJournal();
    void defaultFolderFollowsXdgState();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_folder;
};

void TestRunJournal::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_folder = m_dir->filePath(QStringLiteral("state/quillmark"));
}

void TestRunJournal::leftBehindReadsBackAsWritten()
{
    const QStringList files { QStringLiteral("/tmp/plain.txt"), QStringLiteral("/tmp/with space %41 and\nline.txt"),
        QStringLiteral("/tmp/\u00e9t\u00e9 \u65e5\u672c.txt"), QStringLiteral("/tmp/-leading dash") };
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    {
        FileRunJournal journal(m_folder);
        journal.begin(files, QStringLiteral("Office 2/draft"));
        QVERIFY(QFile::exists(journal.current()));
        journal.starting(1);
        journal.sent(1, QStringLiteral("Office-12"));
        journal.starting(2);
        journal.starting(3);
        journal.sent(3, QStringLiteral("Odd name-14"));
        journal.starting(4);
        // The program dies here: the descriptor and its lock go, the journal stays.
    }
    FileRunJournal next(m_folder);
    const QList<JournalRun> runs = next.leftBehind();
    QCOMPARE(runs.size(), 1);
    const JournalRun& run = runs.first();
    QCOMPARE(run.files, files);
    QCOMPARE(run.printer, QStringLiteral("Office 2/draft"));
    QCOMPARE(
        run.sent, (QMap<int, QString> { { 1, QStringLiteral("Office-12") }, { 3, QStringLiteral("Odd name-14") } }));
    QCOMPARE(run.lastStarted, 4);
    QVERIFY(run.startedAt >= before && run.startedAt <= QDateTime::currentSecsSinceEpoch());
}

void TestRunJournal::livingRunIsNotLeftBehind()
{
    FileRunJournal running(m_folder);
    running.begin({ QStringLiteral("/a.txt") }, QStringLiteral("Beta"));
    // Another program (another journal object) sees a run that goes on.
    FileRunJournal other(m_folder);
    QVERIFY(other.leftBehind().isEmpty());
    QVERIFY(running.leftBehind().isEmpty());
    QCOMPARE(journals(m_folder).size(), 1);
}

void TestRunJournal::endedRunLeavesNothing()
{
    FileRunJournal journal(m_folder);
    journal.begin({ QStringLiteral("/a.txt"), QStringLiteral("/b.txt") }, QStringLiteral("Beta"));
    journal.starting(1);
    journal.sent(1, QStringLiteral("Beta-1"));
    journal.end();
    QVERIFY(journals(m_folder).isEmpty());
    QVERIFY(FileRunJournal(m_folder).leftBehind().isEmpty());
    // A second run makes a journal of its own, and ends it too.
    journal.begin({ QStringLiteral("/c.txt") }, QStringLiteral("Beta"));
    QCOMPARE(journals(m_folder).size(), 1);
    journal.end();
    QVERIFY(journals(m_folder).isEmpty());
}

void TestRunJournal::forgottenJournalIsGone()
{
    {
        FileRunJournal journal(m_folder);
        journal.begin({ QStringLiteral("/a.txt") }, QStringLiteral("Beta"));
    }
    FileRunJournal next(m_folder);
    const QList<JournalRun> runs = next.leftBehind();
    QCOMPARE(runs.size(), 1);
    next.forget(runs.first());
    QVERIFY(journals(m_folder).isEmpty());
    QVERIFY(FileRunJournal(m_folder).leftBehind().isEmpty());
}

void TestRunJournal::eachJournalIsGivenOnce()
{
    {
        FileRunJournal first(m_folder);
        first.begin({ QStringLiteral("/a.txt") }, QStringLiteral("Beta"));
    }
    FileRunJournal asking(m_folder);
    QCOMPARE(asking.leftBehind().size(), 1);
    // While one program offers it, neither it nor another offers it again.
    QVERIFY(asking.leftBehind().isEmpty());
    QVERIFY(FileRunJournal(m_folder).leftBehind().isEmpty());
}

void TestRunJournal::lineCutShortIsLeftOut()
{
    QString path;
    {
        FileRunJournal journal(m_folder);
        journal.begin({ QStringLiteral("/a.txt"), QStringLiteral("/b.txt") }, QStringLiteral("Beta"));
        journal.starting(1);
        journal.sent(1, QStringLiteral("Beta-1"));
        path = journal.current();
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::Append));
    file.write("sent 2 Beta-");
    file.close();
    const QList<JournalRun> runs = FileRunJournal(m_folder).leftBehind();
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs.first().sent.keys(), QList<int> { 1 });
}

void TestRunJournal::headNeverPutInPlaceIsDropped()
{
    QVERIFY(QDir().mkpath(m_folder));
    QFile half(m_folder + QStringLiteral("/run-1-2.new"));
    QVERIFY(half.open(QIODevice::WriteOnly));
    half.write("quillmark run journal 1\nstarted 5\nfile /a");
    half.close();
    QFile noGo(m_folder + QStringLiteral("/run-3-4.journal"));
    QVERIFY(noGo.open(QIODevice::WriteOnly));
    noGo.write("quillmark run journal 1\nstarted 5\nfile /a\n");
    noGo.close();
    QVERIFY(FileRunJournal(m_folder).leftBehind().isEmpty());
    QVERIFY(journals(m_folder).isEmpty());
}

void TestRunJournal::unwritableFolderLeavesTheRunWithout()
{
    // A file where the folder should be.
    QFile blocker(m_dir->filePath(QStringLiteral("state")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    FileRunJournal journal(m_folder);
    journal.begin({ QStringLiteral("/a.txt") }, QStringLiteral("Beta"));
    QVERIFY(journal.current().isEmpty());
    journal.starting(1);
    journal.sent(1, QStringLiteral("Beta-1"));
    journal.end();
    QVERIFY(journal.leftBehind().isEmpty());
}

void TestRunJournal::killedAtAnyMomentLeavesAReadableJournal()
{
    // A program that runs through journals as fast as it can, killed at a
    // moment of chance: what it leaves is either nothing or a journal whose
    // steps are a whole prefix of what it wrote.
    QStringList files;
    for (int i = 1; i <= 50; ++i)
        files << QStringLiteral("/files/file %1.txt").arg(i);
    for (int round = 0; round < 20; ++round) {
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            for (;;) {
                FileRunJournal journal(m_folder);
                journal.begin(files, QStringLiteral("Beta"));
                for (int i = 1; i <= files.size(); ++i) {
                    journal.starting(i);
                    journal.sent(i, QStringLiteral("Beta-%1").arg(i));
                }
                journal.end();
            }
        }
        ::usleep(1000 + QRandomGenerator::global()->bounded(30000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);

        FileRunJournal next(m_folder);
        const QList<JournalRun> runs = next.leftBehind();
        QVERIFY(runs.size() <= 1);
        for (const JournalRun& run : runs) {
            QCOMPARE(run.files, files);
            QCOMPARE(run.printer, QStringLiteral("Beta"));
            const QList<int> sent = run.sent.keys();
            for (int i = 0; i < sent.size(); ++i) {
                QCOMPARE(sent[i], i + 1);
                QCOMPARE(run.sent.value(i + 1), QStringLiteral("Beta-%1").arg(i + 1));
            }
            QVERIFY(run.lastStarted == sent.size() || run.lastStarted == sent.size() + 1);
            next.forget(run);
        }
        QVERIFY2(journals(m_folder).isEmpty(), qPrintable(journals(m_folder).join(QLatin1Char(' '))));
    }
}

void TestRunJournal::defaultFolderFollowsXdgState()
{
    const QByteArray saved = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", "/somewhere/state");
    QCOMPARE(FileRunJournal::defaultFolder(), QStringLiteral("/somewhere/state/quillmark"));
    qputenv("XDG_STATE_HOME", "relative/state");
    QCOMPARE(FileRunJournal::defaultFolder(), qEnvironmentVariable("HOME") + QStringLiteral("/.local/state/quillmark"));
    qputenv("XDG_STATE_HOME", saved);
}

QTEST_MAIN(TestRunJournal)
#include "test_run_journal.moc"
