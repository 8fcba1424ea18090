#pragma once
// The renderer that draws a window's picture. SDL's accelerated renderer is
// taken, unless the OpenGL behind it is a software rasterizer (a machine
// without a graphics driver, a virtual display): drawing one textured
// rectangle a frame there keeps a pool of rasterizer threads busy for
// several times what SDL's own software renderer spends copying the
// picture straight into the window. A renderer asked for by name (the
// SDL_RENDER_DRIVER setting) is taken as it is; naming SDL's software
// renderer gives that same way straight into the window.

#include <string_view>

struct SDL_Window;
struct SDL_Renderer;

namespace plat {

// Main thread. Null when no renderer can be made. Vertical sync is asked of
// an accelerated renderer only: the software one cannot keep a picture from
// tearing, only delay it.
SDL_Renderer* createWindowRenderer(SDL_Window* window, bool vsync);

// Whether OpenGL's renderer string names a rasterizer that runs on the
// processor.
bool isSoftwareRasterizer(std::string_view glRenderer);

} // namespace plat
