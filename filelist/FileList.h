#pragma once

// The ordered list of files the next print run prints. Every intake ends in
// AppendPath; the print run reads the rows by position. A row holds only its
// text, the full path of one file. Positions run from 1 to Count(). The rows
// live in a plain vector shown by ListView1 through this model, so that lists
// of many thousands of files stay cheap.

#include <QAbstractTableModel>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <optional>
#include <vector>

class QAbstractItemView;

class FileList final : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit FileList(QObject* parent = nullptr);

    // The view whose selection, scrolling and hit test the list uses.
    void attachView(QAbstractItemView* view);

    // The report view's one column.
    void addColumn(const QString& header);

    void AppendPath(const QString& path);
    // Appends the paths after the last row in one step, in their order.
    void AppendPaths(const QStringList& paths);
    void InsertPathAt(int position, const QString& path);
    void RemoveAt(int position);
    void Clear();
    int Count() const;
    QString PathAt(int position) const;
    void SetPathAt(int position, const QString& path);
    std::optional<int> SelectedPosition() const;
    void SelectAt(int position);
    void EnsureVisible(int position);
    // The row at a point of the list's viewport (as its mouse events give it),
    // anywhere across the list's width; none outside the rows.
    std::optional<int> RowAtPoint(const QPoint& point) const;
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
    std::vector<QString> m_paths;
    QString m_header;
    bool m_hasColumn = false;
    QPointer<QAbstractItemView> m_view;
};
