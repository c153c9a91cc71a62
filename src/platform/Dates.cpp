#include "platform/Dates.h"

#include <QLocale>

namespace platform {

namespace {
// One held moment for the whole program; it starts invalid, and an invalid moment lets the real
// clock run.
QDateTime &heldMoment()
{
    static QDateTime moment;
    return moment;
}
} // namespace

QDateTime currentDateTime()
{
    const QDateTime &held = heldMoment();
    return held.isValid() ? held : QDateTime::currentDateTime();
}

void setClockForTesting(const QDateTime &moment)
{
    heldMoment() = moment;
}

QString longDate(const QDate &d)
{
    return QLocale().toString(d, QLocale::LongFormat);
}

QString shortDate(const QDate &d)
{
    return QLocale().toString(d, QLocale::ShortFormat);
}

QString abbreviatedDate(const QDate &d)
{
    // The long form with abbreviated day and month names.
    QString format = QLocale().dateFormat(QLocale::LongFormat);
    format.replace(QStringLiteral("dddd"), QStringLiteral("ddd"));
    format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    return QLocale().toString(d, format);
}

QString longTime(const QTime &t)
{
    // The locale's long time form carries the zone name; keep hours to seconds.
    QString format = QLocale().timeFormat(QLocale::LongFormat);
    // " t" is removed first so that no space is left behind where the zone stood, then any other
    // t, then the spaces left at the ends.
    format.remove(QStringLiteral(" t"));
    format.remove(QLatin1Char('t'));
    return QLocale().toString(t, format.trimmed());
}

QString shortTime(const QTime &t)
{
    return QLocale().toString(t, QLocale::ShortFormat);
}

QString sqlDate(const QDate &d)
{
    // Zero-padded year, month, day order: sorting these texts as plain text puts the dates in date
    // order.
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

QString sqlDateTime(const QDateTime &dt)
{
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

std::optional<QDate> parseDate(const QString &text)
{
    const QString t = text.trimmed();
    // Text that is empty, or only whitespace, is no date.
    if (t.isEmpty())
        return std::nullopt;
    const QLocale locale;
    QString abbreviated = locale.dateFormat(QLocale::LongFormat);
    abbreviated.replace(QStringLiteral("dddd"), QStringLiteral("ddd"));
    abbreviated.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    // The forms are tried in this order and the first that reads the text wins, so a locale form
    // comes before the SQL ones.
    const QString formats[] = {locale.dateFormat(QLocale::LongFormat), locale.dateFormat(QLocale::ShortFormat),
                               abbreviated, QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyy-MM-dd HH:mm:ss")};
    for (const QString &format : formats) {
        QDate d = locale.toDate(t, format);
        // When a plain date read gives nothing, the text is read as a date and time in the same
        // form and only its date is kept.
        if (!d.isValid())
            d = QDateTime(locale.toDateTime(t, format)).date();
        if (d.isValid()) {
            // Two-digit years read as 19xx by Qt: take the nearest century instead.
            if (!format.contains(QStringLiteral("yyyy")) && d.year() < 1950)
                d = d.addYears(100);
            return d;
        }
    }
    return std::nullopt;
}

} // namespace platform
