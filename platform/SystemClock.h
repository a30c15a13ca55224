// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Clock.h"

// Clock backed by the local wall time and Qt's precise single-shot timers.
class SystemClock final : public Clock {
public:
    double secondsSinceMidnight() override;
    void after(int ms, QObject* context, std::function<void()> then) override;
};
