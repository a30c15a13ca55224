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

PrintCommand PrintCommandLine(const QString& textPrinterPath, const QString& filePath)
{
    const QChar quote(u'"');
    return {quote + textPrinterPath + quote + QStringLiteral(" /p ") + quote + filePath + quote, textPrinterPath,
            {QStringLiteral("/p"), filePath}};
}

QString SpecialFolderPath(const Platform& platform, int folderId)
{
    return folderId == TextPrinterFolderId ? platform.programFolder : QString();
}

int RunAndWait(const Platform& platform, const PrintCommand& command)
{
    qint64 pid = 0;
    try {
        pid = platform.processes->start(command.program, command.arguments);
    } catch (const Failure&) {
        return RunAndWaitStartFailed;
    }
    // Each pass asks first and waits after, so a process that has already
    // ended still costs one pass of window events.
    for (;;) {
        const std::optional<int> status = platform.processes->exitStatus(pid);
        platform.clock->processEventsFor(PollMilliseconds);
        if (status)
            return *status;
    }
}

void DoItByFile(const Platform& platform, const QString& filePath)
{
    Guard guard(*platform.dialogs, QStringLiteral("Tessaly2021/08/31.Print.DoItByFile"));
    QString textPrinterFolder;
    QString textPrinterPath;

    guard.step(100, [&] { textPrinterFolder = SpecialFolderPath(platform, TextPrinterFolderId); });
    guard.step(102, [&] { textPrinterPath = textPrinterFolder + TextPrinterName; });
    if (guard.test(
            104, [&] { return textPrinterFolder.isEmpty() || !platform.processes->isExecutable(textPrinterPath); })) {
        guard.step(108, [&] { MsgBox(*platform.dialogs, QStringLiteral("Notepad could not be found.")); });
        return;
    }
    // Whether the file printed is the text printer's to say; the run goes on.
    guard.step(106, [&] { RunAndWait(platform, PrintCommandLine(textPrinterPath, filePath)); });
}
