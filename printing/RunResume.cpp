// SPDX-License-Identifier: MIT
#include "printing/RunResume.h"

#include "base/MsgBox.h"
#include "filelist/FileList.h"
#include "platform/Clock.h"

#include <QComboBox>
#include <QSet>

// Runs at start-up over the journals of print runs whose program died. offerResume polls through
// the clock until no text printer still holds a journal, for at most WaitMilliseconds, and then
// offerRuns walks each run left behind. For a plain run, verdictOf decides each file from the
// journal and, for a job noted made or held, from the print server, and the person is asked
// whether the unprinted files join the list. For a run that turned the stack, offerTurnedRun
// builds its remaining fronts and backs into a PrintRequest. Each answer forgets or keeps the
// journal; requests are emitted after every run, followed by done.
RunResume::Verdict RunResume::verdictOf(const JournalRun& run, int position, PrintJobs& jobs)
{
    if (run.sent.contains(position))
        return Verdict::Printed;
    const bool held = run.held.contains(position);
    // A held note takes precedence over the made note for the job to look up.
    const QString job = held ? run.held.value(position) : run.made.value(position);
    // Started without a job noted: a job the text printer made before it
    // died waits, held, for a release that never comes.
    if (job.isEmpty())
        return Verdict::NotPrinted;
    const int id = jobNumberIn(job);
    // Without a job number above 0 the server is not asked, which is handled like a server that
    // cannot say.
    const std::optional<JobStatus::State> state = id > 0 ? jobs.cancelIfHeld(id) : std::nullopt;
    if (!state) // the server cannot say; only a job noted held may have been released
        return held ? Verdict::NotKnown : Verdict::NotPrinted;
    switch (*state) {
    // The job has left the hold state, so the file counts as printed and is not offered again.
    case JobStatus::State::Pending:
    case JobStatus::State::Processing:
    case JobStatus::State::Stopped:
    case JobStatus::State::Completed:
        return Verdict::Printed;
    case JobStatus::State::Unknown:
        // Forgotten: a job that had its release ended and was purged; one
        // that never had it was aborted.
        return held ? Verdict::Printed : Verdict::NotPrinted;
    // These fall through to NotPrinted below, so the file is offered again.
    case JobStatus::State::Held:
    case JobStatus::State::Canceled:
    case JobStatus::State::Aborted:
        break;
    }
    return Verdict::NotPrinted;
}

