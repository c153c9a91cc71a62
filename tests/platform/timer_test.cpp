#include "platform/Timer.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>
#include "support/Eventually.h"

using platform::Timer;

// A timer's mode is named by the enum: a bare number (setMode(1)) does not
// compile.
template <typename T>
concept TakesABareNumberAsMode = requires(T &t) { t.setMode(1); } || std::is_constructible_v<T, QObject *, int, int>;
static_assert(!TakesABareNumberAsMode<Timer>);
static_assert(std::is_constructible_v<Timer, QObject *, int, Timer::Mode>);

TEST(Timer, SingleShotFiresOnceAfterTheLatestReArm)
{
    Timer t(nullptr, 30, Timer::Single);
    int fired = 0;
    t.action = [&] { ++fired; };
    QTest::qWait(15);
    t.reset(); // re-arm: the period starts again
    QTest::qWait(15);
    EXPECT_EQ(fired, 0);
    EXPECT_EVENTUALLY_EQ_WITHIN(fired, 1, 2000);
    QTest::qWait(80);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(t.mode(), Timer::Off);
}

TEST(Timer, RepeatingUntilSwitchedOffAndNeverReentrant)
{
    Timer t(nullptr, 10, Timer::Multiple);
    int fired = 0;
    int depth = 0, maxDepth = 0;
    t.action = [&] {
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        ++fired;
        QTest::qWait(25); // spins the event loop inside the action
        --depth;
        if (fired == 3)
            t.setMode(Timer::Off);
    };
    EXPECT_EVENTUALLY_EQ_WITHIN(fired, 3, 3000);
    QTest::qWait(60);
    EXPECT_EQ(fired, 3);
    EXPECT_EQ(maxDepth, 1);
}
