/*
 * Builds the strings handed to the system's URL handler. webUrl accepts only http or https text
 * with a host and returns it fully encoded. mailtoUrl joins an encoded address with optional
 * encoded subject and body fields.
 */
#include "platform/UrlBuilder.h"

#include <QByteArray>
#include <QUrl>

namespace platform {

namespace {
// Every byte outside the unreserved set is encoded; "@" stays readable in an
// address part.
QString encoded(const QString &text, const QByteArray &keep = QByteArray())
{
    // toPercentEncoding yields only ASCII bytes, so reading them as Latin-1 loses nothing.
    return QString::fromLatin1(QUrl::toPercentEncoding(text, keep));
}
} // namespace

QString webUrl(const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return QString();
    return QString::fromLatin1(url.toEncoded(QUrl::FullyEncoded));
}

QString mailtoUrl(const QString &address, const QString &subject, const QString &body)
{
    QString url = QStringLiteral("mailto:") + encoded(address.trimmed(), QByteArrayLiteral("@"));
    QStringList fields;
    if (!subject.isEmpty())
        fields << QStringLiteral("subject=") + encoded(subject);
    if (!body.isEmpty())
        fields << QStringLiteral("body=") + encoded(body);
    // With subject "Hi" and body "a&b", the address is followed by "?subject=Hi&body=a%26b".
    if (!fields.isEmpty())
        url += QLatin1Char('?') + fields.join(QLatin1Char('&'));
    return url;
}

} // namespace platform
