// SPDX-License-Identifier: MIT
#pragma once

#include "platform/PrinterOptions.h"

#include <QString>
#include <optional>

// The user's default printer on Windows, kept exactly around a run: the
// registry value that holds it (HKEY_CURRENT_USER\Software\Microsoft\Windows
// NT\CurrentVersion\Windows, value "Device", "NAME,winspool,PORT"), put back
// as it was, or removed when there was none. The pending-restore record lives
// in %LOCALAPPDATA%\Quillmark\pending-restore, so a program killed in the
// middle of a run puts the default back at its next start.
class DefaultPrinterKeeper final : public PrinterOptions {
public:
    // The default locations; tests may name others (a key below
    // HKEY_CURRENT_USER, the value's name, the record file).
    DefaultPrinterKeeper();
    DefaultPrinterKeeper(QString keyPath, QString valueName, QString recordFile);

    void recordBeforeSwitch() override;
    void recordAfterSwitch() override;
    void restore() override;
    bool pending() override;

    const QString& recordFile() const { return m_recordFile; }
    static QString defaultRecordFile();

private:
    struct Record {
        std::optional<QString> before; // nullopt: there was no value
        std::optional<QString> after; // nullopt: not known
        bool afterKnown = false;
    };
    // The value now; nullopt when absent. Throws Failure when it cannot be read.
    std::optional<QString> readValue() const;
    void writeValue(const std::optional<QString>& value) const;
    std::optional<Record> readRecord() const;
    void writeRecord(const Record& record) const;

    QString m_keyPath;
    QString m_valueName;
    QString m_recordFile;
    std::optional<Record> m_record; // also when the record could not be written
};
