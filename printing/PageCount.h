// SPDX-License-Identifier: MIT
#pragma once

// The pages and sheets a run would print, counted in the background by the
// text printer (quillmark-print --pages, a few processes over the whole
// list, one after another): the Print Settings dialog shows them. A count
// is given up when another starts (the list or a setting changed); nothing
// waits for the text printer meanwhile.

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
    };

    // At most this many bytes of paths go to one text printer: its lines
    // ("N<TAB>FILE") must fit in the output a process keeps.
    static constexpr qsizetype BatchBytes = 8 * 1024;

    // programFolder: where the text printer lies.
    PageCount(Processes& processes, QString programFolder, QObject* parent = nullptr);
    ~PageCount() override;

    // Counts files as printed on printer ("" for the default) with the
    // layout arguments (the run's text printer arguments that change the
    // pages: font size, header, paper, ...); gives up a count in progress.
    // counted() follows from the event loop, even for no files.
    void count(const QList<File>& files, const QStringList& layoutArguments, const QString& printer, int pagesPerSheet);
    // Gives up the count in progress, if any.
    void cancel();
    bool counting() const { return m_pid != 0 || m_pending; }

    // The sheets of one file: each copy takes ceil(pages / pagesPerSheet)
    // sides of paper, two to a sheet when printed on both.
    static qint64 sheetsOf(qint64 pages, int pagesPerSheet, bool twoSided, int copies);

Q_SIGNALS:
    void counted(const PageCount::Totals& totals);

private:
    struct Batch {
        QStringList pageArguments;
        QList<int> files; // by index in m_files
    };

    void startNext();
    void batchEnded(int generation);
    void endRunning();

    Processes& m_processes;
    const QString m_program;
    QList<File> m_files;
    QStringList m_layoutArguments;
    QString m_printer;
    int m_pagesPerSheet = 1;
    QList<Batch> m_batches;
    int m_next = 0;
    qint64 m_pid = 0;
    int m_generation = 0;
    bool m_pending = false;
    Totals m_totals;
    QList<bool> m_done;
};
