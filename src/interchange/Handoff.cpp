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

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// What an address can carry as it is: the unreserved and reserved characters
// of RFC 3986, and a "%" that starts an escape already there.
bool carriedAsIs(const QString &text, qsizetype i)
{
    const char16_t c = text.at(i).unicode();
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    switch (c) {
    case '-': case '.': case '_': case '~':
    case ':': case '/': case '?': case '#': case '[': case ']': case '@':
    case '!': case '$': case '&': case '\'': case '(': case ')': case '*': case '+': case ',': case ';': case '=':
        return true;
    case '%':
        return i + 2 < text.size() && isHexDigit(text.at(i + 1)) && isHexDigit(text.at(i + 2));
    default:
        return false;
    }
}

// One character (a surrogate pair included) at `i` as its UTF-8 bytes, each
// "%" and two hex digits; returns how many units it took.
qsizetype appendEncoded(QString &out, const QString &text, qsizetype i)
{
    static const char hex[] = "0123456789ABCDEF";
    const qsizetype length =
        text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
    for (const char byte : text.mid(i, length).toUtf8()) {
        out += QLatin1Char('%');
        out += QLatin1Char(hex[(quint8(byte) >> 4) & 0xF]);
        out += QLatin1Char(hex[quint8(byte) & 0xF]);
    }
    return length;
}

QString encodeField(const QString &text, Field field)
{
    QString out;
    out.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u'\r') {
            out += field == Field::Body ? QLatin1String("%0d") : QLatin1String("%20");
        } else if (c == u'\t' || c == u' ') {
            out += QLatin1String("%20");
        } else if (keptAsIs(c)) {
            out += QChar(c);
        } else {
            i += appendEncoded(out, text, i) - 1;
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
    QString url;
    bool hasScheme = false;
    for (const char *prefix : {"http://", "ftp://", "mailto:", "https://", "feed://"})
        hasScheme = hasScheme || selection.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
    if (!hasScheme)
        url = QStringLiteral("http://");
    // Untrimmed: a space or line break at either end goes along, escaped.
    url.reserve(url.size() + selection.size());
    for (qsizetype i = 0; i < selection.size(); ++i) {
        if (carriedAsIs(selection, i))
            url += selection.at(i);
        else
            i += appendEncoded(url, selection, i) - 1;
    }
    return url;
}

} // namespace interchange
