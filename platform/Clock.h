// SPDX-License-Identifier: MIT
#pragma once

// The time of day, so that tests can put the clock anywhere (midnight).
class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since local midnight, with fractions.
    virtual double secondsSinceMidnight() = 0;
    // Lets window events run for ms milliseconds without keeping a processor
    // busy: the wait sleeps in the event loop between events.
    virtual void processEventsFor(int ms) = 0;
};
