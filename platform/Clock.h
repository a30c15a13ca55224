#pragma once

// The time of day, so that tests can put the clock anywhere (midnight).
class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since local midnight, with fractions.
    virtual double secondsSinceMidnight() = 0;
    // Lets window events run for up to ms milliseconds without keeping a
    // processor busy; returns early when an event arrives.
    virtual void processEventsFor(int ms) = 0;
};
