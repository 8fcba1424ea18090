/*
 * Creates and releases the drawing surfaces of the graphics layer for whichever back end is
 * active. With a Direct3D state it makes a texture sized by the device's rules; otherwise it makes
 * a DirectDraw surface. A Direct3D surface that gets its own texture is entered in g_RestoreList
 * on first creation. The move constructor, move assignment and destructor keep that list's raw
 * pointers on the surface's current address or take them out. DDCreateSurface is the single entry
 * point: the vector and list helpers append a surface with its record and call it, and the delete
 * helpers release a surface before erasing it.
 */
#include "media/dd_surface.h"

#include <algorithm>
#include <climits>

#include "core/sjis_text.h"
#include "media/bitmap_table.h"
#include "media/dd_device.h"
#include "media/dd_fill.h"
#include "media/dd_init.h"
#include "media/dd_log.h"
#include "media/dd_palette.h"
#include "media/dd_render.h"
#include "media/dd_state.h"

DDSURFACEDATA BackBuffer;
DDSURFACEDATA VirBackBuffer;
DDSURFACEDATA WorkSD;
DDSURFACEDATA PrimarySD;
DDSURFACEDATA DDWorkSD;

// Defined after the fixed surfaces and before the guard, so at exit the guard's destructor runs
// first, then the list's, then the fixed surfaces'. The fixed surfaces therefore find
// g_RestoreListAlive false and leave the list alone.
cRestoreList g_RestoreList;

namespace {

// Surfaces of other files may outlive the list at program exit; they must
// not touch it then.
bool g_RestoreListAlive = true;
struct RestoreListGuard {
    ~RestoreListGuard() { g_RestoreListAlive = false; }
} g_RestoreListGuard;

// Moves every field except restoreEntries and restoreSlot, which Repoint hands over together with
// the list entries. lpMirror is a raw pointer, so it is cleared in the source by hand.
void takeFrom(DDSURFACEDATA& to, DDSURFACEDATA& from)
{
    to.lpDT = std::move(from.lpDT);
    to.lpDD = std::move(from.lpDD);
    to.szSurfaceType = std::move(from.szSurfaceType);
    to.width = from.width;
    to.height = from.height;
    to.textureWidth = from.textureWidth;
    to.textureHeight = from.textureHeight;
    to.szFileName = std::move(from.szFileName);
    to.ddMemory = from.ddMemory;
    to.mirrorCellWidth = from.mirrorCellWidth;
    to.mirrorCellHeight = from.mirrorCellHeight;
    to.lpMirror = from.lpMirror;
    from.lpMirror = nullptr;
    if (g_RestoreListAlive) g_RestoreList.Repoint(&from, &to);
}

// Rounds a positive int up to a power of two: 100 has top bit 64, so it returns 128, while 64
// comes back as itself. Zero and negatives are returned unchanged. Non-powers above 2^30 give
// INT_MAX, since 2^31 does not fit an int.
int nextPowerOfTwo(int v)
{
    if (v <= 0) return v;
    unsigned u = static_cast<unsigned>(v);
    if ((u & (u - 1)) == 0) return v;
    unsigned top = 1u << (31 - __builtin_clz(u));
    return top >= (1u << 30) ? INT_MAX : static_cast<int>(top * 2);
}

} // namespace

