// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Random.h"

#include <random>

class SystemRandom final : public Random {
public:
    void seedFromClock() override;
    double fraction() override;

private:
    // Default-seeded: the same sequence every run until seedFromClock() is called.
    std::mt19937 m_engine;
};
