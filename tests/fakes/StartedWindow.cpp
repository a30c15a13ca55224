// SPDX-License-Identifier: MIT
#include "tests/fakes/StartedWindow.h"

#include <QTest>

std::unique_ptr<Form1> startWindow(const Platform& platform, const std::function<void(Form1&)>& beforeLoad)
{
    auto form = std::make_unique<Form1>(platform);
    if (beforeLoad)
        beforeLoad(*form);
    form->Form_Load();
    form->show();
    // Offscreen, a window is exposed at once; waiting costs nothing there and
    // keeps tests that look at geometry or events honest elsewhere.
    if (!QTest::qWaitForWindowExposed(form.get()))
        qWarning("The window was not exposed.");
    return form;
}
