// SPDX-License-Identifier: MIT
#include "filelist/FileList.h"

#include "filelist/FileListView.h"

#include <QGuiApplication>
#include <QIcon>
#include <QItemSelectionModel>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <algorithm>
#include <functional>
#include <new>

namespace {

// ContainsPath walks the rows until its walks since the last change add up to
// this many times the list (and a few hundred rows besides), then indexes.
constexpr qsizetype WalksBeforeIndexing = 16;
constexpr qsizetype SmallWalks = 512;
// Memory of cleared rows given back in one turn of the event loop.
constexpr std::size_t ReleaseSliceBytes = std::size_t(8) << 20;
// Paths whose rows wait for their facts. A file found to be text is not
// told of, so its note stays: past this many, the notes of rows not on
// screen go (such a row is asked again when it is shown).
constexpr qsizetype MaxWaiting = 1024;
// The roles through which a row's own settings and its file's kind show.
const QList<int> MarkRoles = { Qt::DecorationRole, Qt::ToolTipRole, Qt::AccessibleDescriptionRole };

} // namespace

FileList::FileList(QObject* parent)
    : QAbstractTableModel(parent)
{
    m_releaseTimer.setSingleShot(true);
    m_releaseTimer.setInterval(0);
    connect(&m_releaseTimer, &QTimer::timeout, this, &FileList::releaseCleared);
}

void FileList::attachView(FileListView* view)
{
    m_view = view;
}

void FileList::setRowFacts(RowFacts* facts)
{
    if (m_facts)
        disconnect(m_facts, nullptr, this, nullptr);
    m_facts = facts;
    m_waiting.clear();
    if (facts)
        connect(facts, &RowFacts::learned, this, &FileList::factsLearned);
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
    const int row = Count();
    beginInsertRows({}, row, row);
    m_paths.append(path);
    endInsertRows();
}

void FileList::appendPaths(QStringView folder, const QStringList& names)
{
    if (names.isEmpty())
        return;
    const int row = static_cast<int>(m_paths.size());
    beginInsertRows({}, row, row + static_cast<int>(names.size()) - 1);
    for (const QString& name : names)
        m_paths.append(folder, name);
    endInsertRows();
}

void FileList::prepareAppend(qsizetype rows, qsizetype units)
{
    try {
        m_paths.reserve(rows, units);
    } catch (const std::bad_alloc&) {
        // The rows are appended all the same, with memory provided then.
    }
}

void FileList::InsertPathAt(int position, const QString& path)
{
    const int row = position - 1;
    forgetIndex();
    beginInsertRows({}, row, row);
    m_paths.insert(row, path);
    // The rows after it move down one, their settings with them.
    for (auto entry = settingsFrom(row); entry != m_settings.end(); ++entry)
        ++entry->first;
    moveWaiting(row, 1);
    endInsertRows();
}

void FileList::RemoveAt(int position)
{
    const int row = position - 1;
    forgetIndex();
    beginRemoveRows({}, row, row);
    m_paths.remove(row);
    auto entry = settingsFrom(row);
    if (entry != m_settings.end() && entry->first == row)
        entry = m_settings.erase(entry);
    for (; entry != m_settings.end(); ++entry)
        --entry->first;
    moveWaiting(row, -1);
    endRemoveRows();
}

void FileList::Clear()
{
    if (m_paths.empty())
        return;
    forgetIndex();
    m_cleared.reserve(m_cleared.size() + 1);
    beginResetModel();
    m_cleared.push_back(std::move(m_paths));
    m_paths = PathStore();
    m_settings = {};
    m_waiting.clear();
    endResetModel();
    m_releaseTimer.start();
}

int FileList::Count() const
{
    return static_cast<int>(m_paths.size());
}

QString FileList::PathAt(int position) const
{
    return m_paths.at(position - 1).toString();
}

std::vector<FileList::RowSettings>::iterator FileList::settingsFrom(qsizetype row)
{
    return std::lower_bound(m_settings.begin(), m_settings.end(), row,
        [](const RowSettings& entry, qsizetype wanted) { return entry.first < wanted; });
}

std::vector<FileList::RowSettings>::const_iterator FileList::settingsFrom(qsizetype row) const
{
    return std::lower_bound(m_settings.begin(), m_settings.end(), row,
        [](const RowSettings& entry, qsizetype wanted) { return entry.first < wanted; });
}

FileSettings FileList::SettingsAt(int position) const
{
    const qsizetype row = position - 1;
    const auto entry = settingsFrom(row);
    return entry != m_settings.end() && entry->first == row ? entry->second : FileSettings();
}

