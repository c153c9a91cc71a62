/*
 * Turns bytes of undeclared encoding into text: single bytes of Mac OS Roman and Windows-1252 by
 * table lookup, and whole files by byte-order mark, then UTF-8 validity, else Mac OS Roman. The
 * UTF-8 attempt decodes all the bytes and drops the result once the decoder reports any error, so
 * one encoding is chosen for the whole text, never per character.
 */
#include "platform/TextEncodings.h"

#include <QStringDecoder>

namespace platform {

namespace {

constexpr char16_t kMacRomanHigh[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5,
    0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4,
    0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6,
    0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265,
    0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF,
    0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5,
    0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044,
    0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9,
    0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};

// 0x80 to 0x9F; the rest of the upper half is Latin-1. The five unassigned
// bytes keep their Latin-1 (control) meaning.
constexpr char16_t kWindows1252Controls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

QChar macRomanChar(quint8 byte)
{
    // Bytes below 0x80 map to themselves; the upper half indexes the table from 0.
    return byte < 0x80 ? QChar(byte) : QChar(kMacRomanHigh[byte - 0x80]);
}

QString fromMacRoman(QByteArrayView bytes)
{
    // One character per byte, so the string is sized once and filled in place.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char c : bytes)
        *out++ = macRomanChar(quint8(c));
    return text;
}

QChar windows1252Char(quint8 byte)
{
    // Only 0x80 to 0x9F differ; every other byte is taken as its own code point.
    return byte >= 0x80 && byte < 0xA0 ? QChar(kWindows1252Controls[byte - 0x80]) : QChar(byte);
}

namespace {

// UTF-8 when the bytes are valid UTF-8, else Mac OS Roman; `utf8` says which.
QString utf8OrMacRoman(QByteArrayView bytes, bool *utf8)
{
    // Stateless keeps no partial sequence for a later call, so bytes cut off mid-character count
    // as an error here and the text falls back to Mac OS Roman.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    *utf8 = !decoder.hasError();
    return *utf8 ? text : fromMacRoman(bytes);
}

} // namespace

QString fromUtf8OrMacRoman(QByteArrayView bytes)
{
    bool utf8 = false;
    return utf8OrMacRoman(bytes, &utf8);
}

QString textOfFile(QByteArrayView bytes, TextFileEncoding *read)
{
    // Reports the choice only when the caller passed somewhere to put it.
    const auto said = [read](TextFileEncoding encoding) {
        if (read)
            *read = encoding;
    };
    // The UTF-16 marks are checked first, and their decoding has no fallback on bad data.
    if (bytes.startsWith("\xFF\xFE")) {
        said(TextFileEncoding::Utf16);
        return QStringDecoder(QStringDecoder::Utf16LE).decode(bytes.sliced(2));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        said(TextFileEncoding::Utf16);
        return QStringDecoder(QStringDecoder::Utf16BE).decode(bytes.sliced(2));
    }
    // A UTF-8 mark is dropped, but the bytes after it are still checked; when invalid they are
    // read as Mac OS Roman without the mark.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    bool utf8 = false;
    QString text = utf8OrMacRoman(bytes, &utf8);
    said(utf8 ? TextFileEncoding::Utf8 : TextFileEncoding::MacRoman);
    return text;
}

} // namespace platform
