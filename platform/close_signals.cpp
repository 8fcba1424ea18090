#include "platform/close_signals.h"

#include <SDL.h>

#include "platform/main_sleep.h"
#include "platform/prepared_line.h"

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <iterator>
#include <system_error>
#include <utility>

namespace plat {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM};

// Written by the handler, which may do nothing else safely, on whichever
// thread the signal comes to; read by the main thread. Lock-free, so that
// a handler may use it.
std::atomic<bool> g_Signalled{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// What a close that ends the process at once leaves (CloseWatch).
PreparedLine g_QuickEndLine;
std::atomic<int> g_QuickEndStatus{0};

// How often a watch looks for a close: the handler may only note it.
constexpr auto kCloseLook = std::chrono::milliseconds(10);

struct sigaction g_Previous[std::size(kSignals)];
// Which of them the guard took: one inherited as ignored is left so.
bool g_Taken[std::size(kSignals)] = {};

sigset_t closeSignalSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : kSignals)
        sigaddset(&set, signal);
    return set;
}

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

void CloseSignals::setQuickEnd(std::string_view file, std::string_view line, int status)
{
    g_QuickEndLine.set(file, line);
    g_QuickEndStatus = status;
}

CloseWatch::CloseWatch()
{
    const sigset_t held = closeSignalSet();
    pthread_sigmask(SIG_BLOCK, &held, &before_);
    try {
        watching_ = std::thread([this] { watch(); });
    } catch (const std::system_error&) {
        // No thread to take them: a signal that came meanwhile arrives now.
        pthread_sigmask(SIG_SETMASK, &before_, nullptr);
    }
}

CloseWatch::~CloseWatch()
{
    if (!watching_.joinable()) return;
    {
        std::lock_guard lock(lock_);
        ended_ = true;
    }
    endedChanged_.notify_all();
    watching_.join();
    // A signal that came since the thread ended arrives now.
    pthread_sigmask(SIG_SETMASK, &before_, nullptr);
}

void CloseWatch::watch()
{
    // Made with them held, as the thread that made it holds them: a signal
    // that came meanwhile arrives now.
    const sigset_t taken = closeSignalSet();
    pthread_sigmask(SIG_UNBLOCK, &taken, nullptr);
    std::unique_lock lock(lock_);
    const auto ended = [this] { return ended_.load(); };
    while (!endedChanged_.wait_for(lock, kCloseLook, ended)) {
        if (!closeSignalled()) continue;
        if (endedChanged_.wait_for(lock, kQuickEndAfter, ended)) return;
        g_QuickEndLine.write();
        ::_exit(g_QuickEndStatus);
    }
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
