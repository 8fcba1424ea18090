#pragma once
// What the program does when its X display fails it. Left to Xlib, a broken
// connection (the X server ended, or it dropped the program) and an error
// reported for a request (another program destroyed the window) both call
// exit(), which runs the destructors of the objects with static storage
// while the worker threads still use them. While a guard lives:
//
// - a broken connection ends the process without running any destructor,
//   leaving a line prepared beforehand (the end may do nothing but write
//   what is ready: it may come in a crash handler, or while the process
//   exits). A save under way needs no display: it is let finish first, for
//   a bounded while, and none starts after (see refuseNewWrites in
//   atomic_file.h); the player's files are whole at every moment, each one
//   written aside and renamed. When the end loses a save (one that did not
//   finish within that while, or one refused), a second line says so.
//   A library that crashes on the broken connection before Xlib notices
//   (the OpenGL driver while a window's renderer is made) ends the process
//   the same way, without a core dump. Any other thread that meets the
//   broken connection meanwhile waits for that end;
// - an error reported for a request is a close, as the window's close box
//   asks: the event pump takes it (see game_window.h), and the program ends
//   in order.

#include <functional>
#include <string>
#include <string_view>

struct SDL_Window;

namespace plat {

class DisplayLossGuard {
public:
    // `refused` is told on the main thread, by the event pump, what the
    // display reported, before the close that the error makes (once: the
    // errors that follow are part of it).
    explicit DisplayLossGuard(std::function<void(const std::string& what)> refused);
    ~DisplayLossGuard();
    DisplayLossGuard(const DisplayLossGuard&) = delete;
    DisplayLossGuard& operator=(const DisplayLossGuard&) = delete;

    // The line that a broken connection leaves: appended to `file` (a native
    // path; none when empty or too long for a path) and written to the
    // standard error; then, in the same places, `saveLost` when the end
    // loses a save (see writesLost in atomic_file.h). Copied now; a line
    // feed is added to each.
    void setEndLine(std::string_view file, std::string_view line, std::string_view saveLost);
};

// The status the program ends with when its connection to the display breaks.
inline constexpr int kDisplayLostStatus = 1;

namespace detail {
// Main thread, before SDL connects to an X display and again once it has:
// a broken connection and an error then do as the guard says (without a
// guard, a broken connection ends the program as Xlib does and an error is
// let go), whether the program meets it reading or writing.
void guardDisplayConnection();
// Main thread, before a window's renderer is made: a crash while the
// window's connection to its X display is broken then ends the program as a
// broken connection does. Nothing for a window that is not on X.
void watchDisplayConnection(SDL_Window* window);
// The same for a connection given by its descriptor (tests: one end of a
// socket pair).
void watchConnection(int fd);
// Main thread: whether the display reported an error since the last call
// (the guard's `refused` is then told what it was).
bool takeDisplayError();
} // namespace detail

} // namespace plat
