// SPDX-License-Identifier: MIT
#include "platform/FileRunJournal.h"

#include "platform/LpOptionsKeeper.h"
#include "shared/JournalLines.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const QByteArray Head = "quillmark run journal 1";
const QString Suffix = QStringLiteral(".journal");

QByteArray encoded(const QByteArray& bytes)
{
    return bytes.toPercentEncoding("/ ");
}

bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

// Flushes the folder itself, so that a rename in it survives the power going.
void syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

QByteArray fileText(const char* path)
{
    QFile file(QString::fromLatin1(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
}

// When the process started, in clock ticks since the machine booted (the
// 22nd field of its stat line); "" when it is not running.
QByteArray startTicksOf(qint64 pid)
{
    const QByteArray stat = fileText(QByteArray("/proc/" + QByteArray::number(pid) + "/stat").constData());
    // The command's name, in parentheses, may hold blanks: count after it.
    const qsizetype nameEnd = stat.lastIndexOf(')');
    if (nameEnd < 0)
        return {};
    const QList<QByteArray> fields = stat.mid(nameEnd + 2).split(' ');
    return fields.size() > 19 ? fields[19] : QByteArray();
}

// This program, as the head names it: its process id, when it started, and
// the boot it started in. A process id alone may be another program's by
// the time it is read.
QByteArray ownerOfThisProgram()
{
    const qint64 pid = ::getpid();
    return QByteArray::number(pid) + ' ' + startTicksOf(pid) + ' ' + fileText("/proc/sys/kernel/random/boot_id");
}

bool ownerAlive(const QByteArray& owner)
{
    const QList<QByteArray> parts = owner.split(' ');
    if (parts.size() != 3 || parts[1].isEmpty())
        return false;
    return parts[2] == fileText("/proc/sys/kernel/random/boot_id") && startTicksOf(parts[0].toLongLong()) == parts[1];
}

// Opens path and takes its lock without waiting; -1 when it is gone or a
// living run holds it.
int lockedOrNone(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

const QByteArray FrontsWord = "fronts";
const QByteArray BacksWord = "backs";

// A step of a run that turns the stack over, as its head line's words after
// "step": its file's place, its side, how many arguments follow, and each
// argument percent-encoded whole (blanks and line breaks too), as bytes the
// text printer gets them.
QByteArray stepLine(const JournalStep& step)
{
    QByteArray line = "step " + QByteArray::number(step.file) + ' '
        + (step.side == JournalStep::Side::Fronts ? FrontsWord : BacksWord) + ' '
        + QByteArray::number(step.arguments.size());
    for (const QString& argument : step.arguments)
        line += ' ' + QFile::encodeName(argument).toPercentEncoding();
    return line + '\n';
}

// A step line's words back; nullopt when they are not whole.
std::optional<JournalStep> stepOf(const QByteArray& words)
{
    const QList<QByteArray> parts = words.split(' ');
    if (parts.size() < 3)
        return std::nullopt;
    JournalStep step;
    bool fileRead = false;
    bool countRead = false;
    step.file = parts[0].toInt(&fileRead);
    const int count = parts[2].toInt(&countRead);
    if (!fileRead || !countRead || count != parts.size() - 3)
        return std::nullopt;
    if (parts[1] == FrontsWord)
        step.side = JournalStep::Side::Fronts;
    else if (parts[1] == BacksWord)
        step.side = JournalStep::Side::Backs;
    else
        return std::nullopt;
    for (qsizetype i = 3; i < parts.size(); ++i)
        step.arguments << QFile::decodeName(QByteArray::fromPercentEncoding(parts[i]));
    return step;
}

// The run a journal's text tells; nullopt when its head is not whole. A last
// line cut short by a crash is left out.
std::optional<JournalRun> parse(const QByteArray& text, QByteArray* owner = nullptr)
{
    QList<QByteArray> lines = text.split('\n');
    lines.removeLast(); // "" after the last line break, or a line cut short
    if (lines.isEmpty() || lines.first() != Head)
        return std::nullopt;
    JournalRun run;
    bool headEnded = false;
    bool stepsWhole = true;
    int stepsAnnounced = 0;
    // The notes' positions count the steps of a run that turns the stack
    // over, the files of any other.
    const auto positions = [&run] {
        return static_cast<int>(run.steps.isEmpty() ? run.files.size() : run.steps.size());
    };
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        const qsizetype blank = line.indexOf(' ');
        const QByteArray word = blank < 0 ? line : line.left(blank);
        const QByteArray rest = blank < 0 ? QByteArray() : line.mid(blank + 1);
        if (word == "started") {
            run.startedAt = rest.toLongLong();
        } else if (word == "printer") {
            run.printer = QString::fromUtf8(QByteArray::fromPercentEncoding(rest));
        } else if (word == "file") {
            run.files << QFile::decodeName(QByteArray::fromPercentEncoding(rest));
        } else if (word == "owner") {
            if (owner)
                *owner = rest;
        } else if (word == "takes") {
            run.takesOver << QFile::decodeName(QByteArray::fromPercentEncoding(rest));
        } else if (word == "steps" && !headEnded) {
            stepsAnnounced = rest.toInt();
            stepsWhole = stepsWhole && stepsAnnounced > 0;
        } else if (word == "step" && !headEnded) {
            const std::optional<JournalStep> step = stepOf(rest);
            if (step)
                run.steps << *step;
            else
                stepsWhole = false;
        } else if (word == "go") {
            headEnded = true;
            // A run that turns the stack over can only be taken up with all
            // its steps, each on a file of the run.
            const bool fileOutOfRange = std::any_of(run.steps.cbegin(), run.steps.cend(),
                [&run](const JournalStep& step) { return step.file < 1 || step.file > run.files.size(); });
            if (!stepsWhole || stepsAnnounced != run.steps.size() || fileOutOfRange)
                return std::nullopt;
        } else if (word == JournalLines::Start) {
            const int position = rest.toInt();
            if (position >= 1 && position <= positions())
                run.lastStarted = position;
        } else if (word == JournalLines::Pages) {
            const QList<QByteArray> numbers = rest.split(' ');
            const int position = numbers.first().toInt();
            const int pages = numbers.size() == 2 ? numbers[1].toInt() : 0;
            if (position >= 1 && position <= positions() && pages > 0)
                run.pages.insert(position, pages);
        } else if (word == JournalLines::Sent || word == JournalLines::Held || word == JournalLines::Job) {
            const qsizetype split = rest.indexOf(' ');
            const int position = rest.left(split).toInt();
            const QString job
                = QString::fromUtf8(QByteArray::fromPercentEncoding(split < 0 ? QByteArray() : rest.mid(split + 1)));
            if (position < 1 || position > positions())
                continue;
            // Each note tells more than the one before it.
            if (word == JournalLines::Sent) {
                run.sent.insert(position, job);
                run.held.remove(position);
                run.made.remove(position);
            } else if (word == JournalLines::Held && !run.sent.contains(position)) {
                run.held.insert(position, job);
                run.made.remove(position);
            } else if (word == JournalLines::Job && !run.sent.contains(position) && !run.held.contains(position)) {
                run.made.insert(position, job);
            }
        }
    }
    if (!headEnded)
        return std::nullopt;
    return run;
}

} // namespace

FileRunJournal::FileRunJournal()
    : FileRunJournal(defaultFolder())
{
}

FileRunJournal::FileRunJournal(QString folder)
    : m_folder(std::move(folder))
{
}

FileRunJournal::~FileRunJournal()
{
    // The program ends: a run still going on keeps its journal for the next
    // start; the locks go with the descriptors.
    if (m_fd >= 0)
        ::close(m_fd);
    for (const int fd : std::as_const(m_heldLeftBehind))
        ::close(fd);
}

QString FileRunJournal::defaultFolder()
{
    return QFileInfo(LpOptionsKeeper::defaultRecordFile()).absolutePath();
}

bool FileRunJournal::begin(const QStringList& files, const QString& printer, const QList<JournalStep>& steps)
{
    end();
    if (!QDir().mkpath(m_folder))
        return false;
    // A name no journal has yet: a run begun in the same millisecond as an
    // earlier one of this process (a journal it takes over) must not be
    // renamed onto it, and then removed with it.
    qint64 stamp = QDateTime::currentMSecsSinceEpoch();
    QString name;
    QString path;
    QString fresh;
    do {
        name = QStringLiteral("run-%1-%2").arg(::getpid()).arg(stamp++);
        path = m_folder + QLatin1Char('/') + name + Suffix;
        fresh = m_folder + QLatin1Char('/') + name + QStringLiteral(".new");
    } while (QFileInfo::exists(path) || QFileInfo::exists(fresh));

    QByteArray head = Head + '\n';
    head += "started " + QByteArray::number(QDateTime::currentSecsSinceEpoch()) + '\n';
    head += "printer " + encoded(printer.toUtf8()) + '\n';
    head += "owner " + ownerOfThisProgram() + '\n';
    for (const QString& file : files)
        head += "file " + encoded(QFile::encodeName(file)) + '\n';
    if (!steps.isEmpty()) {
        head += "steps " + QByteArray::number(steps.size()) + '\n';
        for (const JournalStep& step : steps)
            head += stepLine(step);
    }
    // The journals whose files this run took up go once this one is in
    // place; a crash in between leaves both, and this line tells the next
    // start to offer the older ones no more.
    for (const QString& kept : std::as_const(m_kept))
        head += "takes " + encoded(QFile::encodeName(QFileInfo(kept).fileName())) + '\n';
    head += "go\n";

    // Written whole under its lock, flushed, then renamed into place: a
    // journal is either all there or not there at all.
    const int fd = ::open(
        QFile::encodeName(fresh).constData(), O_RDWR | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX) != 0 || !writeAll(fd, head) || ::fsync(fd) != 0
        || ::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(path).constData()) != 0) {
        ::unlink(QFile::encodeName(fresh).constData());
        ::close(fd);
        return false;
    }
    syncFolder(m_folder);
    m_fd = fd;
    m_current = path;
    const QStringList takenOver = std::exchange(m_kept, {});
    for (const QString& kept : takenOver) {
        JournalRun run;
        run.journal = kept;
        forget(run);
    }
    return true;
}

