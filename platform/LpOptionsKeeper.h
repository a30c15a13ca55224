// SPDX-License-Identifier: MIT
#pragma once

#include "platform/PrinterOptions.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// The user's CUPS options file, lpoptions, kept byte for byte around a run.
// libcups keeps it in $HOME/.cups/lpoptions (the password database's home
// folder when HOME is unset), for root as for any other user. The
// pending-restore record lives in $XDG_STATE_HOME/quillmark (by default
// ~/.local/state/quillmark).
//
// Runs of several programs of one user may overlap: the record names every
// run that is still in progress (its process id and that process's start
// time, so that a reused id is not taken for the run), keeps the options as
// they were before the first of them, and what each switch wrote. A run
// that starts while another is in progress joins the record; a run that
// ends while another is still in progress leaves the options to the last
// one, which puts them back. A record whose runs have all ended without
// putting them back (killed) is carried out by the next start. The record
// is read and written under a lock on its folder.
class LpOptionsKeeper final : public PrinterOptions {
public:
    // The default locations; tests may name others.
    LpOptionsKeeper();
    LpOptionsKeeper(QString optionsFile, QString recordFile);
    // As a run of another process would be: owner names it ("PID START";
    // this process is "getpid() and its start time").
    LpOptionsKeeper(QString optionsFile, QString recordFile, QByteArray owner);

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

    // This process as a record names it: "PID START" (START from
    // /proc/PID/stat), and whether the process such a name stands for is
    // still running.
    static QByteArray thisProcess();
    static QByteArray processName(qint64 pid);
    static bool isRunning(const QByteArray& owner);

private:
    struct Record {
        QString optionsFile;
        std::optional<QByteArray> before; // nullopt: there was no file
        bool folderExisted = true;
        QList<QByteArray> afters; // what the switches wrote, where known
        QList<QByteArray> owners; // the runs it belongs to
    };
    class Lock;
    std::optional<QByteArray> readOptions(const QString& file) const;
    std::optional<Record> readRecord() const;
    void writeRecord(const Record& record) const;
    // The record on disk, or this run's own copy when it could not be
    // written; without the owners that have ended.
    std::optional<Record> currentRecord() const;
    // Puts the options of the record back; throws Failure when that fails.
    void putBack(const Record& record) const;
    void removeRecord() const;

    QString m_optionsFile;
    QString m_recordFile;
    QByteArray m_owner;
    std::optional<Record> m_record; // this run's, also when the record could not be written
};
