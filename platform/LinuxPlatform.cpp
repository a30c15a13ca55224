// SPDX-License-Identifier: MIT
#include "platform/LinuxPlatform.h"

#include "BuildInfo.h"
#include "platform/DataFolder.h"

#include <QCoreApplication>
#include <QFileInfo>

LinuxPlatform::LinuxPlatform(const QString& application, const QString& section)
    : m_settings(application, section)
{
    // Each service field points at a member of this object, so the Platform handed out stays valid
    // only as long as this LinuxPlatform lives; copying or moving the object would leave the
    // pointers aimed at the old one.
    m_platform.settings = &m_settings;
    m_platform.dialogs = &m_dialogs;
    m_platform.files = &m_files;
    m_platform.fileHeads = &m_fileHeads;
    m_platform.desktop = &m_desktop;
    m_platform.desktopSession = &m_desktopSession;
    m_platform.clock = &m_clock;
    m_platform.random = &m_random;
    m_platform.printers = &m_printers;
    m_platform.printerOptions = &m_printerOptions;
    m_platform.processes = &m_processes;
    m_platform.resources = &m_resources;
    m_platform.printJobs = &m_printJobs;
    m_platform.runJournal = &m_runJournal;
    m_platform.programFolder = executableFolder();
    // The data folder is looked up from the program folder together with a path fixed by the
    // build, so programFolder has to be set first.
    m_platform.dataFolder = findDataFolder(m_platform.programFolder, QStringLiteral(QUILLMARK_DATA_FROM_PROGRAM));
}

QString LinuxPlatform::executableFolder()
{
    // /proc/self/exe is the binary itself, whatever link started it.
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    // canonicalFilePath resolves every link and is empty when the path cannot be resolved, for
    // instance without /proc; Qt's application folder is then the fallback.
    const QString target = self.canonicalFilePath();
    if (!target.isEmpty())
        return QFileInfo(target).absolutePath();
    return QCoreApplication::applicationDirPath();
}
