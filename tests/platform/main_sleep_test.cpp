// The main thread asleep on a connection: woken by messages, sends, wakes,
// the connection's input and close signals, never by the passing of time
// alone, and never left asleep with work waiting.
#include "platform/close_signals.h"
#include "platform/main_sleep.h"
#include "platform/message_loop.h"
#include "platform/window_messages.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <optional>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The main thread's services run this often; stays for the rest of the run.
std::atomic<int> g_ServiceRuns{0};

// A pipe standing in for the display's connection.
class MainSleep : public ::testing::Test {
protected:
    void SetUp() override
    {
        plat::setMainThread();
        static std::atomic<bool> added{false};
        if (!added.exchange(true)) plat::addMainThreadService([] { ++g_ServiceRuns; });
        ASSERT_EQ(::pipe(pipe_), 0);
        plat::detail::SleepSource source;
        source.fd = pipe_[0];
        source.queuedInput = [this] { return queued_.load(); };
        source.serviceDueMs = [] { return std::optional<std::uint32_t>(); };
        plat::detail::setSleepSource(source);
        drainQueue();
    }
    void TearDown() override
    {
        plat::detail::setSleepSource(std::nullopt);
        drainQueue();
        ::close(pipe_[0]);
        ::close(pipe_[1]);
    }
    static void drainQueue()
    {
        plat::Message m;
        while (plat::peekMessage(m)) {
        }
    }
    void sendInput()
    {
        const char byte = 1;
        ASSERT_EQ(::write(pipe_[1], &byte, 1), 1);
    }

    int pipe_[2] = {-1, -1};
    std::atomic<bool> queued_{false};
};

// Wakes the main thread once a limit has passed, so that a sleep that was
// never ended fails its test instead of hanging it.
class Watchdog {
public:
    explicit Watchdog(std::chrono::seconds limit)
        : thread_([this, limit] {
              const auto end = std::chrono::steady_clock::now() + limit;
              while (!done_) {
                  if (std::chrono::steady_clock::now() > end) {
                      fired_ = true;
                      plat::wakeMainThread();
                  }
                  std::this_thread::sleep_for(10ms);
              }
          })
    {
    }
    ~Watchdog()
    {
        done_ = true;
        thread_.join();
    }
    bool fired() const { return fired_; }

private:
    std::atomic<bool> done_{false}, fired_{false};
    std::thread thread_;
};

TEST_F(MainSleep, AMessageEndsTheSleepWithoutTheServicesRunningMeanwhile)
{
    const int before = g_ServiceRuns.load();
    const plat::ThreadId main = plat::currentThreadId();
    std::thread poster([main] {
        std::this_thread::sleep_for(100ms);
        plat::postThreadMessage(main, WM_USER, 7, 0);
    });
    Watchdog watchdog(30s);
    plat::Message m;
    ASSERT_TRUE(plat::getMessage(m));
    poster.join();
    EXPECT_EQ(m.msg, static_cast<std::uint32_t>(WM_USER));
    EXPECT_FALSE(watchdog.fired());
    // Once before the sleep and once after it, not every few milliseconds.
    EXPECT_LE(g_ServiceRuns.load() - before, 3);
}

TEST_F(MainSleep, InputOnTheConnectionEndsTheSleepAndRunsTheServices)
{
    const int before = g_ServiceRuns.load();
    std::thread writer([this] {
        std::this_thread::sleep_for(50ms);
        sendInput();
    });
    Watchdog watchdog(30s);
    plat::waitMessage();
    writer.join();
    EXPECT_FALSE(watchdog.fired());
    EXPECT_GE(g_ServiceRuns.load() - before, 2);
    EXPECT_TRUE(plat::detail::msSinceSourceInput().has_value());
}

TEST_F(MainSleep, InputThatTheConnectionQueuedAlreadyIsNotSleptOn)
{
    queued_ = true;
    Watchdog watchdog(30s);
    plat::waitMessage();
    EXPECT_FALSE(watchdog.fired());
}

TEST_F(MainSleep, NoWakeIsLostBetweenTheLookForWorkAndTheSleep)
{
    constexpr int kRounds = 2000;
    std::atomic<int> answered{0};
    const plat::WindowId wnd =
        plat::createWindow([&](plat::WindowId, std::uint32_t msg, std::uintptr_t, std::intptr_t) {
            if (msg == WM_USER) ++answered;
            return std::intptr_t{0};
        });
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        for (int i = 0; i < kRounds; ++i) {
            // Alternately a send (the main thread serves it while it waits)
            // and a post that the loop below takes.
            if (i % 2)
                plat::sendMessage(wnd, WM_USER, 0, 0);
            else
                plat::postMessage(wnd, WM_USER, 0, 0);
        }
        finished = true;
        plat::wakeMainThread();
    });
    Watchdog watchdog(60s);
    plat::Message m;
    while (!finished || answered < kRounds) {
        while (plat::peekMessage(m))
            plat::dispatchMessage(m);
        if (!finished || answered < kRounds) plat::waitMessage();
    }
    worker.join();
    plat::destroyWindow(wnd);
    EXPECT_EQ(answered.load(), kRounds);
    EXPECT_FALSE(watchdog.fired());
}

TEST_F(MainSleep, ACloseSignalOnAnotherThreadEndsTheSleep)
{
    plat::CloseSignals signals;
    std::thread other([] {
        std::this_thread::sleep_for(50ms);
        // Blocked here, the signal goes to a thread that is not asleep.
        sigset_t mask;
        sigemptyset(&mask);
        sigaddset(&mask, SIGTERM);
        pthread_sigmask(SIG_UNBLOCK, &mask, nullptr);
        pthread_kill(pthread_self(), SIGTERM);
    });
    sigset_t mask, old;
    sigemptyset(&mask);
    sigaddset(&mask, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &mask, &old);
    Watchdog watchdog(30s);
    while (!plat::closeSignalled())
        plat::waitMessage();
    other.join();
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    EXPECT_FALSE(watchdog.fired());
    EXPECT_TRUE(plat::takeCloseSignal());
}

} // namespace
