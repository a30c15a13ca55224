// SPDX-License-Identifier: MIT
#include "printing/DocumentFacts.h"

#include "platform/Failure.h"
#include "platform/Processes.h"
#include "printing/PageCount.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

// Reaps a text printer that was ended once it has gone: the services live
// as long as the program, this object may not.
void reapLater(Processes& processes, qint64 pid)
{
    processes.watchEnd(pid, qApp, [&processes, pid] {
        if (!processes.exitStatus(pid))
            reapLater(processes, pid);
    });
}

bool isDocument(FileKind kind)
{
    return kind == FileKind::Pdf || kind == FileKind::PostScript;
}

} // namespace

DocumentFacts::DocumentFacts(FileHeads& heads, Processes& processes, QString programFolder, QObject* parent)
    : RowFacts(parent)
    , m_heads(heads)
    , m_processes(processes)
    , m_program(programFolder + QStringLiteral("/quillmark-print"))
{
}

DocumentFacts::~DocumentFacts()
{
    if (m_countPid == 0)
        return;
    m_processes.end(m_countPid);
    if (!m_processes.exitStatus(m_countPid))
        reapLater(m_processes, m_countPid);
}

QString DocumentFacts::wordsOf(const Entry& entry)
{
    switch (entry.kind) {
    case FileKind::Png:
        return tr("PNG image, 1 page");
    case FileKind::Jpeg:
        return tr("JPEG image, 1 page");
    case FileKind::Tiff:
        return tr("TIFF image, 1 page");
    case FileKind::Gif:
        return tr("GIF image, 1 page");
    case FileKind::Pdf:
        switch (entry.pages) {
        case Pages::Counted:
            return entry.count == 1 ? tr("PDF, 1 page") : tr("PDF, %n pages", nullptr, int(entry.count));
        case Pages::Unreadable:
            // Damaged or locked: the run says why.
            return tr("PDF, cannot be read");
        case Pages::NotKnown:
        case Pages::NotAsked:
            break;
        }
        return tr("PDF");
    case FileKind::PostScript:
        switch (entry.pages) {
        case Pages::Counted:
            return entry.count == 1 ? tr("PostScript, 1 page") : tr("PostScript, %n pages", nullptr, int(entry.count));
        case Pages::NotKnown:
            return tr("PostScript, pages not known");
        case Pages::Unreadable:
            return tr("PostScript, cannot be read");
        case Pages::NotAsked:
            break;
        }
        return tr("PostScript");
    case FileKind::Other:
        break;
    }
    return {};
}

RowFacts::Answer DocumentFacts::describe(const QString& path)
{
    auto found = m_entries.find(path);
    if (found == m_entries.end()) {
        m_entries.insert(path, Entry());
        m_toRead.push_back(path);
        bound(m_toRead, Stage::Waiting, Stage::Waiting);
        schedule();
        return { {}, false };
    }
    Entry& entry = *found;
    if (entry.stage == Stage::Read) {
        // Asked again once its kind is known: its row is still looked at.
        entry.stage = Stage::Counting;
        m_toCount.push_back(path);
        bound(m_toCount, Stage::Counting, Stage::Read);
        schedule();
    }
    return { wordsOf(entry), entry.stage == Stage::Settled };
}

void DocumentFacts::bound(std::deque<QString>& queue, Stage asked, Stage back)
{
    while (queue.size() > std::size_t(MaxWaiting)) {
        const QString oldest = queue.front();
        queue.pop_front();
        const auto found = m_entries.find(oldest);
        if (found == m_entries.end() || found->stage != asked)
            continue;
        if (asked == Stage::Waiting) {
            m_entries.erase(found); // asked again, it starts over
        } else {
            found->stage = back;
            keep(oldest, *found);
        }
    }
}

void DocumentFacts::schedule()
{
    // The asks of one paint are gathered into one batch.
    if (m_scheduled)
        return;
    m_scheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_scheduled = false;
        readNext();
        countNext();
    });
}

void DocumentFacts::readNext()
{
    if (m_reading)
        return;
    // The latest asked first: the rows the user looks at now.
    QStringList paths;
    while (!m_toRead.empty() && paths.size() < ReadBatch) {
        const QString path = m_toRead.back();
        m_toRead.pop_back();
        const auto found = m_entries.find(path);
        if (found == m_entries.end() || found->stage != Stage::Waiting)
            continue;
        found->stage = Stage::Reading;
        paths << path;
    }
    if (paths.isEmpty())
        return;
    m_reading = true;
    m_heads.read(paths, FileKindBytes, this, [this, paths](const FileHeads::Heads& heads) { headsRead(paths, heads); });
}

