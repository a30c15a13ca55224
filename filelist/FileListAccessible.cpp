// SPDX-License-Identifier: MIT
#include "filelist/FileListAccessible.h"

#include "filelist/FileListView.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPointer>
#include <QScrollBar>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace {

// The screen rectangle of a rectangle of a widget.
QRect onScreen(const QWidget* widget, const QRect& rect)
{
    // An empty rectangle, such as the visualRect of an index the view does not show, gives a null
    // QRect instead of a point at the widget's origin. Otherwise only the top-left corner is
    // mapped, and the size stays in widget pixels.
    return rect.isEmpty() ? QRect() : QRect(widget->mapToGlobal(rect.topLeft()), rect.size());
}

// One row of the list: a list item named by the row's text, described by
// its own print settings when it has some.
class RowItem final : public QAccessibleInterface,
                      public QAccessibleTableCellInterface,
                      public QAccessibleActionInterface {
public:
    // A row item keeps a row number, not a QModelIndex. FileListAccessible drops its items
    // whenever rows are inserted, removed or moved, or the model resets, because a kept number
    // would then name another row.
    RowItem(FileListView* view, int row)
        : m_view(view)
        , m_row(row)
    {
    }

    // The QPointer turns null when the view is destroyed. A dead view, a missing model or a row
    // past the model's count makes the item invalid, and text, rect, state and selection then
    // answer empty instead of building an index.
    bool isValid() const override { return m_view && m_view->model() && m_row < m_view->model()->rowCount(); }
    // No QObject stands behind a row. The item is reached only through the registry id that
    // FileListAccessible keeps in m_rows.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    // The parent is whatever interface Qt's factories give the view. After install() that is a
    // FileListAccessible, which columnHeaderCells casts to.
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_view.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        // A row with print settings of its own says them after its name.
        if (t == QAccessible::Description)
            return index().data(Qt::AccessibleDescriptionRole).toString();
        if (t != QAccessible::Name)
            return {};
        // The name comes from the display role, so a screen reader says the same text the delegate
        // paints.
        return index().data(Qt::DisplayRole).toString();
    }
    // Rows are read-only to assistive technology, so writes are ignored.
    void setText(QAccessible::Text, const QString&) override { }
    QRect rect() const override
    {
        // visualRect is in viewport coordinates, so it is mapped from the viewport rather than the
        // view. A row scrolled above the first shown row still maps, to a place outside the list,
        // and state() marks it offscreen.
        return isValid() ? onScreen(m_view->viewport(), m_view->visualRect(index())) : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.selectable = true;
        state.focusable = true;
        state.selected = isSelected();
        // A current row counts as focused only while the view itself holds keyboard focus.
        state.focused = m_view->hasFocus() && m_view->currentIndex() == index();
        const QRect shown = m_view->visualRect(index());
        // Example: rowHeight 20, viewport 100 px high, first shown row 10. Row 16 has its top at
        // 120, misses 0..100, and is reported invisible and offscreen. Row 14, with its top at 80,
        // is shown.
        if (!m_view->viewport()->rect().intersects(shown)) {
            state.invisible = true;
            state.offscreen = true;
        }
        return state;
    }

    // Only the table-cell and action interfaces are offered. Any other type returns null, which Qt
    // takes as unsupported.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface*>(this);
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    // QAccessibleTableCellInterface
    bool isSelected() const override
    {
        // A view without a selection model reports no row as selected.
        return isValid() && m_view->selectionModel() && m_view->selectionModel()->isSelected(index());
    }
    QList<QAccessibleInterface*> columnHeaderCells() const override
    {
        // When the view's interface is not a FileListAccessible, no header cell is named.
        auto* list = dynamic_cast<FileListAccessible*>(parent());
        return list ? QList<QAccessibleInterface*> { list->headerItem() } : QList<QAccessibleInterface*> {};
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    // The table has one column, so each row's cell sits in column 0 and spans one row and one
    // column.
    int columnIndex() const override { return 0; }
    int rowIndex() const override { return m_row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

    // QAccessibleActionInterface: the row becomes the current, selected row,
    // as a click on it or the arrow keys make it.
    QStringList actionNames() const override { return { setFocusAction() }; }
    // No key binding is advertised for the action.
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    void doAction(const QString& name) override
    {
        // Any other action name, a dead row or a view without a selection model leaves the list
        // untouched.
        if (name != setFocusAction() || !isValid() || !m_view->selectionModel())
            return;
        // Focus comes first: the view's currentChanged reports a Focus event only while the view
        // has focus.
        m_view->setFocus(Qt::OtherFocusReason);
        // ClearAndSelect keeps the single selection: the previous row is deselected, and this row
        // becomes current and selected.
        m_view->selectionModel()->setCurrentIndex(index(), QItemSelectionModel::ClearAndSelect);
    }

private:
    // Builds the index in column 0 under the view's root. It dereferences the view and its model,
    // so callers check isValid() first.
    QModelIndex index() const { return m_view->model()->index(m_row, 0, m_view->rootIndex()); }

    QPointer<FileListView> m_view;
    int m_row;
};

// The column's header, named by its text.
class HeaderItem final : public QAccessibleInterface {
public:
    explicit HeaderItem(FileListView* view)
        : m_view(view)
    {
    }

    // Unlike a row, the header needs only a living view, not a model.
    bool isValid() const override { return m_view; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_view.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        // Only the name is given, taken from the model's horizontal header data for section 0.
        // Without a model it is empty.
        if (t != QAccessible::Name || !m_view || !m_view->model())
            return {};
        return m_view->model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    void setText(QAccessible::Text, const QString&) override { }
    QRect rect() const override
    {
        // No section or a hidden header gives an empty rectangle. Otherwise the section is clipped
        // to the header widget, so a wide or sideways-scrolled column reports only its shown part.
        if (!m_view || m_view->header()->count() == 0 || m_view->header()->isHidden())
            return {};
        const QHeaderView* header = m_view->header();
        // Example: the section starts at viewport position -30 and is 200 wide, in a header 150
        // wide and 24 high. Then (-30,0,200,24) ∩ (0,0,150,24) = (0,0,150,24), which is then
        // mapped to the screen.
        return onScreen(header,
            QRect(header->sectionViewportPosition(0), 0, header->sectionSize(0), header->height())
                .intersected(header->rect()));
    }
    QAccessible::Role role() const override { return QAccessible::ColumnHeader; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        // With no view the header is invalid. With a hidden header it is invisible. Otherwise no
        // flag is set.
        if (!m_view)
            state.invalid = true;
        else if (m_view->header()->isHidden())
            state.invisible = true;
        return state;
    }

private:
    QPointer<FileListView> m_view;
};

QAccessibleInterface* listFactory(const QString& className, QObject* object)
{
    // Qt asks every installed factory with an object's class name. Only a widget named exactly
    // FileListView gets this interface, and isWidgetType guards the static_cast.
    if (className == QLatin1String("FileListView") && object && object->isWidgetType())
        return new FileListAccessible(static_cast<FileListView*>(object));
    return nullptr;
}

} // namespace

void FileListAccessible::install()
{
    // The function-local static runs the lambda once per program, so every FileListView
    // constructor can call install() without adding the factory twice.
    static const bool installed = [] {
        QAccessible::installFactory(listFactory);
        return true;
    }();
    // The variable exists only to hold the one-time initialization.
    Q_UNUSED(installed);
}

FileListAccessible::FileListAccessible(FileListView* view)
    : QAccessibleWidget(view, QAccessible::List)
    , m_watch(std::make_unique<QObject>())
{
}

FileListAccessible::~FileListAccessible()
{
    // Row and header items were registered with QAccessible by id, so they are deleted through
    // that registry. An m_header of 0 means no header item was ever made.
    forgetRows();
    if (m_header)
        QAccessible::deleteAccessibleInterface(m_header);
}

FileListView* FileListAccessible::listView() const
{
    // The factory makes this interface only for FileListView widgets, so the cast of widget()
    // holds.
    return static_cast<FileListView*>(widget());
}

// Called lazily from rowItem. When the view's model differs from the watched one, old items and
// connections go and the new model is watched. The const method changes only mutable members, so
// const getters can call it.
void FileListAccessible::watchModel() const
{
    QAbstractItemModel* model = listView()->model();
    // m_watched is a QPointer, so a destroyed model reads as null and a later new model never
    // compares equal to it.
    if (model == m_watched)
        return;
    // Items made for the old model's rows would name rows of a model the view no longer shows.
    forgetRows();
    for (QMetaObject::Connection& connection : m_watchConnections)
        QObject::disconnect(connection);
    m_watched = model;
    if (!model)
        return;
    // Any change in the rows' number or order: the items made so far name
    // rows by their place.
    auto forget = [this] {
        forgetRows();
    };
    // dataChanged is not watched. New text or a new description leaves a row in its place, and
    // items read the model on every call.
    m_watchConnections = {
        QObject::connect(model, &QAbstractItemModel::rowsInserted, m_watch.get(), forget),
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, m_watch.get(), forget),
        QObject::connect(model, &QAbstractItemModel::rowsMoved, m_watch.get(), forget),
        QObject::connect(model, &QAbstractItemModel::modelReset, m_watch.get(), forget),
        QObject::connect(model, &QAbstractItemModel::layoutChanged, m_watch.get(), forget),
    };
}

