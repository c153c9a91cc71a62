// Work given to the serial queue runs in the order given, one piece at a
// time, and wait() and the queue's end wait for all of it.
#include "platform/SerialQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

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
