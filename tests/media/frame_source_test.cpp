// Frames handed to the window: every pixel format of the back ends written
// in either channel order, an 8-bit frame through its palette, alpha left
// out, and a frame written in bands of rows equal to the frame written whole;
// the presenter's copy, which reads a 32-bit frame's pixels in place, makes
// the same picture.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "media/dd_frame_source.h"
#include "platform/frame_copy.h"

namespace {

using plat::ChannelOrder;

struct Case {
    const char* name;
    DDFormat format;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pixels; // raw value, 0x00RRGGBB
};

const std::vector<Case>& Cases()
{
    static const std::vector<Case> cases = {
        {"P8", DDFormat::P8, {{3, 0xFF0000}, {200, 0x123456}, {255, 0x0000FF}, {0, 0}}},
        {"R5G6B5",
         DDFormat::R5G6B5,
         {{0xFFFF, 0xFFFFFF},
          {16u << 11 | 32u << 5 | 1u, 0x848208},
          {0xF800, 0xFF0000},
          {0x001F, 0x0000FF}}},
        {"X1R5G5B5",
         DDFormat::X1R5G5B5,
         {{0x7C00, 0xFF0000}, {0x03E0, 0x00FF00}, {0x001F, 0x0000FF}, {0xFC00, 0xFF0000}}},
        {"A1R5G5B5",
         DDFormat::A1R5G5B5,
         {{0x801F, 0x0000FF}, {0x7C00, 0xFF0000}, {0x0421, 0x080808}}},
        {"X8R8G8B8",
         DDFormat::X8R8G8B8,
         {{0xAB123456, 0x123456}, {0x00FF0000, 0xFF0000}, {0x000000FF, 0x0000FF}}},
        {"A8R8G8B8",
         DDFormat::A8R8G8B8,
         {{0x00ABCDEF, 0xABCDEF}, {0xFF0000FF, 0x0000FF}, {0x80102030, 0x102030}}},
    };
    return cases;
}

// Only the entries the 8-bit case uses have a colour.
std::array<DDPALENTRY, 256> Palette()
{
    std::array<DDPALENTRY, 256> palette{};
    palette[3] = {0xFF, 0x00, 0x00, 0};
    palette[200] = {0x12, 0x34, 0x56, 0};
    palette[255] = {0x00, 0x00, 0xFF, 0};
    return palette;
}

std::uint32_t InOrder(std::uint32_t xrgb, ChannelOrder order)
{
    return order == ChannelOrder::Xrgb
               ? xrgb
               : (xrgb & 0x00FF00) | (xrgb >> 16 & 0xFF) | (xrgb & 0xFF) << 16;
}

// 19 pixels a row (two groups of eight and a rest), the case's pixels in
// turn, each row shifted.
constexpr int kWidth = 19, kHeight = 5;

std::size_t PixelOf(const Case& c, int x, int y)
{
    return static_cast<std::size_t>(x + 2 * y) % c.pixels.size();
}

DDPixels Frame(const Case& c)
{
    DDPixels frame(c.format, kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            frame.set(x, y, c.pixels[PixelOf(c, x, y)].first);
    return frame;
}

std::vector<std::uint32_t> Expected(const Case& c, ChannelOrder order)
{
    std::vector<std::uint32_t> out;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            out.push_back(InOrder(c.pixels[PixelOf(c, x, y)].second, order));
    return out;
}

TEST(FrameSource, EachFormatIsWrittenInEitherChannelOrder)
{
    const auto palette = Palette();
    for (const Case& c : Cases())
        for (ChannelOrder order : {ChannelOrder::Xrgb, ChannelOrder::Xbgr}) {
            const DDPixels frame = Frame(c);
            const DDFrameSource source(frame, palette.data());
            EXPECT_EQ(source.width(), kWidth);
            EXPECT_EQ(source.height(), kHeight);
            std::vector<std::uint32_t> out(kWidth * kHeight, 0xDEADBEEF);
            source.writeRows(0, kHeight, order, out.data());
            EXPECT_EQ(out, Expected(c, order))
                << c.name << (order == ChannelOrder::Xrgb ? " RGB" : " BGR");
        }
}

// Bands of uneven sizes, written in any order, make the same frame.
TEST(FrameSource, BandsOfRowsMakeTheWholeFrame)
{
    const auto palette = Palette();
    const std::pair<int, int> bands[] = {{3, 2}, {0, 1}, {1, 2}};
    for (const Case& c : Cases())
        for (ChannelOrder order : {ChannelOrder::Xrgb, ChannelOrder::Xbgr}) {
            const DDPixels frame = Frame(c);
            const DDFrameSource source(frame, palette.data());
            std::vector<std::uint32_t> out(kWidth * kHeight, 0xDEADBEEF);
            for (const auto& [first, count] : bands)
                source.writeRows(first, count, order, out.data() + first * kWidth);
            EXPECT_EQ(out, Expected(c, order))
                << c.name << (order == ChannelOrder::Xrgb ? " RGB" : " BGR");
        }
}

TEST(FrameSource, ThePresentersCopyMakesTheSamePicture)
{
    const auto palette = Palette();
    for (const Case& c : Cases())
        for (ChannelOrder order : {ChannelOrder::Xrgb, ChannelOrder::Xbgr}) {
            const DDPixels frame = Frame(c);
            const DDFrameSource source(frame, palette.data());
            EXPECT_EQ(source.heldRows().pixels != nullptr, frame.bytesPerPixel() == 4) << c.name;
            std::vector<std::uint32_t> out(kWidth * kHeight, 0xDEADBEEF);
            EXPECT_TRUE(plat::copyFrame(source, order, out.data(), nullptr));
            EXPECT_EQ(out, Expected(c, order))
                << c.name << (order == ChannelOrder::Xrgb ? " RGB" : " BGR");
        }
}

TEST(FrameSource, AnEightBitFrameWithoutAPaletteIsBlack)
{
    DDPixels frame(DDFormat::P8, 9, 2);
    frame.fill(200);
    std::vector<std::uint32_t> out(18, 0xDEADBEEF);
    DDFrameSource(frame, nullptr).writeRows(0, 2, ChannelOrder::Xbgr, out.data());
    EXPECT_EQ(out, std::vector<std::uint32_t>(18, 0));
}

} // namespace
