// The play field's pixels in both back ends: the layers (fills, tiles, thin
// pictures, transparency), the status bar and the time.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/sjis_text.h"
#include "core/timer.h"
#include "world/play_field_fixture.h"
#include "world/play_pictures.h"
#include "world/play_screen.h"

namespace {

using test::FieldTest;
using test::Grid;
using test::kSurface32;
using test::kSurface8;
using test::kTexture32;
using test::Mode;

class FieldPixels : public FieldTest, public testing::WithParamInterface<Mode> {
protected:
    void SetUp() override
    {
        FieldTest::SetUp();
        SetUpField(GetParam(), 640, 64);
        DDClearPal(&BackBuffer, 1);
    }
    cEdLayer Layer(int front)
    {
        cEdLayer layer;
        layer.SetDefaults();
        layer.nFront = front;
        return layer;
    }
};

TEST_P(FieldPixels, WithNoShownLayerTheBackIsFilledEvenWhenAFrontLayerIsShown)
{
    cEdLayer hidden = Layer(0);
    hidden.bShow = 0;
    cEdLayer front = Layer(1);
    front.bFill = 1;
    front.nFillColor = 5;
    g_Stage.Layers = {hidden, front};
    DrawLayers(&BackBuffer, 0);
    EXPECT_EQ(At(0, 0), 16);
    EXPECT_EQ(At(639, 63), 16);
    DrawLayers(&BackBuffer, 1);
    EXPECT_EQ(At(7, 9), 5);
}

// Layers that a later fill covers are not drawn at all; a fill of the
// transparent number covers nothing under the texture back end, and the
// layers in front are a pass of their own.
TEST_P(FieldPixels, ALayerThatALaterFillCoversIsNotDrawn)
{
    SlotFilled(55, 8, 8, 9);
    SlotFilled(56, 8, 8, 11);
    SlotFilled(58, 8, 8, 13);
    cEdLayer cover = Layer(0);
    cover.bFill = 1;
    cover.nFillColor = 5;
    g_Stage.Layers = {Layer(0), Layer(0), cover, Layer(1)};
    DrawLayers(&BackBuffer, 0);
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"fill 2"}));
    EXPECT_EQ(At(3, 3), 5);
    trace.Clear();
    g_Stage.Layers = {Layer(0), Layer(1), cover, Layer(1)};
    DrawLayers(&BackBuffer, 1);
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"layer 1", "layer 3"})) << "another pass";
    trace.Clear();
    g_Stage.Layers[2].nFillColor = 0;
    g_Stage.Layers[1].nFront = 0;
    DrawLayers(&BackBuffer, 0);
    const std::vector<std::string> clear =
        GetParam().d3d ? std::vector<std::string>{"layer 0", "layer 1", "fill 2"}
                       : std::vector<std::string>{"fill 2"};
    EXPECT_EQ(Drawn(), clear);
    EXPECT_EQ(At(3, 3), GetParam().d3d ? 11 : 0);
}

struct TileCase {
    const char* name;
    int autoX, autoY;
    double factorX, factorY, offsetX, offsetY;
    double viewX, viewY;
    int cellX, cellY; // the picture cell at screen (0, 0)
};

const std::vector<TileCase> kTiles = {
    // (trunc(330.6 + 0.5) - 320) x 1 = 11 -> 11 mod 5 = 1; (trunc(322.9) - 320) x 1 = 2.
    {"FollowTheViewRoundedAcrossAndTruncatedDown", 0, 0, 1, 1, 0, 0, 330.6, 322.9, 1, 2},
    // trunc(-7 x 0.5) = -3 -> 2; trunc(-2 x 0.5) = -1 -> 2.
    {"ANegativeSourceWrapsIntoThePicture", 0, 0, 0.5, 0.5, 0, 0, 313, 318, 2, 2},
    // trunc(2.7 + 321.5 - 320) = 4; trunc(1.2 + 320 - 320) = 1.
    {"AutoScrollAddsTheOffsetToTheView", 1, 1, 3, 3, 2.7, 1.2, 321.5, 320, 4, 1},
};

