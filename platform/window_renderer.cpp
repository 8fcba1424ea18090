#include "platform/window_renderer.h"

#include "platform/display_loss.h"

#include <SDL.h>

namespace plat {
namespace {

constexpr unsigned kGlRenderer = 0x1F01; // the renderer string of glGetString

// Whether the renderer draws through OpenGL on a software rasterizer. Its
// context is current on this thread once it is made.
bool drawsOnSoftwareGl(SDL_Renderer* renderer)
{
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return false;
    if (std::string_view(info.name).rfind("opengl", 0) != 0) return false;
    if (!SDL_GL_GetCurrentContext()) return false;
    using GetString = const unsigned char* (*)(unsigned);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    return name && isSoftwareRasterizer(reinterpret_cast<const char*>(name));
}

// SDL's software renderer drawing into the window's own surface: with
// SDL's framebuffer acceleration on, that surface would be handed to an
// OpenGL renderer in turn and cost the rasterizer as much as drawing
// through it.
SDL_Renderer* createSoftwareRenderer(SDL_Window* window)
{
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

} // namespace

bool isSoftwareRasterizer(std::string_view glRenderer)
{
    // Mesa's rasterizers, and the name of its older one.
    for (std::string_view soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (glRenderer.find(soft) != std::string_view::npos) return true;
    return false;
}

SDL_Renderer* createWindowRenderer(SDL_Window* window, bool vsync)
{
    // The OpenGL driver may crash on a display that has just gone.
    detail::watchDisplayConnection(window);
    const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (named && SDL_strcasecmp(named, "software") == 0) return createSoftwareRenderer(window);
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    if (renderer && (named || !drawsOnSoftwareGl(renderer))) return renderer;
    if (renderer) SDL_DestroyRenderer(renderer);
    return createSoftwareRenderer(window);
}

} // namespace plat
