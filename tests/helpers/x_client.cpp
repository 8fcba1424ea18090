// An X client that a test starts from a program under test, as a library
// starts a helper of its own (D-Bus's autolaunch starts dbus-launch): it
// reads the authority file that XAUTHORITY names, as every X client does,
// connects to the display that DISPLAY names, and says how it went, on one
// line: where XAUTHORITY pointed ("XAUTHORITY unset", or "XAUTHORITY
// <path> readable" or "... unreadable"), then "; connected" with status 0,
// or "; not connected" with status 1. Xlib is found at run time, as SDL
// finds it.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int main()
{
    const char* authority = std::getenv("XAUTHORITY");
    if (!authority) {
        std::printf("XAUTHORITY unset");
    } else {
        std::printf("XAUTHORITY %s %s", authority,
                    ::access(authority, R_OK) == 0 ? "readable" : "unreadable");
    }
    void* xlib = ::dlopen("libX11.so.6", RTLD_NOW);
    const auto open =
        xlib ? reinterpret_cast<void* (*)(const char*)>(::dlsym(xlib, "XOpenDisplay")) : nullptr;
    const auto close =
        xlib ? reinterpret_cast<int (*)(void*)>(::dlsym(xlib, "XCloseDisplay")) : nullptr;
    void* display = open && close ? open(nullptr) : nullptr;
    std::printf("; %s\n", display ? "connected" : "not connected");
    if (display) close(display);
    return display ? 0 : 1;
}
