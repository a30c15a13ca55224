// SPDX-License-Identifier: MIT
#include "platform/BoundedCall.h"

#include <QEventLoop>
#include <QTimer>
#include <QVariant>
#include <QWinEventNotifier>
#include <thread>
#include <windows.h>

namespace {

// The thread's end, signalled on an event object the window's loop listens
// to. It outlives a wait that gave up, until the thread is done with it.
struct Signal {
    // Manual-reset and unsignalled, so once set it stays set for every later check; a null handle
    // makes the callers run the work inline.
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
    // Shared with the thread, so the event outlives a call that returned on timeout.
    auto done = std::make_shared<Signal>();
    if (!done->event) {
        // With no event to wait on, the work runs here and always counts as finished.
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
    // Already set: no loop needed.
    if (WaitForSingleObject(done->event, 0) == WAIT_OBJECT_0)
        return true;
    loop.exec();
    // The event is checked once more, so work that ends just as the timer quits still counts.
    return finished || WaitForSingleObject(done->event, 0) == WAIT_OBJECT_0;
}

void BoundedCallDetail::runLater(int ms, QObject* context, std::function<void()> work, std::function<void(bool)> then)
{
    auto done = std::make_shared<Signal>();
    auto* relay = new QObject(context);
    // Called by whichever of notifier and timer comes first; the "over" property turns the second
    // call away.
    const auto over = [relay, then = std::move(then)](bool finished) {
        if (relay->property("over").toBool())
            return;
        relay->setProperty("over", true);
        for (QWinEventNotifier* notifier : relay->findChildren<QWinEventNotifier*>())
            notifier->setEnabled(false);
        relay->deleteLater();
        then(finished);
    };
    if (!done->event) {
        work();
        // Deferred to the loop, so then runs after runLater has returned.
        QTimer::singleShot(0, relay, [over] { over(true); });
        return;
    }
    std::thread([done, work = std::move(work)] {
        work();
        SetEvent(done->event);
    }).detach();
    // The notifier's slot keeps the event open as long as it listens.
    auto* notifier = new QWinEventNotifier(done->event, relay);
    QObject::connect(notifier, &QWinEventNotifier::activated, relay, [over, done] { over(true); });
    // The timer is owned by relay: once relay is deleted it no longer fires.
    QTimer::singleShot(ms, Qt::PreciseTimer, relay, [over] { over(false); });
}
