// SPDX-License-Identifier: MIT
#include "platform/SystemRandom.h"

#include <chrono>

void SystemRandom::seedFromClock()
{
    // Seeded with the clock's ticks since the epoch, narrowed to the engine's seed type.
    m_engine.seed(static_cast<std::mt19937::result_type>(std::chrono::system_clock::now().time_since_epoch().count()));
}

double SystemRandom::fraction()
{
    // Uniform in [0, 1).
    return std::uniform_real_distribution<double>(0.0, 1.0)(m_engine);
}
