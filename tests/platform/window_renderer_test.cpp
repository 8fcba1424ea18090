// The window's renderer: OpenGL on a software rasterizer is passed over for
// SDL's own software renderer drawing into the window, unless a renderer was
// asked for by name; a graphics card's OpenGL is kept. The software renderer
// asked for by name draws into the window the same way, without OpenGL.

#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "platform/window_renderer.h"
#include "support/scoped_env.h"
#include "support/x_display.h"

namespace {

TEST(WindowRenderer, RasterizersOnTheProcessorAreToldFromGraphicsCards)
{
    struct Case {
        const char* name;
        bool software;
    };
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa DRI swrast", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
        {"virgl (Intel(R) Iris(R) Xe Graphics)", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::isSoftwareRasterizer(c.name), c.software) << c.name;
}

std::string RendererName(SDL_Renderer* renderer)
{
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer, &info) == 0 && info.name ? info.name : "";
}

TEST(WindowRenderer, ASoftwareOpenGlIsPassedOverUnlessAskedForByNameUnderX)
{
    if (SDL_WasInit(SDL_INIT_VIDEO)) GTEST_SKIP() << "video already runs in this process";
    test::XDisplay x;
    if (!x.present()) GTEST_SKIP() << "no X display (the test script runs the tests under Xvfb)";
    ASSERT_TRUE(x.held()) << "another test kept the X display";
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("renderer test", 0, 0, 64, 48, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();

    std::string gl;
    {
        test::ScopedEnv named("SDL_RENDER_DRIVER", "opengl");
        SDL_Renderer* asked = plat::createWindowRenderer(window, false);
        if (asked) {
            EXPECT_EQ(RendererName(asked), "opengl") << "the renderer asked for by name";
            using GetString = const unsigned char* (*)(unsigned);
            const auto getString =
                reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
            const unsigned char* name = getString ? getString(0x1F01) : nullptr;
            if (name) gl = reinterpret_cast<const char*>(name);
            SDL_DestroyRenderer(asked);
        }
    }
    SDL_Renderer* chosen = plat::createWindowRenderer(window, true);
    ASSERT_NE(chosen, nullptr) << SDL_GetError();
    if (gl.empty() || plat::isSoftwareRasterizer(gl))
        EXPECT_EQ(RendererName(chosen), "software") << "OpenGL here: " << gl;
    else
        EXPECT_NE(RendererName(chosen), "software") << "OpenGL here: " << gl;
    SDL_DestroyRenderer(chosen);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(WindowRenderer, TheSoftwareRendererAskedForByNameDrawsIntoTheWindowWithoutOpenGl)
{
    if (SDL_WasInit(SDL_INIT_VIDEO)) GTEST_SKIP() << "video already runs in this process";
    test::XDisplay x;
    if (!x.present()) GTEST_SKIP() << "no X display (the test script runs the tests under Xvfb)";
    ASSERT_TRUE(x.held()) << "another test kept the X display";
    // As a program run with the setting finds SDL: its own default for
    // drawing a window's surface.
    SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    test::ScopedEnv named("SDL_RENDER_DRIVER", "software");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("renderer test", 0, 0, 64, 48, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();

    SDL_Renderer* renderer = plat::createWindowRenderer(window, true);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    EXPECT_EQ(RendererName(renderer), "software");
    SDL_SetRenderDrawColor(renderer, 10, 20, 30, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    // The window's surface shown through an OpenGL renderer of SDL's own
    // would have made its context current on this thread.
    EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr) << "the picture went through OpenGL";
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace
