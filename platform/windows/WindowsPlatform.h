// SPDX-License-Identifier: MIT
#pragma once

#include "platform/BoundedFileHeads.h"
#include "platform/Platform.h"
#include "platform/QtDesktop.h"
#include "platform/QtDialogs.h"
#include "platform/QtResources.h"
#include "platform/SystemClock.h"
#include "platform/SystemRandom.h"
#include "platform/windows/DefaultPrinterKeeper.h"
#include "platform/windows/RegistrySettingsStore.h"
#include "platform/windows/SpoolerPrinters.h"
#include "platform/windows/WindowsFileSystem.h"
#include "platform/windows/WindowsProcesses.h"

// The real services on Windows, owned in one place for the running program.
class WindowsPlatform {
public:
    WindowsPlatform(const QString& application, const QString& section);
    const Platform& platform() const { return m_platform; }

    // The folder of the running program file.
    static QString executableFolder();

private:
    RegistrySettingsStore m_settings;
    QtDialogs m_dialogs;
    WindowsFileSystem m_files;
    BoundedFileHeads m_fileHeads;
    QtDesktop m_desktop;
    SystemClock m_clock;
    SystemRandom m_random;
    SpoolerPrinters m_printers;
    DefaultPrinterKeeper m_printerOptions;
    WindowsProcesses m_processes;
    QtResources m_resources;
    Platform m_platform;
};
