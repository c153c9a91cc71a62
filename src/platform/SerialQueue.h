// Work done beside the GUI thread, one piece at a time in the order given:
// the writes of the open note's body file and undo levels, so that typing
// does not wait for them, while a read of what they write waits for them.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace platform {

class SerialQueue
{
public:
    SerialQueue() = default;
    // Waits for the work given.
    ~SerialQueue();
    SerialQueue(const SerialQueue &) = delete;
    SerialQueue &operator=(const SerialQueue &) = delete;

    // Runs `work` after everything given before it.
    void post(std::function<void()> work);
    // The same, but the queue is not woken for it: it runs with the next
    // work posted, or at the next wait() (letting go of large values off
    // the GUI thread without a wake-up of its own).
    void postWithNext(std::function<void()> work);
    // Returns once everything given so far has run.
    void wait();

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::function<void()>> m_work;
    bool m_busy = false;
    bool m_ending = false;
    // Started with the first work given.
    std::thread m_thread;
};

} // namespace platform
