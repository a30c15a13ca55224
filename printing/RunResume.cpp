// SPDX-License-Identifier: MIT
#include "printing/RunResume.h"

#include "base/MsgBox.h"
#include "filelist/FileList.h"
#include "platform/Failure.h"
#include "printing/PrintRun.h"

#include <QCoreApplication>
#include <QSet>

namespace {

// The longest job name the text printer gives, in UTF-8 bytes; a longer
// file name is cut.
constexpr qsizetype LongestJobName = 255;

// The name the text printer gives a file's job: the file's name with a blank
// for each control character (C0, DEL and C1).
QString jobNameOf(const QString& path)
{
    QString name = FileNamePart(path);
    for (QChar& c : name)
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() <= 0x9f))
            c = QLatin1Char(' ');
    return name;
}

bool namesFile(const MadeJob& job, const QString& path)
{
    const QString name = jobNameOf(path);
    if (job.name.isEmpty())
        return false;
    return name == job.name || (name.startsWith(job.name) && job.name.toUtf8().size() > LongestJobName - 4);
}

} // namespace

QStringList RunResume::notPrinted(const JournalRun& run, const QList<MadeJob>& made)
{
    QSet<int> reached(run.sent.keyBegin(), run.sent.keyEnd());
    QSet<int> knownJobs;
    for (const QString& job : run.sent)
        knownJobs.insert(jobNumberIn(job));
    // The file whose text printer may have handed its job over after the
    // journal's last word: the last one started, or, when the journal does
    // not say, any after the last one sent.
    QList<int> unsure;
    if (run.lastStarted > 0) {
        if (!reached.contains(run.lastStarted))
            unsure << run.lastStarted;
    } else {
        const int lastSent = run.sent.isEmpty() ? 0 : run.sent.lastKey();
        for (int position = lastSent + 1; position <= run.files.size(); ++position)
            unsure << position;
    }
    for (const MadeJob& job : made) {
        // A second less, for a clock that turned its second meanwhile.
        if (knownJobs.contains(job.id) || job.madeAt < run.startedAt - 1)
            continue;
        for (const int position : std::as_const(unsure)) {
            if (!reached.contains(position) && namesFile(job, run.files[position - 1])) {
                reached.insert(position);
                break;
            }
        }
    }
    QStringList files;
    for (int position = 1; position <= run.files.size(); ++position)
        if (!reached.contains(position))
            files << run.files[position - 1];
    return files;
}

QString RunResume::question(int reached, int files, int notPrinted)
{
    return QCoreApplication::translate("RunResume",
        "The last print run ended after %1 of %2 file(s). Add the %3 file(s) it did not print to the list?")
        .arg(reached)
        .arg(files)
        .arg(notPrinted);
}

void RunResume::offerResume()
{
    for (const JournalRun& run : m_journal.leftBehind()) {
        // Asked twice before giving up: a server busy with other work at
        // the program's start may miss the first bound.
        QList<MadeJob> made;
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                made = m_jobs.madeSince(run.startedAt - 1);
                break;
            } catch (const Failure&) {
                // The server cannot say: the journal's own word is all there is.
            }
        }
        const QStringList files = notPrinted(run, made);
        if (!files.isEmpty()) {
            const int total = static_cast<int>(run.files.size());
            const int left = static_cast<int>(files.size());
            if (msgBox(m_dialogs, question(total - left, total, left), Dialogs::Buttons::YesNo)
                == Dialogs::Answer::Yes) {
                for (const QString& path : files)
                    m_list.AppendPath(path);
            }
        }
        m_journal.forget(run);
    }
}
