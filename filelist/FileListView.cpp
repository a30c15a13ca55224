// SPDX-License-Identifier: MIT
#include "filelist/FileListView.h"

#include "filelist/FileListAccessible.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Pixel heights stay within what a widget's coordinates can hold, however far
// from the first shown row a row lies.
int clampToInt(qint64 value)
{
    // Pixel values are clamped to half the int range, so sums such as top plus a row's height
    // still fit. Example: 200 million rows below the first shown row at 20 px gives 4e9, which
    // clamps to about 1.07e9.
    return static_cast<int>(std::clamp<qint64>(value, INT_MIN / 2, INT_MAX / 2));
}

} // namespace

FileListView::FileListView(QWidget* parent)
    : QAbstractItemView(parent)
    , m_header(new QHeaderView(Qt::Horizontal, this))
{
    // install() adds the factory once however many lists are built, before any list is asked for
    // its interface.
    FileListAccessible::install();
    m_header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_header->setStretchLastSection(false);
    // A resized column changes the horizontal scroll range and where the rows are painted.
    connect(m_header, &QHeaderView::sectionResized, this, [this] {
        updateGeometries();
        viewport()->update();
    });
    connect(m_header, &QHeaderView::sectionCountChanged, this, [this] { updateGeometries(); });
    connect(m_header, &QHeaderView::geometriesChanged, this, [this] { updateGeometries(); });
    // Double-clicking the column's divider fits the column to the rows shown.
    connect(m_header, &QHeaderView::sectionHandleDoubleClicked, this, [this](int section) {
        if (!model() || section != 0)
            return;
        const int first = firstShownRow();
        // Example: first shown row 10, 5 whole rows shown, 100 rows. Then last = 16, so rows 10 to
        // 15 are measured, including the partly shown row at the bottom.
        const int last = std::min(rowCount(), first + wholeRowsShown() + 1);
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        int widest = 0;
        for (int row = first; row < last; ++row) {
            const QModelIndex index = model()->index(row, 0, rootIndex());
            widest = std::max(widest, itemDelegateForIndex(index)->sizeHint(option, index).width());
        }
        // With no rows in view, widest stays 0 and the column keeps its width.
        if (widest > 0)
            m_header->resizeSection(0, widest);
    });

    // At most one row can be selected, which selectionChanged relies on when it reports only the
    // first of each range.
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Long paths are never shortened with an ellipsis. The column's width and the horizontal
    // scroll bar reach the rest.
    setTextElideMode(Qt::ElideNone);
    // Per item, the vertical bar's value is a row number. firstShownRow, scrollTo and
    // applyScrollRange all count in rows.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The list takes drops but never offers its own rows to other programs.
    setDragEnabled(false);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    // Tracking and WA_Hover bring hover events to viewportEvent for the hover row, and let
    // mouseMoveEvent emit mouseMoved with no button held.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Moves over the list are the list's own; they never reach the window.
    setAttribute(Qt::WA_NoMousePropagation);
    viewport()->setAttribute(Qt::WA_NoMousePropagation);
}

void FileListView::setModel(QAbstractItemModel* newModel)
{
    // Every connection from the old model to this view goes, the rowsRemoved lambda included, so a
    // replaced model never reports into this list.
    if (model())
        disconnect(model(), nullptr, this, nullptr);
    QAbstractItemView::setModel(newModel);
    // The header follows the same model, taking its section count and text from it.
    m_header->setModel(newModel);
    if (newModel) {
        // Insertions arrive through rowsInserted; removals only here.
        connect(
            newModel, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex& parent, int start, int end) {
                // Removals under any other parent are not rows of this list.
                if (parent != rootIndex())
                    return;
                rowsChanged(start);
                tellAssistiveTechnology(QAccessibleTableModelChangeEvent::RowsRemoved, start, end);
            });
    }
    // Even with no model, the picture is redrawn and the scroll range is rescheduled.
    rowsChanged(0);
}

int FileListView::rowCount() const
{
    return model() ? model()->rowCount(rootIndex()) : 0;
}

