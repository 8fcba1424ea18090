#pragma once
// The X display connection that SDL draws a window through, as a connection
// the main thread sleeps on (main_sleep.h). Not for use outside platform/.

#include <optional>

#include "platform/main_sleep.h"

struct SDL_Window;
struct _XDisplay;

namespace plat::detail {

// The X display connection the window is drawn through; null when it is
// not drawn through X.
_XDisplay* xDisplayOf(SDL_Window* window);

// Main thread: the window's X connection; nothing when the window is not
// drawn through X or Xlib's functions cannot be found. serviceDueMs is left
// for the caller.
std::optional<SleepSource> xSleepSource(SDL_Window* window);

} // namespace plat::detail
