// What a window manager reads of the game window under X: its title in
// WM_NAME as in _NET_WM_NAME, in UTF-8, when the window is made and when the
// title changes; and a window offered without maximising or resizing, with
// whichever renderer draws it (an OpenGL one makes the window anew).

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/game_window.h"
#include "platform/message_loop.h"
#include "platform/text_encoding.h"
#include "support/scoped_env.h"
#include "support/x_display.h"

namespace {

// A window's property as the window manager reads it, through SDL's own
// connection and Xlib as SDL has loaded it.
struct Property {
    std::string type;
    int format = 0;
    std::vector<unsigned char> bytes; // format 8
    std::vector<long> values;         // format 32
};

std::optional<Property> ReadProperty(SDL_Window* window, const char* name)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return {};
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
    Property p;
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

std::string Text(const std::optional<Property>& p)
{
    return p ? std::string(p->bytes.begin(), p->bytes.end()) : std::string("(none)");
}

TEST(XWindowHints, TheTitleReadsRightInBothPropertiesAndTheWindowIsNotOfferedToMaximise)
{
    if (SDL_WasInit(SDL_INIT_VIDEO)) GTEST_SKIP() << "video already runs in this process";
    test::XDisplay x;
    if (!x.present()) GTEST_SKIP() << "no X display (the test script runs the tests under Xvfb)";
    ASSERT_TRUE(x.held()) << "another test kept the X display";
    const std::string first = "クエンホルト ～ 試験";
    const std::string second = "第二の題 Ｚ";
    for (const char* renderer : {"software", "opengl"}) {
        SCOPED_TRACE(renderer);
        test::ScopedEnv named("SDL_RENDER_DRIVER", renderer);
        plat::setMainThread();
        ASSERT_TRUE(plat::initEvents()) << plat::eventsError();
        const plat::WindowId wnd =
            plat::createGameWindow([](plat::WindowId, std::uint32_t, std::uintptr_t,
                                      std::intptr_t) { return std::intptr_t{0}; },
                                   640, 480);
        ASSERT_NE(wnd, 0u);
        plat::setGameWindowTitle(*plat::utf8ToSjis(first));
        ASSERT_TRUE(plat::showGameWindow(false, false, false)) << SDL_GetError();
        SDL_Window* window = plat::gameWindowPresenter()->window();

        const auto wmName = ReadProperty(window, "WM_NAME");
        ASSERT_TRUE(wmName);
        EXPECT_EQ(wmName->type, "UTF8_STRING");
        EXPECT_EQ(Text(wmName), first);
        EXPECT_EQ(Text(ReadProperty(window, "_NET_WM_NAME")), first);

        plat::setGameWindowTitle(*plat::utf8ToSjis(second));
        EXPECT_EQ(Text(ReadProperty(window, "WM_NAME")), second);
        EXPECT_EQ(Text(ReadProperty(window, "_NET_WM_NAME")), second);

        // Motif hints: functions and decorations given; of the functions
        // move (4), minimise (8) and close (32) only: no resize (2),
        // maximise (16) or all (1); no maximise button (64) or resize
        // handles (4) among the decorations.
        const auto hints = ReadProperty(window, "_MOTIF_WM_HINTS");
        ASSERT_TRUE(hints);
        ASSERT_GE(hints->values.size(), 3u);
        EXPECT_EQ(hints->values[0] & 3, 3);
        EXPECT_EQ(hints->values[1], 4 | 8 | 32);
        EXPECT_EQ(hints->values[2] & (1 | 4 | 64), 0);
        EXPECT_NE(hints->values[2] & 8, 0) << "the title bar stays";

        plat::destroyWindow(wnd);
        plat::shutdownEvents();
    }
}

} // namespace