int FileListView::rowHeight() const
{
    // -1 means not yet measured; changeEvent resets it when the font or style changes. The result
    // is at least 1, so every division by rowHeight() is safe.
    if (m_rowHeight < 0) {
        // Every row is one line of text in the list's font, as the item
        // delegate sizes any one-line item; a path holding a line break
        // does not make every row taller.
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        option.features |= QStyleOptionViewItem::HasDisplay;
        option.text = QStringLiteral("Xg");
        m_rowHeight = std::max(1, style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).height());
    }
    return m_rowHeight;
}

int FileListView::firstShownRow() const
{
    // The bar's value is a row number, clamped to the rows. An empty list gives 0. If the rows
    // shrink to 30 before the range catches up, a value of 50 reads as row 29.
    return std::clamp(verticalScrollBar()->value(), 0, std::max(0, rowCount() - 1));
}

int FileListView::wholeRowsShown() const
{
    // Partly shown rows do not count, yet the result is never below 1. Example: a 95 px viewport
    // with 20 px rows gives 4.
    return std::max(1, viewport()->height() / rowHeight());
}

int FileListView::rowAt(int y) const
{
    if (y < 0)
        return -1;
    // Example: first shown row 10, rowHeight 20, y = 45 gives row 12, if the list has that many
    // rows. Negative y, above the viewport, gives -1.
    const qint64 row = firstShownRow() + qint64(y / rowHeight());
    return row < rowCount() ? static_cast<int>(row) : -1;
}

QRect FileListView::rowRect(int row) const
{
    // Rows above the first shown row get negative tops. Left and width come from the header's
    // section, so horizontal scrolling moves rows and header together. Example: row 12, first
    // shown row 10, height 20 gives top 40.
    const int top = clampToInt(qint64(row - firstShownRow()) * rowHeight());
    return { m_header->sectionViewportPosition(0), top, m_header->sectionSize(0), rowHeight() };
}

QRect FileListView::visualRect(const QModelIndex& index) const
{
    // Only indexes directly under the root and a header with a section have a place on screen.
    if (!index.isValid() || index.parent() != rootIndex() || m_header->count() == 0)
        return {};
    return rowRect(index.row());
}

QModelIndex FileListView::indexAt(const QPoint& point) const
{
    const int row = rowAt(point.y());
    if (row < 0 || m_header->count() == 0)
        return {};
    // As in any report view, a row is hit on its column, not right of it.
    const int left = m_header->sectionViewportPosition(0);
    if (point.x() < left || point.x() >= left + m_header->sectionSize(0))
        return {};
    return model()->index(row, 0, rootIndex());
}

void FileListView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!index.isValid() || index.parent() != rootIndex())
        return;
    // setValue clamps to the current range. A range not yet grown after rows were appended would
    // stop scrolling short of the new rows.
    if (m_rangePending)
        applyScrollRange();
    const int row = index.row();
    const int shown = wholeRowsShown();
    QScrollBar* vertical = verticalScrollBar();
    switch (hint) {
    case EnsureVisible:
        // Example: 5 rows shown, first shown row 10, target row 17. Since 17 ≥ 15, the value
        // becomes 13 and rows 13 to 17 are shown.
        if (row < firstShownRow())
            vertical->setValue(row);
        else if (row >= firstShownRow() + shown)
            vertical->setValue(row - shown + 1);
        break;
    case PositionAtTop:
        vertical->setValue(row);
        break;
    case PositionAtBottom:
        vertical->setValue(row - shown + 1);
        break;
    case PositionAtCenter:
        vertical->setValue(row - shown / 2);
        break;
    }

    // Sideways: the column's left edge comes into view, or all of it when it
    // fits.
    if (m_header->count() == 0)
        return;
    const int left = m_header->sectionPosition(0);
    const int width = m_header->sectionSize(0);
    const int viewportWidth = viewport()->width();
    const int offset = m_header->offset();
    // A column wider than the viewport, or starting left of it, is aligned at its left edge. One
    // running off the right is scrolled until its right edge meets the viewport's.
    if (left - offset < 0 || width > viewportWidth)
        horizontalScrollBar()->setValue(left);
    else if (left - offset + width > viewportWidth)
        horizontalScrollBar()->setValue(left + width - viewportWidth);
}

