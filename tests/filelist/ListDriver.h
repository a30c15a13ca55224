// SPDX-License-Identifier: MIT
#pragma once

// Hands on a file list and its view, for the file-list tests: they reach its
// rows and press, move and release the mouse over them as a user would. The
// list and the view come from a started window (ListWindow) or stand alone
// (ListParts).

#include "filelist/FileList.h"
#include "filelist/FileListView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStringList>
#include <QTest>

class ListDriver {
public:
    FileList& list() const { return *m_list; }
    FileListView* view() const { return m_view; }
    QWidget* viewport() const { return m_view->viewport(); }

    void fill(const QStringList& rows) const
    {
        for (const QString& row : rows)
            list().AppendPath(row);
    }

    QStringList rows() const
    {
        QStringList all;
        for (int position = 1; position <= list().Count(); ++position)
            all << list().PathAt(position);
        return all;
    }

    int selected() const { return list().SelectedPosition().value_or(0); }

    // The middle of a row, in the viewport's coordinates.
    QPoint rowPoint(int position) const { return view()->visualRect(list().index(position - 1, 0)).center(); }

    // A point below the last row, inside the list.
    QPoint belowRows() const { return QPoint(viewport()->width() / 2, viewport()->height() - 2); }

    void press(const QPoint& point) const { QTest::mousePress(viewport(), Qt::LeftButton, {}, point); }
    void move(const QPoint& point) const { QTest::mouseMove(viewport(), point); }
    void release(const QPoint& point) const { QTest::mouseRelease(viewport(), Qt::LeftButton, {}, point); }

    // A move with no button held.
    void hover(const QPoint& point) const
    {
        QMouseEvent event(
            QEvent::MouseMove, point, viewport()->mapToGlobal(point), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport(), &event);
    }

    // Press and release over a row, as a user picks it.
    void clickRow(int position) const
    {
        press(rowPoint(position));
        release(rowPoint(position));
    }

    // The events of a double-click over a point, as Qt delivers them.
    void doubleClick(const QPoint& at) const
    {
        press(at);
        release(at);
        QTest::mouseDClick(viewport(), Qt::LeftButton, {}, at);
        release(at);
    }

    // Whether the whole row is in view.
    bool rowInView(int position) const
    {
        return viewport()->rect().contains(view()->visualRect(list().index(position - 1, 0)));
    }

protected:
    FileList* m_list = nullptr;
    FileListView* m_view = nullptr;
};

// Rows "row 1" ... "row n".
inline QStringList numberedRows(int n, const QString& prefix = QStringLiteral("/data/row "))
{
    QStringList rows;
    for (int i = 1; i <= n; ++i)
        rows << prefix + QString::number(i);
    return rows;
}