void FileRunJournal::append(const QByteArray& line)
{
    if (m_fd < 0)
        return;
    // Appended and flushed before the run goes on; a line cut short by a
    // crash is one the reader leaves out.
    if (!writeAll(m_fd, line) || ::fdatasync(m_fd) != 0) {
        // The disk is full or gone: no more steps are noted, and the journal
        // that is there still tells the run as far as it got.
        ::close(m_fd);
        m_fd = -1;
    }
}

void FileRunJournal::starting(int position)
{
    append(JournalLines::line(JournalLines::Start, position));
}

void FileRunJournal::sent(int position, const QString& jobName, int pages)
{
    append(JournalLines::line(JournalLines::Sent, position, jobName.toUtf8()));
    if (pages > 0)
        append(JournalLines::pagesLine(position, pages));
}

std::optional<JournalRun> FileRunJournal::readBack()
{
    if (m_fd < 0)
        return std::nullopt;
    QByteArray text;
    char buffer[65536];
    for (off_t at = 0;;) {
        const ssize_t got = ::pread(m_fd, buffer, sizeof buffer, at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        text.append(buffer, got);
        at += got;
    }
    std::optional<JournalRun> run = parse(text);
    if (run)
        run->journal = m_current;
    return run;
}

void FileRunJournal::end()
{
    if (m_current.isEmpty())
        return;
    ::unlink(QFile::encodeName(m_current).constData());
    syncFolder(m_folder);
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_current.clear();
}

QList<JournalRun> FileRunJournal::leftBehind()
{
    QList<JournalRun> runs;
    const QDir folder(m_folder);
    // A journal whose head was never renamed into place belongs to a run
    // that printed nothing.
    for (const QString& name : folder.entryList({ QStringLiteral("run-*.new") }, QDir::Files | QDir::Hidden)) {
        const int fd = lockedOrNone(folder.filePath(name));
        if (fd >= 0) {
            ::unlink(QFile::encodeName(folder.filePath(name)).constData());
            ::close(fd);
        }
    }
    for (const QString& name : folder.entryList({ QStringLiteral("run-*") + Suffix }, QDir::Files | QDir::Hidden)) {
        const QString path = folder.filePath(name);
        if (path == m_current || m_heldLeftBehind.contains(path))
            continue;
        const int fd = lockedOrNone(path);
        if (fd < 0)
            continue;
        QFile in;
        std::optional<JournalRun> run;
        if (in.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
            run = parse(in.readAll());
        if (!run) {
            // Not a journal this program can read: it can offer nothing.
            ::unlink(QFile::encodeName(path).constData());
            ::close(fd);
            continue;
        }
        run->journal = path;
        m_heldLeftBehind.insert(path, fd);
        runs << *run;
    }
    // A journal that a later run took over was offered and taken up
    // already: it goes without a word.
    QSet<QString> takenOver;
    for (const JournalRun& run : std::as_const(runs))
        for (const QString& name : run.takesOver)
            takenOver.insert(folder.filePath(name));
    for (const JournalRun& run : std::as_const(runs))
        if (takenOver.contains(run.journal))
            forget(run);
    runs.removeIf([&](const JournalRun& run) { return takenOver.contains(run.journal); });
    std::sort(runs.begin(), runs.end(), [](const JournalRun& a, const JournalRun& b) {
        return a.startedAt != b.startedAt ? a.startedAt < b.startedAt : a.journal < b.journal;
    });
    return runs;
}

void FileRunJournal::keep(const JournalRun& run)
{
    if (m_heldLeftBehind.contains(run.journal) && !m_kept.contains(run.journal))
        m_kept << run.journal;
}

int FileRunJournal::stillHeld()
{
    int held = 0;
    const QDir folder(m_folder);
    for (const QString& name : folder.entryList({ QStringLiteral("run-*") + Suffix }, QDir::Files | QDir::Hidden)) {
        const QString path = folder.filePath(name);
        if (path == m_current || m_heldLeftBehind.contains(path))
            continue;
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        // Free: leftBehind() takes it. Locked: by its own living program, or
        // by a text printer that outlived it.
        if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
            QFile in;
            QByteArray owner;
            if (in.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle) && parse(in.readAll(), &owner)
                && !ownerAlive(owner))
                ++held;
        }
        ::close(fd);
    }
    return held;
}

void FileRunJournal::forget(const JournalRun& run)
{
    m_kept.removeAll(run.journal);
    const auto held = m_heldLeftBehind.find(run.journal);
    if (held == m_heldLeftBehind.end())
        return;
    ::unlink(QFile::encodeName(run.journal).constData());
    syncFolder(m_folder);
    ::close(held.value());
    m_heldLeftBehind.erase(held);
}
