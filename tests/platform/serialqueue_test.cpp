// Work given to the serial queue runs in the order given, one piece at a
// time, and wait() and the queue's end wait for all of it.
#include "platform/SerialQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

TEST(SerialQueue, RunsWorkInOrderOneAtATimeAndWaitsForIt)
{
    std::vector<int> done;
    std::atomic<int> running{0};
    bool overlapped = false;
    {
        platform::SerialQueue queue;
        for (int i = 0; i < 50; ++i)
            queue.post([&, i] {
                overlapped = overlapped || running.fetch_add(1) != 0;
                if (i % 10 == 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                done.push_back(i);
                running.fetch_sub(1);
            });
        queue.wait();
        ASSERT_EQ(done.size(), 50u);
        // Work given after a wait, then the queue's end: it still runs.
        queue.post([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            done.push_back(50);
        });
    }
    EXPECT_FALSE(overlapped);
    ASSERT_EQ(done.size(), 51u);
    for (int i = 0; i <= 50; ++i)
        EXPECT_EQ(done[size_t(i)], i);
}

// Work given without a wake-up runs in its place with the next work posted,
// and a wait(), or the queue's end, runs it when nothing follows.
TEST(SerialQueue, WorkGivenWithTheNextRunsInItsPlaceOrAtAWait)
{
    std::vector<int> done;
    {
        platform::SerialQueue queue;
        queue.post([&] { done.push_back(0); });
        queue.wait();
        queue.postWithNext([&] { done.push_back(1); });
        queue.post([&] { done.push_back(2); });
        queue.wait();
        EXPECT_EQ(done, (std::vector<int>{0, 1, 2}));
        queue.postWithNext([&] { done.push_back(3); });
        queue.wait(); // would never return if the queue slept on it
        EXPECT_EQ(done.size(), 4u);
        queue.postWithNext([&] { done.push_back(4); });
    }
    EXPECT_EQ(done, (std::vector<int>{0, 1, 2, 3, 4}));
}

// The queue's work gives way to the GUI thread: lower priority, and batch
// work, which never takes the processor from the GUI thread on waking.
TEST(SerialQueue, WorkRunsAsBatchWorkBelowTheGuiThread)
{
    int policy = -1;
    int nice = 0;
    {
        platform::SerialQueue queue;
        queue.post([&] {
            policy = ::sched_getscheduler(0);
            errno = 0;
            nice = ::getpriority(PRIO_PROCESS, ::gettid());
        });
    }
    EXPECT_EQ(policy, SCHED_BATCH);
    EXPECT_EQ(nice, 10);
}
