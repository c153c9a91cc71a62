#include "interchange/Handoff.h"

namespace interchange {

namespace {

enum class Field { Subject, Body };

bool keptAsIs(char16_t c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    switch (c) {
    case '-': case '.': case '_': case '~': // unreserved
    case '!': case '$': case '\'': case '(': case ')': case '*': case ',': case ';': case ':': case '@': case '/':
        return true;
    default:
        return false;
    }
}

QString encodeField(const QString &text, Field field)
{
    QString out;
    out.reserve(text.size() * 2);
    static const char hex[] = "0123456789ABCDEF";
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u'\r') {
            out += field == Field::Body ? QLatin1String("%0d") : QLatin1String("%20");
        } else if (c == u'\t' || c == u' ') {
            out += QLatin1String("%20");
        } else if (keptAsIs(c)) {
            out += QChar(c);
        } else {
            // One character (a surrogate pair included) as its UTF-8 bytes.
            const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
            for (const char byte : text.mid(i, length).toUtf8()) {
                out += QLatin1Char('%');
                out += QLatin1Char(hex[(quint8(byte) >> 4) & 0xF]);
                out += QLatin1Char(hex[quint8(byte) & 0xF]);
            }
            i += length - 1;
        }
    }
    return out;
}

} // namespace

QString mailtoUrl(const QString &subject, const QString &body)
{
    return QStringLiteral("mailto:?subject=") + encodeField(subject, Field::Subject) + QStringLiteral("&body=")
           + encodeField(body, Field::Body);
}

QString selectionUrl(const QString &selection)
{
    // Without a scheme the desktop would take "www.example.org" for a file.
    for (const char *prefix : {"http://", "ftp://", "mailto:", "https://", "feed://"})
        if (selection.startsWith(QLatin1String(prefix), Qt::CaseInsensitive))
            return selection;
    return QStringLiteral("http://") + selection;
}

} // namespace interchange
