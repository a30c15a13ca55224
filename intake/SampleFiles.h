// SPDX-License-Identifier: MIT
#pragma once

// The sample files beside the program: their full paths are recorded once, in
// scrambled form under "Snapshot", and Load Sample/Example Files adds the
// recorded files that still exist and are not listed yet.

#include <QByteArrayView>
#include <QString>

class Desktop;
class Dialogs;
class FileList;
class FileSystem;
class Settings;

// The key the record is scrambled with.
inline const QString SampleKey = QStringLiteral("marbling");

// The samples lie in dataFolder's "Samples", the program's data folder.

// Records the sample files found beside the program (start-up, while the
// record is empty). No handler of its own: failures pass to the caller.
void RecordSampleList(Settings& settings, FileSystem& files, const QString& dataFolder);

// True when the record (the stored, scrambled value) names a file outside the
// program's own sample folder: the program was installed or moved since the
// record was made, so start-up makes it anew. A record that cannot be
// unscrambled is left for the button to report.
bool sampleRecordNamesAnotherFolder(const QString& record, const QString& dataFolder);
// The same for the record as the UTF-8 bytes of its text.
bool sampleRecordNamesAnotherFolderUtf8(QByteArrayView record, const QString& dataFolder);

// Start-up's question: the record is empty, or names another folder.
bool sampleRecordNeedsMaking(Settings& settings, const QString& dataFolder);

// Adds the recorded sample files, then offers to open the sample folder.
void LoadSampleFiles(FileList& list, Settings& settings, FileSystem& files, Dialogs& dialogs, Desktop& desktop,
    const QString& dataFolder);

// Load Sample/Example Files.
class SampleFiles {
public:
    SampleFiles(
        FileList& list, Settings& settings, FileSystem& files, Dialogs& dialogs, Desktop& desktop, QString dataFolder)
        : m_list(list)
        , m_settings(settings)
        , m_files(files)
        , m_dialogs(dialogs)
        , m_desktop(desktop)
        , m_dataFolder(std::move(dataFolder))
    {
    }
    void PushButton7_Click();

private:
    FileList& m_list;
    Settings& m_settings;
    FileSystem& m_files;
    Dialogs& m_dialogs;
    Desktop& m_desktop;
    const QString m_dataFolder;
};
