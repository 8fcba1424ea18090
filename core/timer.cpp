/*
 * Process-wide millisecond timing for the game loop: a stopwatch, a frames-per-second count
 * published once a second, frame pacing against a due time, and a counter that fires every nth
 * call. Each keeps its own state in this file, set up on first use, and TimerResetState clears all
 * of them together.
 */
#include "core/timer.h"

#include "platform/clock.h"
#include "platform/message_loop.h"

namespace {

std::uint32_t g_TimerStart = 0;

struct FpsState {
    bool started = false;
    std::uint32_t published = 0; // time of the last publication
    int counted = 0;             // calls since then
    int last = 0;                // the count last published
} g_Fps;

struct PacingState {
    bool started = false;
    std::uint32_t due = 0;
} g_Pacing;

std::uint32_t g_CountEvery = 0;

constexpr std::uint32_t kFpsPeriodMs = 1000;

} // namespace

std::uint32_t TimerStart()
{
    g_TimerStart = plat::timeMs();
    return g_TimerStart;
}

std::uint32_t TimerElapsed()
{
    return plat::timeMs() - g_TimerStart;
}

int GetFps()
{
    if (!g_Fps.started) {
        g_Fps.started = true;
        g_Fps.published = plat::timeMs();
    }
    const std::uint32_t now = plat::timeMs();
    // The unsigned difference keeps this test correct when the millisecond clock wraps around.
    if (now - g_Fps.published < kFpsPeriodMs) {
        ++g_Fps.counted;
        return g_Fps.last;
    }
    // The publishing call is not counted itself: if 58 calls arrive within the second, the next
    // call after it returns 58.
    g_Fps.last = g_Fps.counted;
    g_Fps.published = now;
    g_Fps.counted = 0;
    return g_Fps.last;
}

bool FrameDue(unsigned rate)
{
    if (!g_Pacing.started) {
        g_Pacing.started = true;
        g_Pacing.due = plat::timeMs();
    }
    const std::uint32_t now = plat::timeMs();
    if (rate == 0) return true;
    if (!plat::timeReached(now, g_Pacing.due)) return false;
    // The next due time counts from now, not from the old due time, so a late frame pushes later
    // frames back; rate 60 gives 1000 / 60 = 16 ms.
    g_Pacing.due = now + 1000 / rate;
    return true;
}

bool FrameWait(unsigned rate)
{
    while (!FrameDue(rate)) {
        if (plat::quitRequested()) return false;
        // One wait to the start of the due millisecond, which a quit cuts
        // short: neither a poll nor a second wake for the last millisecond.
        plat::sleepUntilMs(g_Pacing.due);
    }
    return true;
}

int CountEvery(int mode, std::uint32_t n)
{
    if (mode == 0) {
        g_CountEvery = 0;
        return 0;
    }
    // Mode 2 only reports whether the count is at zero and does not count.
    if (mode == 2) return g_CountEvery == 0 ? 1 : 0;
    // Any mode other than 0 and 2 counts; with n 3, successive calls return 0, 0, 1 and then start
    // over.
    ++g_CountEvery;
    if (g_CountEvery >= n) {
        g_CountEvery = 0;
        return 1;
    }
    return 0;
}

void TimerResetState()
{
    g_TimerStart = 0;
    g_Fps = FpsState{};
    g_Pacing = PacingState{};
    g_CountEvery = 0;
}
