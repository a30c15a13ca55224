// SPDX-License-Identifier: MIT
#include "platform/PosixProcesses.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <csignal>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

// The children's temporary folders, made and removed on the real file system
// while another user (nobody) tries to make their removal reach a folder of
// the user's own.
class TestTemporaryFolders : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void otherUsersFoldersNeverLeadOutside_data();
    void otherUsersFoldersNeverLeadOutside();
    void childFolderUnderTheRuntimeFolder_data();
    void childFolderUnderTheRuntimeFolder();

private:
    // What a folder holds, names and contents.
    static QByteArray checksum(const QString& folder);
    // A process id that no process has now.
    static pid_t unusedPid();
    // The child's TMPDIR, as it saw it.
    static QString childFolder(PosixProcesses& processes);
    static void setEnv(const char* name, const QByteArray& value);
    bool asNobody() const;

    std::unique_ptr<QTemporaryDir> m_dir;
    QByteArray m_tmpdir;
    QByteArray m_runtime;
};

void TestTemporaryFolders::init()
{
    m_tmpdir = qgetenv("TMPDIR");
    m_runtime = qgetenv("XDG_RUNTIME_DIR");
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Other users go through it to a shared folder inside.
    QVERIFY(chmod(QFile::encodeName(m_dir->path()).constData(), 0755) == 0);
}

void TestTemporaryFolders::cleanup()
{
    setEnv("TMPDIR", m_tmpdir);
    setEnv("XDG_RUNTIME_DIR", m_runtime);
    m_dir.reset();
}

void TestTemporaryFolders::setEnv(const char* name, const QByteArray& value)
{
    if (value.isNull())
        qunsetenv(name);
    else
        qputenv(name, value);
}

bool TestTemporaryFolders::asNobody() const
{
    return geteuid() == 0 && getpwnam("nobody") && QFile::exists(QStringLiteral("/usr/bin/setpriv"));
}

QByteArray TestTemporaryFolders::checksum(const QString& folder)
{
    QStringList names;
    QDirIterator it(
        folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        names << it.next();
    names.sort();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString& name : std::as_const(names)) {
        hash.addData(QFile::encodeName(name) + '\n');
        QFile file(name);
        if (file.open(QIODevice::ReadOnly))
            hash.addData(file.readAll());
    }
    return hash.result().toHex();
}

pid_t TestTemporaryFolders::unusedPid()
{
    for (pid_t pid = 32000; pid > 1000; --pid) {
        if (kill(pid, 0) != 0 && errno == ESRCH)
            return pid;
    }
    return 0;
}

QString TestTemporaryFolders::childFolder(PosixProcesses& processes)
{
    const qint64 pid = processes.start(QStringLiteral("/bin/sh"),
        { QStringLiteral("-c"), QStringLiteral("echo x > \"$TMPDIR/part\" && printf %s \"$TMPDIR\"") });
    if (!processes.awaitEnd(pid, 30000))
        return {};
    const std::optional<ProcessEnd> end = processes.exitStatus(pid);
    return end ? end->output : QString();
}

void TestTemporaryFolders::otherUsersFoldersNeverLeadOutside_data()
{
    QTest::addColumn<bool>("runtimeOfAnother"); // XDG_RUNTIME_DIR names nobody's folder
    QTest::newRow("shared temporary folder") << false;
    QTest::newRow("runtime folder of another user") << true;
}

