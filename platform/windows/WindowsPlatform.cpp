// SPDX-License-Identifier: MIT
#include "platform/windows/WindowsPlatform.h"

#include "BuildInfo.h"
#include "platform/DataFolder.h"

#include <QFileInfo>
#include <vector>
#include <windows.h>

WindowsPlatform::WindowsPlatform(const QString& application, const QString& section)
    : m_settings(application, section)
{
    // m_platform holds pointers to the members above it, so they stay valid for as long as this
    // object lives.
    m_platform.settings = &m_settings;
    m_platform.dialogs = &m_dialogs;
    m_platform.files = &m_files;
    m_platform.fileHeads = &m_fileHeads;
    m_platform.desktop = &m_desktop;
    m_platform.clock = &m_clock;
    m_platform.random = &m_random;
    m_platform.printers = &m_printers;
    m_platform.printerOptions = &m_printerOptions;
    m_platform.processes = &m_processes;
    m_platform.resources = &m_resources;
    // programFolder is set first because findDataFolder starts its search from it.
    m_platform.programFolder = executableFolder();
    m_platform.dataFolder = findDataFolder(m_platform.programFolder, QStringLiteral(QUILLMARK_DATA_FROM_PROGRAM));
}

QString WindowsPlatform::executableFolder()
{
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        // A length that fills the whole buffer means the path was cut, so the buffer doubles (260,
        // then 520) and the call is repeated; a length of 0 gives an empty folder.
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return {};
        if (length < buffer.size()) {
            const QFileInfo self(QString::fromWCharArray(buffer.data(), length));
            return self.absolutePath();
        }
        buffer.resize(buffer.size() * 2);
    }
}
