// SPDX-License-Identifier: MIT
#include "printing/PrintRun.h"

#include "base/CaptionProgressBar.h"
#include "base/ErrorReport.h"
#include "base/MsgBox.h"
#include "base/WindowPointer.h"
#include "platform/Clock.h"
#include "platform/Failure.h"
#include "platform/PrintJobs.h"
#include "platform/PrinterOptions.h"
#include "platform/Printers.h"
#include "platform/Processes.h"
#include "platform/RunJournal.h"
#include "printing/PrinterSelection.h"
#include "printing/RunResume.h"
#include "printing/StoppedPrinter.h"

#include <QCoreApplication>
#include <QTimer>
#include <cmath>

namespace {

constexpr double SecondsPerDay = 86400;
const QString RunProcedure = QStringLiteral("Tessaly2021/08/31.Form1.PushButton2_Click");

// The pause entry's first character, a digit from 0 to 9.
int pauseDigit(const QString& entry)
{
    const QChar first = entry.isEmpty() ? QChar() : entry.front();
    if (first < u'0' || first > u'9')
        throw Failure(Failure::TypeMismatch, QCoreApplication::translate("Failure", "Type mismatch"));
    return first.unicode() - u'0';
}

// The share of files started, i of n, as the bar's position.
int progressPosition(int i, int n)
{
    if (n == 0)
        throw Failure(Failure::DivisionByZero, QCoreApplication::translate("Failure", "Division by zero"));
    const int position = static_cast<int>(std::lround(double(i) / n * 100));
    if (position < 0 || position > 100)
        throw Failure(Failure::InvalidPropertyValue, QCoreApplication::translate("Failure", "Invalid property value"));
    return position;
}

// The job as lp names it ("Beta-17"), "" when the text printer did not say.
QString requestId(const PrintResult& result)
{
    return result.job ? QStringLiteral("%1-%2").arg(result.job->printer).arg(result.job->jobId) : QString();
}

void waitFrom(Clock& clock, double start, int seconds, QObject* context, std::function<void()> then)
{
    const double now = clock.secondsSinceMidnight();
    const double elapsed = now >= start ? now - start : now + SecondsPerDay - start;
    if (elapsed >= seconds) {
        then();
        return;
    }
    const int remaining = std::max(1, static_cast<int>(std::ceil((seconds - elapsed) * 1000)));
    clock.after(remaining, context, [&clock, start, seconds, context, then = std::move(then)]() mutable {
        waitFrom(clock, start, seconds, context, std::move(then));
    });
}

} // namespace

PrintRun::PrintRun(WindowPointer& pointer, CaptionProgressBar& progressBar, const Services& services, QObject* parent)
    : QObject(parent)
    , m_pointer(pointer)
    , m_progressBar(progressBar)
    , m_services(services)
    , m_driver(services.processes, services.clock, services.dialogs, services.programFolder)
{
}

void PrintRun::start(const PrintRequest& request)
{
    if (m_running)
        return;
    Guard guard(m_services.dialogs, RunProcedure);
    if (!guard.test(100, [&] { return request.paths.size() >= 1; })) {
        guard.step(138, [&] { msgBox(m_services.dialogs, tr("No files added.")); });
        return;
    }

    m_running = true;
    m_stopRequested = false;
    m_request = request;
    m_pauseEntry = request.pauseEntry;
    m_listCount = static_cast<int>(request.paths.size());
    m_submitted = 0;
    m_summary.clear();
    m_frontPages.clear();
    // The files whose fronts this run prints; the others' fronts an earlier
    // run printed. The fronts come first, then the backs.
    m_frontsInRun.clear();
    for (const JournalStep& step : request.steps) {
        if (step.side == JournalStep::Side::Fronts)
            m_frontsInRun.insert(step.file);
    }
    m_backsPrinted.clear();
    m_turned = request.stackTurned;
    // From here to the end no row may move or go, whatever pointer another
    // command leaves behind.
    m_pointer.setPrinting(true);
    // The journal comes first: from here on, whenever the program dies, the
    // next start knows which files printed.
    if (m_services.journal && !m_services.journal->begin(m_request.paths, m_request.printer, m_request.steps))
        msgBox(m_services.dialogs,
            tr("The journal of this run cannot be written in %1. If Quillmark stops in the middle of the run, it "
               "cannot offer the files it did not print at its next start.")
                .arg(m_services.journal->place()));
    guard.step(102, [&] { m_pointer.setMode(WindowPointer::Mode::Busy); });
    m_savedPrinter.clear();
    guard.step(104, [&] { m_savedPrinter = GetDefaultPrinter(m_services.printers, m_services.dialogs); });
    guard.step(106, [&] {
        // The user's options as they are now are what the end of the run
        // puts back, also after the program was killed.
        PrinterOptions* options = m_services.printerOptions;
        m_optionsRecorded = false;
        if (options) {
            try {
                options->recordBeforeSwitch();
                m_optionsRecorded = true;
            } catch (const Failure&) {
                // Unreadable options: the saved name is put back instead.
            }
        }
        m_printerSwitched = true;
        // The text printer is told this name as well: the run prints here
        // even when another run switches the default under it, or when a
        // text printer outlives the window.
        SetDefaultPrinter(m_services.printers, m_services.dialogs, m_request.printer, false);
        if (m_optionsRecorded)
            options->recordAfterSwitch();
    });
    m_count = 0;
    guard.step(
        108, [&] { m_count = static_cast<int>(turnsStack() ? m_request.steps.size() : m_request.paths.size()); });
    if (turnsStack())
        m_listCount = m_count;
    m_index = 1;
    QStringList jobs;
    for (int i = 1; i <= m_count; ++i)
        jobs << pathOf(i);
    Q_EMIT runStarted(jobs, m_request.printer);
    nextFile();
}