// Turns both an out-of-range side and a failed allocation into null, so callers check a single
// result.
std::shared_ptr<DDPixels> DDMakeTexture(DDFormat format, int width, int height)
{
    if (width <= 0 || height <= 0 || width > DD_MAX_TEXTURE_SIDE || height > DD_MAX_TEXTURE_SIDE)
        return nullptr;
    try {
        return std::make_shared<DDPixels>(format, width, height);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// The new object starts with no restore entries, so after takeFrom it holds exactly the source's
// entries.
DDSURFACEDATA::DDSURFACEDATA(DDSURFACEDATA&& other) noexcept
{
    takeFrom(*this, other);
}

DDSURFACEDATA& DDSURFACEDATA::operator=(DDSURFACEDATA&& other) noexcept
{
    if (this != &other) {
        // The target's own entries leave first; otherwise they would still point at it after it
        // takes on the source's texture and entries.
        if (g_RestoreListAlive) g_RestoreList.Remove(this);
        takeFrom(*this, other);
    }
    return *this;
}

// The list stores raw pointers, so a destroyed surface must not stay in it.
DDSURFACEDATA::~DDSURFACEDATA()
{
    if (g_RestoreListAlive) g_RestoreList.Remove(this);
}

// Prefers the Direct3D part's level 0. A surface with neither part, or with a DirectDraw part that
// has no surface yet, yields null.
DDPixels* DDSURFACEDATA::pixels() const
{
    if (lpDT) return lpDT->lpSurface.get();
    if (lpDD && lpDD->lpDDSurface) return &lpDD->lpDDSurface->pixels;
    return nullptr;
}

// Allocates only the part of the active back end, and only when it is missing, so a restore keeps
// the existing part and its fields.
void DDAllocSurfaceData(DDSURFACEDATA* sd)
{
    if (g_DDUseD3D) {
        if (!sd->lpDT) sd->lpDT = std::make_shared<DDTEXTUREDATA>();
    } else if (!sd->lpDD) {
        sd->lpDD = std::make_shared<DDRAWDATA>();
    }
}

// Only a surface drawn as a texture takes a serial, which needs g_D3DState. A colourKey other than
// 1 counts as unkeyed.
void DDNewTextureData(DDTEXTUREDATA& dt, int d3dSystemTexture, int colourKey, int noTexture)
{
    dt.systemTexture = d3dSystemTexture;
    dt.lpSurface.reset();
    dt.lpTexture.reset();
    dt.colourKey = colourKey == 1;
    if (!noTexture) {
        dt.serial = g_D3DState->serialCounter++;
        dt.hasVertexBuffer = 1;
    }
}

// Applies the power-of-two rule before the square rule: with both, 100x30 becomes 128x32 and then
// 128x128. Without a Direct3D state the sizes are left as given.
void DDTextureSize(int* width, int* height)
{
    if (!g_D3DState) return;
    if (g_D3DState->pow2Only) {
        *width = nextPowerOfTwo(*width);
        *height = nextPowerOfTwo(*height);
    }
    if (g_D3DState->squareOnly) {
        int side = std::max(*width, *height);
        *width = side;
        *height = side;
    }
}

// The unsigned comparison makes a negative size read as huge, so it fails too. Both limits are
// checked and logged, so one call may report two problems.
int DDCheckTextureSize(int width, int height)
{
    if (!g_D3DState) return 1;
    int ok = 1;
    const DDDEVICECAPS& caps = g_D3DState->caps;
    if (static_cast<unsigned>(width) > static_cast<unsigned>(caps.maxTextureWidth)) {
        DDReportLog(Sjis("このビデオカードでは横幅%dを超える画像はサポートされていません！"),
                    caps.maxTextureWidth);
        ok = 0;
    }
    if (static_cast<unsigned>(height) > static_cast<unsigned>(caps.maxTextureHeight)) {
        DDReportLog(Sjis("このビデオカードでは縦幅%dを超える画像はサポートされていません！"),
                    caps.maxTextureHeight);
        ok = 0;
    }
    return ok;
}

namespace {

// The texture-failure box, then the game closes.
void textureFailure()
{
    // The box appears only when failure text is configured; the close is posted either way.
    if (g_D3DState && !g_D3DState->textureFailText.empty())
        DDErrBoxF("%s", g_D3DState->textureFailText.c_str());
    DDPostClose();
}

// With restoring set, the surface keeps its type, name and texture data and is not listed again. A
// fresh creation resets these and lists the surface at the end. A noTexture surface records only
// its sizes and memory kind and allocates nothing. The requested size is rounded by DDTextureSize,
// so textureWidth and textureHeight may exceed width and height. A size over the device limits is
// only logged.
bool createSurfaceD3D(DDSURFACEDATA* sd, int width, int height, int colourKey, int ddMemory,
                      int d3dSystemTexture, int noTexture, int restoring)
{
    DDAllocSurfaceData(sd);
    DDTEXTUREDATA& dt = *sd->lpDT;
    if (!restoring) {
        // Whole strings moved in: GCC 12 warns wrongly about assigning short
        // literals in place here.
        sd->szSurfaceType = std::string("OffScreen");
        sd->szFileName = std::string("E");
        DDNewTextureData(dt, d3dSystemTexture, colourKey, noTexture);
    }
    // Treated as a render target unless it ends up a system texture below.
    dt.renderTarget = 1;
    if (noTexture) {
        sd->width = sd->textureWidth = width;
        sd->height = sd->textureHeight = height;
        sd->ddMemory = ddMemory;
        return true;
    }
    if (width <= 0 || height <= 0) return false;
    int tw = width, th = height;
    DDTextureSize(&tw, &th);
    if (!DDCheckTextureSize(tw, th))
        DDReportLog("%s", Sjis("上記の理由でテクスチャの描画が失敗する可能性があります。(空)"));
    if (!dt.systemTexture) {
        // With video memory marked full, the surface falls back to a system texture, which the
        // next block makes.
        if (g_DDVideoMemoryFull) {
            DDReportLog("%s", Sjis("VRAM不足のためシステムメモリにテクスチャを作成します。(空)"));
            dt.systemTexture = 1;
        } else {
            dt.lpTexture = DDMakeTexture(g_D3DState->textureFormat, tw, th);
            if (!dt.lpTexture) return false;
        }
    }
    if (dt.systemTexture) {
        dt.renderTarget = 0;
        // On a restore, a system texture that still has storage keeps it, so its pixels survive
        // the reset.
        if (!restoring || !dt.lpTexture) {
            dt.lpTexture = DDMakeTexture(g_D3DState->textureFormat, tw, th);
            if (!dt.lpTexture) {
                // A system texture that cannot be made is fatal: the failure box is shown and the
                // close is posted.
                DDReportLog("D3DXCreateTexture Err hr = %x", 0x8007000Eu);
                textureFailure();
                return false;
            }
        }
    }
    // Level 0 shares the texture's storage rather than copying it.
    dt.lpSurface = dt.lpTexture;
    sd->width = width;
    sd->height = height;
    sd->textureWidth = dt.lpTexture->width;
    sd->textureHeight = dt.lpTexture->height;
    // Only a render target is cleared, to opaqueKey32 converted to the texture's format; a system
    // texture, kept or new, is not touched.
    if (dt.renderTarget) {
        DDPixels& p = *dt.lpSurface;
        p.fill(DDFromARGB(p.format, g_D3DState->opaqueKey32));
    }
    // A restore must not enter the surface again, since that would list it twice.
    if (!restoring) g_RestoreList.push_back(sd);
    return true;
}

// Uses video memory for ddMemory 0 and system memory for anything else, retrying once in system
// memory when video fails; ddMemory records what was actually used. A failed colour key returns
// false with the new surface already attached. This back end never uses the restore list.
bool createSurfaceDDraw(DDSURFACEDATA* sd, int width, int height, int colourKey, int ddMemory)
{
    if (!lpDD) return false;
    DDAllocSurfaceData(sd);
    std::shared_ptr<DDDrawSurface> surface;
    int memory = ddMemory == 0 ? 0 : 1;
    DDRESULT hr = lpDD->CreateSurface(width, height, memory, surface);
    if (hr != DD_OK && memory == 0) {
        memory = 1;
        hr = lpDD->CreateSurface(width, height, memory, surface);
    }
    if (hr != DD_OK) return false;
    sd->lpDD->lpDDSurface = surface;
    sd->lpDD->indexMap.clear();
    if (colourKey == 1 && surface->SetColorKey(g_DDKeyColor) != DD_OK) return false;
    sd->szSurfaceType = std::string("OffScreen");
    sd->szFileName = std::string("E");
    sd->ddMemory = memory;
    sd->width = sd->textureWidth = width;
    sd->height = sd->textureHeight = height;
    // The whole new surface is filled with DDBoxFillPal and value 0.
    DDBoxFillPal(sd, 0, 0, width, height, 0);
    return true;
}

} // namespace

// A null sd returns false. The DirectDraw path ignores d3dSystemTexture, noTexture and restoring.
bool DDCreateSurface(DDSURFACEDATA* sd, int width, int height, int colourKey, int ddMemory,
                     int d3dSystemTexture, int noTexture, int restoring)
{
    if (!sd) return false;
    if (g_D3DState)
        return createSurfaceD3D(sd, width, height, colourKey, ddMemory, d3dSystemTexture, noTexture,
                                restoring);
    return createSurfaceDDraw(sd, width, height, colourKey, ddMemory);
}

// A surface with lpMirror set drops only its reference and leaves the shared storage and the list
// alone. An owning surface frees its storage and clears the vertex-buffer flag, which other
// holders of the same texture data also see. It then leaves the list and drops the data. Calling
// this again finds both parts already empty.
void DDReleaseSurface(DDSURFACEDATA* sd)
{
    if (!sd) return;
    if (sd->lpDT) {
        if (sd->lpMirror) {
            sd->lpDT.reset();
        } else {
            sd->lpDT->lpTexture.reset();
            sd->lpDT->lpSurface.reset();
            sd->lpDT->hasVertexBuffer = 0;
            g_RestoreList.Remove(sd);
            sd->lpDT.reset();
        }
    }
    if (sd->lpDD) sd->lpDD.reset();
}

void DDReleaseSurfaceFwd(DDSURFACEDATA* sd)
{
    DDReleaseSurface(sd);
}

void DDReleaseSurfaceVec(std::vector<DDSURFACEDATA>& surfaces)
{
    for (auto& sd : surfaces)
        DDReleaseSurface(&sd);
}

void DDReleaseSurfaceList(std::list<DDSURFACEDATA>& surfaces)
{
    for (auto& sd : surfaces)
        DDReleaseSurface(&sd);
}

namespace {

// A plain surface added at the end of a vector or list of surfaces, with its
// creation record at the end of the records beside them.
template <class Surfaces, class Records>
bool createPlainSurface(Surfaces& surfaces, Records& records, int width, int height, int colourKey,
                        int ddMemory, int d3dSystemTexture, int noTexture)
{
    // The record is appended in step with the surface, and both stay appended even when creation
    // fails, so the containers keep matching positions.
    surfaces.emplace_back();
    records.emplace_back().Set("", colourKey, ddMemory, d3dSystemTexture, noTexture, 0, 0, 0, 0, 0,
                               0);
    // For a vector, the new element's address holds only until the next growth, when the move
    // constructor repoints its list entries.
    return DDCreateSurface(&surfaces.back(), width, height, colourKey, ddMemory, d3dSystemTexture,
                           noTexture, 0);
}

} // namespace

bool DDCreateSurfaceVec(std::vector<DDSURFACEDATA>& surfaces, std::vector<DDBMPDATA>& records,
                        int width, int height, int colourKey, int ddMemory, int d3dSystemTexture,
                        int noTexture)
{
    return createPlainSurface(surfaces, records, width, height, colourKey, ddMemory,
                              d3dSystemTexture, noTexture);
}

bool DDCreateSurfaceList(std::list<DDSURFACEDATA>& surfaces, std::list<DDBMPDATA>& records,
                         int width, int height, int colourKey, int ddMemory, int d3dSystemTexture,
                         int noTexture)
{
    return createPlainSurface(surfaces, records, width, height, colourKey, ddMemory,
                              d3dSystemTexture, noTexture);
}

// Finds the surface by address while counting its position, then erases the record at that same
// position. The third surface (position 2) takes the third record with it. When the records list
// is shorter, only the surface goes.
int DDDeleteSurfaceList(std::list<DDSURFACEDATA>& surfaces, std::list<DDBMPDATA>& records,
                        DDSURFACEDATA* sd)
{
    std::size_t position = 0;
    auto it = surfaces.begin();
    for (; it != surfaces.end(); ++it, ++position) {
        if (&*it == sd) break;
    }
    if (it == surfaces.end()) return 0;
    DDReleaseSurface(&*it);
    surfaces.erase(it);
    if (position < records.size())
        records.erase(std::next(records.begin(), static_cast<std::ptrdiff_t>(position)));
    return 1;
}

// The iterators must belong to these very lists; nothing checks that.
void DDDeleteSurfaceAt(std::list<DDSURFACEDATA>& surfaces,
                       std::list<DDSURFACEDATA>::iterator surface, std::list<DDBMPDATA>& records,
                       std::list<DDBMPDATA>::iterator record)
{
    DDReleaseSurface(&*surface);
    surfaces.erase(surface);
    records.erase(record);
}

// Logs a name and returns false for 4, 8 and 9 only; any other number logs nothing and returns
// true.
bool DDSurfaceErrorName(int number)
{
    switch (number) {
    case 4:
        DDErrLogF("CREATESURFACE_ERR");
        return false;
    case 8:
        DDErrLogF("LOADIMAGE_ERR");
        return false;
    case 9:
        DDErrLogF("SETCOLORKEY_ERR");
        return false;
    default:
        return true;
    }
}

// Points each listed g_BitmapSD entry at the entry whose texture it draws with: the four pairs of
// the table, and 22..39 onto 4..21 (22 onto 4, 39 onto 21). Those surfaces then release without
// freeing the shared texture.
void LinkSharedTextures()
{
    // The DirectDraw-only copies and the pictures they copy.
    static const int copies[][2] = {{3, 2}, {41, 40}, {44, 43}, {68, 67}};
    for (const auto& link : copies)
        g_BitmapSD[link[0]].lpMirror = &g_BitmapSD[link[1]];
    for (int n = 22; n <= 39; ++n)
        g_BitmapSD[n].lpMirror = &g_BitmapSD[n - 18];
}
