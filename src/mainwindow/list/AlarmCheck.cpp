#include "mainwindow/list/AlarmCheck.h"

#include "mainwindow/list/NoteListBox.h"
#include "platform/Dates.h"
#include "platform/Services.h"
#include "platform/Sounds.h"
#include "platform/Text.h"
#include "store/NoteRow.h"
#include "store/SettingsFile.h"

#include <limits>

namespace mainwindow::list {

using store::NoteRow;
namespace {

// The moment to the second, as alarms are compared.
QDateTime toSeconds(QDateTime d)
{
    d.setTime(QTime(d.time().hour(), d.time().minute(), d.time().second()));
    return d;
}

} // namespace

void AlarmCheck::checkforalarms()
{
    const QDateTime now = toSeconds(platform::currentDateTime());
    const QString noTime = QStringLiteral("No Time");
    // The cells are read in place: every row is looked at, at every check.
    const std::vector<NoteRow> &rows = m_list.rows();
    for (int r = 0; r < m_list.ListCount(); ++r) {
        const QString &alarm = rows[size_t(r)].alarmTime();
        if (alarm == noTime || platform::textEquals(alarm, noTime))
            continue;
        if (getdatefromstring(alarm) > now)
            continue;
        if (m_settings.pPlayAlarmSound) {
            const QString sound = platform::soundPath(QStringLiteral("alarmclock"));
            if (!sound.isEmpty())
                platform::services().playSound(sound);
        }
        platform::services().msgBox(QStringLiteral("Alarm Reminder\n\n") + m_list.Cell(r, NoteRow::Name));
        // The message may have run events that removed rows.
        if (r < m_list.ListCount())
            m_list.setCell(r, NoteRow::AlarmTime, QStringLiteral("No Time"));
    }
}

QDateTime AlarmCheck::getdatefromstring(const QString &alarmTime)
{
    // hour ":" minute ";" day "/" month "/" year. A missing separator gives
    // 0 for its part and leaves the rest to the parts after it.
    QString rest = alarmTime;
    auto take = [&rest](QChar separator) -> qint64 {
        const int p = int(rest.indexOf(separator)) + 1;
        const qint64 v = platform::ValInteger(rest.left(p));
        rest = rest.mid(p);
        // The text comes from the note index file: numbers of any size are
        // held to the int range.
        return qBound(qint64(std::numeric_limits<int>::min()), v, qint64(std::numeric_limits<int>::max()));
    };
    const qint64 hour = take(':');
    const qint64 minute = take(';');
    const qint64 day = take('/');
    const qint64 month = take('/');
    const qint64 year = qBound(qint64(std::numeric_limits<int>::min()),
                               platform::ValInteger(rest), qint64(std::numeric_limits<int>::max()));

    // The date is made of all its parts at once; only values out of range
    // carry into the next unit (day 0 is the last of the month before, month
    // 13 the January after). The seconds are those of the moment of the parse.
    const QDateTime now = platform::currentDateTime();
    const qint64 months = year * 12 + (month - 1);
    qint64 y = months >= 0 ? months / 12 : -((-months + 11) / 12);
    const int m = int(months - y * 12) + 1;
    if (y <= 0)
        --y; // the calendar has no year 0: the year before 1 is -1
    const QDate first(int(qBound(qint64(-9999), y, qint64(9999))), m, 1);
    QDateTime d = now;
    d.setDate(first.addDays(day - 1));
    d.setTime(QTime(0, 0, now.time().second()));
    d = d.addSecs(hour * 3600 + minute * 60);
    // Parts far beyond any calendar (a damaged index) leave today's date.
    if (y < -9999 || y > 9999 || !d.isValid() || d.date().year() < -9999 || d.date().year() > 9999) {
        d = now;
        const QTime t(int(hour), int(minute), now.time().second());
        if (t.isValid())
            d.setTime(t);
    }
    return d;
}

} // namespace mainwindow::list
