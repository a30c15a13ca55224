// SPDX-License-Identifier: MIT
#include "platform/BoundedCall.h"

#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>
#include <QVariant>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>

namespace {

// The thread's end, signalled on an eventfd the window's loop listens to. It
// outlives a wait that gave up, until the thread is done with it.
struct Signal {
    // Nonblocking, so the thread's one write never waits; if eventfd fails, fd stays -1 and both
    // callers run the work on the calling thread instead.
    int fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    ~Signal()
    {
        if (fd >= 0)
            close(fd);
    }
};

} // namespace

// Calls then exactly once on the window's thread: then(true) when the thread's write wakes the
// notifier, then(false) when ms pass first; the "over" property makes the later path do nothing.
void BoundedCallDetail::runLater(int ms, QObject* context, std::function<void()> work, std::function<void(bool)> then)
{
    auto done = std::make_shared<Signal>();
    // A child of context, so deleting context takes the notifier and timer with it, and then is
    // never called.
    auto* relay = new QObject(context);
    const auto over = [relay, then = std::move(then)](bool finished) {
        if (relay->property("over").toBool())
            return;
        relay->setProperty("over", true);
        // The eventfd counter is never read, so the notifier would keep firing until relay is
        // deleted.
        for (QSocketNotifier* notifier : relay->findChildren<QSocketNotifier*>())
            notifier->setEnabled(false);
        relay->deleteLater();
        then(finished);
    };
    // The work runs here, blocking, yet then still comes later from the event loop, never inside
    // this call.
    if (done->fd < 0) {
        work();
        QTimer::singleShot(0, relay, [over] { over(true); });
        return;
    }
    std::thread([done, work = std::move(work)] {
        work();
        const quint64 one = 1;
        [[maybe_unused]] const ssize_t written = write(done->fd, &one, sizeof one);
    }).detach();
    auto* notifier = new QSocketNotifier(done->fd, QSocketNotifier::Read, relay);
    // The notifier keeps the signal's descriptor open as long as it listens.
    QObject::connect(notifier, &QSocketNotifier::activated, relay, [over, done] { over(true); });
    QTimer::singleShot(ms, Qt::PreciseTimer, relay, [over] { over(false); });
}

// Waits in a nested event loop, so window events run meanwhile; false means ms passed and the work
// is still running on its thread.
bool BoundedCallDetail::runWithin(int ms, std::function<void()> work)
{
    auto done = std::make_shared<Signal>();
    if (done->fd < 0) {
        work();
        return true;
    }
    std::thread([done, work = std::move(work)] {
        work();
        const quint64 one = 1;
        [[maybe_unused]] const ssize_t written = write(done->fd, &one, sizeof one);
    }).detach();

    QEventLoop loop;
    bool finished = false;
    QSocketNotifier notifier(done->fd, QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &loop, [&] {
        finished = true;
        notifier.setEnabled(false);
        loop.quit();
    });
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
    return finished;
}
