// SPDX-License-Identifier: MIT
#include "platform/BoundedCall.h"

#include <QEventLoop>
#include <QTimer>
#include <QWinEventNotifier>
#include <thread>
#include <windows.h>

namespace {

// The thread's end, signalled on an event object the window's loop listens
// to. It outlives a wait that gave up, until the thread is done with it.
struct Signal {
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ~Signal()
    {
        if (event)
            CloseHandle(event);
    }
};

} // namespace

bool BoundedCallDetail::runWithin(int ms, std::function<void()> work)
{
    auto done = std::make_shared<Signal>();
    if (!done->event) {
        work();
        return true;
    }
    std::thread([done, work = std::move(work)] {
        work();
        SetEvent(done->event);
    }).detach();

    QEventLoop loop;
    bool finished = false;
    QWinEventNotifier notifier(done->event);
    QObject::connect(&notifier, &QWinEventNotifier::activated, &loop, [&] {
        finished = true;
        notifier.setEnabled(false);
        loop.quit();
    });
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    if (WaitForSingleObject(done->event, 0) == WAIT_OBJECT_0)
        return true;
    loop.exec();
    return finished || WaitForSingleObject(done->event, 0) == WAIT_OBJECT_0;
}
