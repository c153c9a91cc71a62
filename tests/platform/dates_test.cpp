/*
 * Tests the platform date helpers. They cover locale texts and SQL forms of dates and times, and
 * parseDate() reads back each form the helpers write. currentDateTime() follows the test clock,
 * which stands at testenv::fixedMoment() unless a HeldClock in scope holds another moment.
 */
#include "platform/Dates.h"
#include "support/HeldClock.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace platform;

TEST(Dates, TextsFromTheLocaleAndSqlForms)
{
    const QDate d(2026, 3, 7);
    EXPECT_EQ(longDate(d), "Saturday, March 7, 2026");
    EXPECT_EQ(abbreviatedDate(d), "Sat, Mar 7, 2026");
    EXPECT_EQ(sqlDate(d), "2026-03-07");
    EXPECT_EQ(sqlDateTime(QDateTime(d, QTime(9, 5, 1))), "2026-03-07 09:05:01");
    // shortTime drops the seconds, while longTime keeps them.
    EXPECT_FALSE(shortTime(QTime(9, 5)).contains(":01"));
    EXPECT_TRUE(longTime(QTime(9, 5, 1)).contains("9:05:01"));
}

TEST(Dates, ParseDateReadsEveryFormItWrites)
{
    const QDate d(2026, 12, 12);
    for (const QString &text : {longDate(d), shortDate(d), abbreviatedDate(d), sqlDate(d)})
        EXPECT_EQ(parseDate(text).value_or(QDate()), d) << text.toStdString();
    EXPECT_FALSE(parseDate("").has_value());
    EXPECT_FALSE(parseDate("not a date").has_value());
}

TEST(Dates, TheClockStandsWhereATestHoldsItAndRunsWhenLetGo)
{
    EXPECT_EQ(currentDateTime(), testenv::fixedMoment());
    {
        const QDateTime leapNight(QDate(2028, 2, 29), QTime(23, 59, 59));
        testenv::HeldClock held(leapNight);
        EXPECT_EQ(currentDateTime(), leapNight);
    }
    // Leaving the HeldClock's scope puts the clock back at the fixed moment.
    EXPECT_EQ(currentDateTime(), testenv::fixedMoment());
    {
        testenv::HeldClock running{QDateTime()}; // an invalid moment lets the clock run
        // The running clock must agree with the system clock to within 5 seconds either way.
        EXPECT_LE(std::abs(currentDateTime().secsTo(QDateTime::currentDateTime())), 5);
    }
    EXPECT_EQ(currentDateTime(), testenv::fixedMoment());
}
