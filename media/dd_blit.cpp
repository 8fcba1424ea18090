/*
 * Routes rectangle copies to the active back end. When g_D3DState exists, bltD3D resolves mirror
 * and virtual surfaces through FindD3DCopy, then either draws a textured quad with the current
 * stage settings or falls back to softwareCopy when a system-memory texture takes part. Otherwise
 * the rectangles are clipped to both surfaces and handed to DDDrawBlt or DDDrawBltFast. The Opt
 * variants set a vertex colour and colour operation for one copy and reset them afterwards.
 * DDBltReplacesOrKeeps runs the same surface resolution without drawing.
 */
#include "media/dd_blit.h"

#include <cmath>

#include "media/dd_ddraw.h"
#include "media/dd_device.h"
#include "media/dd_lock.h"
#include "media/dd_quad.h"
#include "media/dd_render.h"
#include "media/dd_state.h"
#include "media/dd_surface.h"

namespace {

// The value of a transparent texel at the current depth.
std::uint32_t keyedValue()
{
    // Compared with raw source words, so the key must be in the same packed form as the texture's
    // pixels.
    return g_DDBpp == 16 ? g_D3DState->keyed16 : g_D3DState->keyed32;
}

// A 16-bit texel repacked for the full-screen 16-bit back buffer: the
// channels move to their places there and green doubles from 5 to 6 bits.
std::uint32_t repackForBackBuffer(std::uint32_t p)
{
    const DDFORMATDATA& f = g_PixelFormat;
    const DDFORMATDATA& b = g_BackBufferFormat;
    std::uint32_t r = (p >> f.shiftR) & f.maxR;
    std::uint32_t g = (p >> f.shiftG) & f.maxG;
    std::uint32_t bl = (p >> f.shiftB) & f.maxB;
    // Green is shifted up one bit, so its lowest bit in the back buffer is always zero: a source
    // green of 31 becomes 62, not 63.
    return r << b.shiftR | (g * 2) << b.shiftG | bl << b.shiftB;
}

// The copy used when a system-memory texture takes part: raw pixel words,
// no blending, transparent texels skipped when asked.
void softwareCopy(DDSURFACEDATA* dest, int x, int y, int w, int h, DDSURFACEDATA* src, int sx,
                  int sy, int sw, int sh, int transparent)
{
    DDLOCKDATA dl, sl;
    // Both locks must succeed; if only the destination locks, it is released before giving up.
    if (!DDLockData(&dl, dest)) return;
    if (!DDLockData(&sl, src)) {
        DDUnlock(&dl);
        return;
    }
    DDPixels& dp = *dest->pixels();
    const DDPixels& spx = *src->pixels();
    const std::uint32_t key = keyedValue();
    // Repacking is needed only where the back buffer's 16-bit layout differs from the texture's,
    // which the code assumes for a 16-bit back buffer.
    const bool repack = g_DDBpp == 16 && DDIsBackBuffer(dest);
    auto inside = [](const DDSURFACEDATA* sd, const DDPixels& p, int px, int py) {
        return px >= 0 && py >= 0 && px < sd->width && py < sd->height && px < p.width &&
               py < p.height;
    };
    // Every pixel is bounds-checked against both the surface size and the locked pixel size, so
    // parts of the rectangles outside either surface are skipped rather than clipped beforehand.
    auto put = [&](int dx, int dy, int srcX, int srcY) {
        if (!inside(dest, dp, dx, dy) || !inside(src, spx, srcX, srcY)) return;
        std::uint32_t p = spx.get(srcX, srcY);
        if (transparent == 1 && p == key) return;
        dp.set(dx, dy, repack ? repackForBackBuffer(p) : p);
    };
    if (w == sw && h == sh) {
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i)
                put(x + i, y + j, sx + i, sy + j);
    } else if (w > 0 && h > 0) {
        // Nearest-pixel stretch: each destination pixel reads source offset trunc(i * sw / w); w =
        // 4, sw = 2 gives offsets 0, 0, 1, 1.
        float rx = static_cast<float>(sw) / static_cast<float>(w);
        float ry = static_cast<float>(sh) / static_cast<float>(h);
        for (int j = 0; j < h; ++j) {
            int row = sy + static_cast<int>(static_cast<float>(j) * ry);
            for (int i = 0; i < w; ++i) {
                int u = static_cast<int>(static_cast<float>(i) * rx);
                if (sw >= 0) {
                    if (u < 0 || u >= sw) continue;
                } else {
                    // Negative sw mirrors: with sw = -4 and w = 4, u runs 0, -1, -2, -3 and after
                    // the decrement reads sx-1 down to sx-4, so the copy runs leftwards from the
                    // column before sx.
                    if (u <= sw || u > 0) continue;
                    u -= 1;
                }
                put(x + i, y + j, sx + u, row);
            }
        }
    }
    DDUnlock(&sl);
    DDUnlock(&dl);
}

// How a texture back end copy goes once its surfaces are found.
enum class D3DCopy { None, Software, Quad };

