/*
 * Writes two properties of an SDL window's X window: WM_NAME as UTF-8 text, and Motif hints
 * without maximising or resizing. Each function builds an Xlib helper from the window. The helper
 * reads SDL's window-manager info and looks up Xlib's functions among those SDL has loaded. When
 * the window is not on X, or any function is missing, the helper is not ready and nothing is
 * written; otherwise each write replaces the property whole and flushes.
 */
#include "platform/x_window_hints.h"

#include "platform/xlib.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstring>

namespace plat::detail {
namespace {

// Motif's window-manager hints: which of the two fields below are given,
// then the functions and decorations offered (facts of the protocol).
constexpr long kHintFunctions = 1;
constexpr long kHintDecorations = 2;
constexpr long kFunctionMove = 4;
constexpr long kFunctionMinimize = 8;
constexpr long kFunctionClose = 32;
constexpr long kDecorBorder = 2;
constexpr long kDecorTitle = 8;
constexpr long kDecorMenu = 16;
constexpr long kDecorMinimize = 32;

// The window's X display and the Xlib functions that write its properties.
class Xlib {
public:
    // SDL_VERSION must fill info.version before SDL_GetWindowWMInfo is called. display_ is set
    // only when all three functions were found, so ready() vouches for every pointer that
    // replace() and atom() call.
    explicit Xlib(SDL_Window* window)
    {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
            return;
        internAtom_ = xlibFunction<decltype(XInternAtom)>("XInternAtom");
        changeProperty_ = xlibFunction<decltype(XChangeProperty)>("XChangeProperty");
        flush_ = xlibFunction<decltype(XFlush)>("XFlush");
        if (internAtom_ && changeProperty_ && flush_) {
            display_ = info.info.x11.display;
            window_ = info.info.x11.window;
        }
    }

    bool ready() const { return display_ != nullptr; }

    // count is in units of format: bytes for 8, longs for 32. The flush sends the request now
    // rather than when Xlib's buffer next goes out.
    void replace(Atom property, const char* type, int format, const void* data, int count)
    {
        changeProperty_(display_, window_, property, internAtom_(display_, type, False), format,
                        PropModeReplace, static_cast<const unsigned char*>(data), count);
        flush_(display_);
    }
    Atom atom(const char* name) { return internAtom_(display_, name, False); }

private:
    decltype(&XInternAtom) internAtom_ = nullptr;
    decltype(&XChangeProperty) changeProperty_ = nullptr;
    decltype(&XFlush) flush_ = nullptr;
    Display* display_ = nullptr;
    Window window_ = 0;
};

} // namespace

void writeTitleForX(SDL_Window* window, const char* titleUtf8)
{
    Xlib x(window);
    if (!x.ready() || !titleUtf8) return;
    // The count is the UTF-8 byte length without the terminator, e.g. 6 for a title of two
    // three-byte characters.
    x.replace(XA_WM_NAME, "UTF8_STRING", 8, titleUtf8, static_cast<int>(std::strlen(titleUtf8)));
}

void offerFixedSizeForX(SDL_Window* window)
{
    Xlib x(window);
    if (!x.ready()) return;
    // Format 32 properties are handed to Xlib as longs.
    const long hints[5] = {kHintFunctions | kHintDecorations,
                           kFunctionMove | kFunctionMinimize | kFunctionClose,
                           kDecorBorder | kDecorTitle | kDecorMenu | kDecorMinimize, 0, 0};
    // The flags are 3, so both lists are given. The functions are 44 (move, minimise, close) and
    // the decorations 58 (border, title, menu, minimise). Neither list has resize or maximise, and
    // the flags leave the last two fields unread.
    x.replace(x.atom("_MOTIF_WM_HINTS"), "_MOTIF_WM_HINTS", 32, hints, 5);
}

} // namespace plat::detail
