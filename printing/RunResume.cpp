// SPDX-License-Identifier: MIT
#include "printing/RunResume.h"

#include "base/MsgBox.h"
#include "filelist/FileList.h"
#include "platform/Clock.h"

#include <QComboBox>

RunResume::Verdict RunResume::verdictOf(const JournalRun& run, int position, PrintJobs& jobs)
{
    if (run.sent.contains(position))
        return Verdict::Printed;
    const bool held = run.held.contains(position);
    const QString job = held ? run.held.value(position) : run.made.value(position);
    // Started without a job noted: a job the text printer made before it
    // died waits, held, for a release that never comes.
    if (job.isEmpty())
        return Verdict::NotPrinted;
    const int id = jobNumberIn(job);
    const std::optional<JobStatus::State> state = id > 0 ? jobs.cancelIfHeld(id) : std::nullopt;
    if (!state) // the server cannot say; only a job noted held may have been released
        return held ? Verdict::NotKnown : Verdict::NotPrinted;
    switch (*state) {
    case JobStatus::State::Pending:
    case JobStatus::State::Processing:
    case JobStatus::State::Stopped:
    case JobStatus::State::Completed:
        return Verdict::Printed;
    case JobStatus::State::Unknown:
        // Forgotten: a job that had its release ended and was purged; one
        // that never had it was aborted.
        return held ? Verdict::Printed : Verdict::NotPrinted;
    case JobStatus::State::Held:
    case JobStatus::State::Canceled:
    case JobStatus::State::Aborted:
        break;
    }
    return Verdict::NotPrinted;
}

QString RunResume::question(const QString& printer, int reached, int files, int notPrinted)
{
    if (printer.isEmpty())
        return tr("The last print run ended after %1 of %2 file(s). Add the %3 file(s) it did not print to the list?")
            .arg(reached)
            .arg(files)
            .arg(notPrinted);
    return tr("The last print run on %1 ended after %2 of %3 file(s). Add the %4 file(s) it did not print to the "
              "list? They print on %1 unless you choose another printer.")
        .arg(printer)
        .arg(reached)
        .arg(files)
        .arg(notPrinted);
}

void RunResume::offerResume()
{
    lookAgain(0);
}

void RunResume::lookAgain(int waited)
{
    if (m_journal.stillHeld() > 0) {
        if (waited < WaitMilliseconds) {
            if (waited == 0)
                Q_EMIT waiting(tr("Waiting for the last print run's text printer to finish..."));
            m_clock.after(LookMilliseconds, this, [this, waited] { lookAgain(waited + LookMilliseconds); });
            return;
        }
        Q_EMIT waiting(QString());
        msgBox(m_dialogs,
            tr("A text printer of the last print run is still at work. The files that run did not print are "
               "offered at the next start."));
    } else if (waited > 0) {
        Q_EMIT waiting(QString());
    }
    offerRuns();
}

void RunResume::offerRuns()
{
    for (const JournalRun& run : m_journal.leftBehind()) {
        QStringList files;
        bool known = true;
        for (int position = 1; position <= run.files.size(); ++position) {
            const Verdict verdict = verdictOf(run, position, m_jobs);
            if (verdict == Verdict::NotPrinted)
                files << run.files[position - 1];
            known = known && verdict != Verdict::NotKnown;
        }
        if (!known) {
            // Offered anyway, a file could print twice; the journal stays.
            msgBox(m_dialogs,
                tr("The print server cannot be reached, so it is not known which files of the last print run "
                   "printed. Quillmark asks again at its next start."));
            continue;
        }
        if (files.isEmpty()) {
            m_journal.forget(run);
            continue;
        }
        const int total = static_cast<int>(run.files.size());
        const int left = static_cast<int>(files.size());
        if (msgBox(m_dialogs, question(run.printer, total - left, total, left), Dialogs::Buttons::YesNo)
            != Dialogs::Answer::Yes) {
            m_journal.forget(run);
            continue;
        }
        for (const QString& path : files)
            m_list.AppendPath(path);
        // The journal stays until a run takes its files over.
        m_journal.keep(run);
        if (!run.printer.isEmpty()) {
            const int position = m_printerChoice.findText(run.printer, Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (position >= 0)
                m_printerChoice.setCurrentIndex(position);
            else
                msgBox(m_dialogs,
                    tr("The printer %1 of the last print run is not there any more. Choose the printer for its "
                       "files.")
                        .arg(run.printer));
        }
    }
    Q_EMIT done();
}
