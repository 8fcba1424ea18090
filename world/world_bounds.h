#pragma once
// The bounds within which the world holds sizes read from files, so that
// its arithmetic in ints cannot overflow on any value a file holds: a
// position, a view position and a scaled box each stay within 2^28, and a
// sum of a few of them within the int range. Each bound lies far beyond
// what an author makes: the block map spans at most 2^24 pixels, and a
// box is scaled at most 255 times.

#include <cstdint>

// A box side or offset given by the stage or a sword, in pixels (32768 blocks).
inline constexpr std::int32_t kMaxBoxSide = 1 << 20;
// The world's extent along an axis, in pixels: its far edge and the view's
// limits lie within 0 to this.
inline constexpr std::int32_t kMaxWorldSide = 1 << 28;
