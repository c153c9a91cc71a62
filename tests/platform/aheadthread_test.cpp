// Work done ahead shares one thread, in the order given; whoever needs a
// piece the thread has not begun does it at once, on its own thread, rather
// than waiting behind the others; a piece dropped before it began never runs.
#include "platform/AheadThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <thread>

using platform::AheadThread;
using platform::AheadWork;

TEST(AheadThread, PiecesShareOneThreadAndOneNotBegunIsDoneByWhoeverNeedsIt)
{
    const auto here = std::this_thread::get_id();
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    std::thread::id first, second, third;
    std::atomic<bool> firstBegun{false}, dropped{false};
    {
        AheadThread ahead;
        ASSERT_EQ(AheadThread::current(), &ahead);
        AheadWork one([&] {
            first = std::this_thread::get_id();
            firstBegun = true;
            opened.wait();
        });
        AheadWork two([&] { second = std::this_thread::get_id(); });
        AheadWork three([&] { third = std::this_thread::get_id(); });
        AheadWork four([&] { dropped = true; });
        while (!firstBegun)
            std::this_thread::yield();
        EXPECT_TRUE(one.begun());
        EXPECT_FALSE(two.begun());
        // Needed while the thread is held by the first: done here, at once.
        two.finish();
        EXPECT_EQ(second, here);
        four.drop();
        gate.set_value();
        one.finish();
        three.finish();
        EXPECT_NE(first, here);
        EXPECT_EQ(third, first); // the same thread, after the first
    }
    EXPECT_FALSE(dropped);
    EXPECT_EQ(AheadThread::current(), nullptr);

    // Once stopped, the thread takes nothing more: a later piece is done
    // when needed, here.
    {
        AheadThread ahead;
        ahead.stop();
        std::thread::id ran;
        AheadWork later([&] { ran = std::this_thread::get_id(); });
        EXPECT_FALSE(later.begun());
        later.finish();
        EXPECT_EQ(ran, here);
    }

    // A piece the thread had not reached when it ended is still done when
    // needed.
    bool late = false;
    std::promise<void> hold;
    std::shared_future<void> held = hold.get_future().share();
    std::optional<AheadWork> busy, left;
    std::thread release;
    {
        AheadThread ahead;
        busy.emplace([&] { held.wait(); });
        left.emplace([&] { late = true; });
        release = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            hold.set_value();
        });
    } // ends while the thread is still held
    release.join();
    left->finish();
    EXPECT_TRUE(late);
    busy->finish();
}

TEST(AheadThread, WithoutTheSharedThreadEachPieceRunsOnAThreadOfItsOwn)
{
    ASSERT_EQ(AheadThread::current(), nullptr);
    std::thread::id ran;
    AheadWork work([&] { ran = std::this_thread::get_id(); });
    EXPECT_TRUE(work.begun());
    work.finish();
    EXPECT_NE(ran, std::thread::id());
    EXPECT_NE(ran, std::this_thread::get_id());
}