void FileList::SetSettingsAt(int position, const FileSettings& settings)
{
    const qsizetype row = position - 1;
    if (row < 0 || row >= m_paths.size())
        return;
    const auto entry = settingsFrom(row);
    const bool held = entry != m_settings.end() && entry->first == row;
    if (held ? entry->second == settings : settings.isEmpty())
        return;
    if (settings.isEmpty())
        m_settings.erase(entry);
    else if (held)
        entry->second = settings;
    else
        m_settings.insert(entry, { row, settings });
    settingsShown(row);
}

namespace {

// A mark drawn by draw (on a square of 16 units) in the palette's text
// colour, so that it shows on light and dark lists alike; kept in icon and
// drawn again when that colour changes.
QIcon drawnMark(QIcon& icon, QRgb& ink, const std::function<void(QPainter&, const QColor&, qreal)>& draw)
{
    const QColor text = QGuiApplication::palette().color(QPalette::Active, QPalette::Text);
    if (!icon.isNull() && ink == text.rgba())
        return icon;
    QIcon drawn;
    for (const int size : { 16, 24, 32 }) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        draw(painter, text, size / 16.0);
        painter.end();
        drawn.addPixmap(pixmap);
    }
    icon = drawn;
    ink = text.rgba();
    return icon;
}

} // namespace

