#pragma once
// The X server's pointer moved by another program (as a remote desktop or
// a pointer tool moves it): the server sends the windows under it their
// motion and crossing events, and nothing else; SDL's own warp would also
// tell SDL itself where the pointer went. Through a connection of the
// test's own and Xlib found at run time, as SDL finds it.

#include "support/x_display.h"

#include <dlfcn.h>

#include <cstdlib>

namespace test {

class XPointer {
public:
    XPointer()
    {
        const char* name = std::getenv("DISPLAY");
        xlib_ = dlopen("libX11.so.6", RTLD_NOW | RTLD_NODELETE);
        if (!name || !*name || !xlib_) return;
        const auto open = reinterpret_cast<void* (*)(const char*)>(dlsym(xlib_, "XOpenDisplay"));
        close_ = reinterpret_cast<int (*)(void*)>(dlsym(xlib_, "XCloseDisplay"));
        root_ = reinterpret_cast<unsigned long (*)(void*)>(dlsym(xlib_, "XDefaultRootWindow"));
        warp_ = reinterpret_cast<Warp>(dlsym(xlib_, "XWarpPointer"));
        sync_ = reinterpret_cast<int (*)(void*, int)>(dlsym(xlib_, "XSync"));
        if (!open || !close_ || !root_ || !warp_ || !sync_) return;
        forgetStartsXAuthorization(xlib_);
        display_ = open(name);
    }
    ~XPointer()
    {
        if (display_) close_(display_);
    }
    XPointer(const XPointer&) = delete;
    XPointer& operator=(const XPointer&) = delete;

    bool ready() const { return display_ != nullptr; }

    // Puts the pointer at a point of the screen; once this returns, the
    // server has it there (its events to the windows may still be on their way).
    void moveTo(int x, int y)
    {
        if (!display_) return;
        constexpr unsigned long kNone = 0;
        warp_(display_, kNone, root_(display_), 0, 0, 0, 0, x, y);
        sync_(display_, 0);
    }

private:
    using Warp = int (*)(void*, unsigned long, unsigned long, int, int, unsigned, unsigned, int,
                         int);
    void* xlib_ = nullptr;
    void* display_ = nullptr;
    int (*close_)(void*) = nullptr;
    unsigned long (*root_)(void*) = nullptr;
    Warp warp_ = nullptr;
    int (*sync_)(void*, int) = nullptr;
};

} // namespace test
