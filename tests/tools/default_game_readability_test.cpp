// What the generated default game's pictures do for the texts and numbers
// the runtime draws over or beside them: the time limit's digits read over
// any background, the SP gauge's number reads over it and the HP gauge
// shows a heart a hit point, a box's ground
// has no edge across it, and the world map's entry signs stay clear of the
// lives box at the map's top right.

#include "tools/default_game_fixture.h"

#include "tools/default_game/catalogue.h"
#include "tools/default_game/game_palette.h"

#include <cmath>
#include <cstdlib>

namespace {

using test::DefaultGamePictures;

double Channel(std::uint32_t rgb, int shift)
{
    const double c = ((rgb >> shift) & 0xFF) / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Relative luminance of a colour, 0 (black) to 1 (white).
double Luminance(std::uint32_t rgb)
{
    return 0.2126 * Channel(rgb, 16) + 0.7152 * Channel(rgb, 8) + 0.0722 * Channel(rgb, 0);
}

// The contrast ratio of two colours, 1 (none) to 21 (black and white).
double Contrast(std::uint32_t a, std::uint32_t b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The time limit is drawn at the top of the play screen from the digits at
// y 160 of the word picture, the stage number beside "STAGE" from those at
// y 128; whatever the background shows there, white clouds or a dark sky,
// every stroke is ringed two pixels deep in black inside its 32 x 32 cell.
TEST_F(DefaultGamePictures, TheDigitsOfTheTimeLimitAreRingedTwoPixelsDeep)
{
    const DDBitmapImage word = Read("bmp\\Word.bmp");
    for (int strip : {128, 160}) {
        for (int d = 0; d < 10; ++d) {
            SCOPED_TRACE("digit " + std::to_string(d) + " at y " + std::to_string(strip));
            int strokes = 0;
            for (int y = strip; y < strip + 32; ++y) {
                for (int x = d * 32; x < d * 32 + 32; ++x) {
                    if (word.indexAt(x, y) == 0 || word.at(x, y) == 0) continue;
                    ++strokes;
                    for (int dy = -2; dy <= 2; ++dy) {
                        for (int dx = std::abs(dy) - 2; dx <= 2 - std::abs(dy); ++dx) {
                            const int nx = x + dx, ny = y + dy;
                            ASSERT_TRUE(nx >= d * 32 && nx < d * 32 + 32 && ny >= strip &&
                                        ny < strip + 32)
                                << "the ring leaves the cell at " << nx << "," << ny;
                            EXPECT_NE(word.indexAt(nx, ny), 0)
                                << "no ring at " << nx << "," << ny << " by " << x << "," << y;
                        }
                    }
                }
            }
            EXPECT_GT(strokes, 40) << "a digit is drawn";
        }
    }
}

// The status bar draws a gauge at y 3 and writes its number in font 0 (a
// 10-pixel line at y 6) in the text colour, palette number 241, over the
// gauge's left end: every part of the SP gauge under the number is dark
// enough for white figures 9 pixels high (a contrast of 4.5 at least).
TEST_F(DefaultGamePictures, TheSpGaugesNumberReadsOverEveryPartOfIt)
{
    const DDBitmapImage accessory = Read("bmp\\Accessory.bmp");
    const DDBitmapImage palette = Read("bmp\\plt\\Palette.bmp");
    const std::uint32_t text = palette.colours.at(241);
    // The frame (empty part) at y 128, the full part at 144, the low part at 160.
    for (int row : {128, 144, 160}) {
        SCOPED_TRACE("gauge part at y " + std::to_string(row));
        for (int y = row + 3; y < row + 13; ++y) {
            for (int x = 64 + 1; x < 64 + 49; ++x) {
                ASSERT_NE(accessory.indexAt(x, y), 0) << x << "," << y;
                EXPECT_GE(Contrast(accessory.at(x, y), text), 4.5) << x << "," << y;
            }
        }
    }
}

// The HP gauge as the status bar draws it for each count of hit points:
// its frame, then of its fill w = HP x 50 / maximum pixels from y 144 (from
// y 160 when w is 16 or less), both over what lies beneath. It shows as
// many full hearts as the hero has hit points, and empty ones for the rest,
// each heart whole and clear of the next.
TEST_F(DefaultGamePictures, TheHpGaugeShowsAHeartAHitPoint)
{
    const DDBitmapImage accessory = Read("bmp\\Accessory.bmp");
    constexpr int kWidth = 50;
    const int most = defgame::kHeroHitPoints;
    const std::uint8_t full = defgame::shade(defgame::Hue::Red, 10);
    const std::uint8_t empty = defgame::shade(defgame::Hue::Grey, 4);
    for (int hp = 0; hp <= most; ++hp) {
        SCOPED_TRACE(std::to_string(hp) + " hit points");
        const int w = hp * kWidth / most;
        const int fillRow = w > 16 ? 144 : 160;
        for (int k = 0; k < most; ++k) {
            const int from = k * kWidth / most, to = (k + 1) * kWidth / most;
            int fullPixels = 0, emptyPixels = 0;
            for (int y = 0; y < 16; ++y) {
                for (int x = from; x < to; ++x) {
                    int index = accessory.indexAt(x, 128 + y);
                    if (x < w && accessory.indexAt(x, fillRow + y) != 0)
                        index = accessory.indexAt(x, fillRow + y);
                    if (index == 0) {
                        continue;
                    }
                    // Nothing of a heart at its cell's edges.
                    EXPECT_TRUE(x > from && x < to - 1 && y > 0 && y < 15) << x << "," << y;
                    fullPixels += index == full;
                    emptyPixels += index == empty;
                }
            }
            if (k < hp) {
                EXPECT_GT(fullPixels, 30) << "heart " << k + 1 << " is not full";
                EXPECT_EQ(emptyPixels, 0) << "heart " << k + 1;
            } else {
                EXPECT_GT(emptyPixels, 30) << "heart " << k + 1 << " is not empty";
                EXPECT_EQ(fullPixels, 0) << "heart " << k + 1;
            }
        }
    }
}

// Every box shows the window picture's top-left corner at its own size, and
// the challenge list and the options show all of it: its shade is the same
// from top to bottom, with no edge where larger boxes would be cut across.
TEST_F(DefaultGamePictures, TheBoxGroundHasNoEdgeAcrossIt)
{
    const DDBitmapImage ground = Read("bmp\\Window.bmp");
    auto rowLevel = [&](int y) {
        double sum = 0;
        for (int x = 0; x < ground.width; ++x)
            sum += Luminance(ground.at(x, y));
        return sum / ground.width;
    };
    const double top = rowLevel(0);
    for (int y = 1; y < ground.height; ++y)
        EXPECT_NEAR(rowLevel(y), top, 0.002) << "row " << y;
}

// The world map's lives box is drawn at y 17, 20 pixels high, and framed
// one pixel around: it reaches down to y 37, six rows into the screen's
// second row of tiles. An entry's sign passes under it when the map scrolls
// (in this game, stage 3's while the walker is in the flowers south of the
// road), so the signs leave the top six rows of their cells empty.
TEST_F(DefaultGamePictures, TheMapsSignsStayClearOfTheLivesBox)
{
    constexpr int kLivesBoxReach = 38 - 32;
    const DDBitmapImage signs = Read("bmp\\WorldEvent.bmp");
    for (int top = 0; top < signs.height; top += 32) {
        for (int left = 0; left < signs.width; left += 32) {
            SCOPED_TRACE("sign at " + std::to_string(left) + "," + std::to_string(top));
            int drawn = 0;
            for (int y = top; y < top + 32; ++y) {
                for (int x = left; x < left + 32; ++x) {
                    if (signs.indexAt(x, y) == 0) continue;
                    ++drawn;
                    EXPECT_GE(y - top, kLivesBoxReach) << x << "," << y;
                }
            }
            EXPECT_GT(drawn, 300) << "a sign is drawn";
        }
    }
}

} // namespace
