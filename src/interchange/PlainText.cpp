/*
 * Turns a note's text into UTF-8 file bytes. CR LF is replaced before lone CRs, so it yields one
 * line feed, not two.
 */
#include "interchange/PlainText.h"

namespace interchange {

QByteArray plainTextFileBytes(const QString &text)
{
    QString lines = text;
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return lines.toUtf8();
}

} // namespace interchange
