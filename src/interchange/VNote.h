// vNote files: one note per file, its plain text as one quoted-printable
// style body line. The export escapes only line ends, tabs and the pound
// sign, and writes "=" bare; the import therefore decodes only what the
// export writes, since decoding more would corrupt our own files.
#pragma once

#include <QByteArray>
#include <QString>

namespace interchange {

// The note text as ASCII: letters with accents lose them, the pound sign
// stays (the vNote body escapes it), any other character becomes "?".
QString toAsciiForVNote(const QString &text);

// The bytes of a vNote file holding `text` (the editor's plain text).
QByteArray vnoteFileBytes(const QString &text);

// The note text in the text of a vNote file: "=0A" becomes a carriage
// return, "=A3" a pound sign, and the words "BEGIN:VNOTE",
// "BODY;ENCODING=QUOTED-PRINTABLE:", "BODY:" and "END:VNOTE" are removed
// wherever they stand. Nothing else is decoded and the line ends around the
// body stay.
QString convertVNTtoText(QString text);

} // namespace interchange
