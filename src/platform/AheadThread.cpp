#include "platform/AheadThread.h"

#include <QThread>

#include <system_error>
#include <utility>

namespace platform {

namespace {
AheadThread *currentAhead = nullptr; // main thread only
} // namespace

struct AheadWork::Step
{
    enum class State { Waiting, Running, Done, Dropped };
    std::function<void()> work;
    State state = State::Waiting;
    // Those of the shared thread, or the step's own.
    std::shared_ptr<AheadThread::Shared> shared;
};

struct AheadThread::Shared
{
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::shared_ptr<AheadWork::Step>> queue;
    bool stopping = false;
    bool running = false; // a thread serves the queue
};

AheadThread::AheadThread()
    : m_shared(std::make_shared<Shared>())
{
    // Qt takes the first thread that asks for its thread data for its main
    // thread: this one asks before any work runs elsewhere.
    QThread::currentThread();
    try {
        m_thread = std::thread([shared = m_shared] {
            std::unique_lock lock(shared->mutex);
            for (;;) {
                shared->changed.wait(lock, [&] { return shared->stopping || !shared->queue.empty(); });
                if (shared->queue.empty())
                    return;
                const std::shared_ptr<AheadWork::Step> step = std::move(shared->queue.front());
                shared->queue.pop_front();
                if (step->state != AheadWork::Step::State::Waiting)
                    continue; // done or dropped by the one who needed it
                step->state = AheadWork::Step::State::Running;
                lock.unlock();
                step->work();
                lock.lock();
                step->state = AheadWork::Step::State::Done;
                step->work = nullptr;
                shared->changed.notify_all();
            }
        });
        m_shared->running = true;
    } catch (const std::system_error &) {
        // No thread to be had: each piece is done when it is needed.
    }
    currentAhead = this;
}

AheadThread::~AheadThread()
{
    if (currentAhead == this)
        currentAhead = nullptr;
    stop();
}

void AheadThread::stop()
{
    {
        const std::lock_guard lock(m_shared->mutex);
        // Pieces not begun stay to be done by whoever still needs them.
        m_shared->stopping = true;
        m_shared->running = false;
        m_shared->queue.clear();
        m_shared->changed.notify_all();
    }
    if (m_thread.joinable())
        m_thread.join();
}

AheadThread *AheadThread::current()
{
    return currentAhead;
}

AheadWork::AheadWork(std::function<void()> work, Placement placement)
    : m_step(std::make_shared<Step>())
{
    m_step->work = std::move(work);
    AheadThread *ahead = AheadThread::current();
    if (ahead && placement == Placement::Shared) {
        m_step->shared = ahead->m_shared;
        const std::lock_guard lock(m_step->shared->mutex);
        // Without the shared thread it waits to be done when needed.
        if (m_step->shared->running) {
            m_step->shared->queue.push_back(m_step);
            m_step->shared->changed.notify_all();
        }
        return;
    }
    m_step->shared = std::make_shared<AheadThread::Shared>();
    try {
        m_ownThread = std::thread(m_step->work); // a copy, kept should no thread be had
        m_step->work = nullptr;
        m_step->state = Step::State::Running;
    } catch (const std::system_error &) {
        // No thread to be had: done by finish().
    }
}

AheadWork::~AheadWork()
{
    drop();
}

AheadWork::AheadWork(AheadWork &&other) noexcept = default;

AheadWork &AheadWork::operator=(AheadWork &&other) noexcept
{
    if (this != &other) {
        drop();
        m_step = std::move(other.m_step);
        m_ownThread = std::move(other.m_ownThread);
    }
    return *this;
}

void AheadWork::finish()
{
    settle(true);
}

void AheadWork::drop()
{
    settle(false);
}

void AheadWork::settle(bool doIt)
{
    if (!m_step)
        return;
    if (m_ownThread.joinable()) {
        m_ownThread.join();
        m_step->state = Step::State::Done;
        return;
    }
    std::unique_lock lock(m_step->shared->mutex);
    if (m_step->state == Step::State::Waiting) {
        std::function<void()> work = std::exchange(m_step->work, nullptr);
        if (!doIt) {
            m_step->state = Step::State::Dropped;
            return;
        }
        // Not begun: done here rather than after the pieces before it.
        m_step->state = Step::State::Running;
        lock.unlock();
        if (work)
            work();
        lock.lock();
        m_step->state = Step::State::Done;
        return;
    }
    m_step->shared->changed.wait(lock, [&] { return m_step->state != Step::State::Running; });
}

bool AheadWork::begun() const
{
    if (!m_step)
        return false;
    if (m_ownThread.joinable())
        return true;
    const std::lock_guard lock(m_step->shared->mutex);
    return m_step->state == Step::State::Running || m_step->state == Step::State::Done;
}

} // namespace platform
