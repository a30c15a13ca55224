// SPDX-License-Identifier: MIT
#pragma once

#include "platform/BoundedFileHeads.h"
#include "platform/CupsPrintJobs.h"
#include "platform/CupsPrinters.h"
#include "platform/DBusDesktopSession.h"
#include "platform/FileRunJournal.h"
#include "platform/LinuxFileSystem.h"
#include "platform/LpOptionsKeeper.h"
#include "platform/Platform.h"
#include "platform/PosixProcesses.h"
#include "platform/QtDesktop.h"
#include "platform/QtDialogs.h"
#include "platform/QtResources.h"
#include "platform/QtSettingsStore.h"
#include "platform/SystemClock.h"
#include "platform/SystemRandom.h"

// The real services, owned in one place for the running program.
class LinuxPlatform {
public:
    // application and section go only to the settings store; every other service is built with its
    // default constructor.
    LinuxPlatform(const QString& application, const QString& section);
    // The returned reference, and every service pointer in it, is valid only while this object
    // exists.
    const Platform& platform() const { return m_platform; }

    // The folder of the running executable, resolved through links.
    static QString executableFolder();

private:
    // Members are built in the order declared here, and torn down in reverse.
    QtSettingsStore m_settings;
    QtDialogs m_dialogs;
    LinuxFileSystem m_files;
    BoundedFileHeads m_fileHeads;
    QtDesktop m_desktop;
    DBusDesktopSession m_desktopSession;
    SystemClock m_clock;
    SystemRandom m_random;
    CupsPrinters m_printers;
    LpOptionsKeeper m_printerOptions;
    PosixProcesses m_processes;
    QtResources m_resources;
    CupsPrintJobs m_printJobs;
    FileRunJournal m_runJournal;
    // Declared last, so it is filled in after every service it points at exists, and is destroyed
    // before any of them.
    Platform m_platform;
};
