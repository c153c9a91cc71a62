// The program's clock as tests see it: the test main holds it at one fixed
// moment, and a test that needs another moment holds it for its own scope.
#pragma once

#include "platform/Dates.h"

#include <QDateTime>

namespace testenv {

// The moment every test program's clock stands at unless a test holds it elsewhere.
inline QDateTime fixedMoment()
{
    return QDateTime(QDate(2026, 3, 14), QTime(10, 30, 15));
}

// Holds platform::currentDateTime() at `moment` while it lives; when it goes
// the clock stands at fixedMoment() again, whatever it stood at before.
class HeldClock
{
public:
    explicit HeldClock(const QDateTime &moment) { platform::setClockForTesting(moment); }
    ~HeldClock() { platform::setClockForTesting(fixedMoment()); }
    HeldClock(const HeldClock &) = delete;
    HeldClock &operator=(const HeldClock &) = delete;
};

} // namespace testenv
