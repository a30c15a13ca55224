// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

class QObject;

// The time of day and timed calls, so that tests can put the clock anywhere
// (midnight) and let time pass without waiting for it.
class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since local midnight, with fractions.
    virtual double secondsSinceMidnight() = 0;
    // Calls then once, from the event loop, ms milliseconds from now; never
    // when context is gone by then. Nothing waits meanwhile: window events
    // run as they come, and the process sleeps between them.
    virtual void after(int ms, QObject* context, std::function<void()> then) = 0;
};
