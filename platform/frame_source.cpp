/*
 * Writes rows of a frame held as packed 0x00RRGGBB pixels, copying them straight or swapping red
 * and blue for the other order.
 */
#include "platform/frame_source.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace plat {

void XrgbFrame::writeRows(int first, int count, ChannelOrder order, std::uint32_t* out) const
{
    // Rows lie back to back, so row first starts first * width_ pixels in.
    const std::uint32_t* in = xrgb_ + static_cast<std::size_t>(first) * width_;
    const std::size_t n = static_cast<std::size_t>(count) * width_;
    if (order == ChannelOrder::Xrgb)
        std::memcpy(out, in, n * sizeof(std::uint32_t));
    else
        std::transform(in, in + n, out, swapRedBlue);
}

} // namespace plat
