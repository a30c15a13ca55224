// SPDX-License-Identifier: MIT
#include "platform/Signals.h"

#include <QWinEventNotifier>
#include <csignal>
#include <windows.h>

namespace {

// Set by the console's control handler (Ctrl+C, Ctrl+Break, the console
// closing, log-off, shut-down), which runs on a thread of its own, and by
// the C runtime's SIGTERM and SIGINT; the window's loop sees it and runs the
// handler there.
HANDLE g_requested = nullptr;

void onSignal(int signal)
{
    SetEvent(g_requested);
    std::signal(signal, onSignal); // the runtime resets it to the default
}

BOOL WINAPI onControl(DWORD)
{
    SetEvent(g_requested);
    // The process ends when this returns: the window gets a moment to put
    // things back first (its handler ends the process itself).
    Sleep(5000);
    return TRUE;
}

} // namespace

void onTerminationSignal(QObject* context, std::function<void()> handler)
{
    if (!g_requested)
        g_requested = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!g_requested)
        return;
    auto* notifier = new QWinEventNotifier(g_requested, context);
    QObject::connect(notifier, &QWinEventNotifier::activated, context, [handler = std::move(handler)] {
        ResetEvent(g_requested);
        handler();
    });
    SetConsoleCtrlHandler(onControl, TRUE);
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);
}
