// SPDX-License-Identifier: MIT
#pragma once

// What the list's rows are, for the rows someone looks at: each asked file's
// first bytes are read away from the window's thread (FileHeads) and told
// apart by the text printer's recogniser (shared/FileKind); a PDF's or a
// PostScript file's pages come from the text printer itself
// (quillmark-print --pages, one process for a batch of files, one at a
// time); an image is one page without asking. Answers are kept by path.
//
// Nothing is done for a row nobody asks about, and little for one asked
// about once: the pages of a PDF are counted only when its row is asked
// about again once its kind is known (the view paints it again, a screen
// reader reads it again), so a row scrolled away before then costs no
// process. A few hundred files wait at most; the oldest give way.

#include "filelist/RowFacts.h"
#include "platform/FileHeads.h"
#include "shared/FileKind.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <deque>

class Processes;

class DocumentFacts final : public RowFacts {
    Q_OBJECT

public:
    // Files waiting to be read, and PDF or PostScript files waiting to be
    // counted, at most; past it the oldest asked give way.
    static constexpr int MaxWaiting = 256;
    // Files read in one batch, and counted by one text printer at most.
    static constexpr int ReadBatch = 64;
    static constexpr int CountBatch = 64;
    // Answers kept; past it the oldest are forgotten (and asked again if
    // their rows are).
    static constexpr int MaxKept = 4096;

    // programFolder: where the text printer lies.
    DocumentFacts(FileHeads& heads, Processes& processes, QString programFolder, QObject* parent = nullptr);
    // Ends a count in progress; never waits for it.
    ~DocumentFacts() override;

    Answer describe(const QString& path) override;

    // Text printers started to count pages, for tests.
    int countsStarted() const { return m_countsStarted; }

private:
    enum class Stage { Waiting, Reading, Read, Counting, Settled };
    enum class Pages { NotAsked, Counted, NotKnown, Unreadable };
    struct Entry {
        Stage stage = Stage::Waiting;
        FileKind kind = FileKind::Other;
        Pages pages = Pages::NotAsked;
        qint64 count = 0;
        quint64 serial = 0; // tells a kept answer from a later one of the path
    };

    static QString wordsOf(const Entry& entry);
    void schedule();
    void readNext();
    void headsRead(const QStringList& paths, const FileHeads::Heads& heads);
    void countNext();
    void countEnded(qint64 pid);
    void settle(const QString& path, Entry& entry);
    // Keeps an answer, forgetting the oldest past MaxKept.
    void keep(const QString& path, Entry& entry);
    // Drops the oldest of a queue past MaxWaiting, back to stage.
    void bound(std::deque<QString>& queue, Stage asked, Stage back);

    FileHeads& m_heads;
    Processes& m_processes;
    const QString m_program;
    QHash<QString, Entry> m_entries;
    std::deque<QString> m_toRead; // newest last
    std::deque<QString> m_toCount; // newest last
    std::deque<std::pair<QString, quint64>> m_kept; // oldest first
    quint64 m_serial = 0;
    bool m_scheduled = false;
    bool m_reading = false;
    qint64 m_countPid = 0;
    QStringList m_counting;
    int m_countsStarted = 0;
};
