#pragma once
// Whether there is a screen to show boxes and dialogs on. Not for use
// outside platform/.

namespace plat::detail {

// No display (no DISPLAY or WAYLAND_DISPLAY), SDL's dummy or offscreen
// video driver, or a display that the start of the events failed on (see
// initEvents): a box or dialog that nobody answers could never be
// answered, and one on a display that failed would ask it again (a silent
// one for as long again).
bool headless();

} // namespace plat::detail
