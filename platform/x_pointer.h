#pragma once
// Where the X server has the pointer now. SDL's own answer on X
// (SDL_GetGlobalMouseState) is kept from the last raw motion of a pointing
// device that it heard of, or from its own warp: a pointer moved otherwise
// (by another program, a remote desktop's pointer) leaves it where it was,
// while the windows under the pointer hear of every move. Not for use
// outside platform/.

#include <SDL.h>

#include <optional>

namespace plat::detail {

// Main thread: the pointer's place on the screen of the window's X
// display, asked of the server; nothing when the window is not drawn
// through X or Xlib's function cannot be found.
std::optional<SDL_Point> xPointerOnScreen(SDL_Window* window);

} // namespace plat::detail
