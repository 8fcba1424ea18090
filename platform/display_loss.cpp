#include "platform/display_loss.h"

#include "platform/atomic_file.h"
#include "platform/main_sleep.h"
#include "platform/prepared_line.h"
#include "platform/xlib.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <iterator>

namespace plat {
namespace {

// Whether a guard is in force (set and cleared by the thread that runs the
// program), and whether the end it makes has begun (for good: the process
// ends).
enum class Guard { Off, Armed, Ending };
std::atomic<Guard> g_Guard{Guard::Off};
static_assert(std::atomic<Guard>::is_always_lock_free);
std::function<void(const std::string&)> g_Refused;

// The first error the display reported under the guard: kNoError, the
// error (code, request and minor code) until the pump takes it, then
// kErrorTaken.
constexpr std::uint32_t kNoError = 0;
constexpr std::uint32_t kErrorNoted = 1u << 24;
constexpr std::uint32_t kErrorTaken = 1u << 25;
std::atomic<std::uint32_t> g_Error{kNoError};

// The line the end leaves, and the one that follows when it loses a save.
PreparedLine g_EndLine;
PreparedLine g_SaveLostLine;

// The descriptor of the watched window's connection to its display; -1
// when none is watched.
std::atomic<int> g_Connection{-1};

// The crashes that a broken connection may cause in a library, and the
// handlers they had before (main thread, while a window is watched).
constexpr int kFaults[] = {SIGSEGV, SIGBUS};
struct sigaction g_PreviousFault[std::size(kFaults)];
bool g_FaultsCaught = false;

// The end, which may come in a crash handler: only calls that are safe in a
// signal may be made, no allocation, no lock, no stdio.
[[noreturn]] void endForLostDisplay()
{
    refuseNewWrites();
    g_EndLine.write();
    awaitWritesUnderWay();
    if (writesLost()) g_SaveLostLine.write();
    // The system call that _exit makes: a sanitizer's own _exit, which
    // winds the sanitizer up first, may wait for ever inside a signal.
    ::syscall(SYS_exit_group, kDisplayLostStatus);
    ::_exit(kDisplayLostStatus);
}

// Whether the calling thread is the one to end the program.
bool takeTheEnd()
{
    Guard armed = Guard::Armed;
    return g_Guard.compare_exchange_strong(armed, Guard::Ending);
}

// Another thread that meets the broken connection while the end waits for
// the saves under way waits too, rather than ending the process by some
// other way first.
void awaitTheEnd()
{
    if (g_Guard.load() != Guard::Ending) return;
    for (;;) {
        const timespec pause{1, 0};
        ::nanosleep(&pause, nullptr);
    }
}

// Xlib's handler of a broken connection, which must not return (Xlib then
// calls exit()).
int onConnectionBroken(Display*)
{
    if (takeTheEnd()) endForLostDisplay();
    awaitTheEnd();
    return 0;
}

// Xlib's handler of an error reported for a request. It may not make
// requests of the display itself: the error is only noted, for the pump,
// and the main thread's sleep ends so that the pump takes it at once (Xlib
// may have read it in the pump itself, after the pump looked for one).
int onRequestError(Display*, XErrorEvent* error)
{
    if (g_Guard.load() != Guard::Armed) return 0;
    std::uint32_t none = kNoError;
    if (g_Error.compare_exchange_strong(none, kErrorNoted | std::uint32_t{error->error_code} << 16 |
                                                  std::uint32_t{error->request_code} << 8 |
                                                  error->minor_code))
        detail::wakeNextMainSleep();
    return 0;
}

bool connectionBroken()
{
    pollfd connection{g_Connection.load(), POLLRDHUP, 0};
    if (connection.fd < 0) return false;
    return ::poll(&connection, 1, 0) == 1 &&
           (connection.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

extern "C" void onFault(int signal, siginfo_t* info, void*)
{
    if (connectionBroken() && takeTheEnd()) endForLostDisplay();
    awaitTheEnd();
    // Not the display's doing: the handler from before takes the fault, as
    // the faulting instruction runs again, or at once for a signal sent.
    for (std::size_t i = 0; i < std::size(kFaults); ++i)
        if (kFaults[i] == signal) sigaction(signal, &g_PreviousFault[i], nullptr);
    if (info->si_code <= 0) ::raise(signal);
}

void releaseFaults()
{
    if (!g_FaultsCaught) return;
    for (std::size_t i = 0; i < std::size(kFaults); ++i)
        sigaction(kFaults[i], &g_PreviousFault[i], nullptr);
    g_FaultsCaught = false;
}

// The core protocol's names of its errors, by code.
const char* errorName(unsigned code)
{
    constexpr const char* kNames[] = {
        "BadRequest", "BadValue",    "BadWindow",   "BadPixmap", "BadAtom",          "BadCursor",
        "BadFont",    "BadMatch",    "BadDrawable", "BadAccess", "BadAlloc",         "BadColor",
        "BadGC",      "BadIDChoice", "BadName",     "BadLength", "BadImplementation"};
    return code >= 1 && code <= std::size(kNames) ? kNames[code - 1] : nullptr;
}

} // namespace

DisplayLossGuard::DisplayLossGuard(std::function<void(const std::string&)> refused)
{
    g_Refused = std::move(refused);
    g_Error = kNoError;
    g_Guard = Guard::Armed;
}

DisplayLossGuard::~DisplayLossGuard()
{
    // An end under way stays so: it ends the process.
    Guard armed = Guard::Armed;
    g_Guard.compare_exchange_strong(armed, Guard::Off);
    releaseFaults();
    g_Connection = -1;
    g_Refused = nullptr;
}

void DisplayLossGuard::setEndLine(std::string_view file, std::string_view line,
                                  std::string_view saveLost)
{
    g_EndLine.set(file, line);
    g_SaveLostLine.set(file, saveLost);
}

namespace detail {

void guardDisplayConnection()
{
    // A write to a connection the X server has dropped then fails, and Xlib
    // hands it to the handler below, which ends the program saying so:
    // SIGPIPE's default action would end it first, silently.
    struct sigaction pipeAction {};
    if (sigaction(SIGPIPE, nullptr, &pipeAction) == 0 && pipeAction.sa_handler == SIG_DFL) {
        pipeAction.sa_handler = SIG_IGN;
        sigaction(SIGPIPE, &pipeAction, nullptr);
    }
    if (auto set = xlibFunction<decltype(XSetIOErrorHandler)>("XSetIOErrorHandler"))
        set(onConnectionBroken);
    if (auto set = xlibFunction<decltype(XSetErrorHandler)>("XSetErrorHandler"))
        set(onRequestError);
}

void watchDisplayConnection(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (g_Guard.load() != Guard::Armed || !window || !SDL_GetWindowWMInfo(window, &info) ||
        info.subsystem != SDL_SYSWM_X11)
        return;
    watchConnection(ConnectionNumber(info.info.x11.display));
}

void watchConnection(int fd)
{
    if (g_Guard.load() != Guard::Armed) return;
    g_Connection = fd;
    if (g_FaultsCaught) return;
    struct sigaction action {};
    action.sa_sigaction = onFault;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    for (std::size_t i = 0; i < std::size(kFaults); ++i)
        sigaction(kFaults[i], &action, &g_PreviousFault[i]);
    g_FaultsCaught = true;
}

bool takeDisplayError()
{
    std::uint32_t error = g_Error.load();
    if (!(error & kErrorNoted) || !g_Error.compare_exchange_strong(error, kErrorTaken))
        return false;
    const unsigned code = error >> 16 & 0xFF, request = error >> 8 & 0xFF, minor = error & 0xFF;
    char what[96];
    if (const char* name = errorName(code)) {
        std::snprintf(what, sizeof what, "the display reported %s for request %u.%u", name, request,
                      minor);
    } else {
        std::snprintf(what, sizeof what, "the display reported error %u for request %u.%u", code,
                      request, minor);
    }
    if (g_Refused) g_Refused(what);
    return true;
}

} // namespace detail

} // namespace plat
