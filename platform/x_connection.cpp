#include "platform/x_connection.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

namespace plat::detail {

std::optional<SleepSource> xSleepSource(SDL_Window* window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 ||
        !info.info.x11.display)
        return std::nullopt;
    // SDL has loaded Xlib for itself and keeps it; it is looked up, never
    // loaded here.
    void* xlib = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!xlib) return std::nullopt;
    const auto flush = reinterpret_cast<decltype(&XFlush)>(::dlsym(xlib, "XFlush"));
    const auto queued = reinterpret_cast<decltype(&XEventsQueued)>(::dlsym(xlib, "XEventsQueued"));
    ::dlclose(xlib);
    if (!flush || !queued) return std::nullopt;
    Display* display = info.info.x11.display;
    SleepSource source;
    source.fd = ConnectionNumber(display);
    // Events that Xlib read while it waited for a reply wait in its queue.
    source.queuedInput = [display, flush, queued] {
        flush(display);
        return queued(display, QueuedAlready) > 0;
    };
    return source;
#else
    (void)window;
    return std::nullopt;
#endif
}

} // namespace plat::detail
