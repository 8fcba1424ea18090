#include "platform/frame_copy.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace plat {

bool copyFrame(const FrameSource& frame, ChannelOrder order, std::uint32_t* target,
               const std::uint32_t* newest)
{
    const int width = frame.width(), height = frame.height();
    const int band = std::max(1, kCopyBandPixels / std::max(1, width));
    bool changed = newest == nullptr;
    for (int first = 0; first < height; first += band) {
        const int count = std::min(band, height - first);
        const std::size_t at = static_cast<std::size_t>(first) * width;
        frame.writeRows(first, count, order, target + at);
        if (!changed)
            changed =
                std::memcmp(target + at, newest + at,
                            static_cast<std::size_t>(count) * width * sizeof(std::uint32_t)) != 0;
    }
    return changed;
}

} // namespace plat
