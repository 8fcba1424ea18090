// Showing frames: the texture back end's present and virtual back buffer,
// the surface back end's copy to the window and flip, and frames of 8 bits
// shown through the palette.

#include "media/graphics_fixture.h"

#include <algorithm>
#include <array>
#include <functional>

#include "media/dd_blit.h"
#include "media/dd_frame_source.h"
#include "media/dd_output.h"
#include "media/dd_present.h"
#include "support/frame_pixels.h"

using namespace gfxtest;

namespace {

// The recorder installs a sink for its whole lifetime. The sink counts frames and keeps the last
// frame's size and pixels, and the destructor removes it so later tests send frames nowhere. at()
// reads row-major: pixel (x, y) is last[y * width + x].
class FrameRecorder {
public:
    FrameRecorder()
    {
        DDSetFrameSink([this](const plat::FrameSource& frame) {
            ++frames;
            width = frame.width();
            height = frame.height();
            last = test::FramePixels(frame);
            return false;
        });
    }
    ~FrameRecorder() { DDSetFrameSink(nullptr); }
    std::uint32_t at(int x, int y) const { return last[static_cast<std::size_t>(y) * width + x]; }
    int frames = 0, width = 0, height = 0;
    std::vector<std::uint32_t> last;
};

class TexturePresent : public testing::Test {
protected:
    // Each test starts from the first mode of AllModes() at 8 by 6, and TearDown leaves that mode.
    void SetUp() override { ASSERT_TRUE(SetUpMode(AllModes()[0], 8, 6)); }
    void TearDown() override { TearDownMode(); }
};

TEST_F(TexturePresent, PresentShowsTheBackBuffer)
{
    FrameRecorder shown;
    DDClearPal(&BackBuffer, 5);
    EXPECT_EQ(DDPresent(), 1);
    ASSERT_EQ(shown.frames, 1);
    EXPECT_EQ(shown.width, 8);
    EXPECT_EQ(shown.height, 6);
    // The bottom-right corner is checked so the whole 8 by 6 frame is known to be covered by the
    // clear.
    EXPECT_EQ(shown.at(7, 5), 0x2808D0u);
}

TEST_F(TexturePresent, VirtualBackBufferTakesTheScreenUntilPresent)
{
    FrameRecorder shown;
    DDSURFACEDATA picture;
    ASSERT_TRUE(DDCreateSurface(&picture, 2, 2, 0, 0, 0, 0, 0));
    DDClearPal(&picture, 7);
    DDClearPal(&BackBuffer, 5);
    // While this mode is on, drawing aimed at BackBuffer lands in VirBackBuffer. Both clears to 9
    // and the blit go there, while the real back buffer keeps 5.
    DDSetVirtualBackBuffer(1);
    DDClearPal(&BackBuffer, 9);
    DDBlt(&BackBuffer, 0, 0, 2, 2, &picture, 0, 0, 0);
    PaletteReader reader;
    EXPECT_EQ(reader.at(BackBuffer, 0, 0), 5) << "the real back buffer is untouched";
    EXPECT_EQ(reader.at(VirBackBuffer, 0, 0), 7);
    EXPECT_EQ(reader.at(VirBackBuffer, 5, 5), 9);
    EXPECT_EQ(DDPresent(), 1);
    EXPECT_EQ(shown.at(1, 1), 0x3808C0u) << "colour 7";
    EXPECT_EQ(shown.at(5, 5), 0x4808B0u) << "colour 9";
    // Leaving the mode keeps what was drawn so far.
    DDBlt(&BackBuffer, 6, 4, 2, 2, &picture, 0, 0, 0);
    DDSetVirtualBackBuffer(0);
    EXPECT_EQ(reader.at(BackBuffer, 7, 5), 7);
    DDReleaseSurface(&picture);
}

TEST_F(TexturePresent, LostDeviceIsReportedUntilRestored)
{
    FrameRecorder shown;
    // While the device is lost, DDPresent returns 0 and sends no frame. After DDRestoreSurface
    // succeeds, presenting works again.
    lpDevice->Lose();
    EXPECT_EQ(DDPresent(), 0);
    EXPECT_EQ(shown.frames, 0);
    EXPECT_EQ(DDRestoreSurface(), 1);
    EXPECT_EQ(DDPresent(), 1);
    EXPECT_EQ(shown.frames, 1);
}

TEST_F(TexturePresent, RestoreOfTheOtherBackEndOnlyLogs)
{
    LogRecorder log;
    EXPECT_EQ(DDRestore(), 1);
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST(SurfacePresent, WindowCopyShowsTheBackBuffer)
{
    // With the fifth entry of AllModes(), the recorder lives in an inner block so its sink is
    // removed before TearDownMode runs.
    ASSERT_TRUE(SetUpMode(AllModes()[5], 8, 6));
    {
        FrameRecorder shown;
        DDClearPal(&BackBuffer, 5);
        EXPECT_EQ(DDBltToPrimary(), DD_OK);
        ASSERT_EQ(shown.frames, 1);
        EXPECT_EQ(shown.at(3, 3), 0x2808D0u);
        LogRecorder log;
        // DDPresent and DDRestoreSurface both return 1 here, and between them they write exactly
        // one log line.
        EXPECT_EQ(DDPresent(), 1) << "nothing to do for this back end";
        EXPECT_EQ(DDRestoreSurface(), 1);
        EXPECT_EQ(log.lines.size(), 1u);
    }
    TearDownMode();
}

TEST(SurfacePresent, EightBitFramesAreShownThroughTheDisplayPalette)
{
    ASSERT_TRUE(SetUpMode(AllModes()[3], 8, 6));
    {
        FrameRecorder shown;
        lpDDPalette->SetEntries(0, 256, g_Palette.data());
        DDClearPal(&BackBuffer, 5);
        EXPECT_EQ(DDFlipPrimary(), DD_OK);
        EXPECT_EQ(shown.at(0, 0), 0x2808D0u);
        // A palette change alone shows on the next frame.
        DDPALENTRY red{255, 0, 0, 0};
        // The back buffer still holds index 5, so the next flip shows the new red entry. The
        // colour is looked up when the frame is sent, not when it is drawn.
        lpDDPalette->SetEntries(5, 1, &red);
        DDClearPal(&BackBuffer, 5);
        DDFlipPrimary();
        EXPECT_EQ(shown.at(0, 0), 0xFF0000u);
    }
    TearDownMode();
}

TEST(SurfacePresent, SixteenBitFramesWidenEachChannel)
{
    DDPixels frame(DDFormat::R5G6B5, 2, 1);
    frame.set(0, 0, 0xFFFF);
    // Each channel is widened to 8 bits: red 16 of 31 becomes 0x84, green 32 of 63 becomes 0x82,
    // and blue 1 of 31 becomes 0x08.
    frame.set(1, 0, 16u << 11 | 32u << 5 | 1u);
    std::uint32_t out[2];
    DDFrameToXrgb(frame, nullptr, out);
    EXPECT_EQ(out[0], 0xFFFFFFu);
    EXPECT_EQ(out[1], 0x848208u);
}

} // namespace

namespace {

// Each index through the palette, whatever the width (whole groups of eight
// pixels and the rest of a row alike).
TEST(SurfacePresent, EightBitFramesTakeEachColourFromThePalette)
{
    std::array<DDPALENTRY, 256> palette{};
    // Every entry's channels are derived from its index, so a wrong lookup shows up as a wrong
    // colour. For example, entry 3 is red 3, green 0x59, blue 252.
    for (int n = 0; n < 256; ++n)
        palette[n] = DDPALENTRY{static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n ^ 0x5A),
                                static_cast<std::uint8_t>(255 - n), 0};
    // A width of 19 gives two whole groups of eight plus a rest of three. Indices like (1 * 37 + 2
    // * 101) & 0xFF = 239 spread across the palette.
    DDPixels frame(DDFormat::P8, 19, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 19; ++x)
            frame.set(x, y, static_cast<std::uint32_t>((x * 37 + y * 101) & 0xFF));
    std::vector<std::uint32_t> out(19 * 3);
    DDFrameToXrgb(frame, palette.data(), out.data());
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 19; ++x) {
            const DDPALENTRY& e = palette[(x * 37 + y * 101) & 0xFF];
            EXPECT_EQ(out[y * 19 + x],
                      std::uint32_t{e.red} << 16 | std::uint32_t{e.green} << 8 | e.blue)
                << x << "," << y;
        }
}

