/*
 * Implements the 1-based, case-insensitive string helpers and the number reading and writing used
 * for stored text. Val scans the longest numeric prefix by hand and gives only that slice to
 * strtod, so trailing text never reaches it. ValInteger reads decimal digits itself to keep full
 * 64-bit precision, and falls back to Val, clamped, when the text turns out to be a real number.
 * Both share one reader for "&h", "&o" and "&b" integers.
 */
#include "platform/Text.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace platform {

int InStr(int start, const QString &source, const QString &find)
{
    if (start < 1)
        start = 1;
    // A start of exactly size()+1 is still allowed, so an empty find can report the position just
    // past the end.
    if (start > source.size() + 1)
        return 0;
    // An empty find matches at the start, except in empty source: InStr(4, "abc", "") is 4,
    // InStr(1, "", "") is 0.
    if (find.isEmpty())
        return source.isEmpty() ? 0 : start;
    const qsizetype at = source.indexOf(find, start - 1, Qt::CaseInsensitive);
    // indexOf counts from 0: searching "xAbx" for "ab" from 1 looks from index 0, finds 1 and
    // returns 2.
    return at < 0 ? 0 : int(at) + 1;
}

QString Mid(const QString &s, int start, int length)
{
    if (start < 1)
        start = 1;
    if (start > s.size())
        return {};
    return length < 0 ? s.mid(start - 1) : s.mid(start - 1, length);
}

QString Left(const QString &s, int count)
{
    // The guard matters: Qt's left() returns the whole string for a negative count, where this
    // returns empty text.
    return count <= 0 ? QString() : s.left(count);
}

QString Right(const QString &s, int count)
{
    return count <= 0 ? QString() : s.right(count);
}

bool textEquals(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

int compareText(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive);
}

namespace {

// Skips leading blanks; returns the index of the first other character.
qsizetype skipBlanks(const QString &s)
{
    qsizetype i = 0;
    // Only spaces and tabs count as blanks; a line end stops the skip.
    while (i < s.size() && (s[i] == u' ' || s[i] == u'\t'))
        ++i;
    return i;
}

// "&h" / "&o" / "&b" prefixed integers.
bool radixPrefix(const QString &s, qsizetype i, int *base)
{
    // Needs both characters: a lone "&", or one at the end, is no prefix and the text is read as
    // decimal.
    if (i + 1 >= s.size() || s[i] != u'&')
        return false;
    switch (s[i + 1].toLower().unicode()) {
    case 'h': *base = 16; return true;
    case 'o': *base = 8; return true;
    case 'b': *base = 2; return true;
    default: return false;
    }
}

int digitOf(QChar c)
{
    const char16_t u = c.toLower().unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'z')
        return u - 'a' + 10;
    // 99 is above every base used, so any other character ends radixValue's loop; a digit too
    // large for the base also stops it: "&b102" reads "10", giving 2.
    return 99;
}

qint64 radixValue(const QString &s, qsizetype i, int base)
{
    quint64 v = 0;
    for (; i < s.size() && digitOf(s[i]) < base; ++i)
        v = v * quint64(base) + quint64(digitOf(s[i]));
    // Accumulated unsigned, so too many digits wrap instead of overflowing a signed value; the
    // cast back turns a top-bit value negative, "&hFFFFFFFFFFFFFFFF" giving -1.
    return qint64(v);
}

// A real number as an integer, truncated, and held to the integer range
// (a cast of a value outside it would be undefined).
qint64 clampToInteger(double d)
{
    if (std::isnan(d))
        return 0;
    // 2^63 is the first double past the qint64 range; the maximum itself is not representable as a
    // double, hence >=.
    if (d >= 9223372036854775808.0)
        return std::numeric_limits<qint64>::max();
    if (d <= -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    // The cast truncates toward zero: 2.9 gives 2, -2.9 gives -2.
    return qint64(d);
}

} // namespace

double Val(const QString &s)
{
    qsizetype i = skipBlanks(s);
    int base = 10;
    if (radixPrefix(s, i, &base))
        return double(radixValue(s, i + 2, base));
    // Longest prefix of the form [sign] digits [. digits] [e [sign] digits].
    qsizetype j = i;
    if (j < s.size() && (s[j] == u'+' || s[j] == u'-'))
        ++j;
    const qsizetype mantissaStart = j;
    // isDigit also accepts other scripts' digits; the ASCII check keeps the scan to what strtod
    // can read.
    while (j < s.size() && s[j].isDigit() && s[j].unicode() < 128)
        ++j;
    if (j < s.size() && s[j] == u'.') {
        ++j;
        while (j < s.size() && s[j].isDigit() && s[j].unicode() < 128)
            ++j;
    }
    // No digits, or only a ".", is no number: "-", "." and "-." give 0, while ".5" passes with two
    // characters.
    if (j == mantissaStart || (j == mantissaStart + 1 && s[mantissaStart] == u'.'))
        return 0.0;
    if (j < s.size() && (s[j] == u'e' || s[j] == u'E')) {
        qsizetype k = j + 1;
        if (k < s.size() && (s[k] == u'+' || s[k] == u'-'))
            ++k;
        // An exponent is taken only when digits follow it: "2e" and "2e+x" both read as 2.
        if (k < s.size() && s[k].isDigit() && s[k].unicode() < 128) {
            while (k < s.size() && s[k].isDigit() && s[k].unicode() < 128)
                ++k;
            j = k;
        }
    }
    const QByteArray ascii = s.mid(i, j - i).toLatin1();
    return std::strtod(ascii.constData(), nullptr);
}

qint64 ValInteger(const QString &s)
{
    qsizetype i = skipBlanks(s);
    int base = 10;
    if (radixPrefix(s, i, &base))
        return radixValue(s, i + 2, base);
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
        negative = s[i] == u'-';
        ++i;
    }
    const qsizetype digitsStart = i;
    quint64 v = 0;
    bool overflow = false;
    for (; i < s.size() && s[i].unicode() >= '0' && s[i].unicode() <= '9'; ++i) {
        const quint64 d = s[i].unicode() - '0';
        // v*10+d must stay at or below the maximum, one more when negative so
        // "-9223372036854775808" fits; on overflow the scan goes on to reach the end of the
        // digits.
        if (v > (quint64(std::numeric_limits<qint64>::max()) + (negative ? 1 : 0) - d) / 10)
            overflow = true;
        else
            v = v * 10 + d;
    }
    // Only a sign, or nothing, before a non-digit: ".5" goes to Val, 0.5, clamped to 0.
    if (i == digitsStart)
        return clampToInteger(Val(s)); // ".5" and the like
    // A fraction or exponent after the digits makes it a real number.
    if (i < s.size() && (s[i] == u'.' || s[i] == u'e' || s[i] == u'E'))
        return clampToInteger(Val(s));
    if (overflow)
        return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    // Negated in unsigned arithmetic, so a magnitude of 2^63 gives the minimum rather than
    // overflowing.
    return negative ? qint64(0 - v) : qint64(v);
}

QString Str(qint64 n)
{
    return QString::number(n);
}

QString Str(int n)
{
    return QString::number(n);
}

QString Str(double d)
{
    // Whole numbers below 1e15 print without exponent or fraction: 3.0 gives "3", while 1e15 goes
    // to the 'g' form, as does 3.14159265, giving "3.141593".
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
        return QString::number(qint64(d));
    return QString::number(d, 'g', 7);
}

} // namespace platform
