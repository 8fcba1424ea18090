#include "platform/display_start.h"

#include "platform/close_signals.h"
#include "platform/display_loss.h"
#include "platform/game_window.h"
#include "platform/x_authority.h"
#include "platform/x_authorization.h"
#include "platform/x_display_probe.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace plat {
namespace {

// A display that is there but drops a connection or does not answer it
// (an X server resets when its last client leaves, and drops or keeps
// waiting whoever comes meanwhile) is tried again, up to
// detail::kDisplayTries tries in all, each this long after the one before
// began.
constexpr auto kDisplayTryInterval = std::chrono::milliseconds(250);

std::string g_EventsError; // main thread
// The error when a close signal ended the start before a display was reached.
constexpr const char* kClosedFirst = "a close signal came before the display was reached";

bool envSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

// Why no window can be shown: no display is named, or the one named does
// not answer.
std::string noDisplay()
{
    if (envSet("DISPLAY"))
        return std::string("there is no display (the display \"") + std::getenv("DISPLAY") +
               "\" cannot be reached)";
    if (envSet("WAYLAND_DISPLAY"))
        return "there is no display (the Wayland display cannot be reached)";
    return "there is no display (DISPLAY is not set)";
}

// Whether SDL_VIDEODRIVER asks for the driver `name`: it names one driver,
// or a list of them to try in turn (separated by commas), in any case.
bool driverAskedFor(const char* name)
{
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (!asked) return false;
    const std::string_view list = asked;
    for (std::size_t start = 0; start <= list.size();) {
        const std::size_t end = std::min(list.find(',', start), list.size());
        const std::string_view driver = list.substr(start, end - start);
        if (driver.size() == std::strlen(name) &&
            SDL_strncasecmp(driver.data(), name, driver.size()) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// Whether a driver is asked for at all.
bool anyDriverAsked()
{
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return asked && *asked;
}

// Whether SDL found a display to show windows on: when it has none, it
// falls back on drivers that show nothing, which only count when asked for.
bool displayReached()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return false;
    const std::string name = driver;
    if (name != "offscreen" && name != "dummy") return true;
    return driverAskedFor(driver);
}

// How a start of SDL's subsystems went.
enum class Start { Reached, Failed, NoDisplay };

// Main thread, the close signals watched (CloseWatch): starts SDL's
// subsystems. When SDL found no display, only a driver that shows nothing
// and was not asked for, it stops them again.
Start startSubsystems()
{
    if (SDL_InitSubSystem(detail::kEventSubsystems) != 0) return Start::Failed;
    if (displayReached()) return Start::Reached;
    SDL_QuitSubSystem(detail::kEventSubsystems);
    return Start::NoDisplay;
}

// The X display that SDL may go to, as DISPLAY names it; empty when none
// is named or SDL is sent to other drivers only.
std::string xDisplay()
{
    if (anyDriverAsked() && !driverAskedFor("x11")) return "";
    const char* display = std::getenv("DISPLAY");
    return display ? display : "";
}

// Why SDL reached no X display `name` in `tries` tries, with SDL's own
// words and what the display answered the program's own connection before
// the last, which carried the authorization that SDL's carried; and, when
// the display refused it and the authority file gave no cookie, why not.
// A display that accepted the program's own connection took it: SDL's
// failed on its own.
std::string xNotReached(const std::string& name, int tries, const detail::XDisplayProbe& probe,
                        const std::string& sdlError, const detail::XAuthority& authority)
{
    std::string line = "there is no display (the display \"" + name + "\" ";
    if (!probe.reached()) return line + "cannot be reached: " + probe.answer() + ")";
    if (probe.accepted()) {
        line += "accepted the program's own connection, but SDL's failed in " +
                std::to_string(tries) + " tries";
        return line + (sdlError.empty() ? "" : "; SDL: " + sdlError) + ")";
    }
    line += "did not take the connection in " + std::to_string(tries) + " tries";
    if (!sdlError.empty()) line += "; SDL: " + sdlError;
    line += "; the last answered: " + probe.answer();
    if (probe.refused() && !probe.cookie()) line += "; " + detail::xAuthorityNote(authority);
    return line + ")";
}

// Main thread: waits until `until`; false when a close signal came first.
bool pauseUntil(std::chrono::steady_clock::time_point until)
{
    constexpr auto kCloseLook = std::chrono::milliseconds(20);
    while (!closeSignalled()) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= until) return true;
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(until - now, kCloseLook));
    }
    return false;
}

