// The presenter's pass over a frame handed to it, in either channel order:
// the buffer gets exactly the frame, whatever its size against the band of
// rows written at a time; a frame equal to the newest one counts as
// unchanged, one that differs in a single pixel anywhere (the last one, the
// first of the last band) as changed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/frame_copy.h"

namespace {

using plat::ChannelOrder;

std::vector<std::uint32_t> TestFrame(int w, int h)
{
    std::vector<std::uint32_t> frame(static_cast<std::size_t>(w) * h);
    for (std::size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<std::uint32_t>(i * 2654435761u) & 0xFFFFFF;
    return frame;
}

std::vector<std::uint32_t> InOrder(std::vector<std::uint32_t> frame, ChannelOrder order)
{
    if (order == ChannelOrder::Xbgr)
        for (auto& p : frame)
            p = plat::swapRedBlue(p);
    return frame;
}

struct Size {
    int width, height;
};

// Whole bands and a short last one, one row a band, rows wider than a band,
// and the whole frame in one band.
const Size kSizes[] = {{640, 480}, {640, 481}, {1000, 7}, {5000, 3}, {3, 5}};

constexpr ChannelOrder kOrders[] = {ChannelOrder::Xrgb, ChannelOrder::Xbgr};

TEST(FrameCopy, TheBufferGetsTheFrameInTheTexturesOrder)
{
    for (const Size& s : kSizes)
        for (ChannelOrder order : kOrders) {
            const auto frame = TestFrame(s.width, s.height);
            std::vector<std::uint32_t> target(frame.size(), 0xDEADBEEF);
            EXPECT_TRUE(plat::copyFrame(plat::XrgbFrame(frame.data(), s.width, s.height), order,
                                        target.data(), nullptr))
                << "the first frame is new";
            EXPECT_EQ(target, InOrder(frame, order)) << s.width << "x" << s.height;
        }
}

TEST(FrameCopy, OnlyAFrameThatDiffersFromTheNewestCountsAsChanged)
{
    for (const Size& s : kSizes)
        for (ChannelOrder order : kOrders) {
            const auto frame = TestFrame(s.width, s.height);
            const auto newest = InOrder(frame, order);
            std::vector<std::uint32_t> target(frame.size());
            EXPECT_FALSE(plat::copyFrame(plat::XrgbFrame(frame.data(), s.width, s.height), order,
                                         target.data(), newest.data()))
                << s.width << "x" << s.height;
            const int band = std::max(1, plat::kCopyBandPixels / s.width);
            const std::size_t lastBand = static_cast<std::size_t>((s.height - 1) / band * band);
            for (std::size_t at : {frame.size() - 1, lastBand * s.width, std::size_t{0}}) {
                auto changed = frame;
                changed[at] ^= 0x010000; // red only: a swap that is not done shows too
                std::fill(target.begin(), target.end(), 0xDEADBEEF);
                EXPECT_TRUE(plat::copyFrame(plat::XrgbFrame(changed.data(), s.width, s.height),
                                            order, target.data(), newest.data()))
                    << s.width << "x" << s.height << ", pixel " << at;
                EXPECT_EQ(target, InOrder(changed, order))
                    << "the frame is written whole past the difference";
            }
        }
}

} // namespace
