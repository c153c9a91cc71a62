/*
 * Checks the text helpers' rules. InStr counts positions from one and ignores case, returning 0
 * when the text is not found. Mid, Left and Right clamp out-of-range counts. Val reads only the
 * leading number, including &h and &b forms. ValInteger stays exact across 64 bits and clamps to
 * that range, and Str writes whole values without a fraction.
 */
#include "platform/Text.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Text, InStrCountsFromOneAndIgnoresCase)
{
    struct Case { int start; const char *source, *find; int expected; };
    const Case cases[] = {
        {1, "Hello World", "world", 7},
        {0, "Hello World", "hello", 1}, // start 0 searches from the first character
        {2, "Hello World", "hello", 0},
        {8, "abcabc", "ABC", 0},
        {2, "abcabc", "ABC", 4},
        {1, "", "a", 0},
        {1, "abc", "", 1},
        {99, "abc", "a", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(InStr(c.start, QString::fromUtf8(c.source), QString::fromUtf8(c.find)), c.expected)
            << c.source << " / " << c.find << " from " << c.start;
}

TEST(Text, MidLeftRight)
{
    EXPECT_EQ(Mid("Tessaline", 1, 4), "Tess");
    EXPECT_EQ(Mid("Tessaline", 5), "aline");
    EXPECT_EQ(Mid("Tessaline", 0, 2), "Te");
    EXPECT_EQ(Mid("Tessaline", 20, 2), "");
    EXPECT_EQ(Left("abc", 5), "abc");
    // A negative count gives an empty result rather than a failure.
    EXPECT_EQ(Left("abc", -1), "");
    EXPECT_EQ(Right("abc", 2), "bc");
    EXPECT_TRUE(textEquals("Untitled Note", "UNTITLED note"));
    EXPECT_LT(compareText("apple", "Banana"), 0);
}

TEST(Text, ValReadsTheLeadingNumber)
{
    struct Case { const char *text; double expected; };
    const Case cases[] = {
        {"12", 12}, {"  12abc", 12}, {"-3.5", -3.5}, {"+4", 4}, {"1e3", 1000}, {"2.5E-1x", 0.25},
        {"abc", 0}, {"", 0}, {".5", 0.5}, {"-", 0}, {"&hFF", 255}, {"&b101", 5}, {"7e", 7},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(Val(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(Text, ValIntegerKeepsLargeIntegersExact)
{
    // 2^53 + 1 cannot be held exactly in a double, so the exact result shows that the integer is
    // parsed without going through Val.
    EXPECT_EQ(ValInteger("9007199254740993"), 9007199254740993LL); // 2^53 + 1
    EXPECT_EQ(ValInteger("-9223372036854775808"), std::numeric_limits<qint64>::min());
    EXPECT_EQ(ValInteger("99999999999999999999"), std::numeric_limits<qint64>::max());
    EXPECT_EQ(ValInteger(" 42 apples"), 42);
    // The fraction is cut off, so 3.9 gives 3 rather than being rounded to 4.
    EXPECT_EQ(ValInteger("3.9"), 3);
    EXPECT_EQ(ValInteger("x"), 0);
    // Reals beyond the integer range are held to it.
    EXPECT_EQ(ValInteger("-9.9e275"), std::numeric_limits<qint64>::min());
    EXPECT_EQ(ValInteger("1e999"), std::numeric_limits<qint64>::max());
    EXPECT_EQ(ValInteger("-.5e999"), std::numeric_limits<qint64>::min());
}

TEST(Text, StrWritesIntegersWithoutFraction)
{
    EXPECT_EQ(Str(qint64(494)), "494");
    // A double with no fractional part is written like an integer, with no ".0".
    EXPECT_EQ(Str(12.0), "12");
    EXPECT_EQ(Str(0.5), "0.5");
    EXPECT_EQ(Str(-7), "-7");
}
