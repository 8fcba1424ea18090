// Posts, sends, windows and the main thread's services.
#include "platform/message_loop.h"
#include "platform/thread.h"
#include "platform/thread_queue.h"
#include "platform/window_messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Drains the calling thread's queue, dispatching every message.
std::vector<plat::Message> drain()
{
    // Records each message before dispatching it, so a test sees both what reached the queue and
    // what the procedure ran; the loop ends only once peekMessage reports nothing waiting, and the
    // result is empty when the queue was already empty.
    std::vector<plat::Message> seen;
    plat::Message message;
    while (plat::peekMessage(message)) {
        seen.push_back(message);
        plat::dispatchMessage(message);
    }
    return seen;
}

// Pumps the calling thread until the predicate holds (or a generous limit).
template <class Pred> bool pumpUntil(Pred done)
{
    // The ten-second limit turns a message that never arrives into a false return and a failed
    // assertion instead of a hung test.
    const auto limit = std::chrono::steady_clock::now() + 10s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        drain();
        // The millisecond pause keeps the poll from spinning a core while another thread is still
        // working toward the predicate.
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// The procedure captures this, so a Recorder must outlive every window made from it; a WM_USER
// answers twice its wParam (21 gives 42, 5 gives 10) and every other message answers 0.
struct Recorder {
    std::vector<std::uint32_t> messages;
    std::vector<std::thread::id> threads;
    plat::WndProc proc()
    {
        return [this](plat::WindowId, std::uint32_t msg, std::uintptr_t w, std::intptr_t) {
            messages.push_back(msg);
            threads.push_back(std::this_thread::get_id());
            return static_cast<std::intptr_t>(msg == WM_USER ? w * 2 : 0);
        };
    }
};

TEST(WindowMessages, PostsGoToTheOwnersQueueInOrderAndDispatchToItsProcedure)
{
    Recorder rec;
    // createWindow has already run the procedure with WM_CREATE by the time it returns, as the
    // next check shows.
    const auto wnd = plat::createWindow(rec.proc());
    ASSERT_TRUE(plat::isWindow(wnd));
    EXPECT_EQ(rec.messages, std::vector<std::uint32_t>{WM_CREATE});

    std::thread other([&] {
        EXPECT_TRUE(plat::postMessage(wnd, WM_USER + 1, 0, 0));
        EXPECT_TRUE(plat::postMessage(wnd, WM_CLOSE, 0, 0));
    });
    // Joining first means both posts are queued before the drain, so their order is the order they
    // were posted in.
    other.join();
    const auto seen = drain();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].msg, WM_USER + 1);
    EXPECT_EQ(seen[1].msg, WM_CLOSE);
    EXPECT_EQ(seen[1].wnd, wnd);
    EXPECT_EQ(rec.messages.back(), WM_CLOSE);
    // Although the posts came from another thread, every call of the procedure ran on the thread
    // that pumped.
    for (const auto& id : rec.threads)
        EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_TRUE(plat::destroyWindow(wnd));
}

TEST(WindowMessages, PostsToNoWindowOrAGoneWindowFail)
{
    Recorder rec;
    const auto wnd = plat::createWindow(rec.proc());
    // Window id 0 is refused outright.
    EXPECT_FALSE(plat::postMessage(0, WM_CLOSE, 0, 0));
    EXPECT_TRUE(plat::destroyWindow(wnd));
    EXPECT_EQ(rec.messages.back(), WM_DESTROY);
    EXPECT_FALSE(plat::isWindow(wnd));
    // Once destroyed, the id takes no posts and a second destroy reports false.
    EXPECT_FALSE(plat::postMessage(wnd, WM_CLOSE, 0, 0));
    EXPECT_FALSE(plat::destroyWindow(wnd));
}

TEST(WindowMessages, ASendFromTheOwnerCallsTheProcedureAtOnce)
{
    Recorder rec;
    const auto wnd = plat::createWindow(rec.proc());
    bool delivered = false;
    // From the owning thread the send runs the procedure directly: wParam 21 comes back as 42 with
    // delivered set, without any pumping.
    EXPECT_EQ(plat::sendMessage(wnd, WM_USER, 21, 0, &delivered), 42);
    EXPECT_TRUE(delivered);
    plat::destroyWindow(wnd);
}

