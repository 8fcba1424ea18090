// The close signals: one that arrives while the guard lives is a close, and
// one that the program was started with ignored stays ignored. While a
// watch lives, a close ends the process, leaving its line, when the
// watched thread waits on past the watch's time, and not before; it is
// left to the program when that thread comes back in time, and a watch
// that sees no close ends nothing. A watch whose thread cannot start
// leaves the close signals to the program as they were.
#include "platform/close_signals.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

namespace {

struct Inherited {
    const char* name;
    int signal;
    void (*action)(int); // the disposition the process was started with
    bool closes;
};

// What failed under the guard, by the status RunUnderGuard ends with.
constexpr const char* kFailures[] = {"", "the guard's disposition is the wrong one",
                                     "the signal's close is the wrong one",
                                     "the disposition from before is not put back"};

// What a process with this disposition does under the guard, in a process
// of its own (a fork, the way a child inherits it): its status says which
// check failed, 0 when none did.
int RunUnderGuard(const Inherited& c)
{
    std::signal(c.signal, c.action);
    {
        plat::CloseSignals guard;
        struct sigaction now {};
        sigaction(c.signal, nullptr, &now);
        if ((now.sa_handler == SIG_IGN) == c.closes) return 1;
        ::raise(c.signal);
        if (plat::closeSignalled() != c.closes) return 2;
    }
    struct sigaction after {};
    sigaction(c.signal, nullptr, &after);
    return after.sa_handler == c.action ? 0 : 3;
}

TEST(CloseSignals, ASignalInheritedAsIgnoredStaysIgnoredAndClosesNothing)
{
    const Inherited cases[] = {
        {"SIGINT ignored", SIGINT, SIG_IGN, false},
        {"SIGTERM ignored", SIGTERM, SIG_IGN, false},
        {"SIGINT by default", SIGINT, SIG_DFL, true},
        {"SIGTERM by default", SIGTERM, SIG_DFL, true},
    };
    for (const Inherited& c : cases) {
        SCOPED_TRACE(c.name);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) ::_exit(RunUnderGuard(c));
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        ASSERT_LT(WEXITSTATUS(status), std::size(kFailures));
        EXPECT_EQ(WEXITSTATUS(status), 0) << kFailures[WEXITSTATUS(status)];
    }
}

// The status of a process that ended in `seconds`; nothing when it did
// not (it is killed then).
std::optional<int> EndOf(pid_t child, int seconds)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > limit) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!WIFEXITED(status)) return -WTERMSIG(status);
    return WEXITSTATUS(status);
}

constexpr int kQuickEndStatus = 7;

// A child process that takes the close signals with a quick end writing
// "closed at once" to `report` and then runs `body`, which never returns.
// Whatever it throws ends the child, rather than running the test program
// on in it.
template <class Body> pid_t ChildWithQuickEnd(const test::TempDir& dir, Body body)
{
    const pid_t child = ::fork();
    if (child == 0) {
        [&]() noexcept {
            plat::CloseSignals signals;
            signals.setQuickEnd((dir / "report").string(), "closed at once", kQuickEndStatus);
            body();
        }();
    }
    return child;
}

TEST(CloseWatch, ACloseWhileTheWatchedThreadWaitsOnEndsTheProcessNoSoonerThanItsTimeLeavingItsLine)
{
    const test::TempDir dir;
    dir.write("report", "");
    const pid_t child = ChildWithQuickEnd(dir, [&dir] {
        plat::CloseWatch watch;
        // Stamped just before the close by the clock that stamps the line.
        dir.write("sent", "");
        // Sent to the process, as from outside; the thread here holds it.
        ::kill(::getpid(), SIGTERM);
        // A call that nothing ends.
        for (;;)
            ::pause();
    });
    ASSERT_GE(child, 0);
    const std::optional<int> status = EndOf(child, 60);
    ASSERT_TRUE(status) << "the process waited on after the close";
    EXPECT_EQ(*status, kQuickEndStatus);
    EXPECT_EQ(dir.read("report"), "closed at once\n");
    // Files are stamped by the clock as of its last tick: the line's stamp
    // may come up to a tick before the end.
    timespec tick{};
    ASSERT_EQ(::clock_getres(CLOCK_REALTIME_COARSE, &tick), 0);
    const auto waited = std::filesystem::last_write_time(dir / "report") -
                        std::filesystem::last_write_time(dir / "sent");
    EXPECT_GE(waited + std::chrono::nanoseconds(tick.tv_nsec), plat::CloseWatch::kQuickEndAfter)
        << "the end came " << std::chrono::duration_cast<std::chrono::milliseconds>(waited).count()
        << " ms after the close";
}

