#pragma once
// How the main thread sleeps while a window system's connection is
// registered: in poll() on a wake descriptor of its own and on that
// connection, so that a window event, a wake from another thread or a close
// signal ends the sleep at once, and nothing else ends it before its limit.
// Not for use outside platform/.

#include <cstdint>
#include <functional>
#include <optional>

namespace plat::detail {

// A connection whose input the main thread waits for.
struct SleepSource {
    int fd = -1;
    // Main thread: sends what the connection holds unsent and says whether
    // it holds input read already, in a queue of its own that poll() cannot
    // see.
    std::function<bool()> queuedInput;
    // Main thread: how long the main thread's services may go without
    // running (nothing: until something wakes them).
    std::function<std::optional<std::uint32_t>()> serviceDueMs;
};

// Main thread: registers the connection (replacing any other), or removes it.
void setSleepSource(std::optional<SleepSource> source);
bool hasSleepSource();
// The connection's limit on a sleep (serviceDueMs); nothing without one.
std::optional<std::uint32_t> sleepLimitMs();

// Main thread: whether the connection has input now, queued or unread.
bool sourceHasInput();

// Milliseconds since the connection last had input, as seen by the sleeps
// and by sourceHasInput; nothing when it never had any.
std::optional<std::uint32_t> msSinceSourceInput();

// Main thread: from now on wakeMainSleep() ends the coming sleep, even
// when it comes before it. Then the caller looks for work, and sleeps only
// when it finds none.
void armMainSleep();
// Main thread: the armed sleep is not needed.
void disarmMainSleep();
// Any thread, also a signal handler: ends the armed sleep.
void wakeMainSleep();
// Any thread, also a handler called inside a library: ends the sleep going
// on now or, when none is, the next one (which then returns at once). For
// work that the caller's look for work before the sleep does not see.
void wakeNextMainSleep();
// Main thread, armed: sleeps until woken, until the connection has input,
// or until the limit has passed (none: no limit).
void mainSleep(std::optional<std::uint32_t> limitMs);

} // namespace plat::detail
