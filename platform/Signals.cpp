// SPDX-License-Identifier: MIT
#include "platform/Signals.h"

#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Read end [0], write end [1]; -1 until the first call makes the pipe.
int g_pipe[2] = { -1, -1 };

void onSignal(int)
{
    const char byte = 1;
    // Async-signal-safe; the pipe is non-blocking, so when it is full the byte is dropped and the
    // bytes already waiting still wake the notifier.
    [[maybe_unused]] const ssize_t written = write(g_pipe[1], &byte, 1);
}

} // namespace

void onTerminationSignal(QObject* context, std::function<void()> handler)
{
    if (g_pipe[0] < 0 && pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [handler = std::move(handler)] {
        char byte = 0;
        // Drains all bytes, so several signals give one handler call.
        while (read(g_pipe[0], &byte, 1) > 0) { }
        handler();
    });
    struct sigaction action { };
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}