void FileListAccessible::forgetRows() const
{
    // Deleting by id both unregisters and destroys each item. A client still holding an old id
    // then finds no interface behind it.
    for (const QAccessible::Id id : std::as_const(m_rows))
        QAccessible::deleteAccessibleInterface(id);
    m_rows.clear();
}

void* FileListAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // Only the table interface is added. Every other type is answered by QAccessibleWidget.
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

int FileListAccessible::rowCount() const
{
    const QAbstractItemModel* model = listView()->model();
    // Rows are counted under the root index, matching what the view shows.
    return model ? model->rowCount(listView()->rootIndex()) : 0;
}

int FileListAccessible::columnCount() const
{
    return 1;
}

QAccessibleInterface* FileListAccessible::rowItem(int row) const
{
    // The range check comes before any item is made, so no item exists for a row past the end.
    if (row < 0 || row >= rowCount())
        return nullptr;
    watchModel();
    const auto found = m_rows.constFind(row);
    if (found != m_rows.cend()) {
        // An id whose interface has been deleted elsewhere yields null. The row then gets a new
        // item, and QHash::insert overwrites the stale id. Example: rowItem(3) registers an item,
        // and a second call returns it. After an insertion everything is dropped, and rowItem(3)
        // makes a new one.
        if (QAccessibleInterface* item = QAccessible::accessibleInterface(*found))
            return item;
    }
    QAccessibleInterface* item = new RowItem(listView(), row);
    m_rows.insert(row, QAccessible::registerAccessibleInterface(item));
    return item;
}

