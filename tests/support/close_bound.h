#pragma once
// How a close is judged. What it costs the program is its processor time
// from the request to the end: a second of it for a player, in which the
// step under way (the build of a dialog's font, say) ends before the close
// goes on. The sanitized build that runs the tests is several times slower
// than the program that players run (and checks its memory at the end), so
// it is given four times as much. On a busy machine the same work costs
// more processor time too (a core shared with another thread, a lower
// clock, caches that others fill), so the bound is also a multiple of the
// processor time that a fixed piece of work takes in the test's own
// process, in the same build, just after the close: the larger of the two
// holds. Wall time says little on a busy machine, where the program spends
// most of it waiting for a processor: it only bounds, generously, that the
// program ends at all.

namespace test {

inline constexpr int kCloseEndLimitS = 60; // wall clock

// The processor time, in milliseconds, that a close may cost, the fixed
// piece of work done now to measure the machine.
long closeBoundMs();

} // namespace test