void PrintRun::nextFile()
{
    if (m_stopRequested || m_index > m_count) {
        finish();
        return;
    }
    if (turnsStack() && m_request.steps.at(m_index - 1).side == JournalStep::Side::Backs) {
        if (!m_turned) {
            askToTurn();
            return;
        }
        // A file whose front did not print has no sheet in the stack: a back
        // printed now would land on the next file's sheet.
        if (!frontPrinted(m_request.steps.at(m_index - 1).file)) {
            ++m_index;
            nextFile();
            return;
        }
    }
    lookAtPrinter();
}

void PrintRun::askToTurn()
{
    m_turned = true;
    int sheets = m_request.sheetsBefore;
    for (const int pages : std::as_const(m_frontPages))
        sheets += pages;
    // Not one front printed: there is no stack to turn, and no back to print.
    if (!m_frontsInRun.isEmpty() && m_frontPages.isEmpty() && m_request.sheetsBefore == 0) {
        nextFile();
        return;
    }
    m_phase = Phase::Turning;
    const int generation = ++m_generation;
    m_pointer.setMode(WindowPointer::Mode::Default);
    const Dialogs::Answer answer = msgBox(m_services.dialogs,
        tr("The fronts are printed: %n sheet(s). Take the whole stack out of the printer, turn it over without "
           "changing its order, put it back in the paper tray, then press OK to print the backs.",
            nullptr, sheets),
        Dialogs::Buttons::OkCancel);
    if (generation != m_generation)
        return;
    if (answer != Dialogs::Answer::Ok) {
        // As a Stop: the run ends here, and its closing message counts the
        // fronts left without a back.
        m_stopRequested = true;
        finish();
        return;
    }
    m_pointer.setMode(WindowPointer::Mode::Busy);
    nextFile();
}

bool PrintRun::frontPrinted(int file) const
{
    // A back whose front was printed by the run this one takes up counts too.
    return m_frontPages.contains(file) || !m_frontsInRun.contains(file);
}

int PrintRun::sheetsWithoutBack() const
{
    // The fronts an earlier run printed have their backs in this one: none
    // of them has a back while no back has printed.
    int sheets = m_backsPrinted.isEmpty() ? m_request.sheetsBefore : 0;
    for (auto front = m_frontPages.cbegin(); front != m_frontPages.cend(); ++front) {
        if (!m_backsPrinted.contains(front.key()))
            sheets += front.value();
    }
    return sheets;
}

QString PrintRun::pathOf(int index) const
{
    if (!turnsStack())
        return m_request.paths.value(index - 1);
    return m_request.paths.value(m_request.steps.value(index - 1).file - 1);
}

QString PrintRun::jobName(int index) const
{
    if (!turnsStack() || index < 1 || index > m_request.steps.size())
        return pathOf(index);
    //: A job of a run printed two-sided by hand: the file, and its side.
    return m_request.steps.at(index - 1).side == JournalStep::Side::Fronts ? tr("%1 (fronts)").arg(pathOf(index))
                                                                           : tr("%1 (backs)").arg(pathOf(index));
}

void PrintRun::lookAtPrinter()
{
    // No printer chosen: the text printer prints on the default, whatever
    // its state.
    if (m_request.printer.isEmpty()) {
        startFile();
        return;
    }
    if (m_phase != Phase::Waiting)
        m_phase = Phase::Asking;
    const int generation = ++m_generation;
    m_services.printers.askState(m_request.printer, this, [this, generation](std::optional<PrinterState> state) {
        if (generation != m_generation)
            return;
        // A server that does not answer is the text printer's to report.
        if (!state || !state->stopped) {
            startFile();
            return;
        }
        m_phase = Phase::Waiting;
        const QString waiting = waitingCaption(m_request.printer, *state);
        m_progressBar.setCaption(waiting);
        m_progressBar.setAccessibleDescription(waiting);
        m_services.clock.after(StoppedPrinterLookMilliseconds, this, [this, generation] {
            if (generation == m_generation)
                lookAtPrinter();
        });
    });
}