// The surfaces a texture back end copy really reads and writes (a mirror's
// own, the virtual back buffer's) and the way it takes.
D3DCopy FindD3DCopy(DDSURFACEDATA*& dest, DDSURFACEDATA*& src)
{
    // dest and src are references; the caller continues with the surfaces resolved here, not the
    // ones it passed in.
    if (!dest || !src) return D3DCopy::None;
    DDMirrorSource(&dest);
    DDMirrorSource(&src);
    // While copying, the given surfaces only need to be non-null; the copy always goes from the
    // virtual back buffer to the real one.
    if (g_D3DState->copying) {
        dest = &BackBuffer;
        src = &VirBackBuffer;
    } else {
        DDVirtualTarget(&dest);
        DDVirtualTarget(&src);
    }
    if (!dest->lpDT || !src->lpDT) return D3DCopy::None;
    // Any system-memory texture on either side forces the pixel-by-pixel copy, which needs neither
    // a vertex buffer nor a render target.
    if (dest->lpDT->systemTexture || src->lpDT->systemTexture) return D3DCopy::Software;
    // Only a surface with its own texture and quad can be drawn from.
    if (!src->lpDT->hasVertexBuffer || !src->lpDT->lpSurface) return D3DCopy::None;
    return D3DCopy::Quad;
}

// The texture stage of the quads drawn now, from src.
DDQUAD StageQuad(const DDSURFACEDATA& src)
{
    DDQUAD quad;
    quad.texture = src.lpDT->lpSurface.get();
    quad.arg2 = g_D3DState->vertexColor;
    quad.colorOp = g_D3DState->colorOp;
    quad.alphaOp = g_D3DState->alphaOp;
    quad.factor = lpDevice->textureFactor();
    return quad;
}

void bltD3D(DDSURFACEDATA* dest, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy,
            int sw, int sh, int transparent)
{
    const D3DCopy copy = FindD3DCopy(dest, src);
    // The software copy has no scene or render target to set up, so it returns right after.
    if (copy == D3DCopy::Software) softwareCopy(dest, x, y, w, h, src, sx, sy, sw, sh, transparent);
    if (copy != D3DCopy::Quad) return;
    // The quad is drawn only when both the scene and the render target can be set; otherwise
    // nothing is drawn.
    if (!DDBeginScene() || !DDSetRenderTarget(0, dest)) return;
    DDPixels& target = *dest->lpDT->lpSurface;
    DDQUAD quad = StageQuad(*src);
    if (transparent == 0 && src->lpDT->colourKey && w > 0 && h > 0) {
        // An opaque copy carries the picture's transparent pixels over.
        std::uint32_t clear;
        if (dest == &BackBuffer) {
            const std::uint8_t* k = g_DDBpp == 16 ? g_D3DState->key16 : g_D3DState->key32;
            // At 16 bpp the back buffer's clear colour is built from key16's bytes as opaque ARGB
            // (byte 2 red, 1 green, 0 blue) and then converted to the target's format; at 32 bpp a
            // prepared opaque key is used.
            clear = g_DDBpp == 16
                        ? 0xFF000000u | std::uint32_t{k[2]} << 16 | std::uint32_t{k[1]} << 8 | k[0]
                        : g_D3DState->opaqueKey32;
            clear = DDFromARGB(target.format, clear);
        } else {
            clear = keyedValue();
        }
        quad.underlay = clear;
    }
    quad.x = x;
    quad.y = y;
    quad.w = w;
    quad.h = h;
    quad.sx = sx;
    quad.sy = sy;
    quad.sw = sw;
    quad.sh = sh;
    DDDrawQuad(target, quad);
    // The target is put back to its resting state after each quad, so the next copy starts from
    // the same target.
    DDSetRestingTarget();
}

DDDrawSurface* drawSurface(DDSURFACEDATA* sd)
{
    return sd && sd->lpDD ? sd->lpDD->lpDDSurface.get() : nullptr;
}

DDRESULT bltExDDraw(DDSURFACEDATA* dest, int x, int y, int w, int h, DDSURFACEDATA* src, int sx,
                    int sy, int sw, int sh, int transparent)
{
    // An empty or negative destination size is not an error here: nothing is drawn and DD_OK is
    // returned.
    if (w <= 0 || h <= 0) return DD_OK;
    DDDrawSurface* d = drawSurface(dest);
    DDDrawSurface* s = drawSurface(src);
    if (!d || !s) return DDERR_GENERIC;
    const double rx = static_cast<double>(sw) / w;
    const double ry = static_cast<double>(sh) / h;
    DDRECT dr{x, y, x + w, y + h};
    DDRECT sr{sx, sy, sx + sw, sy + sh};
    if (sx < 0) sr.left = 0;
    if (sy < 0) sr.top = 0;
    if (sr.right - sr.left > s->pixels.width) sr.right = s->pixels.width;
    if (sr.bottom - sr.top > s->pixels.height) sr.bottom = s->pixels.height;
    // Clip the destination at each edge and the source by the same share.
    if (x < 0) {
        // The source is moved in by the clipped part scaled by the source-to-destination ratio: x
        // = -10 with w = 100 and sw = 50 gives rx = 0.5, so sr.left moves 5 pixels right.
        sr.left -= static_cast<int>(std::trunc(x * rx));
        dr.left = 0;
    }
    if (dr.right > d->pixels.width) {
        sr.right -= static_cast<int>(std::trunc((dr.right - d->pixels.width) * rx));
        dr.right = d->pixels.width;
    }
    if (y < 0) {
        sr.top -= static_cast<int>(std::trunc(y * ry));
        dr.top = 0;
    }
    if (dr.bottom > d->pixels.height) {
        sr.bottom -= static_cast<int>(std::trunc((dr.bottom - d->pixels.height) * ry));
        dr.bottom = d->pixels.height;
    }
    return DDDrawBlt(*d, dr, *s, sr, transparent == 1);
}