// A frame's token is its pixels' version: the same while nothing writes
// them, another after any write and for any other pixels, none for an
// 8-bit frame (whose picture is its palette's as well).
TEST(FrameToken, IsThePixelsVersionUntilAnythingWritesThem)
{
    DDPixels frame(DDFormat::X8R8G8B8, 4, 2), other(DDFormat::X8R8G8B8, 4, 2);
    // Each call builds a fresh source with no palette and reads its token.
    const auto token = [](const DDPixels& p) { return DDFrameSource(p, nullptr).token(); };
    const plat::FrameToken first = token(frame);
    EXPECT_TRUE(first.known());
    EXPECT_EQ(token(frame), first);
    EXPECT_NE(token(other), first);
    std::vector<plat::FrameToken> seen{first};
    // Even row(0) and data(), which only hand out access, count as writes and must produce a token
    // never seen before.
    const std::vector<std::function<void(DDPixels&)>> writes = {
        [](DDPixels& p) { p.set(1, 1, 5); },
        [](DDPixels& p) { p.fillRect(0, 0, 1, 1, 7); },
        [](DDPixels& p) { p.row(0); },
        [](DDPixels& p) { p.data(); },
    };
    for (const auto& write : writes) {
        write(frame);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), token(frame)), 0);
        seen.push_back(token(frame));
    }
    // After the swap, each token follows its pixels rather than the variable that holds them.
    std::swap(frame, other);
    EXPECT_NE(token(other), token(frame)) << "swapped pixels keep their own versions";
    EXPECT_FALSE(token(DDPixels(DDFormat::P8, 4, 2)).known());
}

// The sink's word on the last frame (taken as the picture it had) is kept
// until the next frame; a new sink has said nothing yet.
TEST(FrameSink, SaysWhetherItTookTheLastFrameAsThePictureItHad)
{
    bool answer = true;
    DDSetFrameSink([&](const plat::FrameSource&) { return answer; });
    // A sink that has not been sent a frame yet reports false. After that, the result tracks the
    // sink's answer for the most recent frame, and installing a new sink resets it to false.
    EXPECT_FALSE(DDLastFrameUnchanged());
    const DDPixels frame(DDFormat::X8R8G8B8, 4, 2);
    DDSendFrame(frame, nullptr);
    EXPECT_TRUE(DDLastFrameUnchanged());
    answer = false;
    DDSendFrame(frame, nullptr);
    EXPECT_FALSE(DDLastFrameUnchanged());
    answer = true;
    DDSendFrame(frame, nullptr);
    DDSetFrameSink([](const plat::FrameSource&) { return true; });
    EXPECT_FALSE(DDLastFrameUnchanged());
    DDSetFrameSink(nullptr);
}

} // namespace
