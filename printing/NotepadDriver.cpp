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

PrintCommand PrintCommandLine(const QString& notepadPath, const QString& filePath)
{
    const QChar quote(u'"');
    return {quote + notepadPath + quote + QStringLiteral(" /p ") + quote + filePath + quote, notepadPath,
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

void DoItByFile(Form1& form, const QString& filePath)
{
    const Platform& platform = form.platform();
    Guard guard(form.dialogs(), QStringLiteral("Tessaly2021/08/31.Print.DoItByFile"));
    QString windowsFolder;
    QString notepadPath;

    guard.step(100, [&] { windowsFolder = SpecialFolderPath(platform, TextPrinterFolderId); });
    guard.step(102, [&] { notepadPath = windowsFolder + TextPrinterName; });
    if (guard.test(104, [&] { return windowsFolder.isEmpty() || !platform.processes->isExecutable(notepadPath); })) {
        guard.step(108, [&] { MsgBox(form.dialogs(), QStringLiteral("Notepad could not be found.")); });
        return;
    }
    // Whether the file printed is the text printer's to say; the run goes on.
    guard.step(106, [&] { RunAndWait(platform, PrintCommandLine(notepadPath, filePath)); });
}
