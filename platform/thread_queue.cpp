/*
 * A per-thread queue keeps posted messages and pending cross-thread sends under one mutex, with a
 * condition variable for waiters and, for the main queue, a main sleep that other threads can
 * wake. A sender enqueues a SendRecord on the receiver's queue, then waits in waitForReply on its
 * own queue, pumping the sends aimed at itself meanwhile. The receiver's pump moves each record
 * from Pending to Running and then to Done or Cancelled, and signals the sender's queue every
 * time. After requestQuit, new sends are refused; after close, posts are refused too; both cancel
 * the sends still queued.
 */
#include "platform/thread_queue.h"

#include "platform/main_sleep.h"
#include "platform/window_messages.h"

#include <chrono>
#include <utility>

namespace plat::detail {

namespace {

// The main thread waits in slices of this length while services are
// registered and it has no connection to sleep on, so that services
// polling outside sources still run.
constexpr std::uint32_t kServiceSliceMs = 10;

} // namespace

// Both are woken, because the main thread may be asleep in its poll rather than on cv_.
void ThreadQueue::notify()
{
    cv_.notify_all();
    if (main_) wakeMainSleep();
}

bool ThreadQueue::sleepsInPoll() const
{
    return main_ && hasSleepSource();
}

template <class Ready>
void ThreadQueue::sleepUnless(Ready ready, std::optional<std::uint32_t> limitMs)
{
    // Armed first: a change made after the look below wakes the sleep.
    armMainSleep();
    {
        std::lock_guard lock(mutex_);
        if (ready()) {
            disarmMainSleep();
            return;
        }
    }
    mainSleep(limitMs);
}

bool ThreadQueue::post(const Message& message)
{
    {
        std::lock_guard lock(mutex_);
        if (!alive_) return false;
        posted_.push_back(message);
    }
    notify();
    return true;
}

bool ThreadQueue::enqueueSend(const std::shared_ptr<SendRecord>& record)
{
    {
        std::lock_guard lock(mutex_);
        if (!alive_ || quit_) return false;
        sends_.push_back(record);
    }
    notify();
    return true;
}

// Only records still Pending become Cancelled here and have their sender signalled; a Running
// record is left to pump, whose Finish signals once the work ends.
void ThreadQueue::cancelAll(std::deque<std::shared_ptr<SendRecord>>& records)
{
    for (auto& record : records) {
        int expected = SendRecord::Pending;
        if (record->state.compare_exchange_strong(expected, SendRecord::Cancelled)) {
            record->sender->signal();
        }
    }
    records.clear();
}

// Queued sends are moved out under the lock and cancelled after it is released, so no sender is
// signalled while mutex_ is held.
void ThreadQueue::requestQuit()
{
    std::deque<std::shared_ptr<SendRecord>> waiting;
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
        if (alive_) posted_.push_back(Message{0, WM_QUIT, 0, 0});
        waiting.swap(sends_);
    }
    notify();
    cancelAll(waiting);
}

void ThreadQueue::close()
{
    std::deque<std::shared_ptr<SendRecord>> waiting;
    {
        std::lock_guard lock(mutex_);
        alive_ = false;
        posted_.clear();
        waiting.swap(sends_);
    }
    notify();
    cancelAll(waiting);
}

void ThreadQueue::cancelSendsFor(WindowId wnd)
{
    std::deque<std::shared_ptr<SendRecord>> waiting;
    {
        std::lock_guard lock(mutex_);
        for (auto it = sends_.begin(); it != sends_.end();) {
            if ((*it)->wnd == wnd) {
                waiting.push_back(*it);
                it = sends_.erase(it);
            } else {
                ++it;
            }
        }
    }
    cancelAll(waiting);
}

void ThreadQueue::dropPostedFor(WindowId wnd)
{
    std::lock_guard lock(mutex_);
    std::erase_if(posted_, [wnd](const Message& message) { return message.wnd == wnd; });
}

// Taking and dropping the lock first means a waiter cannot sit between checking its condition and
// blocking, so this notify is not lost.
void ThreadQueue::signal()
{
    {
        std::lock_guard lock(mutex_);
    }
    notify();
}

void ThreadQueue::wakeForServices()
{
    {
        std::lock_guard lock(mutex_);
        woken_ = true;
    }
    notify();
}

std::shared_ptr<SendRecord> ThreadQueue::takeSend()
{
    std::lock_guard lock(mutex_);
    if (sends_.empty()) return nullptr;
    auto record = std::move(sends_.front());
    sends_.pop_front();
    return record;
}

