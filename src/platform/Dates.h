// Dates and times in the forms the program shows and stores: the system's
// long, short and abbreviated texts (from the current locale) and the fixed
// SQL forms that compare as plain text.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <optional>

namespace platform {

// The program's clock: every reading of the current date and time goes
// through it, so tests can hold it at a moment of their choosing.
QDateTime currentDateTime();
// Holds the clock at `moment` (an invalid QDateTime lets it run again).
void setClockForTesting(const QDateTime &moment);

QString longDate(const QDate &d);        // "Saturday, December 12, 2026"
QString shortDate(const QDate &d);       // "12/12/26"
QString abbreviatedDate(const QDate &d); // "Sat, Dec 12, 2026"
QString longTime(const QTime &t);        // with seconds
QString shortTime(const QTime &t);       // without seconds

QString sqlDate(const QDate &d);          // "2026-12-12"
QString sqlDateTime(const QDateTime &dt); // "2026-12-12 14:05:09"

// Reads a date written in any of the forms above (case ignored); nothing
// when the text is no date.
std::optional<QDate> parseDate(const QString &text);

} // namespace platform
