// The presenter's pass over a frame handed to it, in either channel order,
// for a frame that holds its pixels as 32-bit values (read in place) and for
// one converted row by row: the buffer gets exactly the frame, whatever its
// size against the band of rows written at a time, its rows' distance or
// the buffer's alignment; a frame equal to the newest one counts as
// unchanged, one that differs in a single pixel anywhere (the last one, the
// first of the last band) as changed; the top byte of a held pixel is not
// part of its colour.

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

// The same frame as a source that has to be converted row by row.
class ConvertedFrame final : public plat::FrameSource {
public:
    explicit ConvertedFrame(const plat::XrgbFrame& frame) : frame_(frame) {}
    int width() const override { return frame_.width(); }
    int height() const override { return frame_.height(); }
    void writeRows(int first, int count, ChannelOrder order, std::uint32_t* out) const override
    {
        frame_.writeRows(first, count, order, out);
    }

private:
    const plat::XrgbFrame& frame_;
};

// Held pixels with a top byte set and a gap after each row.
class PaddedFrame final : public plat::FrameSource {
public:
    static constexpr int kGap = 3;
    PaddedFrame(const std::vector<std::uint32_t>& xrgb, int width, int height, std::uint8_t top)
        : width_(width), height_(height)
    {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                held_.push_back(xrgb[static_cast<std::size_t>(y) * width + x] | std::uint32_t{top}
                                                                                    << 24);
            held_.insert(held_.end(), kGap, 0xFFFFFFFF);
        }
    }
    int width() const override { return width_; }
    int height() const override { return height_; }
    void writeRows(int, int, ChannelOrder, std::uint32_t*) const override
    {
        ADD_FAILURE() << "held pixels are read in place";
    }
    plat::HeldRows heldRows() const override { return {held_.data(), width_ + kGap}; }

private:
    std::vector<std::uint32_t> held_;
    int width_, height_;
};

struct Size {
    int width, height;
};

// Whole bands and a short last one, one row a band, rows wider than a band,
// rows of fewer pixels than are compared at once, and the whole frame in one
// band.
const Size kSizes[] = {{640, 480}, {640, 481}, {1000, 7}, {5000, 3}, {3, 5}, {7, 4}};

constexpr ChannelOrder kOrders[] = {ChannelOrder::Xrgb, ChannelOrder::Xbgr};

// Copies the frame as each kind of source; `check` sees each result.
template <typename Check>
void ForEachSource(const std::vector<std::uint32_t>& frame, const Size& s, ChannelOrder order,
                   std::uint32_t* target, const std::uint32_t* newest, Check check)
{
    const plat::XrgbFrame held(frame.data(), s.width, s.height);
    check(plat::copyFrame(held, order, target, newest), "held");
    check(plat::copyFrame(ConvertedFrame(held), order, target, newest), "converted");
}

TEST(FrameCopy, TheBufferGetsTheFrameInTheTexturesOrder)
{
    for (const Size& s : kSizes)
        for (ChannelOrder order : kOrders) {
            const auto frame = TestFrame(s.width, s.height);
            const auto expected = InOrder(frame, order);
            // One pixel more, so that the buffer can also start off the
            // alignment of wide stores.
            std::vector<std::uint32_t> buffer(frame.size() + 1);
            for (std::size_t offset : {0, 1}) {
                std::uint32_t* target = buffer.data() + offset;
                std::fill(buffer.begin(), buffer.end(), 0xDEADBEEF);
                ForEachSource(
                    frame, s, order, target, nullptr, [&](bool changed, const char* kind) {
                        EXPECT_TRUE(changed) << "the first frame is new";
                        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), target))
                            << kind << " " << s.width << "x" << s.height << " at offset " << offset;
                        std::fill(buffer.begin(), buffer.end(), 0xDEADBEEF);
                    });
            }
        }
}

// The comparisons run wide where the processor can, and in their baseline
// loops otherwise: both are checked.
class FrameCompare : public testing::TestWithParam<bool> {
protected:
    void SetUp() override { plat::g_FrameCompareBaseline = GetParam(); }
    void TearDown() override { plat::g_FrameCompareBaseline = false; }
};

TEST_P(FrameCompare, OnlyAFrameThatDiffersFromTheNewestCountsAsChanged)
{
    for (const Size& s : kSizes)
        for (ChannelOrder order : kOrders) {
            const auto frame = TestFrame(s.width, s.height);
            const auto newest = InOrder(frame, order);
            std::vector<std::uint32_t> target(frame.size());
            ForEachSource(frame, s, order, target.data(), newest.data(),
                          [&](bool changed, const char* kind) {
                              EXPECT_FALSE(changed) << kind << " " << s.width << "x" << s.height;
                          });
            const int band = std::max(1, plat::kCopyBandPixels / s.width);
            const std::size_t lastBand = static_cast<std::size_t>((s.height - 1) / band * band);
            for (std::size_t at : {frame.size() - 1, lastBand * s.width, std::size_t{0}}) {
                auto changed = frame;
                changed[at] ^= 0x010000; // red only: a swap that is not done shows too
                std::fill(target.begin(), target.end(), 0xDEADBEEF);
                ForEachSource(changed, s, order, target.data(), newest.data(),
                              [&](bool differs, const char* kind) {
                                  EXPECT_TRUE(differs) << kind << " " << s.width << "x" << s.height
                                                       << ", pixel " << at;
                                  EXPECT_EQ(target, InOrder(changed, order))
                                      << kind << ": the frame is written whole past the difference";
                                  std::fill(target.begin(), target.end(), 0xDEADBEEF);
                              });
            }
        }
}

TEST_P(FrameCompare, HeldPixelsAreReadAcrossTheirRowsGapsWithoutTheirTopByte)
{
    for (const Size& s : kSizes)
        for (ChannelOrder order : kOrders) {
            const auto frame = TestFrame(s.width, s.height);
            std::vector<std::uint32_t> target(frame.size(), 0xDEADBEEF);
            EXPECT_TRUE(plat::copyFrame(PaddedFrame(frame, s.width, s.height, 0x80), order,
                                        target.data(), nullptr));
            EXPECT_EQ(target, InOrder(frame, order)) << s.width << "x" << s.height;
            // Only the top bytes differ from the newest frame: the same picture.
            EXPECT_FALSE(plat::copyFrame(PaddedFrame(frame, s.width, s.height, 0xFF), order,
                                         target.data(), target.data()));
        }
}

INSTANTIATE_TEST_SUITE_P(WideAndBaseline, FrameCompare, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Baseline" : "Wide";
                         });

} // namespace