QModelIndex FileListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers)
{
    const int count = rowCount();
    // An empty list has nowhere to move. With no current row, any key picks row 0.
    if (count == 0)
        return {};
    // The scroll range is brought up to the row count before the move.
    if (m_rangePending)
        applyScrollRange();
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return model()->index(0, 0, rootIndex());
    int row = current.row();
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious:
        --row;
        break;
    case MoveDown:
    case MoveNext:
        ++row;
        break;
    case MovePageUp:
        row -= wholeRowsShown();
        break;
    case MovePageDown:
        row += wholeRowsShown();
        break;
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = count - 1;
        break;
    case MoveLeft:
    case MoveRight: {
        // One column: left and right scroll it sideways.
        QScrollBar* horizontal = horizontalScrollBar();
        const int step = cursorAction == MoveLeft ? -horizontal->singleStep() : horizontal->singleStep();
        horizontal->setValue(horizontal->value() + step);
        // Sideways moves keep the current row, so the selection stays.
        return current;
    }
    }
    // Moves are clamped to the list. Example: current row 3, Page Up with 5 rows shown gives -2,
    // which becomes row 0.
    return model()->index(std::clamp(row, 0, count - 1), 0, rootIndex());
}

int FileListView::horizontalOffset() const
{
    return horizontalScrollBar()->value();
}

int FileListView::verticalOffset() const
{
    // The offset in pixels is the first shown row times the row height, clamped.
    return clampToInt(qint64(firstShownRow()) * rowHeight());
}

bool FileListView::isIndexHidden(const QModelIndex&) const
{
    return false;
}

void FileListView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command)
{
    if (!model() || !selectionModel())
        return;
    const QRect area = rect.normalized();
    const int count = rowCount();
    const int first = firstShownRow();
    // floor keeps rows right for points above the viewport. Example: first shown row 10, height
    // 20, a rect from y 5 to 45 selects rows 10 to 12. A top of -5 gives floor(-0.25) = -1 and row
    // 9.
    const qint64 top = std::max<qint64>(0, first + qint64(std::floor(double(area.top()) / rowHeight())));
    const qint64 bottom = std::min<qint64>(count - 1, first + qint64(std::floor(double(area.bottom()) / rowHeight())));
    if (count == 0 || top > bottom) {
        // A rectangle that meets no row only clears, and only when the command asks for it.
        if (command & QItemSelectionModel::Clear)
            selectionModel()->clear();
        return;
    }
    const QItemSelection selection(model()->index(static_cast<int>(top), 0, rootIndex()),
        model()->index(static_cast<int>(bottom), 0, rootIndex()));
    selectionModel()->select(selection, command);
}

QRegion FileListView::visualRegionForSelection(const QItemSelection& selection) const
{
    // Only the shown part of each selected range is painted again.
    const int first = firstShownRow();
    // The last row may be only partly shown; each range is clipped to this window and spans the
    // viewport's full width.
    const int last = first + wholeRowsShown();
    QRegion region;
    for (const QItemSelectionRange& range : selection) {
        if (!range.isValid() || range.parent() != rootIndex())
            continue;
        const int top = std::max(range.top(), first);
        const int bottom = std::min(range.bottom(), last);
        if (top > bottom)
            continue;
        region += QRect(0, (top - first) * rowHeight(), viewport()->width(), (bottom - top + 1) * rowHeight());
    }
    return region;
}