TEST_P(FieldPixels, ALayerIsTiledFromItsSourceCell)
{
    // A 5 x 3 picture of distinct colours.
    Grid picture(3, std::vector<int>(5));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            picture[y][x] = 20 + 5 * y + x;
    Slot(55, picture, 0);
    for (const TileCase& c : kTiles) {
        SCOPED_TRACE(c.name);
        cEdLayer layer = Layer(0);
        layer.bAutoX = c.autoX;
        layer.bAutoY = c.autoY;
        layer.dFactorX = c.factorX;
        layer.dFactorY = c.factorY;
        layer.dOffsetX = c.offsetX;
        layer.dOffsetY = c.offsetY;
        g_Stage.Layers = {layer};
        stage->m_ScrollX.m_Pos = c.viewX;
        stage->m_ScrollY.m_Pos = c.viewY;
        DDClearPal(&BackBuffer, 1);
        DrawLayers(&BackBuffer, 0);
        for (int y : {0, 1, 2, 3, 7, 47, 63})
            for (int x : {0, 1, 4, 5, 13, 320, 639})
                ASSERT_EQ(At(x, y), picture[(y + c.cellY) % 3][(x + c.cellX) % 5]) << x << "," << y;
    }
}

// Pictures one pixel wide or high are drawn by stretched rows or columns:
// the pixels must be those of the tiles, transparent ones included.
TEST_P(FieldPixels, ThinPicturesTileToTheSamePixels)
{
    SlotFilled(55, 3, 3, 9);
    const std::vector<Grid> pictures = {{{12}}, {{0}}, {{12}, {0}, {13}}, {{12, 0, 13, 14, 0}}};
    for (const Grid& picture : pictures) {
        SCOPED_TRACE(picture.size() * 10 + picture[0].size());
        DDReleaseSurface(&g_BitmapSD[56]);
        Slot(56, picture);
        cEdLayer thin = Layer(0);
        thin.dFactorX = 1;
        thin.dFactorY = 1;
        g_Stage.Layers = {Layer(0), thin};
        stage->m_ScrollX.m_Pos = 322;
        stage->m_ScrollY.m_Pos = 321;
        DrawLayers(&BackBuffer, 0);
        const int h = static_cast<int>(picture.size());
        const int w = static_cast<int>(picture[0].size());
        for (int y : {0, 1, 2, 5, 40, 63})
            for (int x : {0, 1, 2, 3, 4, 5, 6, 200, 639}) {
                const int v = picture[(y + 1) % h][(x + 2) % w];
                ASSERT_EQ(At(x, y), v == 0 ? 9 : v) << x << "," << y;
            }
    }
}

// What the surface back end keeps to tile thin pictures goes with the
// play's pictures: the graphics' release finds nothing left behind.
TEST_P(FieldPixels, NothingKeptForThinPicturesOutlivesThePlaysPictures)
{
    SlotFilled(55, 3, 3, 9);
    Slot(56, {{12, 0, 13}});
    cEdLayer thin = Layer(0);
    thin.dFactorX = 1;
    thin.dFactorY = 1;
    g_Stage.Layers = {Layer(0), thin};
    DrawLayers(&BackBuffer, 0);
    ReleasePlayPictures();
    for (DDSURFACEDATA& sd : g_BitmapSD)
        DDReleaseSurface(&sd);
    gfxtest::LogRecorder log;
    gfxtest::TearDownMode();
    for (const std::string& line : log.lines)
        EXPECT_NE(line.rfind("box:", 0), 0u) << line;
}

TEST_P(FieldPixels, LayersAfterTheFirstKeepTheirTransparentPixels)
{
    SlotFilled(55, 4, 4, 9);
    Slot(56, Grid{{0, 12}, {12, 0}});
    g_Stage.Layers = {Layer(0), Layer(0)};
    stage->m_ScrollX.m_Pos = 320;
    stage->m_ScrollY.m_Pos = 320;
    DrawLayers(&BackBuffer, 0);
    EXPECT_EQ(At(0, 0), 9);
    EXPECT_EQ(At(1, 0), 12);
    EXPECT_EQ(At(2, 2), 9);
    EXPECT_EQ(At(3, 2), 12);
}

// A ninth layer would be drawn from bitmap 63, a shot sheet: it has no
// picture. A ninth fill layer still fills.
TEST_P(FieldPixels, LayersBeyondTheEighthHaveNoPicture)
{
    SlotFilled(63, 8, 8, 30);
    SlotFilled(55, 8, 8, 9);
    std::vector<cEdLayer> layers(9, Layer(0));
    for (int i = 1; i < 8; ++i)
        layers[i].bShow = 0;
    g_Stage.Layers = layers;
    DrawLayers(&BackBuffer, 0);
    EXPECT_EQ(At(3, 3), 9);
    g_Stage.Layers[8].bFill = 1;
    g_Stage.Layers[8].nFillColor = 7;
    DrawLayers(&BackBuffer, 0);
    EXPECT_EQ(At(3, 3), 7);
}

