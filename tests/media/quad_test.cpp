// The texture back end's quad in software: which texel each destination
// pixel samples (stretched, shrunk, mirrored, wrapped, clipped), what the
// texture stage makes of a texel and the vertex colour, and the blend onto
// the target, all in exact integers.

#include <gtest/gtest.h>

#include <cmath>

#include "media/dd_quad.h"
#include "media/dd_state.h"

namespace {

// A one-row texture whose texel i holds blue i, opaque.
DDPixels RampTexture(int width)
{
    // The single row is what lets the sampling cases check one horizontal run: a texel's index can
    // be read back from the target's blue byte, for indices up to 255.
    DDPixels t(DDFormat::A8R8G8B8, width, 1);
    for (int i = 0; i < width; ++i)
        t.set(i, 0, 0xFF000000u | static_cast<std::uint32_t>(i));
    return t;
}

// x and w place the quad on the target and sw is its source width. A negative w or sw runs that
// axis backwards. texels also sets the target's width, so every target pixel has an expected
// value.
struct SamplingCase {
    const char* name;
    int x, w, sx, sw;
    std::vector<int> texels; // sampled texel of target pixels 0, 1, ...
};

class QuadSampling : public testing::TestWithParam<SamplingCase> {};

TEST_P(QuadSampling, EachPixelSamplesTheTexelUnderItsCentre)
{
    const SamplingCase& c = GetParam();
    DDPixels texture = RampTexture(8);
    // The target is exactly as wide as the expectations, so pixels the quad does not cover are
    // checked too.
    DDPixels target(DDFormat::A8R8G8B8, static_cast<int>(c.texels.size()), 1);
    // The fill's blue byte is 0xFF, so any pixel the quad leaves untouched reads 255. That is
    // where the clipped cases' 255 entries come from.
    target.fill(0xFF0000FFu);
    DDQUAD q;
    q.x = c.x;
    q.y = 0;
    q.w = c.w;
    q.h = 1;
    q.texture = &texture;
    q.sx = c.sx;
    q.sy = 0;
    q.sw = c.sw;
    q.sh = 1;
    // Only the geometry is set. The expected values therefore rely on the quad's default stage and
    // blend passing an opaque texel through unchanged.
    DDDrawQuad(target, q);
    std::vector<int> got;
    for (int i = 0; i < target.width; ++i)
        got.push_back(static_cast<int>(target.get(i, 0) & 0xFF));
    EXPECT_EQ(got, c.texels);
}

// Pixel i samples sx + floor((2i + 1) * sw / (2w)), wrapped into the texture. For "Twice", pixel 2
// gives floor(5 * 2 / 8) = 1. For "Mirrored", pixel 0 gives 4 + floor(-4 / 8) = 3. For
// "WrapsPastTheTexture", pixel 2 gives texel 8, which wraps to 0. For "NegativeDestinationWidth",
// target pixel 0 is quad column -4, and floor(-28 / -8) = 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuadSampling,
    testing::Values(SamplingCase{"Identity", 0, 4, 2, 4, {2, 3, 4, 5}},
                    SamplingCase{"Twice", 0, 4, 0, 2, {0, 0, 1, 1}},
                    SamplingCase{"ThreeTimes", 0, 6, 0, 2, {0, 0, 0, 1, 1, 1}},
                    SamplingCase{"Quarter", 0, 2, 0, 8, {2, 6}},
                    SamplingCase{"Mirrored", 0, 4, 4, -4, {3, 2, 1, 0}},
                    SamplingCase{"MirroredTwice", 0, 4, 2, -2, {1, 1, 0, 0}},
                    SamplingCase{"WrapsPastTheTexture", 0, 4, 6, 4, {6, 7, 0, 1}},
                    SamplingCase{"NegativeDestinationWidth", 4, -4, 0, 4, {3, 2, 1, 0}},
                    SamplingCase{"ClippedLeft", -3, 6, 0, 6, {3, 4, 5, 255}},
                    SamplingCase{"ClippedRight", 2, 6, 0, 6, {255, 255, 0, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

// Target pixel (0, 0) is quad column 2, row 1, so texel (2, 1) has blue 1 * 16 + 2 = 0x12. Pixel
// (1, 1) lands on texel (3, 2), which is 0x23. Column 2 of the target is quad column 4, one past
// its width of 4.
TEST(Quad, ClipsAtTopAndLeftFromNegativeOrigin)
{
    DDPixels texture(DDFormat::A8R8G8B8, 4, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            texture.set(x, y, 0xFF000000u | static_cast<std::uint32_t>(y * 16 + x));
    // The target is never filled, so a pixel the quad misses keeps the zero the last check
    // expects.
    DDPixels target(DDFormat::A8R8G8B8, 3, 3);
    DDQUAD q;
    q.x = -2;
    q.y = -1;
    q.w = 4;
    q.h = 3;
    q.texture = &texture;
    q.sw = 4;
    q.sh = 3;
    DDDrawQuad(target, q);
    EXPECT_EQ(target.get(0, 0) & 0xFF, 0x12u);
    EXPECT_EQ(target.get(1, 1) & 0xFF, 0x23u);
    EXPECT_EQ(target.get(2, 2), 0u) << "outside the quad";
}

// op is the colour operation under test. expected holds the whole stage result, alpha included.
struct StageCase {
    int op;
    std::uint32_t expected;
};

class StageOperation : public testing::TestWithParam<StageCase> {};

// Texel (a 200, r 100, g 50, b 250) with vertex colour (a 128, r 200, g 100,
// b 20); the alpha operation is the texel's alpha.
TEST_P(StageOperation, CombinesTexelAndVertexColour)
{
    DDQUAD q;
    // The vertex colour is arg2. The texel is the argument passed to DDStageColor, and its alpha
    // 0xC8 appears in every expected value.
    q.arg2 = 0x80C86414u;
    q.colorOp = GetParam().op;
    q.alphaOp = D3DTOP_SELECTARG1;
    EXPECT_EQ(DDStageColor(0xC86432FAu, q), GetParam().expected);
}

// Worked results, with r, g and b in that order. MODULATE rounds each product: 100 * 200 / 255 =
// 78.4 gives 78, and 50 * 100 / 255 = 19.6 gives 20. MODULATE2X doubles those to 156, 40 and 40.
// ADD saturates 300 and 270 at 255. ADDSIGNED subtracts 128, so 100 + 200 - 128 = 172. SUBTRACT
// stops at 0. BLENDDIFFUSEALPHA weighs the texel by 128 and the vertex colour by 127, so red is
// 50.2 + 99.6, which rounds to 150.
INSTANTIATE_TEST_SUITE_P(Ops, StageOperation,
                         testing::Values(StageCase{D3DTOP_SELECTARG1, 0xC86432FAu},
                                         StageCase{D3DTOP_SELECTARG2, 0xC8C86414u},
                                         StageCase{D3DTOP_MODULATE, 0xC84E1414u},
                                         StageCase{D3DTOP_MODULATE2X, 0xC89C2828u},
                                         StageCase{D3DTOP_ADD, 0xC8FF96FFu},
                                         StageCase{D3DTOP_ADDSIGNED, 0xC8AC168Eu},
                                         StageCase{D3DTOP_SUBTRACT, 0xC80000E6u},
                                         StageCase{D3DTOP_BLENDDIFFUSEALPHA, 0xC8964B87u}),
                         [](const auto& info) { return "Op" + std::to_string(info.param.op); });

// A texel colour multiplied by a white vertex colour comes back unchanged. The alpha is 255 * 128
// / 255 = 128.
TEST(Quad, ModulatedAlphaTakesTheVertexAlpha)
{
    DDQUAD q;
    q.arg2 = 0x80FFFFFFu;
    q.colorOp = D3DTOP_MODULATE;
    q.alphaOp = D3DTOP_MODULATE;
    EXPECT_EQ(DDStageColor(0xFF102030u, q), 0x80102030u);
}

struct BlendCase {
    std::uint32_t src, dst, expected;
};

class Blend : public testing::TestWithParam<BlendCase> {};

TEST_P(Blend, SourceOverDestinationByTheSourceAlpha)
{
    EXPECT_EQ(DDBlendOver(GetParam().src, GetParam().dst), GetParam().expected);
}

// Alpha is blended like the three colours. In the third case, 128 of 255 plus 255 weighted by 127
// is 64.25 + 127, which rounds to 0xBF. A source alpha of 0 keeps the destination whole, and 255
// takes the source whole. With alpha 1, white over black gives 1 in each colour and 254 in alpha.
INSTANTIATE_TEST_SUITE_P(Cases, Blend,
                         testing::Values(BlendCase{0x00FF0000u, 0xFF0000FFu, 0xFF0000FFu},
                                         BlendCase{0xFFFF0000u, 0xFF0000FFu, 0xFFFF0000u},
                                         BlendCase{0x80FF0000u, 0xFF0000FFu, 0xBF80007Fu},
                                         BlendCase{0x80FF0000u, 0x000000FFu, 0x40800000u | 0x7Fu},
                                         BlendCase{0x01FFFFFFu, 0xFF000000u, 0xFE010101u}));

TEST(Quad, SixteenBitTexelsOntoTheFullScreenBackBuffer)
{
    DDPixels texture(DDFormat::A1R5G5B5, 2, 1);
    // An A1R5G5B5 texel with its alpha bit set: full red, green 16 of 31, and blue 1.
    texture.set(0, 0, 0x8000u | 31u << 10 | 16u << 5 | 1u);
    texture.set(1, 0, 31u << 10); // alpha bit clear: transparent
    // The R5G6B5 target has no alpha, and its green field is 6 bits wide.
    DDPixels target(DDFormat::R5G6B5, 2, 1);
    target.fill(0x1234);
    DDQUAD q;
    q.w = 2;
    q.h = 1;
    q.texture = &texture;
    q.sw = 2;
    q.sh = 1;
    DDDrawQuad(target, q);
    // Green widens from 16 of 31 to 33 of 63, not the 32 a plain shift would give. Red and blue
    // keep their 5-bit values.
    EXPECT_EQ(target.get(0, 0), 31u << 11 | 33u << 5 | 1u);
    // The transparent texel leaves the pixel's original fill.
    EXPECT_EQ(target.get(1, 0), 0x1234u);
}

TEST(Quad, TranslucentTexelsBlendOnSixteenBitTargets)
{
    // The 1-bit alpha target is drawn on through the same blend as 32-bit targets.
    DDPixels target(DDFormat::A1R5G5B5, 1, 1);
    target.set(0, 0, 0x8000u); // opaque black
    DDQUAD q;
    q.w = 1;
    q.h = 1;
    q.arg2 = 0x80FFFFFFu; // no texture: the second argument alone
    q.colorOp = D3DTOP_SELECTARG2;
    q.alphaOp = D3DTOP_SELECTARG2;
    DDDrawQuad(target, q);
    // 255 x 128/255 = 128 in each channel: 5 bits of 16.
    EXPECT_EQ(target.get(0, 0), 0x8000u | 16u << 10 | 16u << 5 | 16u);
}

} // namespace

namespace {

// A translucent copy: each texel's alpha scaled by the vertex alpha, then
// blended. Rows of opaque texels, of opaque and transparent ones, and rows
// with translucent ones take different ways through the quad; all must give
// the blend of each pixel.
TEST(Quad, TranslucentCopyBlendsEachPixelByTheScaledAlpha)
{
    // Texture row 0 is opaque. Row 1 has a single texel of alpha 0x40. In row 2, every third texel
    // has alpha 0.
    const int w = 37;
    DDPixels texture(DDFormat::A8R8G8B8, w, 3);
    DDPixels target(DDFormat::A8R8G8B8, w, 3);
    for (int x = 0; x < w; ++x) {
        const auto v = static_cast<std::uint32_t>(x * 7);
        texture.set(x, 0, 0xFF000000u | (v * 0x010305u & 0xFFFFFFu));
        texture.set(x, 1, (x == 5 ? 0x40000000u : 0xFF000000u) | (v * 0x030201u & 0xFFFFFFu));
        texture.set(x, 2, (x % 3 ? 0xFF000000u : 0u) | (v * 0x020503u & 0xFFFFFFu));
        // Row 0 of the target gets at least 0x10 in its alpha byte. Rows 1 and 2 take whatever
        // alpha their multiplier gives.
        target.set(x, 0, (v * 0x05030107u) | 0x10000000u);
        target.set(x, 1, v * 0x01020304u);
        target.set(x, 2, v * 0x03010502u);
    }
    // The target is copied before drawing so that each expected pixel is the blend over its
    // original value.
    const DDPixels before = target;
    DDQUAD q;
    q.w = w;
    q.h = 3;
    q.texture = &texture;
    q.sw = w;
    q.sh = 3;
    q.arg2 = 0x80FFFFFFu;
    q.colorOp = D3DTOP_MODULATE;
    q.alphaOp = D3DTOP_MODULATE;
    DDDrawQuad(target, q);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::uint32_t t = texture.get(x, y);
            // MODULATE of the texel's alpha by the vertex alpha 0x80. The colour channels are
            // multiplied by white, so they stay as they were.
            const std::uint32_t a = DDMul255(t >> 24, 0x80);
            EXPECT_EQ(target.get(x, y), DDBlendOver((t & 0xFFFFFFu) | a << 24, before.get(x, y)))
                << x << "," << y;
        }
    }
}

} // namespace

namespace {

// The blend computes two channels at a time; it must equal the blend done
// channel by channel for every alpha.
TEST(Quad, BlendEqualsTheChannelByChannelBlend)
{
    // Every alpha from 0 to 255 is tried against 52 source and destination patterns, with v
    // stepping by 5.
    for (std::uint32_t a = 0; a < 256; ++a) {
        for (std::uint32_t v = 0; v < 256; v += 5) {
            // The source's channels vary with v, and its alpha is the value under test.
            const std::uint32_t s = a << 24 | v << 16 | (255 - v) << 8 | (v * 3 & 0xFF);
            // The destination's alpha falls as v rises, so alpha is blended with a changing
            // partner.
            const std::uint32_t d = (255 - v) << 24 | (v * 7 & 0xFF) << 16 | v << 8 | 255;
            std::uint32_t expected = d;
            // Alphas 0 and 255 must give the destination or the source bit for bit, including the
            // alpha byte.
            if (a == 255) {
                expected = s;
            } else if (a != 0) {
                expected = 0;
                // All four bytes, alpha included, are weighted as source times a plus destination
                // times (255 - a), each product rounded on its own.
                for (int shift = 0; shift < 32; shift += 8)
                    expected |=
                        (DDMul255((s >> shift) & 0xFF, a) + DDMul255((d >> shift) & 0xFF, 255 - a))
                        << shift;
            }
            ASSERT_EQ(DDBlendOver(s, d), expected) << a << " " << v;
        }
    }
}

} // namespace

namespace {

// A texture whose texel (x, y) holds x + 16 y in blue, opaque.
DDPixels GridTexture(int w, int h)
{
    // The blue of texel (x, y) is x + 16 y, so for the small sizes used here both coordinates can
    // be read back from it.
    DDPixels t(DDFormat::A8R8G8B8, w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            t.set(x, y, 0xFF000000u | static_cast<std::uint32_t>(x + 16 * y));
    return t;
}

// The corners of the upright rectangle (x, y, w, h) from (sx, sy).
void UprightCorners(DDQUADCORNER c[4], int x, int y, int w, int h, int sx, int sy,
                    const DDPixels& tex)
{
    // Edges sit half a pixel before the first column and row and half a pixel after the last. The
    // pixel centres on whole coordinates x through x + w - 1 then fall inside.
    const float l = x - 0.5f, r = x + w - 0.5f, t = y - 0.5f, b = y + h - 0.5f;
    // u and v are normalised by the texture size, so the span from sx to sx + w covers w texels
    // one to one.
    const float u0 = static_cast<float>(sx) / tex.width,
                u1 = static_cast<float>(sx + w) / tex.width;
    const float v0 = static_cast<float>(sy) / tex.height,
                v1 = static_cast<float>(sy + h) / tex.height;
    // The corner order is top-left, bottom-left, top-right, bottom-right. The quarter-turn test
    // below relies on this same order.
    c[0] = {l, t, u0, v0};
    c[1] = {l, b, u0, v1};
    c[2] = {r, t, u1, v0};
    c[3] = {r, b, u1, v1};
}

TEST(QuadCorners, UprightCornersDrawWhatTheRectangleDraws)
{
    const DDPixels tex = GridTexture(8, 6);
    struct Rect {
        int x, y, w, h, sx, sy;
    };
    // The rectangles are, in order: whole, inner, cut at the top and left by a negative origin,
    // and running past the 7 x 6 target's right and bottom edges. The first is also wider than the
    // target, which is 7 columns against the texture's 8.
    for (const Rect& r : {Rect{0, 0, 8, 6, 0, 0}, Rect{2, 1, 3, 4, 4, 1}, Rect{-2, -3, 5, 5, 1, 0},
                          Rect{5, 4, 6, 6, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << r.x << "," << r.y);
        DDPixels byRect(DDFormat::A8R8G8B8, 7, 6), byCorners(DDFormat::A8R8G8B8, 7, 6);
        DDQUAD q;
        q.x = r.x;
        q.y = r.y;
        q.w = r.w;
        q.h = r.h;
        q.texture = &tex;
        q.sx = r.sx;
        q.sy = r.sy;
        // The source size equals the destination size, which is the one-to-one mapping
        // UprightCorners encodes.
        q.sw = r.w;
        q.sh = r.h;
        DDDrawQuad(byRect, q);
        DDQUADCORNER c[4];
        UprightCorners(c, r.x, r.y, r.w, r.h, r.sx, r.sy, tex);
        DDDrawQuadCorners(byCorners, c, q);
        // The whole buffers are compared, so pixels either path leaves untouched must match as
        // well.
        EXPECT_EQ(byCorners.storage(), byRect.storage());
    }
}

// Corners turned a quarter clockwise about the picture's centre: the left
// column becomes the top row.
TEST(QuadCorners, QuarterTurnMovesTheLeftColumnToTheTop)
{
    // This texture is 3 wide and 2 high. Its texels hold 0, 1, 2 in row 0 and 16, 17, 18 in row 1.
    const DDPixels tex = GridTexture(3, 2);
    DDPixels target(DDFormat::A8R8G8B8, 2, 3);
    // Turned, the 3 x 2 picture is 2 wide and 3 high: top-left corner of the
    // picture goes to the top right.
    DDQUADCORNER c[4] = {
        {1.5f, -0.5f, 0, 0}, {-0.5f, -0.5f, 0, 1}, {1.5f, 2.5f, 1, 0}, {-0.5f, 2.5f, 1, 1}};
    // Only the texture is set, so the stage and blend are the quad's defaults.
    DDQUAD q;
    q.texture = &tex;
    DDDrawQuadCorners(target, c, q);
    // Target (0, 0) takes texel (0, 1), which is 16, and target (1, 0) takes texel (0, 0). Going
    // down the target walks along the texture's columns: 17 and 1, then 18 and 2.
    const std::uint32_t expected[3][2] = {{16, 0}, {17, 1}, {18, 2}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(target.get(x, y), 0xFF000000u | expected[y][x]) << x << "," << y;
}

// Pixel centres on the diagonal the two triangles share are drawn once: a
// translucent colour blended twice or not at all would show.
TEST(QuadCorners, TheSharedDiagonalIsDrawnOnce)
{
    DDPixels target(DDFormat::A8R8G8B8, 4, 4);
    target.fill(0xFF000000u);
    // The corners span exactly the 4 x 4 target, so every pixel centre lies inside one triangle or
    // on the shared edge.
    DDQUADCORNER c[4] = {{-0.5f, -0.5f}, {-0.5f, 3.5f}, {3.5f, -0.5f}, {3.5f, 3.5f}};
    DDQUAD q;
    // There is no texture, so only arg2 is drawn. Its alpha 0x80 makes a double blend differ from
    // a single one.
    q.arg2 = 0x80FFFFFFu;
    q.colorOp = D3DTOP_SELECTARG2;
    q.alphaOp = D3DTOP_SELECTARG2;
    DDDrawQuadCorners(target, c, q);
    // A single blend of half-white over opaque black.
    const std::uint32_t once = DDBlendOver(0x80FFFFFFu, 0xFF000000u);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(target.get(x, y), once) << x << "," << y;
}

// A picture turned by 45 degrees from the middle of a larger texture whose
// other texels are marked: no marked texel reaches the target, and pixels
// beyond the turned picture stay as they were.
TEST(QuadCorners, ATurnedPictureReadsOnlyItsSourceRectangle)
{
    DDPixels tex(DDFormat::A8R8G8B8, 12, 12);
    // Red marks every texel outside the 6 x 6 green square that starts at (3, 3).
    tex.fill(0xFFFF0000u);
    tex.fillRect(3, 3, 6, 6, 0xFF00FF00u);
    DDPixels target(DDFormat::A8R8G8B8, 16, 16);
    target.fill(0xFF0000FFu);
    const float s = std::sin(0.785398163f), co = std::cos(0.785398163f);
    DDQUADCORNER c[4];
    // Before turning, these offsets form a 6 x 6 square centred on (7.5, 7.5).
    const float xs[4] = {-3, -3, 3, 3}, ys[4] = {-3, 3, -3, 3};
    for (int i = 0; i < 4; ++i) {
        // The offset (xs, ys) is rotated by 45 degrees about the centre.
        c[i].x = 7.5f + xs[i] * co - ys[i] * s;
        c[i].y = 7.5f + xs[i] * s + ys[i] * co;
        // The corners at -3 map to texel 3 and those at +3 to texel 9, normalised by 12. Together
        // these span exactly the green square.
        c[i].u = (xs[i] < 0 ? 3.0f : 9.0f) / 12;
        c[i].v = (ys[i] < 0 ? 3.0f : 9.0f) / 12;
    }
    DDQUAD q;
    q.texture = &tex;
    DDDrawQuadCorners(target, c, q);
    int inside = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const std::uint32_t p = target.get(x, y);
            // ASSERT stops at the first red pixel, so a single read outside the source rectangle
            // fails the test.
            ASSERT_NE(p, 0xFFFF0000u) << x << "," << y;
            if (p == 0xFF00FF00u) ++inside;
        }
    // The turned square covers about 36 pixels. More than 30 green pixels shows the picture was
    // drawn, and not only left off.
    EXPECT_GT(inside, 30);
    // The turned square reaches about 4.24 pixels from the centre, so the far corners (0, 0) and
    // (15, 15) stay blue.
    EXPECT_EQ(target.get(0, 0), 0xFF0000FFu);
    EXPECT_EQ(target.get(15, 15), 0xFF0000FFu);
}

} // namespace

namespace {

// Whatever way a row takes through the quad, each pixel is its texel's
// stage colour blended over the target: every colour operation with the
// texel's alpha, its modulation and the second colour's alpha, over texels
// of every alpha.
TEST(Quad, EveryStageDrawsTheStageColourBlended)
{
    const int w = 21;
    DDPixels texture(DDFormat::A8R8G8B8, w, 1);
    DDPixels before(DDFormat::A8R8G8B8, w, 1);
    for (int x = 0; x < w; ++x) {
        const auto v = static_cast<std::uint32_t>(x * 13);
        // Every fourth texel is fully transparent and the next one fully opaque. The rest take
        // alphas that vary with x.
        const std::uint32_t alpha = x % 4 == 0 ? 0 : (x % 4 == 1 ? 255 : v & 0xFF);
        texture.set(x, 0, alpha << 24 | (v * 0x030507u & 0xFFFFFFu));
        // The target's alpha byte gets 0x20 added to its bits, so every pixel's alpha is nonzero.
        before.set(x, 0, (v * 0x07050301u) | 0x20000000u);
    }
    // This covers every operation whose value lies from D3DTOP_DISABLE to D3DTOP_BLENDFACTORALPHA
    // inclusive. Each is tried with three alpha operations.
    for (int op = D3DTOP_DISABLE; op <= D3DTOP_BLENDFACTORALPHA; ++op) {
        for (int alphaOp : {D3DTOP_SELECTARG1, D3DTOP_MODULATE, D3DTOP_SELECTARG2}) {
            SCOPED_TRACE(testing::Message() << "op " << op << " alpha " << alphaOp);
            DDPixels target = before;
            DDQUAD q;
            q.w = w;
            q.h = 1;
            q.texture = &texture;
            q.sw = w;
            q.sh = 1;
            // The second colour's alpha 0xC0 differs from the texels' alphas, so operations that
            // use it show up in the result.
            q.arg2 = 0xC0A05030u;
            // Only the factor's alpha byte is set, at 0x60.
            q.factor = 0x60000000u;
            q.colorOp = op;
            q.alphaOp = alphaOp;
            DDDrawQuad(target, q);
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(target.get(x, 0),
                          DDBlendOver(DDStageColor(texture.get(x, 0), q), before.get(x, 0)))
                    << x;
        }
    }
}

// Quads wider and taller than their texture, as the layers draw them: a
// picture tiled across the screen (its columns copied in runs), a picture
// of one texel, rows that repeat one texel row, a stretched picture. Every
// pixel is the texel under its centre, blended over what was there.
TEST(Quad, TiledAndStretchedPicturesSampleEveryPixelUnderItsCentre)
{
    struct Case {
        const char* name;
        int texW, texH;
        int x, y, w, h;
        int sx, sy, sw, sh;
    };
    // For "tiled", target pixel 0 is quad column 7, so u = 5 + floor(15 * 150 / 300) = 12. One
    // texel is sampled per pixel, and the sampling wraps every 24 columns and every 5 rows. "rows
    // repeated" stretches 3 texel rows over 12 target rows, giving 4 rows each. "tiled from a row
    // before the texture" starts at row -3, which wraps to row 2.
    const Case cases[] = {
        {"tiled", 24, 5, -7, 2, 150, 9, 5, 1, 150, 9},
        {"one texel", 1, 1, 0, 0, 150, 12, 0, 0, 150, 12},
        {"rows repeated", 24, 3, 3, 0, 120, 12, 2, 0, 120, 3},
        {"stretched", 24, 5, 0, 0, 150, 10, 4, 1, 40, 4},
        {"tiled backwards", 24, 5, 150, 0, -150, 6, 3, 0, 150, 6},
        {"tiled from above the target", 24, 5, 0, -7, 150, 19, 3, 2, 150, 19},
        {"tiled from a row before the texture", 24, 5, 2, 3, 140, 11, 0, -3, 140, 11},
    };
    // The remainder is brought into 0 to size - 1 for negative values as well. For example, -3
    // with size 5 gives 2.
    auto wrap = [](std::int64_t v, int size) {
        return static_cast<int>(((v % size) + size) % size);
    };
    // C++ division truncates toward zero, so one is subtracted for inexact quotients with mixed
    // signs. For -7 / 2 this gives -4 rather than -3.
    auto floorDiv = [](std::int64_t a, std::int64_t b) {
        return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DDPixels texture(DDFormat::A8R8G8B8, c.texW, c.texH);
        for (int v = 0; v < c.texH; ++v)
            for (int u = 0; u < c.texW; ++u) {
                const auto n = static_cast<std::uint32_t>(v * c.texW + u);
                // Texel n is transparent, half transparent or opaque according to n mod 5. Every
                // row therefore mixes all three.
                const std::uint32_t alpha = n % 5 == 0 ? 0 : (n % 5 == 1 ? 0x80 : 0xFF);
                texture.set(u, v, alpha << 24 | (n * 0x010305u & 0xFFFFFFu));
            }
        // The target is 160 x 14, so every quad here is clipped at the right, the left or the top.
        DDPixels before(DDFormat::A8R8G8B8, 160, 14);
        for (int y = 0; y < before.height; ++y)
            for (int x = 0; x < before.width; ++x)
                before.set(x, y, 0xFF000000u | static_cast<std::uint32_t>(x * 0x10101 + y * 7));
        DDPixels target = before;
        DDQUAD q;
        q.x = c.x;
        q.y = c.y;
        q.w = c.w;
        q.h = c.h;
        q.texture = &texture;
        q.sx = c.sx;
        q.sy = c.sy;
        q.sw = c.sw;
        q.sh = c.sh;
        DDDrawQuad(target, q);
        // A negative width places the quad to the left of x, as in "tiled backwards".
        const int x0 = std::min(c.x, c.x + c.w), x1 = std::max(c.x, c.x + c.w);
        for (int y = 0; y < target.height; ++y)
            for (int x = 0; x < target.width; ++x) {
                std::uint32_t want = before.get(x, y);
                if (x >= x0 && x < x1 && y >= c.y && y < c.y + c.h) {
                    // This is the same rule as the sampling cases. The pixel centre's offset in
                    // the quad, (x - c.x) + 0.5, is scaled by sw / w, floored, offset by sx and
                    // wrapped.
                    const int u = wrap(c.sx + floorDiv((2 * (std::int64_t{x} - c.x) + 1) * c.sw,
                                                       2 * std::int64_t{c.w}),
                                       c.texW);
                    const int v = wrap(c.sy + floorDiv((2 * (std::int64_t{y} - c.y) + 1) * c.sh,
                                                       2 * std::int64_t{c.h}),
                                       c.texH);
                    // The default stage is expected to pass the texel through, so it is blended
                    // over the pixel directly.
                    want = DDBlendOver(texture.get(u, v), want);
                }
                ASSERT_EQ(target.get(x, y), want) << x << ", " << y;
            }
    }
}

// A colour of any alpha without a texture (a tint over the screen) is
// blended over every pixel of its rectangle, each as DDBlendOver gives it.
TEST(Quad, AColourWithoutTextureIsBlendedOverEveryPixel)
{
    DDPixels before(DDFormat::A8R8G8B8, 77, 3);
    for (int y = 0; y < before.height; ++y)
        for (int x = 0; x < before.width; ++x)
            before.set(x, y, static_cast<std::uint32_t>(x * 0x0301F7u + y * 0x51u) | 0x7F000000u);
    // The alphas cover both ends, the values next to them, and the middle.
    for (std::uint32_t alpha : {0u, 1u, 0x80u, 0xFEu, 0xFFu}) {
        SCOPED_TRACE(alpha);
        DDPixels target = before;
        DDQUAD q;
        // q.y is not set and the quad is 3 rows high, so every row of the target is inside.
        // Columns 3 through 72 are covered.
        q.x = 3;
        q.w = 70;
        q.h = 3;
        q.arg2 = alpha << 24 | 0x2A80F1u;
        q.colorOp = D3DTOP_SELECTARG2;
        q.alphaOp = D3DTOP_SELECTARG2;
        DDDrawQuad(target, q);
        for (int y = 0; y < target.height; ++y)
            for (int x = 0; x < target.width; ++x) {
                // The texel argument is only a placeholder. With SELECTARG2 for both colour and
                // alpha, the stage colour depends on arg2 alone.
                const std::uint32_t want =
                    x >= 3 && x < 73 ? DDBlendOver(DDStageColor(0xFF000000u, q), before.get(x, y))
                                     : before.get(x, y);
                ASSERT_EQ(target.get(x, y), want) << x << ", " << y;
            }
    }
}

} // namespace

// Whether a quad leaves each pixel as it was or takes it whole: where the
// check says so, the quad drawn over two different targets gives each pixel
// either the same value on both or the value each held.
struct KeepOrReplaceCase {
    const char* name;
    DDFormat texelFormat;
    std::vector<std::uint32_t> texels;
    DDFormat targetFormat;
    std::uint32_t arg2;
    // When true, q.underlay is set to 0. Otherwise it keeps its default.
    bool underlay;
    // The value DDQuadReplacesOrKeeps must return for this case.
    bool replacesOrKeeps;
};

class QuadKeepsOrReplaces : public testing::TestWithParam<KeepOrReplaceCase> {};

TEST_P(QuadKeepsOrReplaces, OnlyWhereEveryPixelIsTakenWholeOrLeft)
{
    const KeepOrReplaceCase& c = GetParam();
    const int w = static_cast<int>(c.texels.size());
    DDPixels texture(c.texelFormat, w, 1);
    for (int i = 0; i < w; ++i)
        texture.set(i, 0, c.texels[static_cast<std::size_t>(i)]);
    DDQUAD q;
    // The texture is drawn one texel per pixel from its origin.
    q.w = q.sw = w;
    q.h = q.sh = 1;
    q.texture = &texture;
    q.arg2 = c.arg2;
    // alphaOp keeps its default. The colour is modulated by arg2.
    q.colorOp = D3DTOP_MODULATE;
    if (c.underlay) q.underlay = 0;
    DDPixels first(c.targetFormat, w, 1), second(c.targetFormat, w, 1);
    // The query is made on the first target before it is filled. Only the case's result is
    // compared.
    EXPECT_EQ(DDQuadReplacesOrKeeps(first, q), c.replacesOrKeeps);
    // When the check answers no, the per-pixel property is not tested.
    if (!c.replacesOrKeeps) return;
    // These are opaque blue and opaque green, in the 1-bit alpha layout or the 32-bit one. Two
    // different fills tell a kept pixel from a replaced one.
    const std::uint32_t fill1 = c.targetFormat == DDFormat::A1R5G5B5 ? 0x801Fu : 0xFF0000FFu;
    const std::uint32_t fill2 = c.targetFormat == DDFormat::A1R5G5B5 ? 0x83E0u : 0xFF00FF00u;
    first.fill(fill1);
    second.fill(fill2);
    DDDrawQuad(first, q);
    DDDrawQuad(second, q);
    for (int i = 0; i < w; ++i) {
        // A pixel counts as taken whole when both targets end up with the same value. It counts as
        // left when each target still holds its own fill.
        const bool taken = first.get(i, 0) == second.get(i, 0);
        const bool left = first.get(i, 0) == fill1 && second.get(i, 0) == fill2;
        EXPECT_TRUE(taken || left) << "pixel " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, QuadKeepsOrReplaces,
                         testing::Values(KeepOrReplaceCase{"Keyed",
                                                           DDFormat::A8R8G8B8,
                                                           {0xFF102030u, 0, 0xFF405060u},
                                                           DDFormat::X8R8G8B8,
                                                           0xFFFFFFFFu,
                                                           false,
                                                           true},
                                         KeepOrReplaceCase{"PartlyTransparent",
                                                           DDFormat::A8R8G8B8,
                                                           {0xFF102030u, 0x80405060u},
                                                           DDFormat::X8R8G8B8,
                                                           0xFFFFFFFFu,
                                                           false,
                                                           false},
                                         KeepOrReplaceCase{"WithoutAlpha",
                                                           DDFormat::X8R8G8B8,
                                                           {0x00102030u, 0x00405060u},
                                                           DDFormat::X8R8G8B8,
                                                           0xFFFFFFFFu,
                                                           false,
                                                           true},
                                         KeepOrReplaceCase{"OneAlphaBit",
                                                           DDFormat::A1R5G5B5,
                                                           {0x8421u, 0x0421u},
                                                           DDFormat::A1R5G5B5,
                                                           0xFFFFFFFFu,
                                                           false,
                                                           true},
                                         KeepOrReplaceCase{"Tinted",
                                                           DDFormat::A8R8G8B8,
                                                           {0xFF102030u, 0},
                                                           DDFormat::X8R8G8B8,
                                                           0xFF808080u,
                                                           false,
                                                           false},
                                         KeepOrReplaceCase{"Underlaid",
                                                           DDFormat::A8R8G8B8,
                                                           {0xFF102030u, 0},
                                                           DDFormat::X8R8G8B8,
                                                           0xFFFFFFFFu,
                                                           true,
                                                           false}),
                         [](const testing::TestParamInfo<KeepOrReplaceCase>& info) {
                             // The case name becomes the parameterised test's suffix.
                             return info.param.name;
                         });