QAccessibleInterface* FileListAccessible::headerItem() const
{
    // An m_header of 0 means none was made yet. A registered header that has since been deleted is
    // replaced the same way rows are.
    if (QAccessibleInterface* item = m_header ? QAccessible::accessibleInterface(m_header) : nullptr)
        return item;
    QAccessibleInterface* item = new HeaderItem(listView());
    m_header = QAccessible::registerAccessibleInterface(item);
    return item;
}

QList<QAccessibleInterface*> FileListAccessible::otherParts() const
{
    QList<QAccessibleInterface*> parts;
    // The vertical bar comes before the horizontal one. Bars that get no interface are left out,
    // which shifts the later indices.
    for (QScrollBar* bar : { listView()->verticalScrollBar(), listView()->horizontalScrollBar() }) {
        if (QAccessibleInterface* part = QAccessible::queryAccessibleInterface(bar))
            parts << part;
    }
    return parts;
}

int FileListAccessible::childCount() const
{
    // Header, then rows, then parts. Example: 5 rows and both bars give 1 + 5 + 2 = 8 children.
    return 1 + rowCount() + static_cast<int>(otherParts().size());
}

QAccessibleInterface* FileListAccessible::child(int index) const
{
    if (index < 0)
        return nullptr;
    if (index == 0)
        return headerItem();
    const int rows = rowCount();
    // With 5 rows, child(5) is row 4 and child(6) is the first part. value() returns null past the
    // last part.
    if (index <= rows)
        return rowItem(index - 1);
    return otherParts().value(index - 1 - rows);
}

int FileListAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    if (!child)
        return -1;
    // The header is matched against the registered header itself, so another list's column header
    // is never claimed.
    if (child->role() == QAccessible::ColumnHeader && m_header && QAccessible::accessibleInterface(m_header) == child)
        return 0;
    if (child->role() == QAccessible::ListItem) {
        // tableCellInterface is not const, hence the cast; the cell is only read.
        auto* cell = const_cast<QAccessibleInterface*>(child)->tableCellInterface();
        if (cell && cell->table() == static_cast<const QAccessibleInterface*>(this)) {
            const int row = cell->rowIndex();
            // A row item whose row now lies past the end gives -1, as does a cell of another
            // table.
            return row < rowCount() ? row + 1 : -1;
        }
        return -1;
    }
    // Parts are matched by pointer against the interfaces queried just now.
    const int part = static_cast<int>(otherParts().indexOf(const_cast<QAccessibleInterface*>(child)));
    return part < 0 ? -1 : 1 + rowCount() + part;
}

