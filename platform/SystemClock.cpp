// SPDX-License-Identifier: MIT
#include "platform/SystemClock.h"

#include <QTime>
#include <QTimer>

double SystemClock::secondsSinceMidnight()
{
    return QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
}

void SystemClock::after(int ms, QObject* context, std::function<void()> then)
{
    // A precise timer: a coarse one may fire early, and each early call costs
    // the caller another round.
    QTimer::singleShot(ms, Qt::PreciseTimer, context, std::move(then));
}
