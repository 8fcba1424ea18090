#include "platform/x_pointer.h"

#include "platform/x_connection.h"
#include "platform/xlib.h"

#include <SDL_syswm.h>

namespace plat::detail {

std::optional<SDL_Point> xPointerOnScreen(SDL_Window* window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    Display* display = xDisplayOf(window);
    if (!display) return std::nullopt;
    const auto query = xlibFunction<decltype(XQueryPointer)>("XQueryPointer");
    const auto root = xlibFunction<decltype(XDefaultRootWindow)>("XDefaultRootWindow");
    if (!query || !root) return std::nullopt;
    Window rootFound = 0, child = 0;
    SDL_Point at{};
    int inWindowX = 0, inWindowY = 0;
    unsigned int buttons = 0;
    // False only when the pointer is on another screen of the display: its
    // place there is still given.
    query(display, root(display), &rootFound, &child, &at.x, &at.y, &inWindowX, &inWindowY,
          &buttons);
    return at;
#else
    (void)window;
    return std::nullopt;
#endif
}

} // namespace plat::detail
