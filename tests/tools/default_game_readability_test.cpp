// What the generated default game's pictures do for the texts and numbers
// the runtime draws over or beside them: the time limit's digits read over
// any background, the gauges' numbers read over the gauges, a box's ground
// has no edge across it, and the world map's entry signs stay clear of the
// lives box at the map's top right.

#include "tools/default_game_fixture.h"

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
// gauge's left end: every part of a gauge under the number is dark enough
// for white figures 9 pixels high (a contrast of 4.5 at least).
TEST_F(DefaultGamePictures, TheGaugesNumbersReadOverEveryPartOfTheGauges)
{
    const DDBitmapImage accessory = Read("bmp\\Accessory.bmp");
    const DDBitmapImage palette = Read("bmp\\plt\\Palette.bmp");
    const std::uint32_t text = palette.colours.at(241);
    // The frames (empty part) at y 128, the full parts at 144, the low parts
    // at 160; HP at x 0, SP at x 64.
    for (int row : {128, 144, 160}) {
        for (int left : {0, 64}) {
            SCOPED_TRACE("gauge part at " + std::to_string(left) + "," + std::to_string(row));
            for (int y = row + 3; y < row + 13; ++y) {
                for (int x = left + 1; x < left + 49; ++x) {
                    ASSERT_NE(accessory.indexAt(x, y), 0) << x << "," << y;
                    EXPECT_GE(Contrast(accessory.at(x, y), text), 4.5) << x << "," << y;
                }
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
