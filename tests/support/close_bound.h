#pragma once
// How a close is judged. What it costs the program is its processor time
// from the request to the end: a second of it for a player, in which the
// step under way (the build of a dialog's font, say) ends before the close
// goes on. The sanitized build that runs the tests is several times slower
// than the program that players run (and checks its memory at the end), so
// it is given four times as much. Wall time says little on a busy machine,
// where the program spends most of it waiting for a processor: it only
// bounds, generously, that the program ends at all.

#include "support/sanitized_build.h"

namespace test {

inline constexpr long kCloseBoundMs = kSanitizedBuild ? 4000 : 1000; // processor time
inline constexpr int kCloseEndLimitS = 60;                           // wall clock

} // namespace test
