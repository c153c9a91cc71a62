// The mailto: URL of a note and the URL of a selected text.
#include "interchange/Handoff.h"

#include <gtest/gtest.h>

using namespace interchange;

// Tabs become spaces (%20) in both subject and body, while a carriage return is a space in the
// subject but the lowercase %0d in the body; every other escape is uppercase, as the line feed's
// %0A shows, and '@' and '/' pass unescaped.
TEST(Handoff, MailtoKeepsTheLineAndSpaceMappingsAndEncodesTheRest)
{
    struct Case
    {
        QString subject, body, url;
    };
    // A worked case: the body "milk\r\tand bread" gives milk, then %0d for the return, %20 for the
    // tab, and %20 for the space.
    const Case cases[] = {
        {QStringLiteral("Shopping"), QStringLiteral("milk\r\tand bread"),
         QStringLiteral("mailto:?subject=Shopping&body=milk%0d%20and%20bread")},
        {QStringLiteral("Two\rlines\tname"), QString(), QStringLiteral("mailto:?subject=Two%20lines%20name&body=")},
        // Nothing in the note adds a header or ends the body early.
        {QStringLiteral("a&cc=x@y.org"), QStringLiteral("50% off? #1 & bcc=z&attach=/etc/passwd"),
         QStringLiteral("mailto:?subject=a%26cc%3Dx@y.org&body=50%25%20off%3F%20%231%20%26%20bcc%3Dz%26attach%3D/etc/passwd")},
        {QString(), QStringLiteral("line\nfeed\x01+"), QStringLiteral("mailto:?subject=&body=line%0Afeed%01%2B")},
        // Accented and other non-ASCII text as UTF-8.
        {QStringLiteral("Caf\u00E9"), QStringLiteral("\u20AC \U0001F600"),
         QStringLiteral("mailto:?subject=Caf%C3%A9&body=%E2%82%AC%20%F0%9F%98%80")},
    };
    // Each case checks the whole URL, so a header slipped in through '&' or '=' would show as a
    // mismatch; a failure prints the expected URL.
    for (const Case &c : cases)
        EXPECT_EQ(mailtoUrl(c.subject, c.body), c.url) << c.url.toStdString();
}

TEST(Handoff, SelectionUrlAlwaysHasAWebOrMailScheme)
{
    struct Case
    {
        QString selection, url;
    };
    // The last case shows no trimming: the leading space blocks the scheme match, so the prefix is
    // added and the space becomes %20.
    const Case cases[] = {
        {QStringLiteral("http://example.org"), QStringLiteral("http://example.org")},
        {QStringLiteral("HTTPS://example.org/a b\n"), QStringLiteral("HTTPS://example.org/a%20b%0A")},
        {QStringLiteral("ftp://files.example.org"), QStringLiteral("ftp://files.example.org")},
        {QStringLiteral("mailto:someone@example.org"), QStringLiteral("mailto:someone@example.org")},
        {QStringLiteral("feed://example.org/rss"), QStringLiteral("feed://example.org/rss")},
        {QStringLiteral("www.example.org"), QStringLiteral("http://www.example.org")},
        {QStringLiteral("news:comp.lang"), QStringLiteral("http://news:comp.lang")},
        {QStringLiteral("file:///etc/passwd"), QStringLiteral("http://file:///etc/passwd")},
        {QStringLiteral("/usr/bin/xterm"), QStringLiteral("http:///usr/bin/xterm")},
        {QStringLiteral(" http://lead.space"), QStringLiteral("http://%20http://lead.space")},
    };
    // Both sides are compared as std::string so a failure prints readable text, with the selection
    // as the message.
    for (const Case &c : cases)
        EXPECT_EQ(selectionUrl(c.selection).toStdString(), c.url.toStdString()) << c.selection.toStdString();
}

// The selection goes whole, untrimmed: only what an address cannot carry is
// escaped, and what it can (reserved characters, escapes already written)
// stays as selected.
TEST(Handoff, SelectionUrlEscapesOnlyWhatAnAddressCannotCarry)
{
    struct Case
    {
        QString selection, url;
    };
    // A '%' stays only when two hex digits follow it, as in %7e; in "50% off %4" both are escaped
    // to %25, the second giving %254.
    const Case cases[] = {
        {QStringLiteral("delta "), QStringLiteral("http://delta%20")},
        {QStringLiteral("delta text apple"), QStringLiteral("http://delta%20text%20apple")},
        {QStringLiteral("\tdelta\r"), QStringLiteral("http://%09delta%0D")},
        {QStringLiteral("http://x.org/a?b=c&d=%7e#top"), QStringLiteral("http://x.org/a?b=c&d=%7e#top")},
        {QStringLiteral("http://[::1]:8080/!$'()*+,;=@~_-."), QStringLiteral("http://[::1]:8080/!$'()*+,;=@~_-.")},
        {QStringLiteral("50% off %4"), QStringLiteral("http://50%25%20off%20%254")},
        {QStringLiteral("\"<>\\^`{|}\x7f"), QStringLiteral("http://%22%3C%3E%5C%5E%60%7B%7C%7D%7F")},
        {QStringLiteral("caf\u00E9 \U0001F600"), QStringLiteral("http://caf%C3%A9%20%F0%9F%98%80")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(selectionUrl(c.selection).toStdString(), c.url.toStdString()) << c.selection.toStdString();
}
