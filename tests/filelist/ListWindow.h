// SPDX-License-Identifier: MIT
#pragma once

// A started main window over fake platform services, for the file-list tests
// that go through the window: its list, its buttons and the handlers it wires
// to them.

#include "tests/fakes/FakePlatform.h"
#include "tests/fakes/StartedWindow.h"
#include "tests/filelist/ListDriver.h"

#include <QPushButton>
#include <memory>

class ListWindow : public ListDriver {
public:
    FakePlatform fake;
    std::unique_ptr<Form1> form;

    // Builds, loads and shows the window; true once it is on screen and active.
    bool start(const Platform* platform = nullptr)
    {
        fake.printers.queues = { QStringLiteral("Alpha") };
        fake.printers.defaultQueue = QStringLiteral("Alpha");
        form = startWindow(platform ? *platform : fake.platform());
        m_list = &form->fileList();
        m_view = form->listView();
        form->activateWindow();
        QApplication::setActiveWindow(form.get());
        return QTest::qWaitForWindowExposed(form.get()) && QTest::qWaitForWindowActive(form.get());
    }

    void click(int button) const { QTest::mouseClick(form->pushButton(button), Qt::LeftButton); }
};