// What the display was when the start of the events last failed: what
// names it, or empty. Read by any thread's boxes.
std::mutex g_FailedOnLock;
std::string g_FailedOn;

// The driver asked for, DISPLAY and WAYLAND_DISPLAY.
std::string displayNamed()
{
    std::string named;
    for (const char* name : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        named += std::string(value ? value : "") + '\n';
    }
    return named;
}

// Main thread: starts SDL's subsystems on the display, trying X display `x`
// (none: empty) again as initEvents says, with the cookie that the
// authority file `authorityFile` holds for it; sets g_EventsError when it
// fails.
bool reachDisplay(const std::string& x, const std::optional<std::string>& authorityFile)
{
    // The file first, whole, within bounds of its own (a file slow to open
    // takes nothing from the display's time), and only once: the question
    // takes the cookie for the display from it, and SDL's connection is
    // handed the same (x_authorization.h), never reading the file itself.
    const detail::XAuthority authority =
        x.empty() ? detail::XAuthority{} : detail::readXAuthority(authorityFile);
    // Before each try, what the display answers a connection of the
    // program's own, within a bounded wait: SDL's connection would wait for
    // a display that takes it and never answers without end. One that the
    // display accepted is held until SDL's try has its own, and the next
    // question is asked before it goes. A display that did not answer in
    // time is asked again instead of SDL's try (a server that resets
    // answers once it is done, which takes a while on a busy machine).
    std::unique_ptr<detail::XDisplayProbe> probe;
    for (int tries = 1;; ++tries) {
        const auto began = std::chrono::steady_clock::now();
        if (closeSignalled()) return false;
        if (!x.empty()) {
            probe = std::make_unique<detail::XDisplayProbe>(x, authority);
            if (probe->closed()) return false;
            if (probe->silent() && tries == detail::kDisplayTries) {
                g_EventsError = "there is no display (the display \"" + x + "\" does not answer)";
                return false;
            }
            if (probe->silent()) {
                if (!pauseUntil(began + kDisplayTryInterval)) return false;
                continue;
            }
            detail::authorizeXConnections(probe->cookie());
        }
        const Start start = startSubsystems();
        if (start == Start::Reached) return true;
        if (closeSignalled()) return false;
        const std::string sdlError = start == Start::Failed ? SDL_GetError() : "";
        if (x.empty()) {
            const bool named = envSet("DISPLAY") || envSet("WAYLAND_DISPLAY");
            g_EventsError = start == Start::Failed && named ? sdlError : noDisplay();
            return false;
        }
        if (!probe->reached() || tries == detail::kDisplayTries) {
            g_EventsError = xNotReached(x, tries, *probe, sdlError, authority);
            return false;
        }
        if (!pauseUntil(began + kDisplayTryInterval)) return false;
    }
}

} // namespace

namespace detail {

bool eventsFailedOnThisDisplay()
{
    std::lock_guard lock(g_FailedOnLock);
    return !g_FailedOn.empty() && g_FailedOn == displayNamed();
}

bool startOnDisplay()
{
    g_EventsError.clear();
    // Xlib's handlers before SDL connects (the one SDL puts in their place
    // hands errors on to them), and again once it has.
    guardDisplayConnection();
    const std::string x = xDisplay();
    // The environment may change during the start (XAUTHORITY, see
    // x_authorization.h): no other thread of the program reads it then
    // (the game's threads start after the events, and the close watch's
    // reads nothing of it).
    std::optional<std::string> authorityFile;
    if (!x.empty()) authorityFile = xAuthorityFile();
    bool reached;
    {
        // A close ends the program even while SDL's connection waits
        // without end, or a file system keeps the authority file's open
        // waiting, with the close signals held (Xlib's waits have no
        // limit): nothing has been written by then that the end could lose.
        CloseWatch watch;
        reached = reachDisplay(x, authorityFile);
    }
    if (!reached) {
        // A close is the player's, not the display's: nothing is held
        // against the display then.
        if (g_EventsError.empty()) {
            g_EventsError = kClosedFirst;
        } else {
            std::lock_guard lock(g_FailedOnLock);
            g_FailedOn = displayNamed();
        }
        return false;
    }
    {
        std::lock_guard lock(g_FailedOnLock);
        g_FailedOn.clear();
    }
    if (std::string(SDL_GetCurrentVideoDriver()) == "x11") guardDisplayConnection();
    return true;
}

} // namespace detail

const std::string& eventsError()
{
    return g_EventsError;
}

} // namespace plat
