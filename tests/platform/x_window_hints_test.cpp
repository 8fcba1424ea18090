// What a window manager reads of the game window under X: its title in
// WM_NAME as in _NET_WM_NAME, in UTF-8, when the window is made and when the
// title changes; and a window offered without maximising or resizing, with
// whichever renderer draws it (an OpenGL one makes the window anew).

#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "platform/game_window.h"
#include "platform/message_loop.h"
#include "platform/text_encoding.h"
#include "support/scoped_env.h"
#include "support/x_display.h"
#include "support/x_property.h"

namespace {

using test::ReadXProperty;
using test::XPropertyText;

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

        const auto wmName = ReadXProperty(window, "WM_NAME");
        ASSERT_TRUE(wmName);
        EXPECT_EQ(wmName->type, "UTF8_STRING");
        EXPECT_EQ(XPropertyText(wmName), first);
        EXPECT_EQ(XPropertyText(ReadXProperty(window, "_NET_WM_NAME")), first);

        plat::setGameWindowTitle(*plat::utf8ToSjis(second));
        EXPECT_EQ(XPropertyText(ReadXProperty(window, "WM_NAME")), second);
        EXPECT_EQ(XPropertyText(ReadXProperty(window, "_NET_WM_NAME")), second);

        // Motif hints: functions and decorations given; of the functions
        // move (4), minimise (8) and close (32) only: no resize (2),
        // maximise (16) or all (1); no maximise button (64) or resize
        // handles (4) among the decorations.
        const auto hints = ReadXProperty(window, "_MOTIF_WM_HINTS");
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
