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
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}