struct Lifetime {
    const char* name;
    bool close; // whether a close comes while the watch lives
    // How long the watch lives on after the close (or after it is made,
    // without one).
    std::chrono::milliseconds after;
};

TEST(CloseWatch, AWatchThatEndsInTimeOrSeesNoCloseLeavesTheProcessAndAnyCloseToTheProgram)
{
    constexpr auto kGrace = plat::CloseWatch::kQuickEndAfter;
    const Lifetime cases[] = {
        {"a close, the thread back at once", true, std::chrono::milliseconds(0)},
        // Long enough for the watch to see the close, and short of its time
        // by far more than a busy machine keeps a thread waiting.
        {"a close, the thread back a while after it", true, kGrace / 5},
        {"no close, the watch living well past its time", false, 2 * kGrace},
    };
    for (const Lifetime& c : cases) {
        SCOPED_TRACE(c.name);
        const test::TempDir dir;
        dir.write("report", "");
        const pid_t child = ChildWithQuickEnd(dir, [&c] {
            {
                plat::CloseWatch watch;
                if (c.close) {
                    ::kill(::getpid(), SIGTERM);
                    while (!plat::closeSignalled())
                        std::this_thread::yield();
                }
                std::this_thread::sleep_for(c.after);
            }
            // Longer than the watch would have given the thread.
            std::this_thread::sleep_for(2 * plat::CloseWatch::kQuickEndAfter);
            ::_exit(plat::takeCloseSignal() == c.close ? 0 : 1);
        });
        ASSERT_GE(child, 0);
        const std::optional<int> status = EndOf(child, 60);
        ASSERT_TRUE(status) << "the process did not end";
        EXPECT_EQ(*status, 0) << "1: the close was not noted, or one was noted without a close; "
                              << kQuickEndStatus << ": the watch ended the process";
        EXPECT_EQ(dir.read("report"), "");
    }
}

// What failed under a watch whose thread could not start, by the status
// WatchWithoutItsThread ends with.
constexpr const char* kWatchlessFailures[] = {
    "", "threads start here all the same", "a close signal is held while the watch lives",
    "the close was not noted", "a close signal is held after the watch"};

bool ACloseSignalIsHeld()
{
    sigset_t held;
    pthread_sigmask(SIG_SETMASK, nullptr, &held);
    return sigismember(&held, SIGINT) == 1 || sigismember(&held, SIGTERM) == 1;
}

bool AThreadStarts()
{
    try {
        std::thread([] {}).join();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

// In a process whose threads cannot start, a watch is made and a close
// sent: the status says which check failed, 0 when none did.
int WatchWithoutItsThread()
{
    // Every thread made from now on asks for a stack larger than the
    // address space.
    pthread_attr_t huge;
    pthread_attr_init(&huge);
    if (pthread_attr_setstacksize(&huge, SIZE_MAX / 4) != 0 ||
        pthread_setattr_default_np(&huge) != 0 || AThreadStarts())
        return 1;
    {
        plat::CloseWatch watch;
        if (ACloseSignalIsHeld()) return 2;
        // Not held by the one thread here, it comes before kill returns.
        ::kill(::getpid(), SIGTERM);
        if (!plat::closeSignalled()) return 3;
    }
    return ACloseSignalIsHeld() ? 4 : 0;
}

TEST(CloseWatch, AWatchWhoseThreadCannotStartLeavesTheCloseSignalsToTheProgram)
{
    const test::TempDir dir;
    dir.write("report", "");
    const pid_t child = ChildWithQuickEnd(dir, [] { ::_exit(WatchWithoutItsThread()); });
    ASSERT_GE(child, 0);
    const std::optional<int> status = EndOf(child, 60);
    ASSERT_TRUE(status) << "the process did not end";
    ASSERT_GE(*status, 0) << "ended by signal " << -*status;
    ASSERT_LT(*status, std::ssize(kWatchlessFailures));
    EXPECT_EQ(*status, 0) << kWatchlessFailures[*status];
    EXPECT_EQ(dir.read("report"), "");
}

} // namespace
