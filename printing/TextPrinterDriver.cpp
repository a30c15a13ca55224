// SPDX-License-Identifier: MIT
#include "printing/TextPrinterDriver.h"

#include "base/ErrorReport.h"
#include "base/MsgBox.h"
#include "platform/Clock.h"
#include "platform/Failure.h"
#include "platform/Processes.h"

#include <QTimer>

namespace {

const QString TextPrinterName = QStringLiteral("/quillmark-print");
const QString DriverProcedure = QStringLiteral("Tessaly2021/08/31.Print.DoItByFile");

} // namespace

PrintCommand printCommandLine(const QString& textPrinterPath, const QString& filePath, const QString& printerName,
    const JournalHandOver& journal, const QStringList& options)
{
    // commandLine is only the quoted text a person reads: it holds "/p" and the file, never the
    // printer, journal or options that arguments carries. For example, program
    // C:/q/quillmark-print and file a.txt give "\"C:/q/quillmark-print\" /p \"a.txt\"".
    const QChar quote(u'"');
    QStringList arguments;
    // A journal is handed over only when its descriptor is open (at least 0) and its position is
    // at least 1. Otherwise both the argument and the shared descriptor are left out, and
    // sharedDescriptor is -1.
    const bool journaled = journal.descriptor >= 0 && journal.position > 0;
    if (journaled)
        arguments << QStringLiteral("--journal=%1:%2").arg(Processes::SharedDescriptor).arg(journal.position);
    if (!printerName.isEmpty())
        arguments << QStringLiteral("-d") << printerName;
    // Options go before "/p", so the text printer reads them as settings for the file that
    // follows.
    arguments << options << QStringLiteral("/p") << filePath;
    return { quote + textPrinterPath + quote + QStringLiteral(" /p ") + quote + filePath + quote, textPrinterPath,
        arguments, journaled ? journal.descriptor : -1 };
}

QString SpecialFolderPath(const QString& programFolder, int folderId)
{
    // Only TextPrinterFolderId yields a folder; every other id gives an empty string, which
    // DoItByFile treats as "not found".
    return folderId == TextPrinterFolderId ? programFolder : QString();
}

void TextPrinterDriver::forget()
{
    // Bumping the generation makes every pending timer, watchEnd or clock callback find a stale
    // generation and do nothing. Clearing m_done means no done is called even if one of them still
    // fires.
    ++m_generation;
    m_runningPid = 0;
    m_done = nullptr;
}

void TextPrinterDriver::RunAndWait(const PrintCommand& command, std::function<void(const RunDetails&)> done)
{
    // Each run takes a new generation, and its callbacks act only while that generation is still
    // current. A later RunAndWait, forget or answerSoon therefore silences this run.
    const int generation = ++m_generation;
    // The details are reset so that a failed start does not carry the previous run's end or error.
    m_details = RunDetails();
    m_done = std::move(done);
    qint64 pid = 0;
    try {
        pid = command.sharedDescriptor >= 0
            ? m_processes.startSharing(command.program, command.arguments, command.sharedDescriptor)
            : m_processes.start(command.program, command.arguments);
    } catch (const Failure& failure) {
        m_details.status = RunAndWaitStartFailed;
        m_details.startError = failure.description();
        // Nothing started, nothing to wait for: the caller goes on at once.
        QTimer::singleShot(0, this, [this, generation] {
            if (generation == m_generation && m_done)
                std::exchange(m_done, nullptr)(m_details);
        });
        return;
    }
    if (generation != m_generation)
        return; // forgotten while it started (the program is ending)
    m_runningPid = pid;
    lookAgain(pid, generation);
}

void TextPrinterDriver::lookAgain(qint64 pid, int generation)
{
    if (generation != m_generation)
        return;
    // Ask first and wait after: a process that has already ended still costs
    // one full pass of window events.
    const std::optional<ProcessEnd> status = m_processes.exitStatus(pid);
    // No status yet means the process is still running. watchEnd calls back later, and lookAgain
    // asks again rather than trusting the notification alone.
    if (!status) {
        m_processes.watchEnd(pid, this, [this, pid, generation] { lookAgain(pid, generation); });
        return;
    }
    // The pid is cleared as soon as the end is known. finishNow during the following pass
    // therefore returns nullopt, and its forget keeps done from ever being called.
    m_runningPid = 0;
    m_details.end = *status;
    m_details.status = status->code;
    // The 100 ms pass goes through m_clock; only after it is the result handed to done.
    m_clock.after(PassMilliseconds, this, [this, generation] {
        if (generation == m_generation && m_done)
            std::exchange(m_done, nullptr)(m_details);
    });
}

