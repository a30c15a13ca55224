// SPDX-License-Identifier: MIT
#pragma once

#include "platform/RunJournal.h"

#include <QHash>

// The run journal as a file in $XDG_STATE_HOME/quillmark (by default
// ~/.local/state/quillmark), one per run: a head with the files, the printer
// and the program that runs it (and, for a run that turns the stack over,
// its jobs: each one's file, side and the text printer's arguments), written
// whole and renamed into place, then one line appended for each step, each
// flushed to the disk before the run goes on. A head whose jobs are not all
// there, or name a file the run does not have, is not a run's that can be
// taken up: it reads as a damaged head does. A crash at any moment leaves a journal that reads back as far as
// it got. The program whose run it is holds a lock on it while the run goes
// on, and its text printer inherits the open journal, lock and all, and
// notes its job's steps in it: another Quillmark never takes the journal of
// a living run, or of a dead one whose text printer still works, for one
// left behind.
class FileRunJournal final : public RunJournal {
public:
    // In the default folder; tests may name another.
    FileRunJournal();
    explicit FileRunJournal(QString folder);
    ~FileRunJournal() override;
    FileRunJournal(const FileRunJournal&) = delete;
    FileRunJournal& operator=(const FileRunJournal&) = delete;

    bool begin(const QStringList& files, const QString& printer, const QList<JournalStep>& steps = {}) override;
    QString place() const override { return m_folder; }
    void starting(int position) override;
    int descriptor() const override { return m_fd; }
    std::optional<JournalRun> readBack() override;
    void sent(int position, const QString& jobName, int pages = 0) override;
    void end() override;
    QList<JournalRun> leftBehind() override;
    void forget(const JournalRun& run) override;
    void keep(const JournalRun& run) override;
    int stillHeld() override;

    const QString& folder() const { return m_folder; }
    // The journal of the run going on, "" when there is none.
    const QString& current() const { return m_current; }

    static QString defaultFolder();

private:
    // Appends a whole line (with its line break) and flushes it.
    void append(const QByteArray& line);

    QString m_folder;
    QString m_current;
    int m_fd = -1;
    QHash<QString, int> m_heldLeftBehind; // journal -> its locked descriptor
    QStringList m_kept; // journals left behind whose files joined the list
};
