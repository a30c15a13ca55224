// SPDX-License-Identifier: MIT
#pragma once

// Everything the program asks of the desktop and the operating system. The
// window and the commands reach the system only through these services; the
// program builds the real ones (LinuxPlatform) and tests build fakes.

class Clock;
class Desktop;
class DesktopSession;
class Dialogs;
class FileHeads;
class FileSystem;
class PrintJobs;
class PrinterOptions;
class Printers;
class Processes;
class Random;
class Resources;
class RunJournal;
class SettingsStore;

#include <QString>

struct Platform {
    SettingsStore* settings = nullptr;
    Dialogs* dialogs = nullptr;
    FileSystem* files = nullptr;
    // The first bytes of files, read off the window's thread.
    FileHeads* fileHeads = nullptr;
    Desktop* desktop = nullptr;
    DesktopSession* desktopSession = nullptr;
    Clock* clock = nullptr;
    Random* random = nullptr;
    Printers* printers = nullptr;
    PrinterOptions* printerOptions = nullptr;
    Processes* processes = nullptr;
    Resources* resources = nullptr;
    // The jobs of the print server, and the journal a run keeps.
    PrintJobs* printJobs = nullptr;
    RunJournal* runJournal = nullptr;
    // The folder that holds the program file (no trailing "/"); the text
    // printer sits beside it.
    QString programFolder;
    // The folder of the samples, the pointer images and the skin (no trailing
    // "/"): the program folder in a build, share/quillmark once installed.
    QString dataFolder;
};
