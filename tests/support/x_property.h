#pragma once
// A window's X property as a window manager reads it, and the close a
// window manager asks of a window (its close box), through SDL's own
// connection and Xlib as SDL has loaded it (the tests link no X library).

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <optional>
#include <string>
#include <vector>

namespace test {

struct XProperty {
    std::string type;
    int format = 0;
    std::vector<unsigned char> bytes; // format 8
    std::vector<long> values;         // format 32
};

// Nothing when the window is not on X or has no such property.
inline std::optional<XProperty> ReadXProperty(SDL_Window* window, const char* name)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return {};
    void* lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!lib) return {};
    const auto intern = reinterpret_cast<decltype(&XInternAtom)>(dlsym(lib, "XInternAtom"));
    const auto get =
        reinterpret_cast<decltype(&XGetWindowProperty)>(dlsym(lib, "XGetWindowProperty"));
    const auto atomName = reinterpret_cast<decltype(&XGetAtomName)>(dlsym(lib, "XGetAtomName"));
    const auto release = reinterpret_cast<decltype(&XFree)>(dlsym(lib, "XFree"));
    dlclose(lib);
    if (!intern || !get || !atomName || !release) return {};
    Display* display = info.info.x11.display;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (get(display, info.info.x11.window, intern(display, name, False), 0, 1024, False,
            AnyPropertyType, &type, &format, &count, &after, &data) != Success ||
        type == None) {
        if (data) release(data);
        return {};
    }
    XProperty p;
    p.format = format;
    if (char* typeName = atomName(display, type)) {
        p.type = typeName;
        release(typeName);
    }
    if (format == 8) p.bytes.assign(data, data + count);
    if (format == 32) {
        const long* longs = reinterpret_cast<const long*>(data);
        p.values.assign(longs, longs + count);
    }
    release(data);
    return p;
}

// Sends the window the WM_DELETE_WINDOW message of the WM_PROTOCOLS, as a
// window manager does for its close box; false when it could not be sent.
inline bool AskToCloseAsWindowManager(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    void* lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!lib) return false;
    const auto intern = reinterpret_cast<decltype(&XInternAtom)>(dlsym(lib, "XInternAtom"));
    const auto send = reinterpret_cast<decltype(&XSendEvent)>(dlsym(lib, "XSendEvent"));
    const auto flush = reinterpret_cast<decltype(&XFlush)>(dlsym(lib, "XFlush"));
    dlclose(lib);
    if (!intern || !send || !flush) return false;
    Display* display = info.info.x11.display;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = info.info.x11.window;
    e.xclient.message_type = intern(display, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(intern(display, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    const Status sent = send(display, info.info.x11.window, False, NoEventMask, &e);
    flush(display);
    return sent != 0;
}

// A format-8 property's text, or "(none)".
inline std::string XPropertyText(const std::optional<XProperty>& p)
{
    return p ? std::string(p->bytes.begin(), p->bytes.end()) : std::string("(none)");
}

} // namespace test