void TestTemporaryFolders::otherUsersFoldersNeverLeadOutside()
{
    // Nobody makes folders named as this program's own would be, after a
    // process that has ended, and in them swaps a folder with a link to the
    // user's documents again and again while the program makes and removes
    // its children's folders. The documents keep every file.
    QFETCH(bool, runtimeOfAnother);
    if (!asNobody())
        QSKIP("needs root, the user nobody and setpriv");
    const QString shared = m_dir->filePath(QStringLiteral("tmp"));
    QVERIFY(QDir().mkpath(shared));
    QVERIFY(chmod(QFile::encodeName(shared).constData(), 01777) == 0);
    const QString documents = m_dir->filePath(QStringLiteral("documents"));
    QVERIFY(QDir().mkpath(documents + QStringLiteral("/letters")));
    for (const QString& name : { QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("letters/c.txt") }) {
        QFile file(documents + QLatin1Char('/') + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("words of " + name.toUtf8() + '\n');
    }
    const QByteArray before = checksum(documents);

    const pid_t dead = unusedPid();
    QVERIFY(dead > 0);
    QStringList roots { shared };
    const passwd* nobody = getpwnam("nobody");
    if (runtimeOfAnother) {
        const QString runtime = m_dir->filePath(QStringLiteral("runtime"));
        QVERIFY(QDir().mkpath(runtime));
        QVERIFY(chown(QFile::encodeName(runtime).constData(), nobody->pw_uid, nobody->pw_gid) == 0);
        QVERIFY(chmod(QFile::encodeName(runtime).constData(), 0700) == 0);
        roots << runtime;
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    } else {
        qunsetenv("XDG_RUNTIME_DIR");
    }
    qputenv("TMPDIR", QFile::encodeName(shared));
    QStringList arguments { QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
        QStringLiteral("--clear-groups"), QStringLiteral(SWAP_RACE), QStringLiteral("60"), documents };
    for (const QString& root : std::as_const(roots)) {
        for (const char* tail : { "a1b2c3", "preview-d4e5f6", "x" })
            arguments << QStringLiteral("%1/quillmark-%2-%3").arg(root).arg(dead).arg(QLatin1String(tail));
    }
    // The folder a killed program of the user's own left, with its file.
    const QString leftover = QStringLiteral("%1/quillmark-%2-k1l2m3").arg(shared).arg(dead);
    QVERIFY(QDir().mkpath(leftover + QStringLiteral("/quillmark-print-n4o5p6")));
    QVERIFY(chmod(QFile::encodeName(leftover).constData(), 0700) == 0);
    QVERIFY(QFile(leftover + QStringLiteral("/quillmark-print-n4o5p6/page.pdf")).open(QIODevice::WriteOnly));
    QProcess attacker;
    attacker.start(QStringLiteral("/usr/bin/setpriv"), arguments);
    QVERIFY(attacker.waitForStarted());
    QVERIFY(attacker.waitForReadyRead(30000));
    QCOMPARE(attacker.readLine().trimmed(), QByteArray("ready"));

    // Each new program removes what it takes for leftovers once, at its
    // first child; as many programs as the bound allows.
    QElapsedTimer spent;
    spent.start();
    int rounds = 0;
    bool childrenRan = true;
    for (; rounds < 300 && spent.elapsed() < 20000; ++rounds) {
        PosixProcesses processes;
        childrenRan = !childFolder(processes).isEmpty() && childrenRan;
        if (checksum(documents) != before)
            break;
    }
    attacker.kill();
    attacker.waitForFinished();
    QVERIFY(childrenRan);
    QCOMPARE(checksum(documents), before);
    QVERIFY(!QFileInfo::exists(leftover));
    // Nobody's folders are nobody's business: they stay.
    for (const QString& root : std::as_const(roots))
        QVERIFY(QFileInfo::exists(QStringLiteral("%1/quillmark-%2-x").arg(root).arg(dead)));
}

void TestTemporaryFolders::childFolderUnderTheRuntimeFolder_data()
{
    QTest::addColumn<QString>("runtime"); // the runtime folder, in the test's folder
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("nobodys");
    QTest::addColumn<bool>("used");
    QTest::newRow("the user's own") << "run" << 0700 << false << true;
    QTest::newRow("open to others") << "run" << 0755 << false << false;
    QTest::newRow("another user's") << "run" << 0700 << true << false;
    QTest::newRow("a link to the user's own") << "link" << 0700 << false << false;
}

void TestTemporaryFolders::childFolderUnderTheRuntimeFolder()
{
    // A child's folder goes under the runtime folder only when no one but
    // the user can reach it; else under TMPDIR. Either way it goes with the
    // child.
    QFETCH(QString, runtime);
    QFETCH(int, mode);
    QFETCH(bool, nobodys);
    QFETCH(bool, used);
    const QString tmp = m_dir->filePath(QStringLiteral("tmp"));
    const QString run = m_dir->filePath(QStringLiteral("run"));
    QVERIFY(QDir().mkpath(tmp));
    QVERIFY(QDir().mkpath(run));
    QVERIFY(chmod(QFile::encodeName(run).constData(), mode_t(mode)) == 0);
    if (nobodys) {
        const passwd* nobody = getpwnam("nobody");
        if (!nobody || geteuid() != 0)
            QSKIP("needs root and the user nobody");
        QVERIFY(chown(QFile::encodeName(run).constData(), nobody->pw_uid, nobody->pw_gid) == 0);
    }
    QVERIFY(QFile::link(run, m_dir->filePath(QStringLiteral("link"))));
    qputenv("TMPDIR", QFile::encodeName(tmp));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_dir->filePath(runtime)));
    PosixProcesses processes;
    const QString folder = childFolder(processes);
    const QString expected = (used ? m_dir->filePath(runtime) : tmp) + QStringLiteral("/quillmark-%1-").arg(getpid());
    QVERIFY2(folder.startsWith(expected), qPrintable(folder));
    QVERIFY(!QFileInfo::exists(folder));
}

QTEST_MAIN(TestTemporaryFolders)
#include "test_temporary_folders.moc"
