// The order of version texts, and which product page addresses a feed may
// hand to the browser.
#include "platform/MakerLinks.h"
#include "update/MacPADVersionCheckSocket.h"

#include <gtest/gtest.h>

TEST(VersionOrder, PartsCompareAsNumbersOrAsTextIgnoringCase)
{
    const struct
    {
        const char *a;
        const char *b;
        int expected;
    } cases[] = {
        {"4.9.4", "4.9.4", 0},
        {"4.10", "4.9", 1},      // a part of two digits
        {"4.9", "4.10", -1},
        {"10.0", "9.9.9", 1},
        {"4.1.1", "4.1", 1},     // a missing part sorts first
        {"4.1", "4.1.1", -1},
        {"4.9", "4.9.0", -1},
        {"4.09", "4.9", 0},      // numbers, not digits
        {"4.9B", "4.9b", 0},     // text ignoring case
        {"4.9b", "4.9a", 1},
        {"4.9b", "4.9", 1},      // a number and a text: as text
        {"5", "4.9.9", 1},
        {"", "4.9.4", -1},
        {"", "", 0},
        {" 4.9.4", "4.9.4", -1}, // compared as given: the update check trims the feed's text
        {"99999999999999999999.1", "99999999999999999998.9", 1}, // beyond any integer type
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(update::compareVersions(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.expected);
        EXPECT_EQ(update::compareVersions(QString::fromLatin1(c.b), QString::fromLatin1(c.a)), -c.expected);
    }
}

TEST(VersionOrder, OnlyWebAddressesFromTheFeedReachTheBrowser)
{
    const QString home = platform::kMakerHomePage;
    const struct
    {
        const char *fromFeed;
        QString handedOn;
    } cases[] = {
        {"https://www.varnholt.com/tessaline/", "https://www.varnholt.com/tessaline/"},
        {"HTTP://example.org/p", "HTTP://example.org/p"},
        {" http://example.org/p\n", " http://example.org/p\n"}, // handed on as written
        {"", home},
        {"   ", home},
        {"javascript:alert(1)", home},
        {"file:///etc/passwd", home},
        {"mailto:someone@example.org", home},
        {"ftp://example.org/file", home},
        {"/relative/page.html", home},
        {"http://", home},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fromFeed);
        EXPECT_EQ(update::productPageOrHome(QString::fromLatin1(c.fromFeed)), c.handedOn);
    }
}
