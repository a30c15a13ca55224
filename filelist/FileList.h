// SPDX-License-Identifier: MIT
#pragma once

// The ordered list of files the next print run prints. Every intake ends in
// AppendPath; the print run reads the rows by position. A row holds its
// text, the full path of one file, and may hold print settings of its own
// (copies, pages, sides) that take the place of the run's for that file.
// Positions run from 1 to Count(). The texts live packed in a PathStore and
// ListView1 shows them through this model; the few rows with settings of
// their own are kept apart, in row order, so a list of a million files edits
// as quickly as a short one, and a list without such settings costs nothing
// more. A row with settings of its own shows a mark (its decoration) and
// says them in words (its tooltip and accessible description); its text
// stays the path.
//
// A row whose file the printer takes as it is (a PDF, PostScript, an image)
// says so too, with its pages ("PDF, 12 pages"), and shows a page mark. What
// a file is comes from RowFacts, asked only for the rows the view paints or
// a screen reader reads, so a long list of text files costs nothing more.
// A row with both says its kind first, then its settings, and shows the
// settings mark: what the run does differently for that file matters more
// than what the file is, which its description still says.

#include "filelist/PathStore.h"
#include "filelist/RowFacts.h"
#include "shared/PrintSettings.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QIcon>
#include <QPoint>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringView>
#include <QTimer>
#include <optional>
#include <vector>

class FileListView;

class FileList final : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit FileList(QObject* parent = nullptr);

    // The view whose selection, scrolling and hit test the list uses.
    void attachView(FileListView* view);

    // Where the rows learn what their files are; none: every row is text.
    void setRowFacts(RowFacts* facts);

    // The report view's one column.
    void addColumn(const QString& header);

    void AppendPath(const QString& path);
    // Appends, after the last row and in one step, one row for each name, in
    // their order: the folder's path (ending in "/") followed by the name.
    void appendPaths(QStringView folder, const QStringList& names);
    // Provides memory now for rows more rows holding units UTF-16 code units
    // in all, so that appending them later costs no page faults: the folder
    // intake asks this while it scans and window events run, and appends in
    // its file loop, which runs without them. Only a hint: nothing changes
    // that a reader of the list could see.
    void prepareAppend(qsizetype rows, qsizetype units);
    // An inserted row has no settings of its own; the rows after it keep
    // theirs. A removed row's settings go with it, as all go with Clear.
    void InsertPathAt(int position, const QString& path);
    void RemoveAt(int position);
    void Clear();
    int Count() const;
    QString PathAt(int position) const;
    // A row given another file drops its own settings: they were the
    // other file's. The same text again keeps them.
    void SetPathAt(int position, const QString& path);
    // A row's own print settings (copies, pages, sides), empty for a row
    // that prints with the run's. Empty settings clear the row's.
    FileSettings SettingsAt(int position) const;
    void SetSettingsAt(int position, const FileSettings& settings);
    // Rows with settings of their own.
    int settingsCount() const { return static_cast<int>(m_settings.size()); }
    // Settings in words, as a row with them is described ("2 copies, pages
    // 1–3, two-sided, long edge"); empty for empty settings.
    static QString describe(const FileSettings& settings);
    std::optional<int> SelectedPosition() const;
    void SelectAt(int position);
    void EnsureVisible(int position);
    // The row at a point of the list's viewport (as its mouse events give it),
    // anywhere across the list's width; none outside the rows.
    std::optional<int> RowAtPoint(const QPoint& point) const;
    // Whether a row's text equals the path exactly (case counts). A run of
    // questions and appends (the samples load) is answered from an index of
    // the rows' texts, built once and kept across appends, so it costs time
    // in proportion to the rows and the questions, never their product.
    bool ContainsPath(const QString& path) const;

    // Collapses each pair of adjacent "/" into one, left to right without
    // overlap: the doubled separator of a folder that already ends in "/"
    // joined with "/" and a name. A backslash is an ordinary character.
    static QString NormalizePath(const QString& path);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    // Any change other than an append: the index of texts is stale.
    void forgetIndex();
    // The first row with settings at or after row (from 0).
    using RowSettings = std::pair<qsizetype, FileSettings>;
    std::vector<RowSettings>::iterator settingsFrom(qsizetype row);
    std::vector<RowSettings>::const_iterator settingsFrom(qsizetype row) const;
    // The roles a row's own settings show through.
    void settingsShown(qsizetype row);
    // The mark of a row with settings of its own.
    QIcon settingsMark() const;
    // The mark of a row whose file prints as it is (a PDF, an image, ...).
    QIcon documentMark() const;
    // What the row's file is in words, asked of the facts; a row whose
    // answer is still to come is noted, to be told when it comes.
    QString kindOf(qsizetype row) const;
    void factsLearned(const QStringList& paths);
    // Drops the notes of rows not on screen.
    void keepShownWaiting() const;
    // Rows from row on moved by step (an insert or a removal).
    void moveWaiting(qsizetype row, qsizetype step);
    // Gives back part of the memory of cleared rows; again on the next turn
    // of the event loop while some is left.
    void releaseCleared();

    PathStore m_paths;
    // The rows with settings of their own (row from 0, settings), by row.
    // An insert or removal moves only the entries after it.
    std::vector<RowSettings> m_settings;
    mutable QIcon m_mark;
    mutable QRgb m_markInk = 0;
    mutable QIcon m_documentMark;
    mutable QRgb m_documentInk = 0;
    QPointer<RowFacts> m_facts;
    // The rows (from 0) asked about whose answers are still to come, by
    // path: only rows someone looked at, and a thousand or so at most.
    mutable QHash<QString, QList<qsizetype>> m_waiting;
    // Rows walked by ContainsPath since the last change other than an append.
    mutable qsizetype m_walkedRows = 0;
    // Once indexing: the texts of rows 0 .. m_indexedRows - 1. Appends keep
    // it true; any other change drops it.
    mutable bool m_indexing = false;
    mutable QSet<QStringView> m_index;
    mutable qsizetype m_indexedRows = 0;
    QString m_header;
    bool m_hasColumn = false;
    QPointer<FileListView> m_view;
    // Rows taken off by Clear, freed a slice at a time once the list has
    // repainted: handing 100 MB back to the system takes longer than a frame.
    std::vector<PathStore> m_cleared;
    QTimer m_releaseTimer;
};
