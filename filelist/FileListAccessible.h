// SPDX-License-Identifier: MIT
#pragma once

// ListView1 as assistive technology (AT-SPI on Linux) reads it: a list
// named as the view is, with the view's tooltip as its description. Its
// first child is the column's header, named by the header's text ("Text
// File(s)"); then come the rows, one list item each in list order, named by
// the row's text (the file's full path as the list shows it), described by
// the row's own print settings in words when it has some ("2 copies, pages
// 1–3"), and marked selected and focused as the view shows them; last come
// the view's own parts that assistive technology met before (its scroll
// bars). The list is also a table of one column, so a screen reader can ask
// for a row by its number and for the selected rows.
//
// A row's item is made only when assistive technology asks for it and is
// kept until the rows change in number or order: without a screen reader
// nothing is made at all, and with one only the rows it reads, however long
// the list is.

#include <QAbstractItemModel>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QList>
#include <QPointer>
#include <memory>

class FileListView;
class QAccessibleTableModelChangeEvent;

class FileListAccessible final : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit FileListAccessible(FileListView* view);
    ~FileListAccessible() override;

    // Installs the factory that gives every FileListView this interface.
    static void install();

    // The item of a row (from 0), made on first use; null outside the rows.
    QAccessibleInterface* rowItem(int row) const;
    // The column's header.
    QAccessibleInterface* headerItem() const;

    // QAccessibleInterface
    void* interface_cast(QAccessible::InterfaceType type) override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    // QAccessibleTableInterface: one column, a row per file.
    QAccessibleInterface* caption() const override;
    QAccessibleInterface* summary() const override;
    QAccessibleInterface* cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface*> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int selectedColumnCount() const override;
    int selectedRowCount() const override;
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override;
    QList<int> selectedRows() const override;
    bool isColumnSelected(int column) const override;
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int column) override;
    bool unselectRow(int row) override;
    bool unselectColumn(int column) override;
    void modelChange(QAccessibleTableModelChangeEvent* event) override;

private:
    FileListView* listView() const;
    // Follows the view's model: the items made so far go when its rows
    // change in number or order.
    void watchModel() const;
    // The view's parts after the rows: its scroll bars and other widgets.
    QList<QAccessibleInterface*> otherParts() const;
    // The rows' items are dropped: their rows have moved.
    void forgetRows() const;

    mutable QHash<int, QAccessible::Id> m_rows;
    mutable QAccessible::Id m_header = 0;
    // Drops the rows' items when the list's rows change, whether or not
    // assistive technology is told of it.
    std::unique_ptr<QObject> m_watch;
    mutable QPointer<QAbstractItemModel> m_watched;
    mutable QList<QMetaObject::Connection> m_watchConnections;
};
