/*
 * Lets the main thread block in poll() on two descriptors at once: an eventfd of its own for wakes
 * from other threads and signal handlers, and the registered connection's descriptor. A sleep
 * needs armMainSleep first; wakeMainSleep writes to the eventfd only while armed and clears the
 * arm in the same step, while wakeNextMainSleep writes regardless. Every return from mainSleep
 * disarms, and the time of the connection's last input is recorded for msSinceSourceInput.
 */
#include "platform/main_sleep.h"

#include "platform/close_signals.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdint>
#include <mutex>

namespace plat::detail {
namespace {

using Clock = std::chrono::steady_clock;

// The wake descriptor: made with the first source, kept for the whole run
// (a signal handler may write to it at any time).
std::atomic<int> g_WakeFd{-1};
// Cleared by every return of mainSleep and by wakeMainSleep's exchange, so each arm lets at most
// one wakeMainSleep write.
std::atomic<bool> g_Armed{false};

// Main thread only.
std::optional<SleepSource> g_Source;
std::optional<Clock::time_point> g_LastInput;

int wakeFd()
{
    static std::once_flag made;
    // Made once, on first use; when eventfd fails the descriptor stays -1 and setSleepSource
    // refuses every source.
    std::call_once(made, [] { g_WakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC); });
    return g_WakeFd;
}

void noteInput()
{
    g_LastInput = Clock::now();
}

} // namespace

void setSleepSource(std::optional<SleepSource> source)
{
    // A source with a negative descriptor, or with no wake descriptor to pair it with, is dropped,
    // so mainSleep then returns at once.
    if (source && (source->fd < 0 || wakeFd() < 0)) source.reset();
    g_Source = std::move(source);
}

bool hasSleepSource()
{
    return g_Source.has_value();
}

std::optional<std::uint32_t> sleepLimitMs()
{
    if (!g_Source || !g_Source->serviceDueMs) return std::nullopt;
    return g_Source->serviceDueMs();
}

bool sourceHasInput()
{
    if (!g_Source) return false;
    pollfd connection{g_Source->fd, POLLIN, 0};
    const bool input = (g_Source->queuedInput && g_Source->queuedInput()) ||
                       (::poll(&connection, 1, 0) > 0 && connection.revents != 0);
    if (input) noteInput();
    return input;
}

std::optional<std::uint32_t> msSinceSourceInput()
{
    if (!g_LastInput) return std::nullopt;
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - *g_LastInput).count();
    // Clamped to UINT32_MAX, which is reached after about 49.7 days without input.
    return static_cast<std::uint32_t>(std::min<std::int64_t>(ms, UINT32_MAX));
}

void armMainSleep()
{
    g_Armed = true;
}

void disarmMainSleep()
{
    g_Armed = false;
}

void wakeMainSleep()
{
    if (g_Armed.exchange(false)) wakeNextMainSleep();
}

void wakeNextMainSleep()
{
    const int fd = g_WakeFd.load();
    if (fd < 0) return;
    const std::uint64_t one = 1;
    // Only ever fails when the count is full, which wakes the sleep as well.
    [[maybe_unused]] const ssize_t written = ::write(fd, &one, sizeof one);
}

void mainSleep(std::optional<std::uint32_t> limitMs)
{
    // Not armed, or no source: there is nothing to sleep on.
    if (!g_Source || !g_Armed) {
        g_Armed = false;
        return;
    }
    if (g_Source->queuedInput && g_Source->queuedInput()) {
        noteInput();
        g_Armed = false;
        return;
    }
    // A close signal that came before the sleep was armed wakes nothing.
    if (closeSignalled()) {
        g_Armed = false;
        return;
    }
    pollfd fds[2] = {{g_WakeFd, POLLIN, 0}, {g_Source->fd, POLLIN, 0}};
    // poll takes an int, so the limit is clamped to INT32_MAX; no limit becomes -1, which waits
    // until a descriptor is ready.
    const int timeout =
        limitMs ? static_cast<int>(std::min<std::uint32_t>(*limitMs, INT32_MAX)) : -1;
    const int ready = ::poll(fds, 2, timeout);
    // Disarmed before the result is looked at, whether poll woke, timed out or failed.
    g_Armed = false;
    // 0 means the limit passed; a negative result is a poll error, such as a signal interrupting
    // it.
    if (ready <= 0) return;
    if (fds[0].revents != 0) {
        // Reading an eventfd returns its count and resets it to 0, so any number of pending wakes
        // end only this sleep; the descriptor is non-blocking, so this read cannot hang.
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t read = ::read(fds[0].fd, &count, sizeof count);
    }
    if (fds[1].revents != 0) noteInput();
}

} // namespace plat::detail
