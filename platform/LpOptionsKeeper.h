// SPDX-License-Identifier: MIT
#pragma once

#include "platform/PrinterOptions.h"

#include <QByteArray>
#include <QString>
#include <optional>

// The user's CUPS options file, lpoptions, kept byte for byte around a run.
// libcups keeps it in $HOME/.cups/lpoptions (the password database's home
// folder when HOME is unset), for root as for any other user. The
// pending-restore record lives in $XDG_STATE_HOME/quillmark (by default
// ~/.local/state/quillmark).
class LpOptionsKeeper final : public PrinterOptions {
public:
    // The default locations; tests may name others.
    LpOptionsKeeper();
    LpOptionsKeeper(QString optionsFile, QString recordFile);

    void recordBeforeSwitch() override;
    void recordAfterSwitch() override;
    void restore() override;
    bool pending() override;

    const QString& optionsFile() const { return m_optionsFile; }
    const QString& recordFile() const { return m_recordFile; }

    static QString defaultOptionsFile();
    static QString defaultRecordFile();

    // The options text with only its default entry made what it was in
    // before: the "Default" line of another printer becomes a "Dest" line,
    // the earlier default's line becomes "Default" again (or is added), and
    // without an earlier default no line is "Default". Every other line stays
    // as it is.
    static QByteArray withDefaultOf(const QByteArray& current, const QByteArray& before);

private:
    struct Record {
        QString optionsFile;
        std::optional<QByteArray> before; // nullopt: there was no file
        bool folderExisted = true;
        std::optional<QByteArray> after; // nullopt: not known
    };
    std::optional<QByteArray> readOptions(const QString& file) const;
    std::optional<Record> readRecord() const;
    void writeRecord(const Record& record) const;

    QString m_optionsFile;
    QString m_recordFile;
    std::optional<Record> m_record; // also when the record could not be written
};
