#pragma once
// A window's X property as a window manager reads it, through SDL's own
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

// A format-8 property's text, or "(none)".
inline std::string XPropertyText(const std::optional<XProperty>& p)
{
    return p ? std::string(p->bytes.begin(), p->bytes.end()) : std::string("(none)");
}

} // namespace test
