#include "platform/close_signals.h"

#include <SDL.h>

#include "platform/main_sleep.h"

#include <atomic>
#include <csignal>
#include <iterator>
#include <utility>

namespace plat {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM};

// Written by the handler, which may do nothing else safely, on whichever
// thread the signal comes to; read by the main thread. Lock-free, so that
// a handler may use it.
std::atomic<bool> g_Signalled{false};
static_assert(std::atomic<bool>::is_always_lock_free);

struct sigaction g_Previous[std::size(kSignals)];
// Which of them the guard took: one inherited as ignored is left so.
bool g_Taken[std::size(kSignals)] = {};

extern "C" void noteClose(int)
{
    g_Signalled = true;
    // A main thread asleep on the display's connection takes it now.
    detail::wakeMainSleep();
}

} // namespace

CloseSignals::CloseSignals()
{
    g_Signalled = false;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction action {};
    action.sa_handler = noteClose;
    sigemptyset(&action.sa_mask);
    // Calls cut short by the signal go on: the pump acts on it in its time.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        g_Taken[i] = sigaction(kSignals[i], nullptr, &g_Previous[i]) == 0 &&
                     g_Previous[i].sa_handler != SIG_IGN &&
                     sigaction(kSignals[i], &action, nullptr) == 0;
    }
}

CloseSignals::~CloseSignals()
{
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        if (std::exchange(g_Taken[i], false)) sigaction(kSignals[i], &g_Previous[i], nullptr);
}

CloseSignalsHeld::CloseSignalsHeld()
{
    sigset_t held;
    sigemptyset(&held);
    for (const int signal : kSignals)
        sigaddset(&held, signal);
    pthread_sigmask(SIG_BLOCK, &held, &before_);
}

CloseSignalsHeld::~CloseSignalsHeld()
{
    pthread_sigmask(SIG_SETMASK, &before_, nullptr);
}

bool closeSignalled()
{
    return g_Signalled;
}

bool takeCloseSignal()
{
    return g_Signalled.exchange(false);
}

} // namespace plat
