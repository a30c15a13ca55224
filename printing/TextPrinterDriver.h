// SPDX-License-Identifier: MIT
#pragma once

// Prints one file through the text printer quillmark-print, which lives in the
// program folder and prints on the user's default printer, and waits until
// that process has ended. Which printer is the default during a run is the
// print run's business.

#include "platform/Processes.h"
#include "printing/TextPrinterResult.h"

#include <QString>
#include <QStringList>
#include <optional>

struct Platform;

// The folder id that names the text printer's folder.
constexpr int TextPrinterFolderId = 0x24;

// A program to start: the quoted command line as the user would read it, and
// the argument list that is actually started (no shell, no re-parsing).
struct PrintCommand {
    QString commandLine;
    QString program;
    QStringList arguments;
};

// "\"printer\" /p \"file\"", the file path exactly as given. With a printer
// name, the text printer is also told by name where the run prints
// ("-d PRINTER /p FILE"), so that a text printer that outlives the window, or
// a default switched by another run, still prints where this run meant.
PrintCommand printCommandLine(
    const QString& textPrinterPath, const QString& filePath, const QString& printerName = QString());

// The folder for a special-folder id: the text printer's folder for 0x24, ""
// for any id this system does not know.
QString SpecialFolderPath(const Platform& platform, int folderId);

// RunAndWait's result when the program could not be started.
constexpr int RunAndWaitStartFailed = -1;

// What a caller may learn of the process RunAndWait started: its id while it
// runs (0 otherwise), how it ended, or why it could not be started.
struct RunDetails {
    qint64 runningPid = 0;
    ProcessEnd end;
    QString startError;
};

// Starts the command and waits for it in passes of 100 ms with window events;
// a pass ends early when the process ends, and one more pass follows its end.
// Always reaps the child. Returns its exit code, or RunAndWaitStartFailed at
// once when it cannot be started.
int RunAndWait(const Platform& platform, const PrintCommand& command, RunDetails* details = nullptr);

// Whether a file reached the spooler, and if not, why, in the text printer's
// own words where it gave any. A file sent names its job and its pages as the
// text printer reported them (none when it reported nothing).
struct PrintResult {
    bool sent = false;
    QString reason;
    std::optional<TextPrinterResult> job;
};

// Prints one file and returns when its text printer has ended. Unexpected
// failures are reported here ("Tessaly2021/08/31.Print.DoItByFile"), never
// passed on; the result says whether the file was handed to the spooler.
// printerName is the run's printer (none: the default printer).
PrintResult DoItByFile(const Platform& platform, const QString& filePath, RunDetails* details = nullptr,
    const QString& printerName = QString());