void DocumentFacts::headsRead(const QStringList& paths, const FileHeads::Heads& heads)
{
    m_reading = false;
    QStringList known;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const auto found = m_entries.find(paths[i]);
        if (found == m_entries.end() || found->stage != Stage::Reading)
            continue;
        // A file that cannot be read is taken for text here; the run says
        // what is wrong with it.
        found->kind = i < heads.size() && heads[i] ? recogniseFile(*heads[i]) : FileKind::Other;
        if (isDocument(found->kind)) {
            found->stage = Stage::Read;
            keep(paths[i], *found);
        } else
            settle(paths[i], *found);
        // Text says nothing, before and after: its row is not told, so
        // that scrolling through text costs no second repaint and a screen
        // reader hears of no change.
        if (found->kind != FileKind::Other)
            known << paths[i];
    }
    if (!known.isEmpty())
        Q_EMIT learned(known);
    readNext();
}

void DocumentFacts::countNext()
{
    if (m_countPid != 0)
        return;
    // As many files as their lines ("N<TAB>FILE") fit in the output a
    // process keeps; a name with a line break in it is counted alone, its
    // line then told by nothing but being the only one.
    QStringList paths;
    qsizetype bytes = 0;
    while (!m_toCount.empty() && paths.size() < CountBatch) {
        const QString path = m_toCount.back();
        const auto found = m_entries.find(path);
        if (found == m_entries.end() || found->stage != Stage::Counting) {
            m_toCount.pop_back();
            continue;
        }
        const bool alone = path.contains(QLatin1Char('\n'));
        const qsizetype size = PageCount::lineBytes(path);
        if (!paths.isEmpty() && (alone || bytes + size > PageCount::BatchBytes))
            break;
        m_toCount.pop_back();
        paths << path;
        bytes += size;
        if (alone)
            break;
    }
    if (paths.isEmpty())
        return;
    try {
        m_countPid
            = m_processes.start(m_program, QStringList { QStringLiteral("--pages"), QStringLiteral("--") } + paths);
    } catch (const Failure&) {
        // No text printer to ask: the rows say their kind alone.
        QStringList known;
        for (const QString& path : std::as_const(paths)) {
            const auto found = m_entries.find(path);
            if (found == m_entries.end() || found->stage != Stage::Counting)
                continue;
            found->pages = Pages::NotAsked;
            settle(path, *found);
            known << path;
        }
        Q_EMIT learned(known);
        QTimer::singleShot(0, this, [this] { countNext(); });
        return;
    }
    ++m_countsStarted;
    m_counting = paths;
    const qint64 pid = m_countPid;
    m_processes.watchEnd(pid, this, [this, pid] { countEnded(pid); });
}

void DocumentFacts::countEnded(qint64 pid)
{
    if (pid != m_countPid)
        return;
    const std::optional<ProcessEnd> end = m_processes.exitStatus(pid);
    if (!end) {
        m_processes.watchEnd(pid, this, [this, pid] { countEnded(pid); });
        return;
    }
    m_countPid = 0;
    const QStringList paths = std::exchange(m_counting, {});
    // "N<TAB>FILE" or "unknown<TAB>FILE" for each file counted; a file that
    // failed (damaged, locked, gone) has no line.
    QHash<QString, QPair<Pages, qint64>> lines;
    const QStringList output = end->output.split(QLatin1Char('\n'));
    for (const QString& line : output) {
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        if (tab <= 0)
            continue;
        const QString path = paths.size() == 1 ? paths.first() : line.mid(tab + 1);
        bool ok = false;
        const qint64 count = line.left(tab).toLongLong(&ok);
        if (ok && count >= 0)
            lines.insert(path, { Pages::Counted, count });
        else if (line.left(tab) == QLatin1String("unknown"))
            lines.insert(path, { Pages::NotKnown, 0 });
        if (paths.size() == 1)
            break;
    }
    QStringList known;
    for (const QString& path : paths) {
        const auto found = m_entries.find(path);
        if (found == m_entries.end() || found->stage != Stage::Counting)
            continue;
        const auto line = lines.constFind(path);
        found->pages = line == lines.cend() ? Pages::Unreadable : line->first;
        found->count = line == lines.cend() ? 0 : line->second;
        settle(path, *found);
        known << path;
    }
    if (!known.isEmpty())
        Q_EMIT learned(known);
    countNext();
}

void DocumentFacts::settle(const QString& path, Entry& entry)
{
    entry.stage = Stage::Settled;
    keep(path, entry);
}

void DocumentFacts::keep(const QString& path, Entry& entry)
{
    entry.serial = ++m_serial;
    m_kept.emplace_back(path, entry.serial);
    // The oldest answers are forgotten first (a kind known, its pages not
    // asked, is one too); one asked again is read again. An answer on its
    // way is never forgotten: its queue bounds it.
    while (m_kept.size() > std::size_t(MaxKept)) {
        const auto [oldest, serial] = m_kept.front();
        m_kept.pop_front();
        const auto found = m_entries.find(oldest);
        if (found != m_entries.end() && found->serial == serial
            && (found->stage == Stage::Settled || found->stage == Stage::Read))
            m_entries.erase(found);
    }
}