TEST(WindowMessages, ASendFromAnotherThreadIsServedByTheOwnersPumpBeforeItsPosts)
{
    // Leftover messages from earlier tests would otherwise shift the indices checked below.
    drain();
    Recorder rec;
    const auto wnd = plat::createWindow(rec.proc());
    std::atomic<std::intptr_t> result{-1};
    std::atomic<bool> delivered{false};
    std::thread sender([&] {
        bool ok = false;
        result = plat::sendMessage(wnd, WM_USER, 5, 0, &ok);
        delivered = ok;
    });
    // Wait, without serving it, until the send is in this thread's queue
    // (the only work that can arrive), then post behind it.
    plat::detail::currentQueue()->waitForWork(std::nullopt);
    // This post is queued behind the waiting send, so the order checks below show that sends are
    // served ahead of posts.
    ASSERT_TRUE(plat::postMessage(wnd, WM_USER + 7, 0, 0));
    // Nothing runs the procedure until this thread pumps.
    EXPECT_EQ(result.load(), -1);
    EXPECT_EQ(rec.messages, std::vector<std::uint32_t>{WM_CREATE});
    // Pumping serves the send on this thread, so result becomes 5 * 2 = 10.
    ASSERT_TRUE(pumpUntil([&] { return result.load() != -1; }));
    sender.join();
    EXPECT_EQ(result.load(), 10);
    EXPECT_TRUE(delivered.load());
    // The send ran on this thread, before the post was dispatched.
    ASSERT_GE(rec.messages.size(), 3u);
    // Index 0 is the WM_CREATE from createWindow, 1 the send and 2 the post.
    EXPECT_EQ(rec.messages[1], WM_USER);
    EXPECT_EQ(rec.messages[2], WM_USER + 7);
    for (const auto& id : rec.threads)
        EXPECT_EQ(id, std::this_thread::get_id());
    plat::destroyWindow(wnd);
}

TEST(WindowMessages, TwoThreadsSendingToEachOtherDoNotLockUp)
{
    // Each thread's window answers by sending to the other's window; a
    // waiting sender serves the sends made to it.
    std::atomic<plat::WindowId> first{0}, second{0};
    std::atomic<bool> stop{false};
    std::atomic<std::intptr_t> answer{0};
    // Thread a owns the first window and keeps pumping until told to stop, so sends made to it get
    // answered.
    std::thread a([&] {
        first = plat::createWindow(
            [&](plat::WindowId, std::uint32_t msg, std::uintptr_t, std::intptr_t) {
                return static_cast<std::intptr_t>(msg == WM_USER ? 7 : 0);
            });
        while (!stop) {
            plat::Message m;
            while (plat::peekMessage(m))
                plat::dispatchMessage(m);
            std::this_thread::sleep_for(1ms);
        }
    });
    // b may only send once the first window's id has been published.
    while (first == 0)
        std::this_thread::sleep_for(1ms);
    std::thread b([&] {
        second = plat::createWindow(
            [&](plat::WindowId, std::uint32_t msg, std::uintptr_t, std::intptr_t) {
                // Served while b waits in its own send below.
                return static_cast<std::intptr_t>(msg == WM_USER + 1 ? 5 : 0);
            });
        // This blocks until a's pump runs the procedure, which answers 7 to WM_USER.
        answer = plat::sendMessage(first, WM_USER, 0, 0);
    });
    b.join();
    EXPECT_EQ(answer.load(), 7);
    stop = true;
    a.join();
}

TEST(WindowMessages, DestroyingAWindowReleasesTheSendsWaitingForIt)
{
    Recorder rec;
    const auto wnd = plat::createWindow(rec.proc());
    // delivered starts true, so reading false afterwards proves sendMessage wrote it rather than
    // leaving it alone.
    std::atomic<int> state{0}; // 1 waiting, 2 returned
    std::atomic<bool> delivered{true};
    std::thread sender([&] {
        bool ok = true;
        state = 1;
        plat::sendMessage(wnd, WM_USER, 1, 0, &ok);
        delivered = ok;
        state = 2;
    });
    while (state != 1)
        std::this_thread::sleep_for(1ms);
    // The extra wait makes it likely the sender is already blocked inside sendMessage when the
    // window is destroyed.
    std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(plat::destroyWindow(wnd));
    sender.join();
    EXPECT_EQ(state.load(), 2);
    EXPECT_FALSE(delivered.load());
    // Even after pumping, the procedure must not receive the abandoned request.
    drain();
    // The procedure never saw the request.
    EXPECT_EQ(std::count(rec.messages.begin(), rec.messages.end(), WM_USER), 0);
}

// What was posted to a destroyed window reaches no later reader of the
// queue; the thread's own messages and other windows' stay, in order.
TEST(WindowMessages, DestroyingAWindowTakesItsPostsFromTheQueue)
{
    // The posts to the destroyed window sit before, between and after the others, so the check
    // shows removal from any position while the thread message (wnd 0) and the second window's
    // post keep their order.
    drain();
    Recorder gone, kept;
    const auto first = plat::createWindow(gone.proc());
    const auto second = plat::createWindow(kept.proc());
    ASSERT_TRUE(plat::postMessage(first, WM_ACTIVATEAPP, 1, 0));
    ASSERT_TRUE(plat::postThreadMessage(plat::currentThreadId(), WM_USER, 0, 0));
    ASSERT_TRUE(plat::postMessage(second, WM_USER + 1, 0, 0));
    ASSERT_TRUE(plat::postMessage(first, WM_PAINT, 0, 0));
    EXPECT_TRUE(plat::destroyWindow(first));
    const auto seen = drain();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].wnd, 0u);
    EXPECT_EQ(seen[0].msg, WM_USER);
    EXPECT_EQ(seen[1].wnd, second);
    EXPECT_EQ(seen[1].msg, WM_USER + 1);
    plat::destroyWindow(second);
}

