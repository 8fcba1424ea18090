#pragma once
// Where finished frames go. The back ends hand every shown frame (the
// presented back buffer, the flipped or copied primary surface) to one sink
// as a frame source that converts its rows where the sink wants them; the
// shell connects the sink to the window's presenter, tests to a recorder.
// Without a sink frames are dropped. Handing a frame over never waits for
// the display: the frame step's own pacing sets the game's speed, with or
// without vertical sync.

#include <cstdint>
#include <functional>

#include "media/dd_pixels.h"
#include "platform/frame_source.h"

// The frame is readable only during the call. The sink says whether it
// took the frame as the picture it had already (false when it cannot tell).
using DDFrameSink = std::function<bool(const plat::FrameSource& frame)>;

void DDSetFrameSink(DDFrameSink sink);

// Hands a frame to the sink. An 8-bit frame takes its colours from the
// palette (256 entries, channels 0 to 255).
void DDSendFrame(const DDPixels& frame, const DDPALENTRY* palette);

// Whether the sink took the last frame sent as the picture it had already.
bool DDLastFrameUnchanged();

// The frame converted to 0x00RRGGBB, row after row.
void DDFrameToXrgb(const DDPixels& frame, const DDPALENTRY* palette, std::uint32_t* out);
