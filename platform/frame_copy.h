#pragma once
// The presenter's one pass over a frame handed to it: the frame's rows are
// written into the presenter's buffer a band at a time, and each band is
// compared with the newest frame while it is still in the cache.

#include <cstdint>

#include "platform/frame_source.h"

namespace plat {

// Rows written and compared at a time: as many as fill this many pixels
// (at least one row).
constexpr int kCopyBandPixels = 4096;

// Writes the whole frame into target (width * height pixels) in the given
// order; whether it differs from newest, a frame of the same size and order
// (null: there is none, so it differs). Comparing stops at the first
// difference, the writing goes on to the end.
bool copyFrame(const FrameSource& frame, ChannelOrder order, std::uint32_t* target,
               const std::uint32_t* newest);

} // namespace plat
