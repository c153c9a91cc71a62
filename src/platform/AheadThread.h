// Work that start-up does ahead, while the framework starts and the window
// is made: reading the note index, listing the note folder, taking the
// instance lock, reading the font configuration, decoding pictures. Each
// piece is small, and a thread of its own costs the start-up more processor
// time than most of them take, so they share one thread, in the order they
// were asked for. Whoever needs a piece before that thread has begun it does
// it there and then instead of waiting behind the others.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {

// The shared thread of one start (main thread only). Without a thread to be
// had, nothing runs ahead: each piece is done when it is needed.
class AheadThread
{
public:
    AheadThread();
    // Waits for the piece under way; those not yet begun are left to be
    // done by whoever still needs them.
    ~AheadThread();
    AheadThread(const AheadThread &) = delete;
    AheadThread &operator=(const AheadThread &) = delete;

    // Ends the thread once the piece under way is done (the window is up by
    // then, and start-up needs nothing more ahead); pieces not begun are
    // left to be done when needed, and pieces asked for later are. Waits.
    void stop();

    // The one of the start under way, or nullptr.
    static AheadThread *current();

    struct Shared;

private:
    friend class AheadWork;
    std::shared_ptr<Shared> m_shared;
    std::thread m_thread;
};

// One piece of work done ahead: on the start's shared thread when there is
// one (AheadThread::current()), else on a thread of its own.
class AheadWork
{
public:
    // Where the work runs: on the start's shared thread, after the pieces
    // asked for before it, or on a thread of its own, beside them (for
    // work long enough to pay for a thread).
    enum class Placement { Shared, OwnThread };

    AheadWork() = default;
    // Begins `work` ahead (queued on the shared thread, or on a new one).
    // Without any thread to be had, it is done by finish().
    explicit AheadWork(std::function<void()> work, Placement placement = Placement::Shared);
    // A piece not yet begun is dropped; one under way is waited for.
    ~AheadWork();
    AheadWork(AheadWork &&other) noexcept;
    AheadWork &operator=(AheadWork &&other) noexcept;

    // The work is done when this returns: done here, now, when no thread
    // has begun it, else waited for. Nothing when there is no work.
    void finish();
    // Drops the work when no thread has begun it, else waits for it.
    void drop();
    // Whether a thread has begun the work (or finished it).
    bool begun() const;

    struct Step;

private:
    // Waits for the work under way; work not begun is done here when
    // `doIt`, else dropped.
    void settle(bool doIt);

    std::shared_ptr<Step> m_step;
    std::thread m_ownThread; // when there is no shared thread
};

} // namespace platform
