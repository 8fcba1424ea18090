// The colours of the whole play screen in each back end: the tint that a
// command starts, and the pulsing highlight colours.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "data/ed_command.h"
#include "media/dd_palette.h"
#include "world/play_field_fixture.h"
#include "world/play_screen.h"

namespace {

using test::FieldTest;
using test::kSurface32;
using test::kSurface8;
using test::kTexture32;
using test::Mode;

// Tests the play screen's tint and pulsing highlight colours in the texture, surface and 8-bit
// palette back ends. Tint builds a tint command; FieldTint starts it with StartTint, draws frames
// with DrawTint and reads each frame's alpha back from the trace, so each display mode's
// instantiation shows how far, and whether, that back end plays a tint. The highlight tests call
// PingPong on a plain value, then call CycleColors many times and check the g_CycleColors entries,
// or the 8-bit screen palette against g_Palette.
cEdCommand Tint(int r, int g, int b, int strength, int backToNormal, int tenths, int backAndForth,
                int repeats)
{
    cEdCommand command;
    command.Clear();
    command.m_Params = {r, g, b, strength, backToNormal, tenths, backAndForth, repeats};
    return command;
}

// An 8 x 8 field in the parameter's display mode, with the stage's tint reset so that no tint runs
// before a test starts one.
class FieldTint : public FieldTest, public testing::WithParamInterface<Mode> {
protected:
    void SetUp() override
    {
        FieldTest::SetUp();
        SetUpField(GetParam(), 8, 8);
        stage->m_Tint.Reset();
    }
    // The alphas of n frames (frozen or not).
    std::vector<int> Frames(int n, int frozen = 0)
    {
        // Cleared first so that only the frames of this call are read back.
        trace.Clear();
        for (int i = 0; i < n; ++i)
            DrawTint(frozen);
        std::vector<int> alphas;
        // Each traced tint line carries its alpha from the sixth character on; frames that draw no
        // tint add no line, so the vector can be shorter than n.
        for (const std::string& line : DrawnOf("tint"))
            alphas.push_back(std::stoi(line.substr(5)));
        return alphas;
    }
};

using TextureTint = FieldTint;

TEST_P(TextureTint, TowardAColourThenBackToNormal)
{
    // One tenth is six frames, and the alpha falls by 255 / 6 each frame with the fraction
    // dropped: 255 x 5 / 6 = 212.5 gives 212, and 127.5 gives 127.
    StartTint(Tint(255, 0, 0, 100, 0, 1, 0, 0)); // six frames
    EXPECT_EQ(Frames(8), (std::vector<int>{255, 212, 170, 127, 85, 42, 0, 0}));
    EXPECT_EQ(Frames(2, 1), (std::vector<int>{0, 0})) << "frozen: drawn, not advanced";
    // Without back to normal, a tint that reached full strength keeps running and keeps drawing
    // alpha 0.
    EXPECT_EQ(stage->m_Tint.m_Running, 1) << "it stays at full strength";
    StartTint(Tint(0, 0, 0, 0, 1, 1, 0, 0));
    // Only seven alphas in eight frames: after rising back to 255 the tint stops and the eighth
    // frame draws nothing.
    EXPECT_EQ(Frames(8), (std::vector<int>{0, 42, 85, 127, 170, 212, 255}));
    EXPECT_EQ(stage->m_Tint.m_Running, 0);
}

TEST_P(TextureTint, BackAndForthRepeatsThenStops)
{
    StartTint(Tint(0, 0, 255, 50, 0, 1, 1, 2));
    // 255 - t / 6 x 50 x 2.55; at t = 6 alpha 255 and the next round.
    const std::vector<int> round = {255, 233, 212, 191, 170, 148, 255};
    // Two repeats give two rounds, 14 alphas; the last six of the 20 frames draw nothing once the
    // tint has stopped.
    std::vector<int> two = round;
    two.insert(two.end(), round.begin(), round.end());
    EXPECT_EQ(Frames(20), two);
    EXPECT_EQ(stage->m_Tint.m_Running, 0);
}

TEST_P(TextureTint, BackToNormalWithoutATintDoesNothingAndStrengthZeroStops)
{
    // No tint is running, so there is nothing to return from.
    StartTint(Tint(9, 9, 9, 80, 1, 1, 0, 0));
    EXPECT_EQ(stage->m_Tint.m_Running, 0);
    EXPECT_TRUE(Frames(3).empty());
    StartTint(Tint(9, 9, 9, 0, 0, 1, 0, 0));
    EXPECT_TRUE(Frames(1).empty());
    EXPECT_EQ(stage->m_Tint.m_Running, 0);
}

TEST_P(TextureTint, ATimeAtTheEndOfItsFieldIsTheLongestTint)
{
    // 2147483647 tenths are held at the longest count instead of wrapping
    // round to a short (negative) one.
    StartTint(Tint(255, 0, 0, 100, 0, INT_MAX, 0, 0));
    EXPECT_EQ(stage->m_Tint.m_Duration, INT_MAX);
    // One frame out of INT_MAX takes less than one from 255, and the dropped fraction leaves 254.
    EXPECT_EQ(Frames(2), (std::vector<int>{255, 254}));
    EXPECT_EQ(stage->m_Tint.m_Running, 1);
}

TEST_P(TextureTint, TheFrameIsBlendedTowardTheColour)
{
    // Palette colour 1 everywhere, so a black result at (3, 3) can only come from the tint.
    DDClearPal(&BackBuffer, 1);
    StartTint(Tint(0, 0, 0, 100, 0, 0, 0, 0)); // at once, full strength
    Frames(1);
    const std::uint32_t argb =
        DDToARGB(BackBuffer.pixels()->format, BackBuffer.pixels()->get(3, 3));
    EXPECT_EQ(argb & 0xFFFFFF, 0u);
}

INSTANTIATE_TEST_SUITE_P(Texture, TextureTint, testing::Values(kTexture32), gfxtest::ModeName);

using SurfaceTint = FieldTint;

TEST_P(SurfaceTint, SurfaceDisplaysOfSixteenAndThirtyTwoBitsStopATintAtOnce)
{
    // Nothing is traced even for the first frame: the tint is stopped before it draws.
    StartTint(Tint(255, 0, 0, 100, 0, 1, 0, 0));
    EXPECT_TRUE(Frames(1).empty());
    EXPECT_EQ(stage->m_Tint.m_Running, 0);
}

INSTANTIATE_TEST_SUITE_P(Surface, SurfaceTint, testing::Values(kSurface32), gfxtest::ModeName);

using PaletteTint = FieldTint;

TEST_P(PaletteTint, EightBitTintsTheScreenPaletteAndFrozenFramesWait)
{
    StartTint(Tint(0, 0, 0, 100, 0, 1, 0, 0));
    // Unlike the texture display, which draws the held alpha, frozen frames draw nothing here.
    EXPECT_TRUE(Frames(2, 1).empty()) << "nothing while frozen";
    EXPECT_EQ(Frames(8), (std::vector<int>{255, 212, 170, 127, 85, 42, 0}));
    EXPECT_EQ(stage->m_Tint.m_Running, 0) << "the palette keeps its last state";
    // The tint changes only the screen palette; g_Palette keeps the colours to return to.
    EXPECT_EQ(g_ScreenPalette[40].red, 0);
    EXPECT_NE(g_Palette[40].red, 0);
    // A back-to-normal tint follows the 8-bit tinted flag.
    StartTint(Tint(0, 0, 0, 0, 1, 0, 0, 0));
    EXPECT_EQ(Frames(1), std::vector<int>{255});
    // Copies g_Palette back, so entry 40 matches again.
    ResetScreenPalette();
    EXPECT_EQ(g_ScreenPalette[40].red, g_Palette[40].red);
}

INSTANTIATE_TEST_SUITE_P(Palette, PaletteTint, testing::Values(kSurface8), gfxtest::ModeName);

// --- highlight colours

TEST(HighlightColours, PingPongTurnsAtBothEnds)
{
    // Starting at 0 going up, value after call i is 16 x (i + 1): 15 x 16 = 240 at index 14, where
    // one more step would pass 255.
    int value = 0, direction = 0;
    std::vector<int> values;
    std::vector<int> turns;
    for (int i = 0; i < 34; ++i) {
        turns.push_back(PingPong(value, direction, 16, 0, 255));
        values.push_back(value);
    }
    EXPECT_EQ(values[14], 240);
    EXPECT_EQ(values[15], 240) << "stays on the turning call";
    EXPECT_EQ(values[16], 224);
    // Going down it stops at 16, one step above the low end, and turns there.
    EXPECT_EQ(values[29], 16);
    EXPECT_EQ(values[30], 16);
    EXPECT_EQ(turns[30], 1);
    // Only the bottom turn returns 1; the turn at 240 returns something else.
    EXPECT_EQ(std::count(turns.begin(), turns.end(), 1), 1);
}

class HighlightDisplay : public FieldTest, public testing::WithParamInterface<Mode> {
protected:
    void SetUp() override
    {
        FieldTest::SetUp();
        SetUpField(GetParam(), 8, 8);
    }
};

using TextureHighlights = HighlightDisplay;

TEST_P(TextureHighlights, EntriesPulseTogetherAndTheLastChangesHueAtTheBottom)
{
    struct Seen {
        std::uint32_t colour1, colour2, colour3, colour9;
        int mode1, mode2;
    };
    std::vector<Seen> seen;
    for (int i = 0; i < 70; ++i) {
        CycleColors();
        seen.push_back({g_CycleColors[1].m_Colour, g_CycleColors[2].m_Colour,
                        g_CycleColors[3].m_Colour, g_CycleColors[9].m_Colour,
                        g_CycleColors[1].m_Mode, g_CycleColors[2].m_Mode});
    }
    int hueChanges = 0;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        // Entries 1 and 2 are the same grey of level v, and entry 3 is red at that level.
        const std::uint32_t v = seen[i].colour1 & 0xFF;
        EXPECT_EQ(seen[i].colour1, 0xFF000000u | v << 16 | v << 8 | v);
        EXPECT_EQ(seen[i].colour2, seen[i].colour1);
        EXPECT_EQ(seen[i].colour3, 0xFF000000u | v << 16);
        EXPECT_EQ(seen[i].mode1, 7);
        EXPECT_EQ(seen[i].mode2, 10);
        if (i == 0) continue;
        // Entry 9 keeps its level across a change of hue.
        const std::uint32_t before = seen[i - 1].colour9, after = seen[i].colour9;
        const auto level = [](std::uint32_t c) {
            return std::max({(c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF});
        };
        if (before != after && level(before) == level(after)) {
            ++hueChanges;
            EXPECT_EQ(level(before), 16u) << "the hue changes only at the bottom";
        }
    }
    // A round of the pulse is about 30 calls, so 70 calls reach the bottom at least twice.
    EXPECT_GE(hueChanges, 2);
}

INSTANTIATE_TEST_SUITE_P(Texture, TextureHighlights, testing::Values(kTexture32),
                         gfxtest::ModeName);

using PaletteHighlights = HighlightDisplay;

TEST_P(PaletteHighlights, EightBitGroupsOfFourStepOnceEverySixCalls)
{
    g_System.bColourCycle = 1;
    int calls = 0;
    // At most six calls are needed for the first step of the groups.
    while (g_ScreenPalette[208].red == g_Palette[208].red && calls < 6) {
        CycleColors();
        ++calls;
    }
    ASSERT_LE(calls, 6);
    const auto after = g_ScreenPalette;
    // Each group of four turns by one: 208 takes 209's colour and 211 takes 208's.
    EXPECT_EQ(after[208].red, g_Palette[209].red);
    EXPECT_EQ(after[211].red, g_Palette[208].red);
    EXPECT_EQ(after[236].red, g_Palette[237].red);
    // 207 and 240 lie outside the turning range and keep their colours.
    EXPECT_EQ(after[207].red, g_Palette[207].red);
    EXPECT_EQ(after[240].red, g_Palette[240].red);
    // Five more calls leave the palette as it is; the sixth steps it again.
    for (int i = 0; i < 5; ++i)
        CycleColors();
    EXPECT_EQ(g_ScreenPalette[208].red, after[208].red);
    CycleColors();
    EXPECT_EQ(g_ScreenPalette[208].red, after[209].red);
    // Without the system's switch nothing turns.
    g_System.bColourCycle = 0;
    const auto still = g_ScreenPalette;
    for (int i = 0; i < 12; ++i)
        CycleColors();
    EXPECT_EQ(g_ScreenPalette[208].red, still[208].red);
}

INSTANTIATE_TEST_SUITE_P(Palette, PaletteHighlights, testing::Values(kSurface8), gfxtest::ModeName);

} // namespace