QIcon FileList::settingsMark() const
{
    // Three sliders.
    return drawnMark(m_mark, m_markInk, [](QPainter& painter, const QColor& ink, qreal unit) {
        painter.setPen(QPen(ink, 1.5 * unit, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(ink);
        const qreal knobs[] = { 5, 11, 7 };
        for (int line = 0; line < 3; ++line) {
            const qreal y = (3.5 + 4.5 * line) * unit;
            painter.drawLine(QPointF(2 * unit, y), QPointF(14 * unit, y));
            painter.drawEllipse(QPointF(knobs[line] * unit, y), 2 * unit, 2 * unit);
        }
    });
}

QIcon FileList::documentMark() const
{
    // A page with its corner folded, drawn in outline so that the two marks
    // never look alike.
    return drawnMark(m_documentMark, m_documentInk, [](QPainter& painter, const QColor& ink, qreal unit) {
        painter.setPen(QPen(ink, 1.25 * unit, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        const QPointF outline[] = { { 3.5 * unit, 1.5 * unit }, { 9.5 * unit, 1.5 * unit }, { 12.5 * unit, 4.5 * unit },
            { 12.5 * unit, 14.5 * unit }, { 3.5 * unit, 14.5 * unit } };
        painter.drawPolygon(outline, 5);
        painter.setBrush(ink);
        const QPointF corner[]
            = { { 9.5 * unit, 1.5 * unit }, { 9.5 * unit, 4.5 * unit }, { 12.5 * unit, 4.5 * unit } };
        painter.drawPolygon(corner, 3);
    });
}

QString FileList::kindOf(qsizetype row) const
{
    const QString path = m_paths.at(row).toString();
    const RowFacts::Answer answer = m_facts->describe(path);
    if (!answer.settled) {
        if (m_waiting.size() >= MaxWaiting && !m_waiting.contains(path))
            keepShownWaiting();
        QList<qsizetype>& rows = m_waiting[path];
        if (!rows.contains(row))
            rows << row;
    }
    return answer.words;
}

void FileList::factsLearned(const QStringList& paths)
{
    // Only the rows asked about hear of it: their paths are checked again,
    // as a row may hold another file by now.
    for (const QString& path : paths) {
        const auto waiting = m_waiting.constFind(path);
        if (waiting == m_waiting.cend())
            continue;
        const QList<qsizetype> rows = *waiting;
        m_waiting.erase(waiting);
        for (const qsizetype row : rows) {
            if (row < m_paths.size() && m_paths.at(row) == QStringView(path))
                settingsShown(row);
        }
    }
}

void FileList::keepShownWaiting() const
{
    qsizetype first = 0;
    qsizetype last = -1;
    if (m_view) {
        first = m_view->rowAt(0);
        last = m_view->rowAt(m_view->viewport()->height() - 1);
        if (last < 0)
            last = m_paths.size() - 1;
    }
    for (auto entry = m_waiting.begin(); entry != m_waiting.end();) {
        QList<qsizetype>& rows = entry.value();
        rows.removeIf([first, last](qsizetype row) { return row < first || row > last; });
        entry = rows.isEmpty() ? m_waiting.erase(entry) : std::next(entry);
    }
}

void FileList::moveWaiting(qsizetype row, qsizetype step)
{
    for (auto entry = m_waiting.begin(); entry != m_waiting.end();) {
        QList<qsizetype>& rows = entry.value();
        if (step < 0)
            rows.removeAll(row); // the row removed
        for (qsizetype& each : rows) {
            if (each >= row)
                each += step;
        }
        entry = rows.isEmpty() ? m_waiting.erase(entry) : std::next(entry);
    }
}

void FileList::settingsShown(qsizetype row)
{
    const QModelIndex changed = index(static_cast<int>(row), 0);
    Q_EMIT dataChanged(changed, changed, MarkRoles);
}

void FileList::SetPathAt(int position, const QString& path)
{
    const qsizetype row = position - 1;
    forgetIndex();
    // Another file in the row: the settings were the other file's.
    auto entry = settingsFrom(row);
    const bool another = m_paths.at(row) != QStringView(path);
    const bool dropped = another && entry != m_settings.end() && entry->first == row;
    if (dropped)
        m_settings.erase(entry);
    m_paths.replace(row, path);
    const QModelIndex changed = index(static_cast<int>(row), 0);
    Q_EMIT dataChanged(changed, changed, { Qt::DisplayRole });
    // Another file may be of another kind: its mark and words are asked anew.
    if (dropped || (another && m_facts))
        settingsShown(row);
}

QString FileList::describe(const FileSettings& settings)
{
    QStringList parts;
    if (settings.copies)
        parts << (*settings.copies == 1 ? tr("1 copy") : tr("%n copies", nullptr, *settings.copies));
    if (!settings.pages.isEmpty()) {
        // Ranges read with a dash, as page ranges are written.
        QString pages = settings.pages;
        pages.replace(QLatin1Char('-'), QChar(0x2013));
        pages.replace(QLatin1Char(','), QStringLiteral(", "));
        parts << tr("pages %1").arg(pages);
    }
    if (settings.sides) {
        if (*settings.sides == QLatin1String("two-sided-long-edge"))
            parts << tr("two-sided, long edge");
        else if (*settings.sides == QLatin1String("two-sided-short-edge"))
            parts << tr("two-sided, short edge");
        else if (*settings.sides == QLatin1String(PrintSettings::ManualTwoSided))
            parts << tr("two-sided by hand");
        else
            parts << tr("one-sided");
    }
    return parts.join(tr(", ", "between the parts of a file's own settings"));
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
    const int row = m_view->rowAt(point.y());
    if (row < 0)
        return std::nullopt;
    return row + 1;
}

bool FileList::ContainsPath(const QString& path) const
{
    const QStringView wanted(path);
    if (!m_indexing) {
        // The first questions after a change walk the rows: one question
        // costs less that way than indexing a long list. Once the walks add
        // up to several times the list, the index pays for itself.
        if (m_walkedRows < WalksBeforeIndexing * m_paths.size() + SmallWalks) {
            m_walkedRows += m_paths.size();
            for (qsizetype row = 0; row < m_paths.size(); ++row) {
                if (m_paths.at(row) == wanted)
                    return true;
            }
            return false;
        }
        m_indexing = true;
        m_index.reserve(m_paths.size());
    }
    // Rows appended since the last question join the index first.
    for (; m_indexedRows < m_paths.size(); ++m_indexedRows)
        m_index.insert(m_paths.at(m_indexedRows));
    return m_index.contains(wanted);
}

void FileList::releaseCleared()
{
    if (m_cleared.empty())
        return;
    if (m_cleared.front().releaseSome(ReleaseSliceBytes))
        m_cleared.erase(m_cleared.begin());
    if (!m_cleared.empty())
        m_releaseTimer.start();
}

void FileList::forgetIndex()
{
    m_walkedRows = 0;
    if (!m_indexing)
        return;
    m_indexing = false;
    m_index = {};
    m_indexedRows = 0;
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
        return m_paths.at(index.row()).toString();
    if ((m_settings.empty() && !m_facts) || index.column() != 0)
        return {};
    if (role != Qt::DecorationRole && role != Qt::ToolTipRole && role != Qt::AccessibleDescriptionRole)
        return {};
    const qsizetype row = index.row();
    const auto entry = settingsFrom(row);
    const bool ownSettings = entry != m_settings.end() && entry->first == row;
    // The settings mark wins over the page mark; the description says both.
    if (role == Qt::DecorationRole && ownSettings)
        return settingsMark();
    const QString kind = m_facts ? kindOf(row) : QString();
    if (role == Qt::DecorationRole)
        return kind.isEmpty() ? QVariant() : QVariant(documentMark());
    if (!ownSettings)
        return kind.isEmpty() ? QVariant() : QVariant(kind);
    if (kind.isEmpty())
        return describe(entry->second);
    return QStringList { kind, describe(entry->second) }.join(tr(", ", "between the parts of a file's own settings"));
}

QVariant FileList::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section == 0 && role == Qt::DisplayRole && m_hasColumn)
        return m_header;
    return QAbstractTableModel::headerData(section, orientation, role);
}
