#pragma once
// The start of SDL's video, events and controllers on the display that the
// environment names, as initEvents (game_window.h) describes it: an X
// display asked first by a question of the program's own with a bounded
// wait (x_display_probe.h), tried again while it drops the connection or
// does not answer it, a close signal heard throughout (CloseWatch); and
// what the last start failed on, for eventsError and the boxes. Not for use
// outside platform/.

#include <SDL.h>

namespace plat::detail {

// The subsystems a start begins and shutdownEvents ends.
inline constexpr Uint32 kEventSubsystems =
    SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER;

// Main thread: starts kEventSubsystems on a display. False when it could
// not, eventsError then saying why; the display it failed on is kept for
// eventsFailedOnThisDisplay, unless a close ended the start.
bool startOnDisplay();

} // namespace plat::detail
