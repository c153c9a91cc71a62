// Text helpers with the program's conventions: positions in strings count
// from 1, comparison and search ignore case, and Val/Str convert numbers the
// way the stored files expect.
#pragma once

#include <QString>

namespace platform {

// Position (1-based) of `find` in `source` at or after `start`, ignoring case;
// 0 when absent. A start of 0 searches from the first character.
int InStr(int start, const QString &source, const QString &find);
inline int InStr(const QString &source, const QString &find) { return InStr(1, source, find); }

// Substring from the 1-based position `start`; a negative length takes the rest.
QString Mid(const QString &s, int start, int length = -1);
QString Left(const QString &s, int count);
QString Right(const QString &s, int count);

// Text equality and order, ignoring case.
bool textEquals(const QString &a, const QString &b);
int compareText(const QString &a, const QString &b);

// The number at the start of the text (after leading blanks), 0 when none:
// "12abc" is 12, "-3.5e2" is -350, "&hFF" is 255, "abc" is 0.
double Val(const QString &s);
// The same for integers, without the precision loss of a double.
qint64 ValInteger(const QString &s);

// Decimal text of a number: integers without a fraction, others with up to
// seven significant digits.
QString Str(qint64 n);
QString Str(int n);
QString Str(double d);

// The platform line end.
inline QString EndOfLine() { return QStringLiteral("\n"); }

} // namespace platform
