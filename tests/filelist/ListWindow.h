// SPDX-License-Identifier: MIT
#pragma once

// A started main window over fake platform services, for the file-list tests,
// with helpers that reach its list and press, move and release the mouse over
// its rows as a user would.

#include "fakes/FakePlatform.h"
#include "fakes/StartedWindow.h"
#include "filelist/FileList.h"
#include "filelist/FileListView.h"

#include <QApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QStringList>
#include <QTest>
#include <memory>

class ListWindow {
public:
    FakePlatform fake;
    std::unique_ptr<Form1> form;

    // Builds, loads and shows the window; true once it is on screen and active.
    bool start(const Platform* platform = nullptr)
    {
        fake.printers.queues = { QStringLiteral("Alpha") };
        fake.printers.defaultQueue = QStringLiteral("Alpha");
        form = StartWindow(platform ? *platform : fake.platform());
        form->activateWindow();
        QApplication::setActiveWindow(form.get());
        return QTest::qWaitForWindowExposed(form.get()) && QTest::qWaitForWindowActive(form.get());
    }

    FileList& list() const { return form->fileList(); }
    FileListView* view() const { return form->listView(); }
    QWidget* viewport() const { return form->listView()->viewport(); }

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

    void click(int button) const { QTest::mouseClick(form->pushButton(button), Qt::LeftButton); }

    // Press and release over a row, as a user picks it.
    void clickRow(int position) const
    {
        press(rowPoint(position));
        release(rowPoint(position));
    }

    // Whether the whole row is in view.
    bool rowInView(int position) const
    {
        return viewport()->rect().contains(view()->visualRect(list().index(position - 1, 0)));
    }
};

// Rows "row 1" ... "row n".
inline QStringList numberedRows(int n, const QString& prefix = QStringLiteral("/data/row "))
{
    QStringList rows;
    for (int i = 1; i <= n; ++i)
        rows << prefix + QString::number(i);
    return rows;
}
