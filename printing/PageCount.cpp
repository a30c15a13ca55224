// SPDX-License-Identifier: MIT
#include "printing/PageCount.h"

#include "platform/Failure.h"
#include "platform/Processes.h"

#include <QCoreApplication>
#include <QHash>
#include <QTimer>
#include <algorithm>

PageCount::PageCount(Processes& processes, QString programFolder, int parallel, QObject* parent)
    : QObject(parent)
    , m_processes(processes)
    , m_program(programFolder + QStringLiteral("/quillmark-print"))
    , m_parallel(qMax(1, parallel))
{
}

qsizetype PageCount::lineBytes(const QString& path)
{
    // The pages (up to 9 digits), a tab, the path and the line's end.
    return path.toUtf8().size() + 11;
}

namespace {

// Reaps a process once it has ended, however long the count that started it
// lasts (the platform's services live as long as the program).
void reapLater(Processes& processes, qint64 pid)
{
    processes.watchEnd(pid, qApp, [&processes, pid] {
        if (!processes.exitStatus(pid))
            reapLater(processes, pid);
    });
}

} // namespace

PageCount::~PageCount()
{
    endRunning();
}

qint64 PageCount::sheetsOf(qint64 pages, int pagesPerSheet, bool twoSided, int copies)
{
    const int perSheet = qMax(1, pagesPerSheet);
    const qint64 sides = (pages + perSheet - 1) / perSheet;
    return (twoSided ? (sides + 1) / 2 : sides) * qMax(1, copies);
}

bool PageCount::isTwoSided(const PrintSettings& settings)
{
    // Every other choice than one-sided is on both sides: a blank back
    // still takes the sheet's other side.
    return settings.value(PrintSetting::Sides) != QLatin1String("one-sided");
}

void PageCount::endRunning()
{
    // A text printer given up on is ended and reaped once it has gone.
    for (const Running& running : std::as_const(m_running)) {
        const qint64 pid = running.pid;
        m_processes.end(pid);
        if (!m_processes.exitStatus(pid))
            reapLater(m_processes, pid);
    }
    m_running.clear();
}

void PageCount::cancel()
{
    ++m_generation;
    m_pending = false;
    endRunning();
}

void PageCount::count(
    const QList<File>& files, const QStringList& layoutArguments, const QString& printer, int pagesPerSheet)
{
    cancel();
    m_files = files;
    m_layoutArguments = layoutArguments;
    m_printer = printer;
    m_pagesPerSheet = pagesPerSheet;
    m_totals = Totals();
    m_totals.files = int(files.size());
    m_done = QList<bool>(files.size(), false);
    m_unknown = QList<bool>(files.size(), false);
    // Neighbouring files with the same page list share a text printer, as
    // many as their lines fit in the output it keeps; a run of them is cut
    // into batches of even size, as many as the text printers that count at
    // once or a multiple of that, so that they end together.
    m_batches.clear();
    for (int first = 0; first < files.size();) {
        int last = first;
        qsizetype runBytes = 0;
        while (last < files.size() && files[last].pageArguments == files[first].pageArguments)
            runBytes += lineBytes(files[last++].path);
        qsizetype batches = (runBytes + BatchBytes - 1) / BatchBytes;
        if (last - first >= SplitFiles)
            batches = (batches + m_parallel - 1) / m_parallel * m_parallel;
        const qsizetype share = (runBytes + batches - 1) / batches;
        qsizetype bytes = 0;
        for (int i = first; i < last; ++i) {
            const qsizetype size = lineBytes(files[i].path);
            if (i == first || (bytes + size > share && bytes > 0) || bytes + size > BatchBytes) {
                m_batches.append(Batch { files[i].pageArguments, {} });
                bytes = 0;
            }
            m_batches.last().files << i;
            bytes += size;
        }
        first = last;
    }
    m_next = 0;
    m_pending = true;
    const int generation = m_generation;
    QTimer::singleShot(0, this, [this, generation] {
        if (generation == m_generation)
            startNext();
    });
}

void PageCount::startNext()
{
    const int generation = m_generation;
    while (m_running.size() < m_parallel && m_next < m_batches.size()) {
        const int index = m_next++;
        const Batch& batch = m_batches[index];
        QStringList arguments;
        if (!m_printer.isEmpty())
            arguments << QStringLiteral("-d") << m_printer;
        arguments << m_layoutArguments << batch.pageArguments << QStringLiteral("--pages") << QStringLiteral("--");
        for (const int i : batch.files)
            arguments << m_files[i].path;
        qint64 pid = 0;
        try {
            pid = m_processes.start(m_program, arguments);
        } catch (const Failure&) {
            // Its files stay uncounted and are named.
            continue;
        }
        m_running.append(Running { pid, index });
        m_processes.watchEnd(pid, this, [this, generation, pid] { batchEnded(generation, pid); });
    }
    if (m_running.isEmpty() && m_next >= m_batches.size()) {
        m_pending = false;
        for (int i = 0; i < m_files.size(); ++i) {
            if (!m_done[i])
                m_totals.uncounted << m_files[i].path;
            else if (m_unknown[i])
                m_totals.unknown << m_files[i].path;
        }
        Q_EMIT counted(m_totals);
    }
}

void PageCount::batchEnded(int generation, qint64 pid)
{
    if (generation != m_generation)
        return;
    const auto running
        = std::find_if(m_running.begin(), m_running.end(), [pid](const Running& each) { return each.pid == pid; });
    if (running == m_running.end())
        return;
    const std::optional<ProcessEnd> end = m_processes.exitStatus(pid);
    if (!end) {
        m_processes.watchEnd(pid, this, [this, generation, pid] { batchEnded(generation, pid); });
        return;
    }
    const Batch& batch = m_batches[running->batch];
    m_running.erase(running);
    // "N<TAB>FILE" for each file counted, "unknown<TAB>FILE" for one whose
    // pages cannot be known before it prints; a file that failed has no
    // line. A file listed twice has a line for each time.
    QHash<QString, QList<int>> byPath;
    for (const int i : batch.files)
        byPath[m_files[i].path] << i;
    const QStringList lines = end->output.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        if (tab <= 0)
            continue;
        bool ok = false;
        const QStringView count = QStringView(line).left(tab);
        const bool unknown = count == QLatin1String("unknown");
        const qint64 pages = unknown ? 0 : count.toLongLong(&ok);
        const auto found = byPath.find(line.mid(tab + 1));
        if ((!ok && !unknown) || pages < 0 || found == byPath.end() || found->isEmpty())
            continue;
        const int index = found->takeFirst();
        const File& file = m_files[index];
        m_done[index] = true;
        if (unknown) {
            m_unknown[index] = true;
            continue;
        }
        m_totals.pages += pages * file.copies;
        m_totals.sheets += sheetsOf(pages, m_pagesPerSheet, file.twoSided, file.copies);
    }
    startNext();
}
