// Waiting for what the event loop brings about, failing the GoogleTest test
// when it does not come in time. Qt's QTRY_* macros report to Qt's own test
// runner, which these tests do not use: under GoogleTest a QTRY_* that times
// out only leaves the test body, and the test passes.
#pragma once

#include <QTest>
#include <gtest/gtest.h>

// Waits up to `ms` milliseconds (running events) for `cond` to hold.
#define EXPECT_EVENTUALLY_WITHIN(cond, ms)                                                                   \
    EXPECT_TRUE(QTest::qWaitFor([&]() -> bool { return bool(cond); }, ms)) << "still false after " << (ms)    \
                                                                             << " ms: " #cond
#define EXPECT_EVENTUALLY(cond) EXPECT_EVENTUALLY_WITHIN(cond, 5000)

// Waits up to `ms` milliseconds for `actual` to equal `expected`, then
// compares them, so a failure shows both values.
#define EXPECT_EVENTUALLY_EQ_WITHIN(actual, expected, ms)                                                    \
    do {                                                                                                     \
        (void)QTest::qWaitFor([&]() -> bool { return (actual) == (expected); }, ms);                           \
        EXPECT_EQ(actual, expected) << "after waiting " << (ms) << " ms";                                     \
    } while (false)
#define EXPECT_EVENTUALLY_EQ(actual, expected) EXPECT_EVENTUALLY_EQ_WITHIN(actual, expected, 5000)
