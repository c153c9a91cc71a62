// The URL builder: every part of a web or mailto: address percent-encoded.
#include "platform/MakerLinks.h"
#include "platform/UrlBuilder.h"

#include <gtest/gtest.h>

// Each case pairs a built address with the text it must equal. An empty expected string marks a
// refusal: the javascript and file schemes, and text that is not a URL, are all turned away. In
// mailto: addresses the subject and body are appended after "?" and joined with "&". Spaces, "&",
// "=", "?", "+", "#", line breaks and non-ASCII characters are percent-encoded as UTF-8.
TEST(UrlBuilder, EncodesEveryPart)
{
    const struct
    {
        QString built;
        const char *expected;
    } cases[] = {
        {platform::webUrl(platform::kMakerHomePage), "https://www.varnholt.com/"},
        {platform::webUrl(platform::kMakerDonationPage), "https://www.varnholt.com/donate.html"},
        {platform::webUrl("https://example.com/a page?x=ü"), "https://example.com/a%20page?x=%C3%BC"},
        {platform::webUrl("javascript:alert(1)"), ""},
        {platform::webUrl("file:///etc/passwd"), ""},
        {platform::webUrl("not a url"), ""},
        {platform::mailtoUrl(platform::kMakerContactAddress), "mailto:contact@varnholt.com"},
        {platform::mailtoUrl("a b&c?d@x.org"), "mailto:a%20b%26c%3Fd@x.org"},
        {platform::mailtoUrl("me@x.org", "Tea & cake = 2?"), "mailto:me@x.org?subject=Tea%20%26%20cake%20%3D%202%3F"},
        {platform::mailtoUrl("me@x.org", "", "line 1\nline+2 #ü"),
         "mailto:me@x.org?body=line%201%0Aline%2B2%20%23%C3%BC"},
        {platform::mailtoUrl("me@x.org", "S", "B"), "mailto:me@x.org?subject=S&body=B"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.built, QString::fromUtf8(c.expected));
}