// A record cancelled before it is taken fails the exchange and is skipped. Finish's destructor
// runs even when work throws or returns nothing; it then marks the record Cancelled, and it always
// signals the sender.
void ThreadQueue::pump()
{
    while (auto record = takeSend()) {
        int expected = SendRecord::Pending;
        if (!record->state.compare_exchange_strong(expected, SendRecord::Running)) continue;
        // Whatever happens in the work, the sender must hear of it.
        struct Finish {
            SendRecord& record;
            bool done = false;
            ~Finish()
            {
                if (!done) record.state = SendRecord::Cancelled;
                record.sender->signal();
            }
        } finish{*record};
        if (auto result = record->work()) {
            record->result = *result;
            record->state = SendRecord::Done;
            finish.done = true;
        }
    }
    // woken_ is cleared before the services run, so a wakeForServices arriving during the run
    // brings another pass.
    if (mainQueue().get() == this) {
        {
            std::lock_guard lock(mutex_);
            woken_ = false;
        }
        runMainServices();
    }
}

bool ThreadQueue::takePosted(Message& out, bool remove)
{
    std::lock_guard lock(mutex_);
    if (posted_.empty()) return false;
    out = posted_.front();
    if (remove) posted_.pop_front();
    return true;
}

// The caller must hold mutex_.
bool ThreadQueue::hasWorkLocked() const
{
    return !posted_.empty() || !sends_.empty() || woken_ || quit_;
}

// True only when a posted message waits; waking for a send, woken_ or quit returns false so that
// the caller pumps.
bool ThreadQueue::waitForWork(std::optional<std::uint32_t> limitMs)
{
    if (sleepsInPoll()) {
        sleepUnless([&] { return hasWorkLocked(); }, limitMs);
        std::lock_guard lock(mutex_);
        return !posted_.empty();
    }
    std::unique_lock lock(mutex_);
    if (limitMs) {
        cv_.wait_for(lock, std::chrono::milliseconds(*limitMs), [&] { return hasWorkLocked(); });
    } else {
        cv_.wait(lock, [&] { return hasWorkLocked(); });
    }
    return !posted_.empty();
}

// Each outer pass pumps this thread's own sends, so two threads sending to each other both
// progress. On the main thread with services registered, the wait is bounded and then pumps again
// so the services keep running. True only when the record reached Done.
bool ThreadQueue::waitForReply(const std::shared_ptr<SendRecord>& record)
{
    const bool isMain = mainQueue().get() == this;
    for (;;) {
        pump();
        std::unique_lock lock(mutex_);
        for (;;) {
            const int state = record->state.load();
            if (state == SendRecord::Done) return true;
            if (state == SendRecord::Cancelled) return false;
            if (quit_) {
                // Released at once unless the receiver is serving it right
                // now: then it finishes soon, and whatever it was handed
                // must stay valid until it has.
                int expected = SendRecord::Pending;
                if (record->state.compare_exchange_strong(expected, SendRecord::Cancelled)) {
                    return false;
                }
            }
            if (!sends_.empty() || woken_) break;
            if (isMain && hasMainServices()) {
                if (sleepsInPoll()) {
                    lock.unlock();
                    sleepUnless(
                        [&] {
                            const int state = record->state.load();
                            return state == SendRecord::Done || state == SendRecord::Cancelled ||
                                   !sends_.empty() || woken_;
                        },
                        mainWaitLimit(*this));
                } else {
                    cv_.wait_for(lock, std::chrono::milliseconds(kServiceSliceMs));
                }
                break;
            }
            cv_.wait(lock);
        }
    }
}

// Ends early once quit is requested.
void ThreadQueue::sleep(std::uint32_t ms)
{
    std::unique_lock lock(mutex_);
    cv_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return quit_.load(); });
}

void ThreadQueue::sleepUntil(std::chrono::steady_clock::time_point when)
{
    std::unique_lock lock(mutex_);
    cv_.wait_until(lock, when, [&] { return quit_.load(); });
}

// Ends early for a send to serve or a service wake, but not for posted messages or quit.
void ThreadQueue::idle(std::uint32_t ms)
{
    std::unique_lock lock(mutex_);
    cv_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return !sends_.empty() || woken_; });
}

// No limit for other queues or when no main services exist; otherwise the main sleep's limit, or
// kServiceSliceMs when waiting on cv_.
std::optional<std::uint32_t> mainWaitLimit(const ThreadQueue& queue)
{
    if (mainQueue().get() != &queue || !hasMainServices()) return std::nullopt;
    if (queue.sleepsInPoll()) return sleepLimitMs();
    return kServiceSliceMs;
}

} // namespace plat::detail
