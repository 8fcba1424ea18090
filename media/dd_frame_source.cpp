/*
 * Converts a back-end frame into 32-bit rows for the window in the requested channel order. The
 * constructor precomputes, for an 8-bit frame, each palette index's colour in both orders;
 * writeRows then picks the indexed or direct conversion by the frame's format. A 32-bit frame can
 * also be handed over directly through heldRows, and token gives a version of the pixels so
 * unchanged frames can be recognised, except for 8-bit frames.
 */
#include "media/dd_frame_source.h"

#include <bit>
#include <cstring>

namespace {

using plat::ChannelOrder;

// A 0x00RRGGBB colour in the given channel order.
template <ChannelOrder Order> std::uint32_t Ordered(std::uint32_t xrgb)
{
    if constexpr (Order == ChannelOrder::Xbgr)
        return plat::swapRedBlue(xrgb);
    else
        return xrgb;
}

void WriteIndexedRows(const DDPixels& frame, const std::uint64_t* colours, int first, int count,
                      std::uint32_t* out)
{
    // The width held in a local: the pixels written could alias the frame's
    // int fields, so the compiler would otherwise read it again for every
    // pixel and leave the loops unvectorised.
    const int width = frame.width;
    for (int y = first; y < first + count; ++y) {
        const std::uint8_t* row = frame.row(y);
        int x = 0;
        if constexpr (std::endian::native == std::endian::little) {
            // Eight indices read at once and two colours stored at once:
            // fewer memory operations per pixel than one of each.
            for (; x + 8 <= width; x += 8, out += 8) {
                std::uint64_t v;
                // The first pixel lands in the lowest byte only on little-endian machines, which
                // is why this path is limited to them.
                std::memcpy(&v, row + x, 8);
                const std::uint64_t pairs[4] = {
                    colours[v & 0xFF] | colours[(v >> 8) & 0xFF] << 32,
                    colours[(v >> 16) & 0xFF] | colours[(v >> 24) & 0xFF] << 32,
                    colours[(v >> 32) & 0xFF] | colours[(v >> 40) & 0xFF] << 32,
                    colours[(v >> 48) & 0xFF] | colours[v >> 56] << 32};
                std::memcpy(out, pairs, sizeof pairs);
            }
        }
        // Handles the last width % 8 pixels, and the whole row on big-endian machines; out keeps
        // advancing, so rows are written back to back without padding.
        for (; x < width; ++x)
            *out++ = static_cast<std::uint32_t>(colours[row[x]]);
    }
}

template <ChannelOrder Order>
void WriteDirectRows(const DDPixels& frame, int first, int count, std::uint32_t* out)
{
    const int width = frame.width;
    if (frame.bytesPerPixel() == 4) {
        // Bytes 0 blue, 1 green, 2 red: the pixel is 0xAARRGGBB already.
        for (int y = first; y < first + count; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(frame.row(y));
            for (int x = 0; x < width; ++x)
                *out++ = Ordered<Order>(row[x] & 0xFFFFFF);
        }
        return;
    }
    const DDFormat format = frame.format;
    for (int y = first; y < first + count; ++y) {
        const auto* row = reinterpret_cast<const std::uint16_t*>(frame.row(y));
        for (int x = 0; x < width; ++x)
            *out++ = Ordered<Order>(DDToARGB(format, row[x]) & 0xFFFFFF);
    }
}

} // namespace

DDFrameSource::DDFrameSource(const DDPixels& frame, const DDPALENTRY* palette) : frame_(frame)
{
    // For frames that are not 8-bit the colour table is left unset; writeRows never reads it for
    // them.
    if (frame.format != DDFormat::P8) return;
    for (int i = 0; i < 256; ++i) {
        const DDPALENTRY e = palette ? palette[i] : DDPALENTRY{};
        const std::uint32_t xrgb =
            std::uint32_t{e.red} << 16 | std::uint32_t{e.green} << 8 | e.blue;
        colours_[static_cast<int>(ChannelOrder::Xrgb)][i] = xrgb;
        colours_[static_cast<int>(ChannelOrder::Xbgr)][i] = plat::swapRedBlue(xrgb);
    }
}

void DDFrameSource::writeRows(int first, int count, ChannelOrder order, std::uint32_t* out) const
{
    if (frame_.format == DDFormat::P8)
        WriteIndexedRows(frame_, colours_[static_cast<int>(order)], first, count, out);
    else if (order == ChannelOrder::Xbgr)
        WriteDirectRows<ChannelOrder::Xbgr>(frame_, first, count, out);
    else
        WriteDirectRows<ChannelOrder::Xrgb>(frame_, first, count, out);
}

plat::HeldRows DDFrameSource::heldRows() const
{
    if (frame_.bytesPerPixel() != 4) return {};
    // The row stride is given in pixels: a pitch of 2560 bytes is 640 pixels.
    return {reinterpret_cast<const std::uint32_t*>(frame_.row(0)),
            frame_.pitch / static_cast<std::ptrdiff_t>(sizeof(std::uint32_t))};
}

plat::FrameToken DDFrameSource::token() const
{
    // An 8-bit frame returns an empty token because a palette change alters its picture without
    // changing the pixels' version.
    if (frame_.format == DDFormat::P8) return {};
    const DDPixels::Version v = frame_.version();
    return {v.id, v.generation};
}
