#include "filelist/FileList.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTreeView>
#include <algorithm>

FileList::FileList(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void FileList::attachView(QAbstractItemView* view)
{
    m_view = view;
}

void FileList::addColumn(const QString& header)
{
    if (m_hasColumn)
        return; // the list has one column only
    beginInsertColumns({}, 0, 0);
    m_header = header;
    m_hasColumn = true;
    endInsertColumns();
}

void FileList::AppendPath(const QString& path)
{
    const int row = static_cast<int>(m_paths.size());
    beginInsertRows({}, row, row);
    m_paths.push_back(path);
    endInsertRows();
}

void FileList::AppendPaths(const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    const int row = static_cast<int>(m_paths.size());
    beginInsertRows({}, row, row + static_cast<int>(paths.size()) - 1);
    m_paths.insert(m_paths.end(), paths.begin(), paths.end());
    endInsertRows();
}

void FileList::InsertPathAt(int position, const QString& path)
{
    const int row = position - 1;
    beginInsertRows({}, row, row);
    m_paths.insert(m_paths.begin() + row, path);
    endInsertRows();
}

void FileList::RemoveAt(int position)
{
    const int row = position - 1;
    beginRemoveRows({}, row, row);
    m_paths.erase(m_paths.begin() + row);
    endRemoveRows();
}

void FileList::Clear()
{
    if (m_paths.empty())
        return;
    beginResetModel();
    m_paths.clear();
    m_paths.shrink_to_fit();
    endResetModel();
}

int FileList::Count() const
{
    return static_cast<int>(m_paths.size());
}

QString FileList::PathAt(int position) const
{
    return m_paths.at(static_cast<std::size_t>(position - 1));
}

void FileList::SetPathAt(int position, const QString& path)
{
    m_paths.at(static_cast<std::size_t>(position - 1)) = path;
    const QModelIndex changed = index(position - 1, 0);
    Q_EMIT dataChanged(changed, changed, { Qt::DisplayRole });
}

std::optional<int> FileList::SelectedPosition() const
{
    if (!m_view || !m_view->selectionModel())
        return std::nullopt;
    const QModelIndexList rows = m_view->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first().row() + 1;
}

void FileList::SelectAt(int position)
{
    if (!m_view || !m_view->selectionModel())
        return;
    // Selecting does not scroll; EnsureVisible does that when asked.
    const bool autoScroll = m_view->hasAutoScroll();
    m_view->setAutoScroll(false);
    m_view->selectionModel()->setCurrentIndex(
        index(position - 1, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_view->setAutoScroll(autoScroll);
}

void FileList::EnsureVisible(int position)
{
    if (m_view)
        m_view->scrollTo(index(position - 1, 0));
}

std::optional<int> FileList::RowAtPoint(const QPoint& point) const
{
    if (!m_view || !m_view->viewport()->rect().contains(point))
        return std::nullopt;
    // A row is hit anywhere across the list's width, also right of the
    // column when the user has narrowed it.
    QPoint inColumn(0, point.y());
    if (const auto* tree = qobject_cast<const QTreeView*>(m_view.data()))
        inColumn.setX(qMax(0, tree->header()->sectionViewportPosition(0)));
    const QModelIndex hit = m_view->indexAt(inColumn);
    if (!hit.isValid())
        return std::nullopt;
    return hit.row() + 1;
}

bool FileList::ContainsPath(const QString& path) const
{
    return std::find(m_paths.begin(), m_paths.end(), path) != m_paths.end();
}

QString FileList::NormalizePath(const QString& path)
{
    // Most paths hold no doubled separator: they come back shared, uncopied.
    if (!path.contains(QLatin1String("//")))
        return path;
    QString result;
    result.reserve(path.size());
    for (qsizetype i = 0; i < path.size(); ++i) {
        result += path[i];
        if (path[i] == QLatin1Char('/') && i + 1 < path.size() && path[i + 1] == QLatin1Char('/'))
            ++i; // the second of the pair goes
    }
    return result;
}

int FileList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Count();
}

int FileList::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_hasColumn ? 0 : 1;
}

QVariant FileList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= Count())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_paths[static_cast<std::size_t>(index.row())];
    return {};
}

QVariant FileList::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section == 0 && role == Qt::DisplayRole && m_hasColumn)
        return m_header;
    return QAbstractTableModel::headerData(section, orientation, role);
}
