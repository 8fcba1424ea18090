#include "platform/display_loss.h"

#include "platform/main_sleep.h"
#include "platform/xlib.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace plat {
namespace {

// The guard in force, if any; set and cleared by the thread that runs the
// program.
std::atomic<bool> g_Armed{false};
std::function<void()> g_Ending;
std::function<void(const std::string&)> g_Refused;

// The first error the display reported under the guard: kNoError, the
// error (code, request and minor code) until the pump takes it, then
// kErrorTaken.
constexpr std::uint32_t kNoError = 0;
constexpr std::uint32_t kErrorNoted = 1u << 24;
constexpr std::uint32_t kErrorTaken = 1u << 25;
std::atomic<std::uint32_t> g_Error{kNoError};

// The line a crash leaves, and the file it goes to: filled in before a
// crash handler may read them, which only then sees them ready.
char g_CrashFile[PATH_MAX] = {};
char g_CrashLine[512] = {};
std::size_t g_CrashLineSize = 0;
std::atomic<bool> g_CrashLineReady{false};

// The descriptor of the watched window's connection to its display; -1
// when none is watched.
std::atomic<int> g_Connection{-1};

// The crashes that a broken connection may cause in a library, and the
// handlers they had before (main thread, while a window is watched).
constexpr int kFaults[] = {SIGSEGV, SIGBUS};
struct sigaction g_PreviousFault[std::size(kFaults)];
bool g_FaultsCaught = false;

// Xlib's handler of a broken connection, which must not return (Xlib then
// calls exit()).
int onConnectionBroken(Display*)
{
    if (!g_Armed.exchange(false)) return 0;
    if (g_Ending) g_Ending();
    std::fflush(nullptr);
    ::_exit(kDisplayLostStatus);
}

// Xlib's handler of an error reported for a request. It may not make
// requests of the display itself: the error is only noted, for the pump,
// and the main thread's sleep ends so that the pump takes it at once (Xlib
// may have read it in the pump itself, after the pump looked for one).
int onRequestError(Display*, XErrorEvent* error)
{
    if (!g_Armed) return 0;
    std::uint32_t none = kNoError;
    if (g_Error.compare_exchange_strong(none, kErrorNoted | std::uint32_t{error->error_code} << 16 |
                                                  std::uint32_t{error->request_code} << 8 |
                                                  error->minor_code))
        detail::wakeNextMainSleep();
    return 0;
}

// The end in a crash handler, where only calls that are safe in a signal
// may be made: no allocation, no lock, no stdio.
[[noreturn]] void endInCrash()
{
    if (g_CrashLineReady.load()) {
        if (g_CrashFile[0] != '\0') {
            const int fd = ::open(g_CrashFile, O_WRONLY | O_APPEND | O_CLOEXEC);
            if (fd >= 0) {
                [[maybe_unused]] const ssize_t written = ::write(fd, g_CrashLine, g_CrashLineSize);
                ::close(fd);
            }
        }
        [[maybe_unused]] const ssize_t said = ::write(STDERR_FILENO, g_CrashLine, g_CrashLineSize);
    }
    // The system call that _exit makes: a sanitizer's own _exit, which
    // winds the sanitizer up first, may wait for ever inside a signal.
    ::syscall(SYS_exit_group, kDisplayLostStatus);
    ::_exit(kDisplayLostStatus);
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
    if (connectionBroken() && g_Armed.exchange(false)) endInCrash();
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

DisplayLossGuard::DisplayLossGuard(std::function<void()> ending,
                                   std::function<void(const std::string&)> refused)
{
    g_Ending = std::move(ending);
    g_Refused = std::move(refused);
    g_Error = kNoError;
    g_Armed = true;
}

DisplayLossGuard::~DisplayLossGuard()
{
    g_Armed = false;
    releaseFaults();
    g_Connection = -1;
    g_CrashLineReady = false;
    g_Ending = nullptr;
    g_Refused = nullptr;
}

void DisplayLossGuard::setCrashLine(std::string_view file, std::string_view line)
{
    g_CrashLineReady = false;
    const bool fits = file.size() < sizeof g_CrashFile;
    const std::size_t fileSize = fits ? file.size() : 0;
    std::memcpy(g_CrashFile, file.data(), fileSize);
    g_CrashFile[fileSize] = '\0';
    g_CrashLineSize = std::min(line.size(), sizeof g_CrashLine - 1);
    std::memcpy(g_CrashLine, line.data(), g_CrashLineSize);
    g_CrashLine[g_CrashLineSize++] = '\n';
    g_CrashLineReady = true;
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
    if (!g_Armed || !window || !SDL_GetWindowWMInfo(window, &info) ||
        info.subsystem != SDL_SYSWM_X11)
        return;
    watchConnection(ConnectionNumber(info.info.x11.display));
}

void watchConnection(int fd)
{
    if (!g_Armed) return;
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
