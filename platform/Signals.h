// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

class QObject;

// Runs handler on the window's thread when the process gets SIGTERM or
// SIGINT (the signal itself only writes a byte to a pipe).
void onTerminationSignal(QObject* context, std::function<void()> handler);