void FileListView::updateGeometries()
{
    // Setting margins and the header's geometry can raise geometriesChanged, which is connected
    // back here. The guard stops that recursion.
    if (m_inGeometryUpdate)
        return;
    m_inGeometryUpdate = true;
    const int headerHeight = m_header->isHidden() ? 0 : m_header->sizeHint().height();
    // The header is placed in a top margin above the viewport. A hidden header takes no room.
    setViewportMargins(0, headerHeight, 0, 0);
    const QRect area = viewport()->geometry();
    m_header->setGeometry(area.left(), area.top() - headerHeight, area.width(), headerHeight);

    applyScrollRange();
    verticalScrollBar()->setSingleStep(1);
    // Example: a header 800 long in a 500 px viewport scrolls over 0 to 300, a step being half the
    // width (at least 2).
    horizontalScrollBar()->setRange(0, std::max(0, m_header->length() - area.width()));
    horizontalScrollBar()->setPageStep(area.width());
    horizontalScrollBar()->setSingleStep(std::max(2, area.width() / 2));
    // The header's offset follows the bar's value after the new range may have clamped it.
    m_header->setOffset(horizontalScrollBar()->value());
    m_inGeometryUpdate = false;
    QAbstractItemView::updateGeometries();
}

void FileListView::rowsChanged(int start)
{
    // The picture changes only where the change is on screen. The scroll
    // range follows the number of rows once the current event is done: a
    // new range posts an event of its own, and a folder intake appends
    // thousands of rows in one go.
    if (m_hoverRow >= rowCount())
        m_hoverRow = -1;
    // Example: first shown row 10 with 5 shown. A change starting at row 15, partly visible,
    // repaints; one starting at row 16 does not.
    if (start <= firstShownRow() + wholeRowsShown())
        viewport()->update();
    // Only one queued update is pending at a time. paintEvent, scrollTo and moveCursor apply it
    // early when they need the range right now.
    if (!m_rangePending) {
        m_rangePending = true;
        QMetaObject::invokeMethod(this, &FileListView::applyScrollRange, Qt::QueuedConnection);
    }
}

void FileListView::applyScrollRange()
{
    m_rangePending = false;
    const int shown = wholeRowsShown();
    QScrollBar* vertical = verticalScrollBar();
    // The range ends where the last page is full. Example: 100 rows, 5 shown gives 0 to 95.
    vertical->setRange(0, std::max(0, rowCount() - shown));
    vertical->setPageStep(shown);
}

void FileListView::scrollContentsBy(int dx, int)
{
    // Nothing is pixel-scrolled: only the header is shifted sideways, and the whole viewport is
    // painted again from the bars' values.
    if (dx != 0)
        m_header->setOffset(horizontalScrollBar()->value());
    viewport()->update();
}

void FileListView::rowsInserted(const QModelIndex& parent, int start, int end)
{
    QAbstractItemView::rowsInserted(parent, start, end);
    // Only rows directly under the root are this list's rows.
    if (parent == rootIndex()) {
        rowsChanged(start);
        tellAssistiveTechnology(QAccessibleTableModelChangeEvent::RowsInserted, start, end);
    }
}

void FileListView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
{
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
    // A row's own print settings came or went: a screen reader reading that
    // row hears its new description.
    if (!QAccessible::isActive() || !roles.contains(Qt::AccessibleDescriptionRole) || topLeft.parent() != rootIndex())
        return;
    // One event per changed row. Child row + 1 is that row's item, since child 0 is the header.
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        QAccessibleEvent event(this, QAccessible::DescriptionChanged);
        event.setChild(row + 1);
        QAccessible::updateAccessibility(&event);
    }
}

void FileListView::tellAssistiveTechnology(
    QAccessibleTableModelChangeEvent::ModelChangeType change, int first, int last)
{
    // Without an active screen reader, no event is built. The rows' items are still dropped
    // through FileListAccessible's own model watch.
    if (!QAccessible::isActive())
        return;
    QAccessibleTableModelChangeEvent event(this, change);
    event.setFirstRow(first);
    event.setLastRow(last);
    event.setFirstColumn(0);
    event.setLastColumn(0);
    QAccessible::updateAccessibility(&event);
}