void PrintRun::startFile()
{
    Guard guard(m_services.dialogs, RunProcedure);
    const int i = m_index;
    m_path.clear();
    guard.step(110, [&] { m_path = pathOf(i); });
    guard.step(112, [&] { m_progressBar.setValue(progressPosition(i, m_listCount)); });
    guard.step(114, [&] {
        const QString processing = tr("Processing: %1").arg(FileNamePart(m_path));
        if (!turnsStack()) {
            //: Where the run is, for screen readers: the caption, then "2 of 3".
            showProgress(processing, tr("%1, %2 of %3").arg(processing).arg(m_index).arg(m_count));
            return;
        }
        // "fronts: 3 of 12": the job's place among those of its side.
        const JournalStep::Side side = m_request.steps.at(i - 1).side;
        const int fronts = static_cast<int>(m_frontsInRun.size());
        const int place = side == JournalStep::Side::Fronts ? i : i - fronts;
        const int ofSide = side == JournalStep::Side::Fronts ? fronts : m_count - fronts;
        const QString where = side == JournalStep::Side::Fronts ? tr("fronts: %1 of %2").arg(place).arg(ofSide)
                                                                : tr("backs: %1 of %2").arg(place).arg(ofSide);
        const QString caption = tr("%1 (%2)").arg(processing, where);
        showProgress(caption, caption);
    });
    // Line 116: pending window events run (the bar and its caption are
    // painted) before the text printer starts.
    m_phase = Phase::Announcing;
    const int generation = ++m_generation;
    QTimer::singleShot(0, this, [this, generation] { printFile(generation); });
}

void PrintRun::printFile(int generation)
{
    if (generation != m_generation)
        return;
    Guard guard(m_services.dialogs, RunProcedure);
    guard.step(118, [&] { m_pointer.setMode(WindowPointer::Mode::Busy); });
    m_phase = Phase::Printing;
    JournalHandOver journal;
    if (m_services.journal) {
        m_services.journal->starting(m_index);
        journal = { m_services.journal->descriptor(), m_index };
    }
    Q_EMIT fileStarted(m_index, m_path);
    bool started = false;
    guard.step(120, [&] {
        m_driver.DoItByFile(
            m_path, m_request.printer, [this](const PrintResult& result) { fileDone(result); }, journal,
            turnsStack() ? m_request.steps.at(m_index - 1).arguments : m_request.optionsOf(m_index));
        started = true;
    });
    if (!started) {
        PrintResult nothing;
        nothing.reason = TextPrinterDriver::tr("It was not handed to quillmark-print.");
        QTimer::singleShot(0, this, [this, generation, nothing] {
            if (generation == m_generation)
                fileDone(nothing);
        });
    }
}

void PrintRun::settleWithJournal(PrintResult& result)
{
    if (!m_services.journal)
        return;
    askJournal(result);
    if (result.sent)
        m_services.journal->sent(m_index, requestId(result), result.job ? result.job->pages : 0);
}

void PrintRun::noteSide(const PrintResult& result)
{
    if (!result.sent || !turnsStack())
        return;
    const JournalStep& step = m_request.steps.at(m_index - 1);
    if (step.side == JournalStep::Side::Fronts)
        m_frontPages.insert(step.file, result.job ? qMax(0, result.job->pages) : 0);
    else
        m_backsPrinted << step.file;
}

void PrintRun::askJournal(PrintResult& result)
{
    if (result.sent || !m_services.jobs)
        return;
    const std::optional<JournalRun> run = m_services.journal->readBack();
    if (!run || run->lastStarted != m_index)
        return;
    const QString job = run->sent.value(m_index, run->held.value(m_index, run->made.value(m_index)));
    if (job.isEmpty())
        return;
    switch (RunResume::verdictOf(*run, m_index, *m_services.jobs)) {
    case RunResume::Verdict::Printed: {
        result.sent = true;
        TextPrinterResult handedOver;
        handedOver.printer = job.left(job.lastIndexOf(QLatin1Char('-')));
        handedOver.jobId = jobNumberIn(job);
        result.job = handedOver;
        result.reason.clear();
        break;
    }
    case RunResume::Verdict::NotKnown:
        result.reason += QLatin1Char(' ')
            + tr("Its job %1 may have reached the printer: the print server cannot say whether it did.").arg(job);
        break;
    case RunResume::Verdict::NotPrinted:
        break;
    }
}

