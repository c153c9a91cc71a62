// Single-byte character sets that older files and RTF documents use: Mac OS
// Roman (the system encoding of the older versions' data) and Windows-1252
// (RTF's usual ANSI code page), and the guess made for text read without a
// declared encoding.
#pragma once

#include <QByteArrayView>
#include <QChar>
#include <QString>

namespace interchange {

QChar macRomanChar(quint8 byte);
QString fromMacRoman(QByteArrayView bytes);

QChar windows1252Char(quint8 byte);

// Bytes of unknown encoding: UTF-8 when they are valid UTF-8, otherwise Mac
// OS Roman (the older versions' encoding; every byte maps to a character).
QString fromUtf8OrMacRoman(QByteArrayView bytes);

} // namespace interchange
