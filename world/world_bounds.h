#pragma once
// The bounds within which the world holds what files make of it, so that
// its arithmetic in ints cannot overflow on any value a file holds (a
// position, a view position and a scaled box each stay within 2^28, and a
// sum of a few of them within the int range) and no command makes objects
// without end. Each bound lies far beyond what an author makes: the block
// map spans at most 2^24 pixels, and a box is scaled at most 255 times.

#include <cstddef>
#include <cstdint>

// A box side or offset given by the stage or a sword, in pixels (32768 blocks).
inline constexpr std::int32_t kMaxBoxSide = 1 << 20;
// The world's extent along an axis, in pixels: its far edge and the view's
// limits lie within 0 to this.
inline constexpr std::int32_t kMaxWorldSide = 1 << 28;

// The most objects that play makes (shots and sword swings; summoned
// characters; summoned items) and a stage holds at once; what the stage
// placed does not count. A command would otherwise make millions from a
// few values at the ends of their bytes (255 elements in 50 rows in 256
// volleys); one that would go beyond makes none beyond. Stages make a few
// thousand at most.
inline constexpr std::size_t kMaxShots = 1 << 16;
inline constexpr std::size_t kMaxCharas = 1 << 14;
inline constexpr std::size_t kMaxItems = 1 << 14;
