// Character sets of text that comes without a declared encoding: Mac OS
// Roman (the system encoding of older Macs, of the older versions' data and
// of notes a Mac put on an iPod), Windows-1252 (RTF's usual ANSI code page),
// and the guess made for a file read as text.
#pragma once

#include <QByteArrayView>
#include <QChar>
#include <QString>

namespace platform {

QChar macRomanChar(quint8 byte);
QString fromMacRoman(QByteArrayView bytes);

QChar windows1252Char(quint8 byte);

// Bytes of unknown encoding: UTF-8 when they are valid UTF-8 (an initial
// byte-order mark dropped), otherwise Mac OS Roman (the older Macs'
// encoding; every byte maps to one character).
QString fromUtf8OrMacRoman(QByteArrayView bytes);

// How textOfFile read a file's bytes.
enum class TextFileEncoding { Utf8, Utf16, MacRoman };

// The text of a file read without a declared encoding: UTF-16 or UTF-8 when
// it starts with their byte-order mark (which is dropped), UTF-8 when the
// bytes are valid UTF-8, else Mac OS Roman. Line ends are left as they are.
// `read`, when given, says which of them was taken.
QString textOfFile(QByteArrayView bytes, TextFileEncoding *read = nullptr);

} // namespace platform
