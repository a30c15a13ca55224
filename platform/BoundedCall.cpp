// SPDX-License-Identifier: MIT
#include "platform/BoundedCall.h"

#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>

namespace {

// The thread's end, signalled on an eventfd the window's loop listens to. It
// outlives a wait that gave up, until the thread is done with it.
struct Signal {
    int fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    ~Signal()
    {
        if (fd >= 0)
            close(fd);
    }
};

} // namespace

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
