// SPDX-License-Identifier: MIT
#pragma once

// The file list and its view without the window, for the tests that build a
// list handler alone from what it uses: the list, the view (at the size the
// window gives it), the pointer of the widget that holds them, and the fake
// platform services. A line edit beside the list takes the focus when a test
// needs it to be elsewhere.

#include "base/WindowPointer.h"
#include "tests/fakes/FakePlatform.h"
#include "tests/filelist/ListDriver.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QWidget>

class ListParts : public ListDriver {
public:
    FakePlatform fake;
    QWidget host;
    WindowPointer pointer { host };
    QLineEdit* elsewhere = nullptr;

    ListParts()
    {
        m_list = new FileList(&host);
        m_view = new FileListView(&host);
        m_view->setObjectName(QStringLiteral("ListView1"));
        m_view->setModel(m_list);
        m_list->attachView(m_view);
        m_list->addColumn(QStringLiteral("Text File(s)"));
        m_view->setGeometry(8, 8, 456, 169);
        m_view->header()->resizeSection(0, 6500 / 15);
        elsewhere = new QLineEdit(&host);
        elsewhere->setGeometry(8, 185, 456, 24);
        host.resize(472, 217);
    }

    // Shows the list; true once it is on screen and active.
    bool start()
    {
        host.show();
        host.activateWindow();
        QApplication::setActiveWindow(&host);
        return QTest::qWaitForWindowExposed(&host) && QTest::qWaitForWindowActive(&host);
    }
};
