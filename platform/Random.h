// SPDX-License-Identifier: MIT
#pragma once

// A random draw, so that tests can fix the outcome.
class Random {
public:
    virtual ~Random() = default;
    virtual void seedFromClock() = 0;
    // A fraction from 0 (included) to 1 (excluded).
    virtual double fraction() = 0;
};