PrintResult TextPrinterDriver::resultOf(const RunDetails& run)
{
    PrintResult result;
    // The checks run in order: start failure with a message, then signal, then nonzero status,
    // then success. A start failure with an empty startError has status -1 and so reads "ended
    // with exit status -1", unless end.message is set.
    if (run.status == RunAndWaitStartFailed && !run.startError.isEmpty())
        result.reason = tr("quillmark-print could not be started: %1").arg(run.startError);
    else if (run.end.signal != 0)
        result.reason = tr("quillmark-print was ended by signal %1 (%2).").arg(run.end.signal).arg(run.end.message);
    else if (run.status != 0)
        result.reason = !run.end.message.isEmpty() ? run.end.message
                                                   : tr("quillmark-print ended with exit status %1.").arg(run.status);
    else
        result = PrintResult { true, QString(), lastTextPrinterResult(run.end.output) };
    return result;
}

std::optional<PrintResult> TextPrinterDriver::finishNow(int ms)
{
    // The pid is read before forget clears it.
    const qint64 pid = m_runningPid;
    forget();
    if (pid == 0)
        return std::nullopt;
    // When awaitEnd does not report the end within ms, the process is ended and no result is
    // given.
    if (!m_processes.awaitEnd(pid, ms)) {
        // Past the bound it would hand its file to whatever is the default
        // once the run's printer has been put back.
        m_processes.end(pid);
        return std::nullopt;
    }
    RunDetails run;
    // If no exit status can be read, run keeps its defaults (status 0, empty end), which resultOf
    // reports as sent with no job.
    if (const std::optional<ProcessEnd> end = m_processes.exitStatus(pid)) {
        run.end = *end;
        run.status = end->code;
    }
    return resultOf(run);
}

void TextPrinterDriver::DoItByFile(const QString& filePath, const QString& printerName,
    std::function<void(const PrintResult&)> done, const JournalHandOver& journal, const QStringList& options)
{
    // Each step and test runs under the guard, which the header says reports unexpected failures
    // here rather than passing them on.
    Guard guard(m_dialogs, DriverProcedure);
    QString textPrinterFolder;
    QString textPrinterPath;
    PrintResult result;
    // This default reason is what the caller gets when step 106 does not complete and started
    // stays false.
    result.reason = tr("It was not handed to quillmark-print.");
    // answerSoon takes a new generation and drops m_done, which cancels any run still pending. It
    // then posts done to the next event-loop turn. It moves done in, so it may be used at most
    // once per call.
    const auto answerSoon = [this, &done](const PrintResult& answer) {
        const int generation = ++m_generation;
        m_done = nullptr;
        QTimer::singleShot(0, this, [this, generation, answer, done = std::move(done)] {
            if (generation == m_generation)
                done(answer);
        });
    };

    guard.step(100, [&] { textPrinterFolder = SpecialFolderPath(m_programFolder, TextPrinterFolderId); });
    guard.step(102, [&] { textPrinterPath = textPrinterFolder + TextPrinterName; });
    // Found means a non-empty folder and an executable file at the folder plus "/quillmark-print".
    // With an empty folder the path is just "/quillmark-print", and that is what the reason shows.
    if (guard.test(104, [&] { return textPrinterFolder.isEmpty() || !m_processes.isExecutable(textPrinterPath); })) {
        guard.step(108, [&] { msgBox(m_dialogs, tr("Notepad could not be found.")); });
        result.reason = tr("quillmark-print could not be found at %1.").arg(textPrinterPath);
        answerSoon(result);
        return;
    }
    bool started = false;
    guard.step(106, [&] {
        RunAndWait(printCommandLine(textPrinterPath, filePath, printerName, journal, options),
            [done](const RunDetails& run) { done(resultOf(run)); });
        started = true;
    });
    // started stays false only when step 106 did not run to its end. The caller still gets exactly
    // one answer.
    if (!started)
        answerSoon(result);
}
