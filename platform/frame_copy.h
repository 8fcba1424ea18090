#pragma once
// The presenter's one pass over a frame handed to it. A frame that holds its
// pixels as 32-bit values is compared with the newest frame row by row
// first, nothing written while they agree, then written whole. Any other
// frame is written a band of rows at a time, each band compared with the
// newest frame while it is still in the cache.

#include <cstdint>

#include "platform/frame_source.h"

namespace plat {

// Tests: the comparisons run their baseline loops even where the processor
// has wider ones.
extern bool g_FrameCompareBaseline;

// Rows written and compared at a time: as many as fill this many pixels
// (at least one row).
constexpr int kCopyBandPixels = 4096;

// Whether the frame differs from newest, a frame of the same size and order
// (null: there is none, so it differs). When it differs, target (width *
// height pixels) holds the whole frame in the given order; when it does not,
// target holds the frame or is left as it was.
bool copyFrame(const FrameSource& frame, ChannelOrder order, std::uint32_t* target,
               const std::uint32_t* newest);

} // namespace plat
