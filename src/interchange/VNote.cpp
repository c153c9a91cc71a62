/*
 * Converts note text to and from the vNote file form. toAsciiForVNote reduces the text to ASCII
 * plus the pound sign, and vnoteFileBytes escapes line ends and the pound sign and wraps the body
 * between the BEGIN and END lines. convertVNTtoText undoes just those two escapes and strips the
 * marker words.
 */
#include "interchange/VNote.h"

#include "platform/Text.h"

namespace interchange {

QString toAsciiForVNote(const QString &text)
{
    QString ascii;
    ascii.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // The pound sign is kept here only so that vnoteFileBytes can write it as "=A3"; every
        // other non-ASCII character is reduced below.
        if (c.unicode() < 0x80 || c == QChar(0x00A3)) {
            ascii.append(c);
            continue;
        }
        // A surrogate pair is consumed whole. Its high half has no decomposition, so the pair
        // yields a single "?".
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i; // one character, one replacement
        const QString decomposed = c.decomposition();
        const QChar base = decomposed.isEmpty() ? QChar() : decomposed.at(0);
        // Only canonical decompositions to an ASCII base are used: "é" (U+00E9 = e + U+0301)
        // becomes "e", while a compatibility form such as the "fi" ligature becomes "?".
        if (c.decompositionTag() == QChar::Canonical && !base.isNull() && base.unicode() < 0x80)
            ascii.append(base);
        else
            ascii.append(QLatin1Char('?'));
    }
    return ascii;
}

QByteArray vnoteFileBytes(const QString &text)
{
    QString body = toAsciiForVNote(text);
    // Each end-of-line character is escaped on its own, so a CR LF pair becomes "=0A=0A", which
    // the import reads back as two carriage returns.
    body.replace(QLatin1Char('\r'), QLatin1String("=0A"));
    body.replace(QLatin1Char('\n'), QLatin1String("=0A"));
    body.replace(QLatin1Char('\t'), QLatin1String(" "));
    body.replace(QChar(0x00A3), QLatin1String("=A3"));

    QByteArray bytes;
    bytes.reserve(body.size() + 64);
    bytes += "BEGIN:VNOTE\nBODY;ENCODING=QUOTED-PRINTABLE:";
    // The pound sign was replaced just above, so toLatin1 sees ASCII only.
    bytes += body.toLatin1(); // ASCII by now
    bytes += "\nEND:VNOTE";
    // The lines inside the record end in "\n"; only the two trailing line ends use the platform's
    // end-of-line.
    const QByteArray lineEnd = platform::EndOfLine().toLatin1();
    bytes += lineEnd;
    bytes += lineEnd;
    return bytes;
}

QString convertVNTtoText(QString text)
{
    // Case matters: a case-blind "body:" would also cut words such as
    // "Somebody:" out of the note.
    text.replace(QLatin1String("=0A"), QLatin1String("\r"));
    text.replace(QLatin1String("=A3"), QString(QChar(0x00A3)));
    text.remove(QLatin1String("BEGIN:VNOTE"));
    text.remove(QLatin1String("BODY;ENCODING=QUOTED-PRINTABLE:"));
    text.remove(QLatin1String("BODY:"));
    text.remove(QLatin1String("END:VNOTE"));
    return text;
}

} // namespace interchange
