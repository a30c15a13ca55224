// SPDX-License-Identifier: MIT
#pragma once

// The pages and sheets a run would print, counted in the background by the
// text printer (quillmark-print --pages, a few processes over the whole
// list, two at a time): the Print Settings dialog shows them. A count
// is given up when another starts (the list or a setting changed); nothing
// waits for the text printer meanwhile.

#include "shared/PrintSettings.h"

#include <QObject>
#include <QString>
#include <QStringList>

class Processes;

class PageCount final : public QObject {
    Q_OBJECT

public:
    // A file to count, with what the run prints of it.
    struct File {
        QString path;
        QStringList pageArguments; // its own page list ("-P 1-3"), if any
        int copies = 1;
        bool twoSided = false;
    };

    struct Totals {
        int files = 0;
        qint64 pages = 0; // pages times copies, summed
        qint64 sheets = 0;
        QStringList uncounted; // the files the text printer could not count
        // Files the text printer read but whose pages it cannot know
        // (PostScript without page comments): in neither pages nor sheets.
        QStringList unknown;
    };

    // At most this many bytes of lines ("N<TAB>FILE") come from one text
    // printer: they must fit in the output a process keeps (16 KiB).
    static constexpr qsizetype BatchBytes = 15 * 1024;
    // From this many files on, they are cut into batches for all the text
    // printers that count at once: below it, starting another costs more
    // than it saves.
    static constexpr int SplitFiles = 200;
    // The bytes of a file's line.
    static qsizetype lineBytes(const QString& path);

    // programFolder: where the text printer lies. parallel: how many text
    // printers count at once.
    PageCount(Processes& processes, QString programFolder, int parallel = 2, QObject* parent = nullptr);
    ~PageCount() override;

    // Counts files as printed on printer ("" for the default) with the
    // layout arguments (the run's text printer arguments that change the
    // pages: font size, header, paper, ...); gives up a count in progress.
    // counted() follows from the event loop, even for no files.
    void count(const QList<File>& files, const QStringList& layoutArguments, const QString& printer, int pagesPerSheet);
    // Gives up the count in progress, if any.
    void cancel();
    bool counting() const { return !m_running.isEmpty() || m_pending; }

    // The sheets of one file: each copy takes ceil(pages / pagesPerSheet)
    // sides of paper, two to a sheet when printed on both.
    static qint64 sheetsOf(qint64 pages, int pagesPerSheet, bool twoSided, int copies);
    // True when settings print on both sides of a sheet: by the printer
    // (long or short edge) or by hand, the stack turned over.
    static bool isTwoSided(const PrintSettings& settings);

Q_SIGNALS:
    void counted(const PageCount::Totals& totals);

private:
    struct Batch {
        QStringList pageArguments;
        QList<int> files; // by index in m_files
    };

    struct Running {
        qint64 pid;
        int batch;
    };

    void startNext();
    void batchEnded(int generation, qint64 pid);
    void endRunning();

    Processes& m_processes;
    const QString m_program;
    const int m_parallel;
    QList<File> m_files;
    QStringList m_layoutArguments;
    QString m_printer;
    int m_pagesPerSheet = 1;
    QList<Batch> m_batches;
    int m_next = 0;
    QList<Running> m_running;
    int m_generation = 0;
    bool m_pending = false;
    Totals m_totals;
    QList<bool> m_done;
    QList<bool> m_unknown; // read, its pages not known
};