QAccessibleInterface* FileListAccessible::childAt(int x, int y) const
{
    // Accessibility hit tests come in screen coordinates. The header is tried first because it
    // sits in the margin above the viewport.
    const QPoint global(x, y);
    const QHeaderView* header = listView()->header();
    if (header->isVisible() && header->rect().contains(header->mapFromGlobal(global))) {
        QAccessibleInterface* item = headerItem();
        // A point in the header but right of the column's section answers null, not the list.
        return item->rect().contains(global) ? item : nullptr;
    }
    const QWidget* viewport = listView()->viewport();
    const QPoint point = viewport->mapFromGlobal(global);
    if (viewport->rect().contains(point)) {
        const QModelIndex index = listView()->indexAt(point);
        // indexAt gives no index right of the column or below the last row, so those points answer
        // null.
        return index.isValid() ? rowItem(index.row()) : nullptr;
    }
    const QList<QAccessibleInterface*> parts = otherParts();
    for (QAccessibleInterface* part : parts) {
        if (part->rect().contains(global))
            return part;
    }
    return nullptr;
}

QAccessibleInterface* FileListAccessible::focusChild() const
{
    const QModelIndex current = listView()->currentIndex();
    // Only a focused view has a focused child, matching the rows' focused state.
    if (listView()->hasFocus() && current.isValid())
        return rowItem(current.row());
    return nullptr;
}

QAccessibleInterface* FileListAccessible::caption() const
{
    return nullptr;
}

QAccessibleInterface* FileListAccessible::summary() const
{
    return nullptr;
}

QAccessibleInterface* FileListAccessible::cellAt(int row, int column) const
{
    // Only column 0 exists. rowItem itself rejects rows out of range.
    return column == 0 ? rowItem(row) : nullptr;
}

QList<int> FileListAccessible::selectedRows() const
{
    QList<int> rows;
    const QItemSelectionModel* selection = listView()->selectionModel();
    if (!selection)
        return rows;
    // The selection model's rows come in selection order, so they are sorted ascending afterwards.
    const QModelIndexList selected = selection->selectedRows();
    for (const QModelIndex& index : selected)
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

int FileListAccessible::selectedCellCount() const
{
    // Each row holds exactly one cell, so selected cells equal selected rows.
    return selectedRowCount();
}

QList<QAccessibleInterface*> FileListAccessible::selectedCells() const
{
    QList<QAccessibleInterface*> cells;
    const QList<int> rows = selectedRows();
    for (const int row : rows) {
        if (QAccessibleInterface* cell = rowItem(row))
            cells << cell;
    }
    return cells;
}

QString FileListAccessible::columnDescription(int column) const
{
    // Column 0 is described by the header's text.
    return column == 0 ? headerItem()->text(QAccessible::Name) : QString();
}

QString FileListAccessible::rowDescription(int) const
{
    return {};
}

int FileListAccessible::selectedColumnCount() const
{
    // The single column is never reported selected, and selectColumn and unselectColumn refuse.
    return 0;
}

int FileListAccessible::selectedRowCount() const
{
    return static_cast<int>(selectedRows().size());
}

QList<int> FileListAccessible::selectedColumns() const
{
    return {};
}

bool FileListAccessible::isColumnSelected(int) const
{
    return false;
}

bool FileListAccessible::isRowSelected(int row) const
{
    const QItemSelectionModel* selection = listView()->selectionModel();
    // The range check comes before the index is built, so rows outside the list answer false.
    return selection && row >= 0 && row < rowCount()
        && selection->isSelected(listView()->model()->index(row, 0, listView()->rootIndex()));
}

bool FileListAccessible::selectRow(int row)
{
    QItemSelectionModel* selection = listView()->selectionModel();
    if (!selection || row < 0 || row >= rowCount())
        return false;
    // ClearAndSelect also makes the row current. Unlike RowItem::doAction, this does not move
    // keyboard focus.
    selection->setCurrentIndex(
        listView()->model()->index(row, 0, listView()->rootIndex()), QItemSelectionModel::ClearAndSelect);
    return true;
}

bool FileListAccessible::selectColumn(int)
{
    return false;
}

bool FileListAccessible::unselectRow(int row)
{
    QItemSelectionModel* selection = listView()->selectionModel();
    // Only a selected row can be unselected. Deselect leaves the current index where it was.
    if (!selection || !isRowSelected(row))
        return false;
    selection->select(listView()->model()->index(row, 0, listView()->rootIndex()), QItemSelectionModel::Deselect);
    return true;
}

bool FileListAccessible::unselectColumn(int)
{
    return false;
}

void FileListAccessible::modelChange(QAccessibleTableModelChangeEvent*)
{
    // Qt hands table change events reported for the view to this method. The watchModel
    // connections drop items even when no such event is sent, and a second drop finds m_rows
    // already empty.
    forgetRows();
}
