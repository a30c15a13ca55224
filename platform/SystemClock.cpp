// SPDX-License-Identifier: MIT
#include "platform/SystemClock.h"

#include <QEventLoop>
#include <QTime>
#include <QTimer>

double SystemClock::secondsSinceMidnight()
{
    return QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
}

void SystemClock::processEventsFor(int ms)
{
    // A nested loop blocks in the event dispatcher until an event or the timer
    // comes, so waiting costs no processor time.
    QEventLoop loop;
    // A precise timer: a coarse one may end the wait early, and each early end
    // costs another wake-up.
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}
