/*
 * Builds the command line for the text printer program found in the program folder, starts it
 * through the platform's processes and polls until it exits, keeping window events flowing
 * meanwhile. DoItByFile then turns how that run ended into a PrintResult, with a reason for
 * anything other than a clean exit with status zero. Each step goes through the Guard under its
 * own number.
 */
#include "printing/NotepadDriver.h"

#include "app/ErrorReport.h"
#include "app/Form1.h"
#include "app/Main.h"
#include "platform/Clock.h"
#include "platform/Failure.h"
#include "platform/Processes.h"

namespace {

const QString TextPrinterName = QStringLiteral("/quillmark-print");
constexpr int PollMilliseconds = 100;

} // namespace

// The quoted string is one line to show or record; program and arguments are returned apart, and
// only those two reach the process start.
PrintCommand PrintCommandLine(const QString& notepadPath, const QString& filePath)
{
    const QChar quote(u'"');
    return {quote + notepadPath + quote + QStringLiteral(" /p ") + quote + filePath + quote, notepadPath,
            {QStringLiteral("/p"), filePath}};
}

QString SpecialFolderPath(const Platform& platform, int folderId)
{
    // Only TextPrinterFolderId maps to a folder; any other id gives an empty path, which
    // DoItByFile treats as not found.
    return folderId == TextPrinterFolderId ? platform.programFolder : QString();
}

int RunAndWait(const Platform& platform, const PrintCommand& command, RunDetails* details)
{
    RunDetails local;
    // A null details is allowed: the run is recorded in a local instead, and it is reset first so
    // that no field of an earlier run is left over.
    RunDetails& run = details ? *details : local;
    run = RunDetails();
    qint64 pid = 0;
    try {
        pid = platform.processes->start(command.program, command.arguments);
    } catch (const Failure& failure) {
        run.startError = failure.description();
        // A start that throws never reaches the loop; the caller tells it apart by this status
        // together with startError.
        return RunAndWaitStartFailed;
    }
    run.runningPid = pid;
    // Each pass asks first and waits after, so a process that has already
    // ended still costs one full pass of window events; a pass that finds it
    // running ends as soon as it ends.
    for (;;) {
        const std::optional<ProcessEnd> status = platform.processes->exitStatus(pid);
        if (status) {
            run.runningPid = 0;
            run.end = *status;
            // One more pass of window events after the end, as the comment above describes.
            platform.clock->processEventsFor(PollMilliseconds);
            return status->code;
        }
        // The wait is bounded to one poll, so the loop asks again at least every 100 milliseconds.
        platform.processes->waitForEnd(pid, PollMilliseconds);
    }
}

PrintResult DoItByFile(Form1& form, const QString& filePath, RunDetails* details)
{
    const Platform& platform = form.platform();
    Guard guard(form.dialogs(), QStringLiteral("Tessaly2021/08/31.Print.DoItByFile"));
    QString windowsFolder;
    QString notepadPath;
    PrintResult result;
    // This reason stands unless a later step replaces it.
    result.reason = QStringLiteral("It was not handed to quillmark-print.");

    guard.step(100, [&] { windowsFolder = SpecialFolderPath(platform, TextPrinterFolderId); });
    guard.step(102, [&] { notepadPath = windowsFolder + TextPrinterName; });
    // Not found covers both an empty program folder and a path there that cannot be run.
    if (guard.test(104, [&] { return windowsFolder.isEmpty() || !platform.processes->isExecutable(notepadPath); })) {
        guard.step(108, [&] { MsgBox(form.dialogs(), QStringLiteral("Notepad could not be found.")); });
        result.reason = QStringLiteral("quillmark-print could not be found at %1.").arg(notepadPath);
        return result;
    }
    guard.step(106, [&] {
        RunDetails local;
        RunDetails& run = details ? *details : local;
        // The run is recorded in run, so a caller that passed details sees its pid, end and start
        // error.
        const int status = RunAndWait(platform, PrintCommandLine(notepadPath, filePath), &run);
        // A start failure without a description falls through to the later checks. A signal is
        // checked before the exit status, and a nonzero status uses the process's own message when
        // it gave one.
        if (status == RunAndWaitStartFailed && !run.startError.isEmpty())
            result.reason = QStringLiteral("quillmark-print could not be started: %1").arg(run.startError);
        else if (run.end.signal != 0)
            result.reason = QStringLiteral("quillmark-print was ended by signal %1 (%2).")
                                .arg(run.end.signal)
                                .arg(run.end.message);
        else if (status != 0)
            result.reason = !run.end.message.isEmpty()
                ? run.end.message
                : QStringLiteral("quillmark-print ended with exit status %1.").arg(status);
        else
            result = PrintResult{true, QString()};
    });
    return result;
}