// A screen reader follows the current row and the selection through these
// events; the list's children are its header, then its rows.
void FileListView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QAbstractItemView::currentChanged(current, previous);
    // A current row changed while the list lacks focus stays silent; focusInEvent reports it once
    // focus arrives.
    if (QAccessible::isActive() && current.isValid() && hasFocus()) {
        QAccessibleEvent event(this, QAccessible::Focus);
        event.setChild(current.row() + 1);
        QAccessible::updateAccessibility(&event);
    }
}

void FileListView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QAbstractItemView::selectionChanged(selected, deselected);
    if (!QAccessible::isActive())
        return;
    // One row at most is selected: the first of each range is all there is.
    for (const auto& [ranges, type] : { std::pair { &deselected, QAccessible::SelectionRemove },
             std::pair { &selected, QAccessible::SelectionAdd } }) {
        // The removal is reported before the addition. An empty or invalid first range sends
        // nothing.
        if (ranges->isEmpty() || !ranges->first().isValid())
            continue;
        QAccessibleEvent event(this, type);
        event.setChild(ranges->first().top() + 1);
        QAccessible::updateAccessibility(&event);
    }
}

void FileListView::focusInEvent(QFocusEvent* event)
{
    QAbstractItemView::focusInEvent(event);
    const QModelIndex current = currentIndex();
    if (QAccessible::isActive() && current.isValid()) {
        QAccessibleEvent focus(this, QAccessible::Focus);
        focus.setChild(current.row() + 1);
        QAccessible::updateAccessibility(&focus);
    }
}

void FileListView::reset()
{
    QAbstractItemView::reset();
    // The row under the mouse may not exist in the new model.
    m_hoverRow = -1;
    rowsChanged(0);
    if (QAccessible::isActive()) {
        QAccessibleTableModelChangeEvent event(this, QAccessibleTableModelChangeEvent::ModelReset);
        QAccessible::updateAccessibility(&event);
    }
}

void FileListView::setHoverRow(int row)
{
    if (row == m_hoverRow)
        return;
    const int first = firstShownRow();
    // Only the old and new hover rows are repainted. Example: first shown row 10, height 20, hover
    // moving from 12 to 13 repaints the strips at y 40 and y 60.
    for (const int changed : { m_hoverRow, row }) {
        if (changed >= 0)
            viewport()->update(
                QRect(0, clampToInt(qint64(changed - first) * rowHeight()), viewport()->width(), rowHeight()));
    }
    m_hoverRow = row;
}

bool FileListView::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        // Right of the column, indexAt gives no index, whose row is -1, so the hover mark appears
        // only over the column.
        setHoverRow(indexAt(static_cast<QHoverEvent*>(event)->position().toPoint()).row());
        break;
    case QEvent::HoverLeave:
    case QEvent::Leave:
        setHoverRow(-1);
        break;
    default:
        break;
    }
    return QAbstractItemView::viewportEvent(event);
}

void FileListView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // The cached height is dropped before the geometry update, so the update measures the new
        // font or style.
        m_rowHeight = -1;
        updateGeometries();
    }
    QAbstractItemView::changeEvent(event);
}

