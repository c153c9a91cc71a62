// A write queue held busy by a test: the work given after the hold waits
// until the test releases it.
#pragma once

#include "platform/SerialQueue.h"

#include <chrono>
#include <future>
#include <memory>
#include <utility>

namespace testenv {

// Holds `queue` busy from its making until release() or its end. The hold
// gives up after 10 s, so that code that waits for the queue makes the test
// slow rather than stuck; gaveUp() tells, once the queue is done, whether it
// had to.
class HeldQueue
{
public:
    explicit HeldQueue(platform::SerialQueue &queue)
    {
        queue.post([state = m_state] {
            state->gaveUp = state->released.wait_for(std::chrono::seconds(10)) != std::future_status::ready;
        });
    }
    ~HeldQueue() { release(); }
    HeldQueue(const HeldQueue &) = delete;
    HeldQueue &operator=(const HeldQueue &) = delete;

    void release()
    {
        if (!std::exchange(m_state->releasedOnce, true))
            m_state->release.set_value();
    }
    bool gaveUp() const { return m_state->gaveUp; }

private:
    struct State
    {
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        bool releasedOnce = false;
        bool gaveUp = false;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace testenv
