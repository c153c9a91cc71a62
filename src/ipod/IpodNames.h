// The names of the note files written to an iPod, and the pieces a long note
// is cut into. The player reads notes of at most 4096 characters; a longer
// note goes out as a folder of numbered part files.
#pragma once

#include <QString>
#include <QStringList>

namespace ipod {

inline constexpr int kPartLength = 4096;
inline const QString kPartWord = QStringLiteral(" Part ");

// The file name a note name becomes: "/" and "\", the other characters FAT
// refuses (: * ? " < > |) and control characters turn into blanks; a name left empty or of dots only becomes "Untitled Note"; a
// leading "._" (the form of the companions that hold file types) becomes
// "_._"; a name too long for the file system is shortened at a character
// boundary, leaving room for the " 12" and " Part 12" that may follow.
QString fileNameForNote(const QString &noteName);

// The note name an iPod file name becomes: control characters turn into
// blanks, and a name left blank becomes "Untitled Note".
QString noteNameForFile(const QString &fileName);

// The first of base, base " 1", base " 2", ... that names no item in the
// folder `folder`, and whose companion's place ("._" and the name) holds
// none either (case ignored where the file system ignores it).
QString uniqueNameIn(const QString &folder, const QString &base);

// The note's text in pieces of at most `limit` characters (code points, a
// surrogate pair counting once and never cut). A text of at most `limit`
// characters, the empty text included, is one piece.
QStringList splitByCharacters(const QString &text, int limit = kPartLength);
// Characters (code points) of the text.
qsizetype characterCount(const QString &text);

// The name of part `k` (from 1) of a note copied under `fileName`.
QString partFileName(const QString &fileName, int k);

} // namespace ipod