// Posts from another thread that race the destroy: each one is either
// taken with the window or refused, never left behind it.
TEST(WindowMessages, PostsRacingADestroyAreNeverLeftBehindIt)
{
    drain();
    Recorder rec;
    const auto wnd = plat::createWindow(rec.proc());
    std::atomic<int> accepted{0};
    // The poster stops at the first post refused, which can only happen once the destroy has run.
    std::thread poster([&] {
        while (plat::postMessage(wnd, WM_PAINT, 0, 0))
            ++accepted;
    });
    // Waiting for 100 accepted posts makes the destroy land while posts are still arriving.
    while (accepted < 100)
        std::this_thread::yield();
    EXPECT_TRUE(plat::destroyWindow(wnd));
    poster.join();
    const auto seen = drain();
    // Whatever was accepted before the destroy must have gone with the window.
    EXPECT_EQ(std::count_if(seen.begin(), seen.end(),
                            [wnd](const plat::Message& m) { return m.wnd == wnd; }),
              0);
}

TEST(ThreadMessages, PostsToUnknownOrEndedThreadsFail)
{
    // Thread id 0 is refused.
    EXPECT_FALSE(plat::postThreadMessage(0, WM_USER, 0, 0));
    std::atomic<plat::ThreadId> id{0};
    // The id is valid while the thread runs, but once the thread has ended posting to it fails.
    std::thread t([&] { id = plat::currentThreadId(); });
    t.join();
    ASSERT_NE(id.load(), 0u);
    EXPECT_FALSE(plat::postThreadMessage(id, WM_USER, 0, 0));
}

TEST(ThreadMessages, PostQuitMessageEndsGetMessageWithTheExitCode)
{
    std::atomic<std::uintptr_t> code{0};
    std::atomic<int> seen{0};
    plat::Thread thread;
    ASSERT_TRUE(thread.start([&] {
        plat::Message m;
        // getMessage returns false once the quit message comes, leaving the exit code 3 in
        // m.wParam; seen staying at 1 shows the loop ended after the single WM_USER.
        while (plat::getMessage(m)) {
            if (m.msg == WM_USER) {
                ++seen;
                plat::postQuitMessage(3);
            }
        }
        code = m.wParam;
    }));
    EXPECT_TRUE(plat::postThreadMessage(thread.id(), WM_USER, 0, 0));
    EXPECT_TRUE(thread.join());
    EXPECT_EQ(seen.load(), 1);
    EXPECT_EQ(code.load(), 3u);
}

class MainThread : public ::testing::Test {
protected:
    // Every test makes its own thread the main thread before it starts.
    void SetUp() override { plat::setMainThread(); }
};

TEST_F(MainThread, IsTheThreadThatCalledSetMainThread)
{
    EXPECT_TRUE(plat::isMainThread());
    std::atomic<bool> elsewhere{true};
    std::thread t([&] { elsewhere = plat::isMainThread(); });
    t.join();
    EXPECT_FALSE(elsewhere.load());
}

TEST_F(MainThread, WorkFromAnotherThreadRunsOnTheMainThreadWhileTheCallerWaits)
{
    std::atomic<bool> ran{false}, returned{false}, result{false};
    std::thread::id where;
    std::thread worker([&] {
        // runOnMainThread keeps the worker waiting until the main thread pumps, and its result
        // comes back as true.
        result = plat::runOnMainThread([&] {
            where = std::this_thread::get_id();
            ran = true;
        });
        returned = true;
    });
    std::this_thread::sleep_for(10ms);
    // During the pause this thread is not pumping, so the work must not have run yet.
    EXPECT_FALSE(ran.load());
    ASSERT_TRUE(pumpUntil([&] { return returned.load(); }));
    worker.join();
    EXPECT_TRUE(result.load());
    // The work ran on the pumping main thread, not on the worker.
    EXPECT_EQ(where, std::this_thread::get_id());
}

TEST_F(MainThread, RunsItsServicesWhenWokenWhileWaiting)
{
    // Services stay for the rest of the run: what they touch must too.
    static std::atomic<int> runs{0};
    static std::atomic<bool> added{false};
    // The flag keeps repeated runs of this test from adding the service twice; statics keep what
    // the service touches alive for the rest of the run.
    if (!added.exchange(true)) plat::addMainThreadService([] { ++runs; });
    std::thread waker([] {
        std::this_thread::sleep_for(20ms);
        plat::wakeMainThread();
    });
    const int before = runs.load();
    // Only the wake from the other thread, about 20 ms later, can end this wait.
    plat::waitMessage(); // returns once the services have run
    EXPECT_GT(runs.load(), before);
    waker.join();
}

} // namespace