// The status bar's accessories: the gauge frame at row 128 (colour 3), its
// long fill at 144 (4), its short fill at 160 (5), the HP icon (6).
void Accessories()
{
    Grid sheet(176, std::vector<int>(128, 0));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 50; ++x) {
            sheet[128 + y][x] = 3;
            sheet[144 + y][x] = 4;
            sheet[160 + y][x] = 5;
        }
    for (int y = 32; y < 48; ++y)
        for (int x = 32; x < 48; ++x)
            sheet[y][x] = 6;
    DDSURFACEDATA& sd = g_BitmapSD[49];
    ASSERT_TRUE(DDCreateSurface(&sd, 128, 176, 1, 1, 0, 0, 0));
    gfxtest::Paint(&sd, sheet);
}

TEST(StatusBar, ShownItemsShareTheFreeWidthEvenly)
{
    EXPECT_EQ(StatusItemPositions({100, 66, 80}), (std::vector<int>{98, 296, 460}));
    EXPECT_EQ(StatusItemPositions({66}), std::vector<int>{286});
}

TEST_P(FieldPixels, TheHpGaugeIsFilledFromItsLongRowAbove16Pixels)
{
    SlotFilled(46, 640, 20, 2);
    Accessories();
    cEdStatusItem& hp = g_System.vStatusItem[2];
    hp.bShow = 1;
    hp.bIcon = 1;
    hp.bGaugeNumber = 0;
    player().m_Def.nMaxHP = 50;
    // One item of 16 + 50: x = (638 - 66) / 2 = 286, the gauge at 302.
    struct Case {
        int hp, fillRow;
    };
    for (const Case c : {Case{17, 4}, Case{16, 5}}) {
        SCOPED_TRACE(c.hp);
        player().m_Hp = c.hp;
        DrawStatusBar(&BackBuffer);
        EXPECT_EQ(At(285, 5), 2) << "the bar";
        EXPECT_EQ(At(286, 5), 6) << "the icon";
        EXPECT_EQ(At(302, 5), c.fillRow);
        EXPECT_EQ(At(302 + c.hp - 1, 18), c.fillRow);
        EXPECT_EQ(At(302 + c.hp, 5), 3) << "the frame beyond the fill";
    }
    // A label of two double-byte characters instead of the icon: 32 + 50,
    // x = (638 - 82) / 2 = 278, the gauge at 310.
    hp.bIcon = 0;
    hp.strLabel = Sjis("ＨＰ");
    DDClearPal(&BackBuffer, 1);
    DrawStatusBar(&BackBuffer);
    EXPECT_EQ(At(309, 5), 2);
    EXPECT_EQ(At(310, 5), 5);
    g_Stage.bShowStatus = 0;
    DDClearPal(&BackBuffer, 1);
    DrawStatusBar(&BackBuffer);
    EXPECT_EQ(At(286, 5), 1) << "nothing with the stage's status display off";
}

TEST_P(FieldPixels, TheTimeIsCentredInThreeDigitsAndWarnsOnlyInPlay)
{
    // Digit d of the strip in colour 40 + d.
    Grid strip(192, std::vector<int>(320, 0));
    for (int d = 0; d < 10; ++d)
        for (int y = 160; y < 192; ++y)
            for (int x = 32 * d; x < 32 * d + 32; ++x)
                strip[y][x] = 40 + d;
    Slot(51, strip);
    stage->m_NoTimeLimit = 0;
    g_Stage.nTimeWarning = 20;
    stage->m_TimeLeft = 7;
    CountEvery(0, 0);
    DrawTime(&BackBuffer, 0);
    EXPECT_EQ(At(303, 30), 1);
    EXPECT_EQ(At(304, 30), 47) << "one digit moved right by two halves of 32";
    EXPECT_TRUE(services.m_Sounds.empty()) << "no warning outside play";
    DrawTime(&BackBuffer, 1);
    EXPECT_EQ(services.m_Sounds, std::vector<std::uint32_t>{13});
    CountEvery(1, 60);
    DrawTime(&BackBuffer, 1);
    EXPECT_EQ(services.m_Sounds.size(), 1u) << "only when the second's counter stands at 0";
    CountEvery(0, 0);
    for (int left : {0, 21}) {
        stage->m_TimeLeft = left;
        DrawTime(&BackBuffer, 1);
    }
    EXPECT_EQ(services.m_Sounds.size(), 1u);
    stage->m_TimeLeft = 1234;
    DrawTime(&BackBuffer, 0);
    EXPECT_EQ(At(272, 30), 41) << "more digits start at 272";
    stage->m_NoTimeLimit = 1;
    DDClearPal(&BackBuffer, 1);
    DrawTime(&BackBuffer, 1);
    EXPECT_EQ(At(304, 30), 1);
}

INSTANTIATE_TEST_SUITE_P(BothBackEnds, FieldPixels,
                         testing::Values(kTexture32, kSurface32, kSurface8), gfxtest::ModeName);

} // namespace
