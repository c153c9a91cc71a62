// A timer's tick as a benchmark times it: the timer's period cut to nothing,
// the events run until it ticks, and the moments its tick started (its timer
// event came in) and ended (it told it had fired).
#pragma once

#include "platform/Timer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <chrono>
#include <cstdlib>
#include <utility>

namespace benchticks {

using Clock = std::chrono::steady_clock;

// The moment the latest timer event came in: a timer's tick starts there.
class TimerEventClock : public QObject
{
public:
    TimerEventClock() { QCoreApplication::instance()->installEventFilter(this); }
    Clock::time_point latest;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Timer)
            latest = Clock::now();
        return false;
    }
};

// Waits for `timer`'s next tick, cut to come at once; the moments the tick
// started and ended. The events are run by hand: once a window has closed, the run
// has quit and no event loop runs.
inline std::pair<Clock::time_point, Clock::time_point> tickNow(platform::Timer &timer)
{
    static TimerEventClock clock;
    bool ticked = false;
    std::pair<Clock::time_point, Clock::time_point> tick;
    const QMetaObject::Connection heard = QObject::connect(&timer, &platform::Timer::fired, [&] {
        ticked = true;
        tick = {clock.latest, Clock::now()};
    });
    timer.setPeriod(0);
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (!ticked && Clock::now() < deadline)
        QCoreApplication::processEvents();
    QObject::disconnect(heard);
    if (!ticked)
        std::abort(); // no tick came
    return tick;
}

} // namespace benchticks
