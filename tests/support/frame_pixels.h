#pragma once
// A frame handed to a sink, read as 0x00RRGGBB pixels row after row, for the
// tests that keep or compare what was shown.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/frame_source.h"

namespace test {

inline std::vector<std::uint32_t> FramePixels(const plat::FrameSource& frame)
{
    std::vector<std::uint32_t> xrgb(static_cast<std::size_t>(frame.width()) * frame.height());
    frame.writeRows(0, frame.height(), plat::ChannelOrder::Xrgb, xrgb.data());
    return xrgb;
}

} // namespace test