void PrintRun::fileDone(PrintResult result)
{
    const int generation = ++m_generation;
    settleWithJournal(result);
    noteSide(result);
    if (result.sent) {
        ++m_submitted;
        Q_EMIT fileSubmitted(m_index, m_path, requestId(result), result.job ? result.job->pages : 0);
    } else {
        m_summary.notSent(jobName(m_index), result.reason);
        Q_EMIT fileNotSent(m_index, m_path, result.reason);
    }
    Guard guard(m_services.dialogs, RunProcedure);
    guard.step(122, [&] { m_pointer.setMode(WindowPointer::Mode::Busy); });
    if (m_stopRequested) {
        // Stopped: no later file, so no pause is needed to let this one queue.
        ++m_index;
        finish();
        return;
    }
    const auto next = [this, generation] {
        if (generation != m_generation)
            return;
        ++m_index;
        nextFile();
    };
    m_phase = Phase::Pausing;
    int seconds = 0;
    if (guard.step(124, [&] { seconds = pauseDigit(m_pauseEntry) + 1; }))
        WaitSeconds(m_services.clock, seconds, this, next);
    else
        QTimer::singleShot(0, this, next);
}

void PrintRun::stopAfterCurrentFile()
{
    if (!m_running || m_stopRequested || m_phase == Phase::Closing)
        return;
    m_stopRequested = true;
    // Between files (in a pause) the run ends now; a file in flight finishes
    // first.
    if (m_phase != Phase::Printing)
        finish();
}

void PrintRun::finish()
{
    m_phase = Phase::Closing;
    ++m_generation;
    m_driver.forget();
    Guard guard(m_services.dialogs, RunProcedure);
    restorePrinter(128);
    guard.step(130, [&] { m_pointer.setMode(WindowPointer::Mode::Default); });
    guard.step(132, [&] { m_progressBar.setValue(0); });
    guard.step(134, [&] {
        m_progressBar.setCaption(tr("Progress Bar"));
        m_progressBar.setAccessibleDescription(QString());
    });
    m_pointer.setPrinting(false);
    const bool stopped = m_stopRequested;
    if (m_services.journal)
        m_services.journal->end();
    Q_EMIT runEnded(m_submitted, m_count, stopped);
    guard.step(136, [&] {
        QString text = stopped ? m_summary.stoppedMessage(m_submitted, m_count) : m_summary.message(m_count);
        if (const int sheets = turnsStack() ? sheetsWithoutBack() : 0; sheets > 0)
            text += QStringLiteral("\r\r") + tr("%n sheet(s) have their front printed and no back.", nullptr, sheets);
        msgBox(m_services.dialogs, text);
    });
    m_running = false;
    m_phase = Phase::Idle;
    Q_EMIT finished();
}

void PrintRun::showProgress(const QString& caption, const QString& where)
{
    m_progressBar.setCaption(caption);
    m_progressBar.setAccessibleDescription(where);
}

void PrintRun::restorePrinter(int line)
{
    if (!m_printerSwitched)
        return;
    m_printerSwitched = false;
    PrinterOptions* options = m_services.printerOptions;
    Guard guard(m_services.dialogs, RunProcedure);
    guard.step(line, [&] {
        if (!m_optionsRecorded || !options) {
            if (!SetDefaultPrinter(m_services.printers, m_services.dialogs, m_savedPrinter, false)
                && !m_savedPrinter.isEmpty())
                m_summary.restoreFailed(tr("%1 could not be made the default again.").arg(m_savedPrinter));
            return;
        }
        try {
            options->restore();
        } catch (const Failure& failure) {
            m_summary.restoreFailed(failure.description());
        }
    });
}

void PrintRun::prepareToEnd()
{
    if (!m_running)
        return;
    // No further file starts, and nothing the run waited for comes back.
    ++m_generation;
    m_running = false;
    m_phase = Phase::Idle;
    // The text printer reads the default when it submits: it finishes
    // handing over its job before the default goes back.
    if (std::optional<PrintResult> last = m_driver.finishNow(HandOverMilliseconds)) {
        settleWithJournal(*last);
        noteSide(*last);
        if (last->sent) {
            ++m_submitted;
            Q_EMIT fileSubmitted(m_index, m_path, requestId(*last), last->job ? last->job->pages : 0);
        } else {
            Q_EMIT fileNotSent(m_index, m_path, last->reason);
        }
    }
    if (!m_printerSwitched)
        return;
    m_printerSwitched = false;
    PrinterOptions* options = m_services.printerOptions;
    try {
        if (m_optionsRecorded && options)
            options->restore();
        else
            SetDefaultPrinter(m_services.printers, m_services.dialogs, m_savedPrinter, false);
    } catch (const Failure&) {
        // The pending-restore record stays; the next start carries it out.
    }
}

void WaitSeconds(Clock& clock, int seconds, QObject* context, std::function<void()> then)
{
    waitFrom(clock, clock.secondsSinceMidnight(), seconds, context, std::move(then));
}

QString FileNamePart(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}
