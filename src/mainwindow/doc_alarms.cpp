// The alarms' side of the main window: reading an alarm time as a moment
// (the alarm check itself comes with the alarms).
#include "mainwindow/doc.h"

#include "platform/Dates.h"
#include "platform/Text.h"

#include <limits>

void doc::checkforalarms() {}

QDateTime doc::getdatefromstring(const QString &alarmTime)
{
    // hour ":" minute ";" day "/" month "/" year, set on the current moment.
    QDateTime d = platform::currentDateTime();
    const int colon = alarmTime.indexOf(':');
    const int semi = alarmTime.indexOf(';');
    const int slash1 = alarmTime.indexOf('/');
    const int slash2 = alarmTime.indexOf('/', slash1 + 1);
    // The text comes from the note index file: numbers of any size are held
    // to the int range before the date is made of them.
    auto num = [&](int from, int to) {
        const qint64 v = platform::ValInteger(alarmTime.mid(from, to < 0 ? -1 : to - from));
        return int(qBound(qint64(std::numeric_limits<int>::min()), v, qint64(std::numeric_limits<int>::max())));
    };
    const int hour = num(0, colon);
    const int minute = num(colon + 1, semi);
    const int day = num(semi + 1, slash1);
    const int month = num(slash1 + 1, slash2);
    const int year = num(slash2 + 1, -1);
    const QDate date(year, month, day);
    if (date.isValid())
        d.setDate(date);
    d.setTime(QTime(hour, minute, d.time().second()));
    return d;
}
