// SPDX-License-Identifier: MIT
#pragma once

// Prints one file through the text printer quillmark-print, which lives in the
// program folder and prints on the user's default printer, and tells its
// caller once that process has ended. Which printer is the default during a
// run is the print run's business. Nothing here waits: the text printer's end
// and the one pass of 100 ms after it come through the event loop.

#include "platform/Processes.h"
#include "printing/TextPrinterResult.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class Clock;
class Dialogs;

// The folder id that names the text printer's folder.
constexpr int TextPrinterFolderId = 0x24;

// A program to start: the quoted command line as the user would read it, and
// the argument list that is actually started (no shell, no re-parsing).
struct PrintCommand {
    QString commandLine;
    QString program;
    QStringList arguments;
    int sharedDescriptor = -1; // an open file the program gets as Processes::SharedDescriptor
};

// The run's journal, which the text printer notes its job's steps in: the
// open journal and the file's place in the run.
struct JournalHandOver {
    int descriptor = -1;
    int position = 0;
};

// "\"printer\" /p \"file\"", the file path exactly as given. With a printer
// name, the text printer is also told by name where the run prints
// ("-d PRINTER /p FILE"), so that a text printer that outlives the window, or
// a default switched by another run, still prints where this run meant.
// With a journal, the text printer notes its job's steps in it
// ("--journal=3:N -d PRINTER /p FILE"). Print options (the text printer's
// arguments for the file's settings) go before "/p"; none for a file printed
// as the text printer prints by default.
PrintCommand printCommandLine(const QString& textPrinterPath, const QString& filePath,
    const QString& printerName = QString(), const JournalHandOver& journal = {},
    const QStringList& options = QStringList());

// The folder for a special-folder id: the text printer's folder (the program
// folder) for 0x24, "" for any id this system does not know.
QString SpecialFolderPath(const QString& programFolder, int folderId);

// RunAndWait's result when the program could not be started.
constexpr int RunAndWaitStartFailed = -1;

// What a caller may learn of the process RunAndWait started: how it ended, or
// why it could not be started.
struct RunDetails {
    int status = 0;
    ProcessEnd end;
    QString startError;
};

// Whether a file reached the spooler, and if not, why, in the text printer's
// own words where it gave any. A file sent names its job and its pages as the
// text printer reported them (none when it reported nothing).
struct PrintResult {
    bool sent = false;
    QString reason;
    std::optional<TextPrinterResult> job;
};

class TextPrinterDriver final : public QObject {
    Q_OBJECT

public:
    // The pass of window events that follows the end of each text printer.
    static constexpr int PassMilliseconds = 100;

    TextPrinterDriver(Processes& processes, Clock& clock, Dialogs& dialogs, const QString& programFolder)
        : m_processes(processes)
        , m_clock(clock)
        , m_dialogs(dialogs)
        , m_programFolder(programFolder)
    {
    }

    // Prints one file on printerName (none: the default printer); done gets
    // the result once its text printer has ended and one pass has followed,
    // or on the next turn of the event loop when nothing was started.
    // Unexpected failures are reported here ("Tessaly2021/08/31.Print.DoItByFile"),
    // never passed on.
    void DoItByFile(const QString& filePath, const QString& printerName, std::function<void(const PrintResult&)> done,
        const JournalHandOver& journal = {}, const QStringList& options = QStringList());

    // Starts the command; done gets its exit code (RunAndWaitStartFailed when
    // it could not be started, on the next turn of the event loop) once it
    // has ended and one pass of 100 ms has followed: even a process that has
    // ended before the first look costs that one pass. Always reaps the child.
    void RunAndWait(const PrintCommand& command, std::function<void(const RunDetails&)> done);

    // The text printer at work, 0 when none.
    qint64 runningPid() const { return m_runningPid; }
    // For the end of the program: waits up to ms, without window events, for
    // the text printer at work and gives its result (the file's done is then
    // never called). One that outlasts ms is ended, and the result is
    // nullopt, as it is when none is at work.
    std::optional<PrintResult> finishNow(int ms);
    // Forgets the file in flight: its done is never called. The text printer
    // itself is left alone (the caller decides whether to wait for it or end
    // it).
    void forget();

private:
    void lookAgain(qint64 pid, int generation);
    static PrintResult resultOf(const RunDetails& run);

    Processes& m_processes;
    Clock& m_clock;
    Dialogs& m_dialogs;
    QString m_programFolder;
    qint64 m_runningPid = 0;
    int m_generation = 0;
    RunDetails m_details;
    std::function<void(const RunDetails&)> m_done;
};