void FileListView::paintEvent(QPaintEvent* event)
{
    const int count = rowCount();
    // An empty list or a header without a section leaves the viewport as the base painted it.
    if (count == 0 || m_header->count() == 0)
        return;
    // The bar's value must fit the rows before the first shown row is read.
    if (m_rangePending)
        applyScrollRange();
    QPainter painter(viewport());
    const int height = rowHeight();
    const int first = firstShownRow();
    const QRect area = event->rect();
    const int from = first + std::max(0, area.top() / height);
    // Example: first shown row 10, height 20, a dirty area from y 30 to 89 paints rows 11 to 14.
    const int to = static_cast<int>(std::min<qint64>(count - 1, first + qint64(area.bottom() / height)));

    QStyleOptionViewItem base;
    initViewItemOption(&base);
    // A row's mark (its own print settings) fits the row's height.
    base.decorationSize = base.decorationSize.boundedTo(QSize(height, height));
    // Whole rows are selected, so the selection covers the whole item.
    base.showDecorationSelected = true;
    // With one column, each item is both the first and the last section.
    base.viewItemPosition = QStyleOptionViewItem::OnlyOne;
    const QModelIndex current = currentIndex();
    const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    const QItemSelectionModel* selection = selectionModel();

    for (int row = from; row <= to; ++row) {
        const QModelIndex index = model()->index(row, 0, rootIndex());
        QStyleOptionViewItem option = base;
        option.rect = rowRect(row);
        option.state.setFlag(QStyle::State_Selected, selection && selection->isSelected(index));
        option.state.setFlag(QStyle::State_MouseOver, row == m_hoverRow);
        if (option.state & QStyle::State_Enabled) {
            // A disabled item is drawn with the disabled colours and an active window with the
            // active ones; anything else is inactive.
            QPalette::ColorGroup group = QPalette::Inactive;
            if (!(model()->flags(index) & Qt::ItemIsEnabled)) {
                option.state &= ~QStyle::State_Enabled;
                group = QPalette::Disabled;
            } else if (option.state & QStyle::State_Active) {
                group = QPalette::Active;
            }
            option.palette.setCurrentColorGroup(group);
        }
        // The row's panel is drawn before the delegate, which paints on top of it.
        style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &option, &painter, this);
        itemDelegateForIndex(index)->paint(&painter, option, index);

        // The focus frame goes round the whole row.
        if (focus && index == current) {
            QStyleOptionFocusRect frame;
            frame.QStyleOption::operator=(option);
            frame.state |= QStyle::State_KeyboardFocusChange;
            frame.backgroundColor
                = option.palette.color(option.state & QStyle::State_Selected ? QPalette::Highlight : QPalette::Window);
            // The frame spans the header's whole length, shifted by the sideways offset, not just
            // the column's rectangle.
            frame.rect = QRect(-m_header->offset(), option.rect.top(), m_header->length(), height);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
        }
    }
}

void FileListView::mousePressEvent(QMouseEvent* event)
{
    // The base class runs first, so the selection and current row are already updated when the
    // signals fire. itemClicked passes a row counted from 1 and only fires when a row is hit.
    QAbstractItemView::mousePressEvent(event);
    Q_EMIT mouseDown(event->button());
    const QModelIndex hit = indexAt(event->position().toPoint());
    if (hit.isValid())
        Q_EMIT itemClicked(hit.row() + 1);
}

void FileListView::mouseMoveEvent(QMouseEvent* event)
{
    // The base class would drag the selection along with a held button;
    // reordering by dragging belongs to the list's own handler.
    if (event->buttons() == Qt::NoButton)
        QAbstractItemView::mouseMoveEvent(event);
    Q_EMIT mouseMoved(event->buttons(), event->position().toPoint());
}

void FileListView::mouseReleaseEvent(QMouseEvent* event)
{
    QAbstractItemView::mouseReleaseEvent(event);
    Q_EMIT mouseUp(event->button());
}

void FileListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QAbstractItemView::mouseDoubleClickEvent(event);
    Q_EMIT doubleClicked();
}

void FileListView::keyPressEvent(QKeyEvent* event)
{
    Q_EMIT keyDown(event->key(), event->modifiers());
    // keyDown fires before the base class moves the current row.
    QAbstractItemView::keyPressEvent(event);
}

void FileListView::contextMenuEvent(QContextMenuEvent* event)
{
    Q_EMIT contextMenuAsked(event->reason() == QContextMenuEvent::Keyboard, event->pos(), event->globalPos());
    // The event is accepted so it does not travel to the parent widget.
    event->accept();
}

void FileListView::dragEnterEvent(QDragEnterEvent* event)
{
    // acceptsDrag is a callable. When it is empty, every drag is refused.
    if (acceptsDrag && acceptsDrag(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void FileListView::dragMoveEvent(QDragMoveEvent* event)
{
    if (acceptsDrag && acceptsDrag(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void FileListView::dropEvent(QDropEvent* event)
{
    // Any drop that reaches here is accepted; dragMoveEvent has already filtered what may arrive.
    event->acceptProposedAction();
    Q_EMIT dropped(event->mimeData());
}
