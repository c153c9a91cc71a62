// Appends UTF-16 text to a byte buffer as UTF-8 in one pass, letting the
// caller replace or drop chosen ASCII characters (XML escapes, NUL) on the
// way. Lone surrogates become U+FFFD so the output is always valid UTF-8.
#pragma once

#include <QByteArray>
#include <QStringEncoder>
#include <QStringView>

namespace store::detail {

// Makes room for `extra` more bytes without quadratic regrowth.
inline void reserveMore(QByteArray &out, qsizetype extra)
{
    const qsizetype need = out.size() + extra;
    if (need > out.capacity())
        out.reserve(qMax(need, out.capacity() * 2));
}

// Plain UTF-8 through Qt's (vectorised) encoder; lone surrogates become U+FFFD.
inline void appendUtf8Plain(QByteArray &out, QStringView s)
{
    reserveMore(out, s.size() * 3);
    const qsizetype at = out.size();
    out.resize(at + s.size() * 3);
    QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    char *end = encoder.appendToBuffer(out.data() + at, s);
    out.resize(end - out.constData());
}

// `special(char16_t c, QByteArray &out)` is asked about every code unit below
// 0x80 and about U+FFFE and U+FFFF; it returns true when it has dealt with it.
template <class Special>
void appendUtf8(QByteArray &out, QStringView s, Special special)
{
    reserveMore(out, s.size() * 3);
    const char16_t *p = s.utf16();
    const char16_t *end = p + s.size();
    while (p < end) {
        // Plain ASCII runs are copied straight through.
        const char16_t *run = p;
        while (p < end && *p >= 0x20 && *p < 0x80 && *p != u'&' && *p != u'<' && *p != u'>')
            ++p;
        if (p > run) {
            const qsizetype n = p - run;
            const qsizetype at = out.size();
            out.resize(at + n);
            char *d = out.data() + at;
            for (qsizetype i = 0; i < n; ++i)
                d[i] = char(run[i]);
            continue;
        }
        const char16_t c = *p++;
        if (c < 0x80) {
            if (!special(c, out))
                out.append(char(c));
        } else if (c < 0x800) {
            out.append(char(0xC0 | (c >> 6)));
            out.append(char(0x80 | (c & 0x3F)));
        } else if (c >= 0xD800 && c <= 0xDBFF && p < end && *p >= 0xDC00 && *p <= 0xDFFF) {
            const char32_t u = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(*p++) - 0xDC00);
            out.append(char(0xF0 | (u >> 18)));
            out.append(char(0x80 | ((u >> 12) & 0x3F)));
            out.append(char(0x80 | ((u >> 6) & 0x3F)));
            out.append(char(0x80 | (u & 0x3F)));
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            out.append("\xEF\xBF\xBD", 3);
        } else if ((c == 0xFFFE || c == 0xFFFF) && special(c, out)) {
            // dealt with
        } else {
            out.append(char(0xE0 | (c >> 12)));
            out.append(char(0x80 | ((c >> 6) & 0x3F)));
            out.append(char(0x80 | (c & 0x3F)));
        }
    }
}

} // namespace store::detail