DDRESULT bltDDraw(DDSURFACEDATA* dest, int x, int y, int w, int h, DDSURFACEDATA* src, int sx,
                  int sy, int transparent)
{
    DDDrawSurface* d = drawSurface(dest);
    DDDrawSurface* s = drawSurface(src);
    if (!d || !s) return DDERR_GENERIC;
    DDRECT sr{sx, sy, sx + w, sy + h};
    if (sx < 0) sr.left = 0;
    if (sy < 0) sr.top = 0;
    if (sr.right > s->pixels.width) sr.right = s->pixels.width;
    if (sr.bottom > s->pixels.height) sr.bottom = s->pixels.height;
    // Clip at both edges of the destination: a picture larger than the
    // destination drawn from a negative position still shows its middle.
    if (x < 0) {
        // x is negative, so this moves the source start right by the part hidden off the left
        // edge: x = -20 skips the first 20 source columns and draws at 0.
        sr.left -= x;
        x = 0;
    }
    // The right edge is cut so the copied width fits from the possibly adjusted x to the
    // destination's width.
    if (x + (sr.right - sr.left) > d->pixels.width) sr.right = sr.left + (d->pixels.width - x);
    if (y < 0) {
        sr.top -= y;
        y = 0;
    }
    if (y + (sr.bottom - sr.top) > d->pixels.height) sr.bottom = sr.top + (d->pixels.height - y);
    return DDDrawBltFast(*d, x, y, *s, sr, transparent == 1);
}

} // namespace

std::int32_t DDBltEx(DDSURFACEDATA* dest, int x, int y, int w, int h, DDSURFACEDATA* src, int sx,
                     int sy, int sw, int sh, int transparent)
{
    if (g_D3DState) {
        bltD3D(dest, x, y, w, h, src, sx, sy, sw, sh, transparent);
        // Under Direct3D the result is always 0, whether or not anything was drawn.
        return 0;
    }
    return bltExDDraw(dest, x, y, w, h, src, sx, sy, sw, sh, transparent);
}

std::int32_t DDBlt(DDSURFACEDATA* dest, int x, int y, int w, int h, DDSURFACEDATA* src, int sx,
                   int sy, int transparent)
{
    if (g_D3DState) {
        bltD3D(dest, x, y, w, h, src, sx, sy, w, h, transparent);
        return 0;
    }
    return bltDDraw(dest, x, y, w, h, src, sx, sy, transparent);
}

bool DDBltReplacesOrKeeps(DDSURFACEDATA* dest, DDSURFACEDATA* src, int transparent)
{
    // The plain copies, DirectDraw's and the software one, take a pixel or
    // leave it.
    if (!g_D3DState) return true;
    // Any copy that is not a quad, including the software copy and a copy that draws nothing,
    // counts as replacing or keeping pixels.
    if (FindD3DCopy(dest, src) != D3DCopy::Quad || !dest->lpDT->lpSurface) return true;
    // An opaque copy of a keyed picture draws with an underlay in bltD3D and is answered false
    // without asking the quad.
    if (transparent == 0 && src->lpDT->colourKey) return false;
    return DDQuadReplacesOrKeeps(*dest->lpDT->lpSurface, StageQuad(*src));
}

std::int32_t DDBltExOpt(DDSURFACEDATA* dest, int x, int y, int w, int h, DDSURFACEDATA* src, int sx,
                        int sy, int sw, int sh, int transparent, const int opt[2])
{
    if (!g_D3DState) return DDBltEx(dest, x, y, w, h, src, sx, sy, sw, sh, transparent);
    // The settings last only for this one copy; they are reset afterwards so later copies use the
    // defaults again.
    DDSetVertexColor(static_cast<std::uint32_t>(opt[0]));
    DDSetColorOp(opt[1]);
    DDBltEx(dest, x, y, w, h, src, sx, sy, sw, sh, transparent);
    DDResetVertexColor();
    DDResetColorOp();
    return 0;
}

std::int32_t DDBltOpt(DDSURFACEDATA* dest, int x, int y, int w, int h, DDSURFACEDATA* src, int sx,
                      int sy, int transparent, const int opt[2])
{
    if (!g_D3DState) return DDBlt(dest, x, y, w, h, src, sx, sy, transparent);
    // Source size equals destination size, so this is a same-size copy with the options applied.
    return DDBltExOpt(dest, x, y, w, h, src, sx, sy, w, h, transparent, opt);
}
