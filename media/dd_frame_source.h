#pragma once
// A frame of the back ends as the window takes it: the presented back buffer
// or primary surface, its rows converted on demand into either channel
// order, straight into the buffer they go to. An 8-bit frame takes its
// colours from the palette (256 entries, channels 0 to 255; none: black).

#include <cstdint>

#include "media/dd_pixels.h"
#include "platform/frame_source.h"

class DDFrameSource final : public plat::FrameSource {
public:
    // The pixels and the palette are read while the source lives.
    DDFrameSource(const DDPixels& frame, const DDPALENTRY* palette);
    int width() const override { return frame_.width; }
    int height() const override { return frame_.height; }
    void writeRows(int first, int count, plat::ChannelOrder order,
                   std::uint32_t* out) const override;
    // A 32-bit frame's own pixels: bytes 0 blue, 1 green, 2 red.
    plat::HeldRows heldRows() const override;
    // The pixels' version; none for an 8-bit frame, whose picture is its
    // palette's as well.
    plat::FrameToken token() const override;

private:
    const DDPixels& frame_;
    // 8-bit frames: each index's colour, in either order (the index of
    // plat::ChannelOrder), widened so that two are stored at once.
    std::uint64_t colours_[2][256];
};
