#include "platform/SerialQueue.h"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace platform {

SerialQueue::~SerialQueue()
{
    {
        std::lock_guard lock(m_mutex);
        m_ending = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join(); // after the work left
}

void SerialQueue::post(std::function<void()> work)
{
    postWithNext(std::move(work));
    m_changed.notify_all();
}

void SerialQueue::postWithNext(std::function<void()> work)
{
    std::lock_guard lock(m_mutex);
    m_work.push_back(std::move(work));
    if (!m_thread.joinable())
        m_thread = std::thread([this] { run(); });
}

void SerialQueue::wait()
{
    std::unique_lock lock(m_mutex);
    if (!m_work.empty())
        m_changed.notify_all(); // work given without a wake-up may be waiting
    m_changed.wait(lock, [this] { return m_work.empty() && !m_busy; });
}

void SerialQueue::run()
{
    // The GUI thread goes first: a key typed while a note is written is
    // shown at once. As batch work the queue never takes the processor from
    // the GUI thread on waking (a lower priority alone does not keep it
    // from doing so); it still gets its share of a busy processor.
    const sched_param batch{};
    ::sched_setscheduler(0, SCHED_BATCH, &batch);
    ::setpriority(PRIO_PROCESS, ::gettid(), 10);
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return !m_work.empty() || m_ending; });
        if (m_work.empty())
            return; // ending, and nothing left
        std::function<void()> work = std::move(m_work.front());
        m_work.pop_front();
        m_busy = true;
        lock.unlock();
        work();
        work = nullptr;
        lock.lock();
        m_busy = false;
        m_changed.notify_all();
    }
}

} // namespace platform
