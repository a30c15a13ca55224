// SPDX-License-Identifier: MIT
#include "printing/TextPrinterDriver.h"

#include "base/ErrorReport.h"
#include "base/MsgBox.h"
#include "platform/Clock.h"
#include "platform/Failure.h"
#include "platform/Platform.h"
#include "platform/Processes.h"

namespace {

const QString TextPrinterName = QStringLiteral("/quillmark-print");
constexpr int PollMilliseconds = 100;

} // namespace

PrintCommand printCommandLine(const QString& textPrinterPath, const QString& filePath, const QString& printerName)
{
    const QChar quote(u'"');
    QStringList arguments;
    if (!printerName.isEmpty())
        arguments << QStringLiteral("-d") << printerName;
    arguments << QStringLiteral("/p") << filePath;
    return { quote + textPrinterPath + quote + QStringLiteral(" /p ") + quote + filePath + quote, textPrinterPath,
        arguments };
}

QString SpecialFolderPath(const Platform& platform, int folderId)
{
    return folderId == TextPrinterFolderId ? platform.programFolder : QString();
}

int RunAndWait(const Platform& platform, const PrintCommand& command, RunDetails* details)
{
    RunDetails local;
    RunDetails& run = details ? *details : local;
    run = RunDetails();
    qint64 pid = 0;
    try {
        pid = platform.processes->start(command.program, command.arguments);
    } catch (const Failure& failure) {
        run.startError = failure.description();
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
            platform.clock->processEventsFor(PollMilliseconds);
            return status->code;
        }
        platform.processes->waitForEnd(pid, PollMilliseconds);
    }
}

PrintResult DoItByFile(
    const Platform& platform, const QString& filePath, RunDetails* details, const QString& printerName)
{
    Guard guard(*platform.dialogs, QStringLiteral("Tessaly2021/08/31.Print.DoItByFile"));
    QString textPrinterFolder;
    QString textPrinterPath;
    PrintResult result;
    result.reason = QStringLiteral("It was not handed to quillmark-print.");

    guard.step(100, [&] { textPrinterFolder = SpecialFolderPath(platform, TextPrinterFolderId); });
    guard.step(102, [&] { textPrinterPath = textPrinterFolder + TextPrinterName; });
    if (guard.test(
            104, [&] { return textPrinterFolder.isEmpty() || !platform.processes->isExecutable(textPrinterPath); })) {
        guard.step(108, [&] { msgBox(*platform.dialogs, QStringLiteral("Notepad could not be found.")); });
        result.reason = QStringLiteral("quillmark-print could not be found at %1.").arg(textPrinterPath);
        return result;
    }
    guard.step(106, [&] {
        RunDetails local;
        RunDetails& run = details ? *details : local;
        const int status = RunAndWait(platform, printCommandLine(textPrinterPath, filePath, printerName), &run);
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
            result = PrintResult { true, QString(), lastTextPrinterResult(run.end.output) };
    });
    return result;
}
