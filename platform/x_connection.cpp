/*
 * Reaches the X display connection beneath an SDL window and wraps it as a SleepSource whose
 * descriptor the main thread can poll. Both functions give nothing when SDL was built without X11
 * or the window is drawn another way.
 */
#include "platform/x_connection.h"

#include "platform/xlib.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace plat::detail {

_XDisplay* xDisplayOf(SDL_Window* window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo needs the version filled in before the call.
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return nullptr;
    return info.info.x11.display;
#else
    (void)window;
    return nullptr;
#endif
}

std::optional<SleepSource> xSleepSource(SDL_Window* window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    Display* display = xDisplayOf(window);
    if (!display) return std::nullopt;
    const auto flush = xlibFunction<decltype(XFlush)>("XFlush");
    const auto queued = xlibFunction<decltype(XEventsQueued)>("XEventsQueued");
    // Both are looked up by name through xlibFunction; without either no source is offered.
    if (!flush || !queued) return std::nullopt;
    SleepSource source;
    source.fd = ConnectionNumber(display);
    // Events that Xlib read while it waited for a reply wait in its queue.
    source.queuedInput = [display, flush, queued] {
        // Pending requests are flushed first; QueuedAlready then counts only events already in
        // Xlib's queue, without reading the socket.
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