QString RunResume::question(const QString& printer, int reached, int files, int notPrinted)
{
    // For example, printer "", reached 7, files 10 and notPrinted 3 reads "after 7 of 10 file(s).
    // Add the 3 file(s)".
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

QString RunResume::turnedQuestion(Moment moment, const QString& printer, int reached, int files, int left, int backs)
{
    switch (moment) {
    case Moment::InFronts:
        if (printer.isEmpty())
            return tr("The last print run printed two-sided by hand and ended in the fronts, after %1 of %2 file(s). "
                      "Print the fronts of the other %3 file(s), then the backs of all %4?")
                .arg(reached)
                .arg(files)
                .arg(left)
                .arg(backs);
        return tr("The last print run on %1 printed two-sided by hand and ended in the fronts, after %2 of %3 "
                  "file(s). Print the fronts of the other %4 file(s), then the backs of all %5?")
            .arg(printer)
            .arg(reached)
            .arg(files)
            .arg(left)
            .arg(backs);
    // Only backs is said here, and the printer form uses %2 twice for it.
    case Moment::BetweenPasses:
        if (printer.isEmpty())
            return tr("The last print run printed the fronts of %1 file(s) and ended before their backs. Put the "
                      "stack back if you took it out, and print the backs of these %1 file(s)?")
                .arg(backs);
        return tr("The last print run on %1 printed the fronts of %2 file(s) and ended before their backs. Put the "
                  "stack back if you took it out, and print the backs of these %2 file(s)?")
            .arg(printer)
            .arg(backs);
    case Moment::InBacks:
        // InBacks leaves the switch and takes the questions below.
        break;
    }
    if (printer.isEmpty())
        return tr("The last print run ended in the backs, after %1 of %2 file(s). Print the backs of the other %3 "
                  "file(s)?")
            .arg(reached)
            .arg(files)
            .arg(left);
    return tr("The last print run on %1 ended in the backs, after %2 of %3 file(s). Print the backs of the other %4 "
              "file(s)?")
        .arg(printer)
        .arg(reached)
        .arg(files)
        .arg(left);
}

void RunResume::offerResume()
{
    // Starts the polling with nothing waited yet.
    lookAgain(0);
}

void RunResume::lookAgain(int waited)
{
    // A count above 0 means a dead run's text printer still holds the journal.
    if (m_journal.stillHeld() > 0) {
        if (waited < WaitMilliseconds) {
            // The caption is emitted only on the first look, not on every retry.
            if (waited == 0)
                Q_EMIT waiting(tr("Waiting for the last print run's text printer to finish..."));
            // Every 250 ms; after 240 looks waited reaches 60000 and the wait ends with the
            // message below.
            m_clock.after(LookMilliseconds, this, [this, waited] { lookAgain(waited + LookMilliseconds); });
            return;
        }
        // The caption is cleared, and the runs are still offered below.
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
    QList<PrintRequest> requests;
    for (const JournalRun& run : m_journal.leftBehind()) {
        // Journal steps mark a run that turned the stack over.
        if (!run.steps.isEmpty()) {
            // One run that turns the stack over is taken up at a time: its
            // journal takes over those kept, so another is left for the
            // next start, untouched.
            if (requests.isEmpty())
                offerTurnedRun(run, requests);
            continue;
        }
        QStringList files;
        bool known = true;
        // Positions are 1-based, as in the journal's notes.
        for (int position = 1; position <= run.files.size(); ++position) {
            const Verdict verdict = verdictOf(run, position, m_jobs);
            if (verdict == Verdict::NotPrinted)
                files << run.files[position - 1];
            // A single NotKnown makes the whole run unknown.
            known = known && verdict != Verdict::NotKnown;
        }
        if (!known) {
            // Offered anyway, a file could print twice; the journal stays.
            msgBox(m_dialogs,
                tr("The print server cannot be reached, so it is not known which files of the last print run "
                   "printed. Quillmark asks again at its next start."));
            continue;
        }
        // Everything printed: the journal is dropped without a question.
        if (files.isEmpty()) {
            m_journal.forget(run);
            continue;
        }
        // For example, 10 files with 3 unprinted ask "after 7 of 10".
        const int total = static_cast<int>(run.files.size());
        const int left = static_cast<int>(files.size());
        // No drops the journal, so the run is not asked about again.
        if (msgBox(m_dialogs, question(run.printer, total - left, total, left), Dialogs::Buttons::YesNo)
            != Dialogs::Answer::Yes) {
            m_journal.forget(run);
            continue;
        }
        for (const QString& path : files)
            m_list.AppendPath(path);
        // The journal stays until a run takes its files over.
        m_journal.keep(run);
        // Each accepted run selects its printer, so a later accepted run's printer replaces an
        // earlier one's.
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
    for (const PrintRequest& request : std::as_const(requests))
        Q_EMIT resumeAsked(request);
    Q_EMIT done();
}

void RunResume::offerTurnedRun(const JournalRun& run, QList<PrintRequest>& requests)
{
    // Every job is asked about, as in any run: a job still held is cancelled.
    QList<Verdict> verdicts;
    // Every position is checked, even past those that matter, so each job still held gets the
    // cancelling lookup.
    for (int position = 1; position <= run.steps.size(); ++position)
        verdicts << verdictOf(run, position, m_jobs);
    if (verdicts.contains(Verdict::NotKnown)) {
        msgBox(m_dialogs,
            tr("The print server cannot be reached, so it is not known which files of the last print run "
               "printed. Quillmark asks again at its next start."));
        return;
    }
    // The lambdas take 1-based positions, as the journal does.
    const auto printed = [&](int position) {
        return verdicts[position - 1] == Verdict::Printed;
    };
    // A job before the last one started that did not print failed, and that
    // run said so: it is not tried again.
    const auto toPrint = [&](int position) {
        // For example, with lastStarted 4, an unprinted position 2 counts as failed and is
        // skipped; an unprinted 5 prints.
        return !printed(position) && position >= run.lastStarted;
    };
    const auto stepAt = [&](int position) -> const JournalStep& {
        return run.steps[position - 1];
    };
    const int count = static_cast<int>(run.steps.size());
    // lastStarted 0 means no step started, which counts as the fronts.
    const bool inBacks = run.lastStarted > 0 && stepAt(run.lastStarted).side == JournalStep::Side::Backs;

    int fronts = 0;
    QSet<int> frontPrinted; // files
    QSet<int> frontToPrint;
    for (int position = 1; position <= count; ++position) {
        if (stepAt(position).side != JournalStep::Side::Fronts)
            continue;
        ++fronts;
        // Both sets hold file numbers, not positions, so the backs can be matched to them by file.
        if (printed(position))
            frontPrinted.insert(stepAt(position).file);
        else if (toPrint(position))
            frontToPrint.insert(stepAt(position).file);
    }
    // A file whose front failed has no sheet in the stack: its back goes.
    QList<JournalStep> steps;
    int backsOfTheRun = 0;
    QSet<int> backsToPrint; // files
    for (int position = 1; position <= count; ++position) {
        const JournalStep& step = stepAt(position);
        const bool front = step.side == JournalStep::Side::Fronts;
        // Backs of files whose front neither printed nor is to print are dropped.
        if (!front && !frontPrinted.contains(step.file) && !frontToPrint.contains(step.file))
            continue;
        // Counts every back kept, printed or not, as the files of an InBacks question.
        backsOfTheRun += front ? 0 : 1;
        // Only steps not printed, from lastStarted on, become the request's steps.
        if (!toPrint(position))
            continue;
        steps << step;
        if (!front)
            backsToPrint.insert(step.file);
    }
    // Nothing is left to print: the journal is dropped without a question.
    if (steps.isEmpty()) {
        m_journal.forget(run);
        return;
    }
    // The sheets already in the stack that wait for a back this run prints,
    // as their fronts' jobs told them; 0 when one of them did not.
    int sheets = 0;
    // -1 stops the loop. For example, printed fronts with 2 and 3 pages give 5; one without a page
    // note gives -1, which becomes 0 below.
    for (int position = 1; position <= count && sheets >= 0; ++position) {
        const JournalStep& step = stepAt(position);
        if (step.side != JournalStep::Side::Fronts || !printed(position) || !backsToPrint.contains(step.file))
            continue;
        sheets = run.pages.contains(position) ? sheets + run.pages.value(position) : -1;
    }

    // In the backs, every remaining step is a back; otherwise left counts the fronts still to
    // print.
    const int left = static_cast<int>(inBacks ? steps.size() : frontToPrint.size());
    const int backs = static_cast<int>(backsToPrint.size());
    // Not in the backs with no front left means every front printed or failed: BetweenPasses.
    const Moment moment = inBacks ? Moment::InBacks : left > 0 ? Moment::InFronts : Moment::BetweenPasses;
    const int files = inBacks ? backsOfTheRun : fronts;
    if (msgBox(
            m_dialogs, turnedQuestion(moment, run.printer, files - left, files, left, backs), Dialogs::Buttons::YesNo)
        != Dialogs::Answer::Yes) {
        m_journal.forget(run);
        return;
    }
    // The journal stays until the run of its rest takes it over.
    m_journal.keep(run);
    PrintRequest request;
    // Every path of the run goes along; the steps pick which are printed.
    request.paths = run.files;
    request.printer = printerFor(run);
    request.steps = steps;
    // Clamps the -1 from unknown pages to 0.
    request.sheetsBefore = std::max(sheets, 0);
    request.stackTurned = inBacks;
    requests << request;
}

QString RunResume::printerFor(const JournalRun& run)
{
    // Without a recorded printer the request gets an empty name and Combo1 is left as it is.
    if (run.printer.isEmpty())
        return QString();
    const int position = m_printerChoice.findText(run.printer, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (position >= 0) {
        m_printerChoice.setCurrentIndex(position);
        return run.printer;
    }
    // Falls back to whatever Combo1 shows, which may be empty.
    const QString chosen = m_printerChoice.currentText();
    msgBox(m_dialogs,
        chosen.isEmpty() ? tr("The printer %1 of the last print run is not there any more.").arg(run.printer)
                         : tr("The printer %1 of the last print run is not there any more. The rest of that run "
                              "prints on %2.")
                               .arg(run.printer, chosen));
    return chosen;
}
