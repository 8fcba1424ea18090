// The pictures a play draws from: the shot sheets built from "bmp\Shot.bmp"
// and its mirrored copy, the picture vectors of the database (how many
// surfaces each table gives, mirrored cells, the links of the pixel-effect
// copies, bad files), the sight overlay with its hole, and the release of
// picture and message surfaces; in both back ends.

#include <cstdint>
#include <memory>
#include <vector>

#include "media/bmp_writer.h"
#include "media/graphics_fixture.h"

#include "core/err_log.h"
#include "core/sjis_text.h"
#include "data/ed_database.h"
#include "data/ed_stage.h"
#include "data/ed_system.h"
#include "media/dd_bitmap.h"
#include "media/dd_present.h"
#include "media/dd_state.h"
#include "support/temp_dir.h"
#include "world/play_pictures.h"
#include "world/player_obj.h"
#include "world/running_stage.h"
#include "world/status_ops.h"
#include "world/world_services.h"

using namespace gfxtest;

namespace {

// The back ends as the play scene runs them: textures, and surfaces at 8 and
// 32 bits per pixel.
const Mode kDrawModes[] = {AllModes()[0], AllModes()[3], AllModes()[5]};
// Modes that read 24-bit picture files.
const Mode kFileModes[] = {AllModes()[0], AllModes()[5]};

class PlayPictures : public testing::Test {
protected:
    // cwd_ makes the temporary folder the current one, so the relative "bmp\..." names resolve
    // into it; the world code reports error boxes and close requests to services_.
    PlayPictures() : cwd_(dir_.path()) { SetWorldServices(&services_); }
    ~PlayPictures() override
    {
        // Pictures are released while the mode is still up; then the database, system and stage
        // globals return to their defaults and the error log file is closed, since all of them
        // outlive the fixture.
        ReleasePlayPictures();
        TearDownMode();
        g_Database.SetDefaults();
        g_System = cEdSystem();
        g_Stage = cEdStage();
        ErrLogSetFile(0, "");
        SetWorldServices(nullptr);
    }
    void SetUpDisplay(const Mode& mode)
    {
        // Releasing the previous mode's pictures first lets a test loop over modes and call this
        // once per mode.
        ReleasePlayPictures();
        TearDownMode();
        ASSERT_TRUE(SetUpMode(mode, 64, 48));
    }
    static void Load(std::initializer_list<int> numbers)
    {
        const std::vector<int> list(numbers);
        ASSERT_EQ(DDLoadBitmaps(g_BitmapSD.data(), list.data(), static_cast<int>(list.size())), 1);
    }

    // Members are built in declaration order: cwd_ needs dir_'s path and current_ is built on
    // stage_, so each follows what it uses.
    test::TempDir dir_;
    test::ScopedCurrentDir cwd_;
    cRecordingServices services_;
    cRunningStage stage_;
    cCurrentStage current_{stage_};
};

// Colour of frame (k, r) of the test shot sheet: 1 to 62, neighbours differ.
int FrameColour(int k, int r, int sheet)
{
    // Worked: frame (3, 17) of sheet 1 gives 1 + (21 + 51 + 11) % 62 = 22; the steps 7, 3 and 11
    // are not multiples of 62, so neighbouring frames differ and 0, the transparent number, never
    // occurs.
    return 1 + (k * 7 + r * 3 + sheet * 11) % 62;
}

// Paints a shot sheet of 8 x 30 frames of 16 x 16: each frame in its own
// colour, its bottom-right pixel transparent.
void PaintShotSheet(DDSURFACEDATA* sd, int sheet)
{
    // 128 x 480 holds 8 frames of 16 across and 30 down.
    ASSERT_TRUE(DDCreateSurface(sd, 128, 480, 1, 0, 0, 0, 0));
    for (int r = 0; r < 30; ++r) {
        for (int k = 0; k < 8; ++k) {
            DDBoxFillPal(sd, 16 * k, 16 * r, 16, 16, FrameColour(k, r, sheet));
            // Each frame's own pixel (15, 15) gets palette number 0.
            DDBoxFillPal(sd, 16 * k + 15, 16 * r + 15, 1, 1, 0);
        }
    }
}

TEST_F(PlayPictures, ShotSheetsCentreEachFrameInA32PixelCell)
{
    for (const Mode& mode : kDrawModes) {
        SCOPED_TRACE(mode.name);
        SetUpDisplay(mode);
        PaintShotSheet(&g_BitmapSD[20], 0);
        PaintShotSheet(&g_BitmapSD[21], 1);
        // Slots 63 and 64 are loaded before BuildShotSheets, after which they hold the 256 x 960
        // sheets read below, one per source sheet.
        Load({63, 64});
        BuildShotSheets();
        const PaletteReader read;
        for (int sheet = 0; sheet < 2; ++sheet) {
            const DDSURFACEDATA& cells = g_BitmapSD[static_cast<std::size_t>(63 + sheet)];
            ASSERT_EQ(cells.width, 256);
            ASSERT_EQ(cells.height, 960);
            for (int r : {0, 1, 17, 29}) {
                for (int k : {0, 3, 7}) {
                    // Each 16-pixel frame sits 8 pixels into its 32-pixel cell: frame (3, 1)
                    // starts at (104, 40).
                    const int x = 32 * k + 8;
                    const int y = 32 * r + 8;
                    const int colour = FrameColour(k, r, sheet);
                    EXPECT_EQ(read.at(cells, x, y), colour) << k << "," << r;
                    // (x + 14, y + 15) still has the frame's colour while (x + 15, y + 15) keeps
                    // the painted transparency, so the frame is copied unscaled.
                    EXPECT_EQ(read.at(cells, x + 14, y + 15), colour);
                    EXPECT_EQ(read.at(cells, x + 15, y + 15), 0) << "the frame's own transparency";
                    EXPECT_EQ(read.at(cells, x - 1, y), 0) << "the cell's margin";
                    EXPECT_EQ(read.at(cells, x, y + 16), 0);
                }
            }
        }
        // The last row of frames lands at y = 936.
        EXPECT_EQ(read.at(g_BitmapSD[63], 8, 936), FrameColour(0, 29, 0));
        // The row above, 935, is still margin.
        EXPECT_EQ(read.at(g_BitmapSD[63], 8, 935), 0);
    }
}

// A w x h picture whose pixel (x, y) has colour base + 0x100 x + y (never the
// transparent colour of the test palette).
std::string Picture(int w, int h, std::uint32_t base)
{
    // For x and y below 256 the green byte is x and the blue byte y: pixel (31, 5) of base
    // 0x100000 is 0x101F05.
    std::vector<std::uint32_t> rgb;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            rgb.push_back(base + 0x100u * static_cast<std::uint32_t>(x) +
                          static_cast<std::uint32_t>(y));
    return WriteBmp24(w, h, rgb);
}

// The colour of a pixel; 0xFFFFFFFF for a surface without pixels.
std::uint32_t Rgb(const DDSURFACEDATA& sd, int x, int y)
{
    // The mask drops the top byte, so only the colour is compared.
    return sd.pixels() ? sd.pixels()->get(x, y) & 0xFFFFFF : 0xFFFFFFFFu;
}

cEdBmpCharaExc OwnPictureRecord(const std::string& file, int large, int factor)
{
    cEdBmpCharaExc record;
    record.m_FileName = file;
    record.m_Large = large;
    record.m_SizeFactor = factor;
    return record;
}

// The drawing copy a pixel-effect copy links to; -1 for none.
int LinkOf(const std::vector<DDSURFACEDATA>& v, std::size_t i)
{
    // A copy links by pointer to an element of the same vector; v[i]'s pointer is compared with
    // each element's address.
    for (std::size_t k = 0; k < v.size(); ++k)
        if (v[i].lpMirror == &v[k]) return static_cast<int>(k);
    return -1;
}

TEST_F(PlayPictures, EachTableGivesItsRecordsTheirGroupsOfSurfaces)
{
    dir_.write("bmp/Own.bmp", Picture(64, 32, 0x100000));
    dir_.write("bmp/Big.bmp", Picture(128, 64, 0x200000));
    dir_.write("bmp/SwordA.bmp", Picture(8, 4, 0x300000));
    dir_.write("bmp/SwordB.bmp", Picture(8, 4, 0x400000));
    dir_.write("bmp/Fx.bmp", Picture(6, 2, 0x500000));
    for (const Mode& mode : kFileModes) {
        SCOPED_TRACE(mode.name);
        SetUpDisplay(mode);
        g_Database.SetDefaults();
        // resize(1) keeps only record 0, which loads nothing (see the next test); records 1 and 2
        // follow it.
        g_Database.Bmp_CharaExc.resize(1);
        g_Database.Bmp_CharaExc.push_back(OwnPictureRecord("bmp\\Own.bmp", 0, 2));
        g_Database.Bmp_CharaExc.push_back(OwnPictureRecord("bmp\\Big.bmp", 1, 2));
        g_Database.SwordType[0].m_FileName1 = "bmp\\SwordA.bmp";
        g_Database.SwordType[0].m_FileName2 = "bmp\\SwordB.bmp";
        g_Database.Effect.resize(2);
        g_Database.Effect[1].m_FileName = "bmp\\Fx.bmp";
        LoadCharaBitmaps();
        LoadSwordPictures();
        LoadEffectPictures();
        // Each record gives a group of four: the drawing copy, its mirrored copy, and a
        // pixel-effect copy of each that links back to it.
        ASSERT_EQ(g_CharaPictures.size(), 8u) << "records 1 and 2, four surfaces each";
        ASSERT_EQ(g_SwordPictures.size(), 4u) << "record 0 is a sword too";
        ASSERT_EQ(g_EffectPictures.size(), 2u);

        // Record 1: 32-pixel cells mirrored in place for the right-facing copy.
        EXPECT_EQ(Rgb(g_CharaPictures[0], 0, 5), 0x100005u);
        // Mirroring works per cell: x = 0 of the mirrored copy shows x = 31 of the file, 0x101F05,
        // and x = 32 shows x = 63.
        EXPECT_EQ(Rgb(g_CharaPictures[1], 0, 5), 0x101F05u);
        EXPECT_EQ(Rgb(g_CharaPictures[1], 32, 0), 0x103F00u);
        // Record 2 is large with factor 2: its cells are 64 wide.
        EXPECT_EQ(Rgb(g_CharaPictures[5], 0, 0), 0x203F00u);
        EXPECT_EQ(Rgb(g_CharaPictures[5], 64, 0), 0x207F00u);
        // The pixel-effect copies draw through their drawing copies.
        for (std::size_t group = 0; group < 2; ++group) {
            EXPECT_EQ(LinkOf(g_CharaPictures, 4 * group), -1);
            EXPECT_EQ(LinkOf(g_CharaPictures, 4 * group + 1), -1);
            EXPECT_EQ(LinkOf(g_CharaPictures, 4 * group + 2), static_cast<int>(4 * group));
            EXPECT_EQ(LinkOf(g_CharaPictures, 4 * group + 3), static_cast<int>(4 * group + 1));
        }
        // The pixel-effect copy has the file's full 64-pixel width, and record 2's copy keeps the
        // 64-pixel cell.
        EXPECT_EQ(g_CharaPictures[2].width, 64);
        EXPECT_EQ(g_CharaPictures[7].mirrorCellWidth, 64);
        // Swords: first file, second file, their copies.
        EXPECT_EQ(Rgb(g_SwordPictures[0], 1, 1), 0x300101u);
        EXPECT_EQ(Rgb(g_SwordPictures[1], 1, 1), 0x400101u);
        EXPECT_EQ(LinkOf(g_SwordPictures, 2), 0);
        EXPECT_EQ(LinkOf(g_SwordPictures, 3), 1);
        EXPECT_EQ(Rgb(g_EffectPictures[0], 5, 1), 0x500501u);
        EXPECT_EQ(LinkOf(g_EffectPictures, 1), 0);
        // Only under the surface back end, the mirrored pixel-effect copy holds the mirrored
        // pixels itself.
        if (!g_D3DState) {
            EXPECT_EQ(g_CharaPictures[2].ddMemory, 1) << "copies live in system memory";
            EXPECT_EQ(Rgb(g_CharaPictures[3], 0, 5), 0x101F05u);
        }
    }
}

TEST_F(PlayPictures, TablesWithOnlyTheirNoneRecordLoadNothing)
{
    SetUpDisplay(kFileModes[0]);
    g_Database.SetDefaults();
    g_Database.Bmp_CharaExc.resize(1);
    g_Database.Effect.resize(1);
    // Unlike the other two tables the sword table counts record 0, so it is emptied to load
    // nothing.
    g_Database.SwordType.clear();
    LoadCharaBitmaps();
    LoadSwordPictures();
    LoadEffectPictures();
    EXPECT_TRUE(g_CharaPictures.empty());
    EXPECT_TRUE(g_SwordPictures.empty());
    EXPECT_TRUE(g_EffectPictures.empty());
}

TEST_F(PlayPictures, BadPictureFilesAreLoggedAndLeaveEmptyPicturesWhileTheRestLoads)
{
    dir_.write("bmp/Own.bmp", Picture(32, 32, 0x100000));
    // A file that starts with the bitmap signature and stops there.
    dir_.write("bmp/Broken.bmp", "BM but nothing more");
    // Load failures are written to EC_Game.txt in the temporary folder, which is read at the end.
    ErrLogSetFile(1, "EC_Game.txt");
    for (const Mode& mode : kFileModes) {
        SCOPED_TRACE(mode.name);
        SetUpDisplay(mode);
        g_Database.SetDefaults();
        g_Database.Bmp_CharaExc.resize(1);
        g_Database.Bmp_CharaExc.push_back(OwnPictureRecord("bmp\\Gone.bmp", 0, 2));
        // Factor 3 is expected to be treated as 1: the 32-pixel picture gives 32-pixel cells.
        g_Database.Bmp_CharaExc.push_back(OwnPictureRecord("bmp\\Own.bmp", 1, 3));
        g_Database.SwordType[0].m_FileName1 = "bmp\\Broken.bmp";
        // An empty second name leaves the second sword picture empty as well.
        g_Database.SwordType[0].m_FileName2 = "";
        g_Database.Effect.resize(2);
        g_Database.Effect[1].m_FileName = "bmp\\Gone.bmp";
        LoadCharaBitmaps();
        LoadSwordPictures();
        LoadEffectPictures();
        // A failed record still takes its four places with empty surfaces of width 0, so record
        // 2's group still starts at index 4.
        ASSERT_EQ(g_CharaPictures.size(), 8u);
        EXPECT_EQ(g_CharaPictures[0].pixels(), nullptr);
        EXPECT_EQ(g_CharaPictures[0].width, 0);
        ASSERT_NE(g_CharaPictures[4].pixels(), nullptr) << "the next record still loads";
        EXPECT_EQ(g_CharaPictures[5].mirrorCellWidth, 32) << "a factor of 3 is cut as 1";
        ASSERT_EQ(g_SwordPictures.size(), 4u);
        EXPECT_EQ(g_SwordPictures[0].pixels(), nullptr);
        EXPECT_EQ(g_SwordPictures[1].pixels(), nullptr);
        ASSERT_EQ(g_EffectPictures.size(), 2u);
        EXPECT_EQ(g_EffectPictures[0].pixels(), nullptr);
        // Failures go to the log only: no error box and no close request.
        EXPECT_EQ(services_.m_CloseRequests, 0);
        EXPECT_TRUE(services_.m_ErrorBoxes.empty());
    }
    const std::string log = dir_.read("EC_Game.txt");
    // Each log line names the table and the file that failed.
    EXPECT_NE(log.find("専用bmp bmp\\Gone.bmp 読み込み失敗！"), std::string::npos) << log;
    EXPECT_NE(log.find("ソード bmp\\Broken.bmp 読み込み失敗！"), std::string::npos);
    EXPECT_NE(log.find("エフェクト bmp\\Gone.bmp 読み込み失敗！"), std::string::npos);
}

TEST_F(PlayPictures, LoadingAgainReplacesThePicturesAndReleaseEmptiesEveryVector)
{
    dir_.write("bmp/Own.bmp", Picture(32, 32, 0x100000));
    SetUpDisplay(kFileModes[0]);
    g_Database.SetDefaults();
    g_Database.Bmp_CharaExc.resize(1);
    g_Database.Bmp_CharaExc.push_back(OwnPictureRecord("bmp\\Own.bmp", 0, 2));
    LoadCharaBitmaps();
    // In the texture mode each drawing copy adds to g_RestoreList, so its size shows whether the
    // first load's textures went.
    const std::size_t restoring = g_RestoreList.size();
    LoadCharaBitmaps();
    ASSERT_EQ(g_CharaPictures.size(), 4u);
    EXPECT_EQ(g_RestoreList.size(), restoring) << "the first load's textures were released";
    // The link points into the new vector, not the replaced one.
    EXPECT_EQ(g_CharaPictures[2].lpMirror, &g_CharaPictures[0]);
    ReleasePlayPictures();
    EXPECT_TRUE(g_CharaPictures.empty());
    EXPECT_TRUE(g_SwordPictures.empty());
    EXPECT_TRUE(g_EffectPictures.empty());
    // The two entries removed are the one record's drawing copies.
    EXPECT_EQ(g_RestoreList.size(), restoring - 2) << "the two drawing copies left the list";
}

TEST_F(PlayPictures, PlayBitmapsAreTheSixtyThreeOfThePlayAndBackgroundsFollowTheLayers)
{
    // kPlayBitmaps lists 63 slot numbers: indices 0 to 45 are slots 2 to 47, slot 48 is skipped,
    // and from index 49 on the slots run 55 to 68, past 52 to 54.
    EXPECT_EQ(kPlayBitmaps[0], 2);
    EXPECT_EQ(kPlayBitmaps[45], 47);
    EXPECT_EQ(kPlayBitmaps[46], 49);
    EXPECT_EQ(kPlayBitmaps[48], 51);
    EXPECT_EQ(kPlayBitmaps[49], 55);
    EXPECT_EQ(kPlayBitmaps[62], 68);
    dir_.write("back/Sky.bmp", Picture(4, 4, 0x600000));
    dir_.write("back/Wide.bmp", Picture(700, 2, 0x700000));
    SetUpDisplay(kFileModes[1]);
    // Layer i's picture goes to slot 55 + i.
    g_Stage.Layers.assign(3, cEdLayer());
    g_Stage.Layers[0].strPicture = "back\\Sky.bmp";
    g_Stage.Layers[1].bFill = 1;
    g_Stage.Layers[1].strPicture = "back\\Sky.bmp";
    g_Stage.Layers[2].strPicture = "back\\Wide.bmp";
    // With 0 the load is expected to succeed although no bmp\Block.bmp exists here.
    ASSERT_EQ(LoadPlayPictures(0), 1);
    EXPECT_EQ(g_BitmapTable[55].name, "back\\Sky.bmp");
    EXPECT_EQ(g_BitmapTable[56].name, "") << "a fill layer has no picture";
    EXPECT_EQ(g_BitmapTable[57].name, "back\\Wide.bmp");
    EXPECT_EQ(g_BitmapTable[58].name, "") << "no such layer";
    EXPECT_EQ(g_BitmapTable[57].ddMemory, 1) << "wider than the screen: system memory";
    // The 4-pixel picture stays out of system memory.
    EXPECT_EQ(g_BitmapTable[55].ddMemory, 0);
    EXPECT_EQ(Rgb(g_BitmapSD[55], 1, 2), 0x600102u);
    EXPECT_EQ(g_BitmapSD[56].pixels(), nullptr);
    EXPECT_EQ(g_BitmapSD[57].width, 700);
}

TEST_F(PlayPictures, AMissingPlayPictureFailsTheLoad)
{
    SetUpDisplay(kFileModes[0]);
    // With 1 the load needs bmp\Block.bmp, which the temporary folder lacks.
    EXPECT_EQ(LoadPlayPictures(1), 0) << "no bmp\\Block.bmp";
    TearDownMode();
    // After TearDownMode there is no display, and the same call returns 1.
    EXPECT_EQ(LoadPlayPictures(1), 1) << "without a display there is nothing to load";
}

// Palette number of the overlay at a point.
class Sight : public PlayPictures {
protected:
    cPlayerObj& MakePlayer(int range, int shape)
    {
        // resize(1) keeps an existing player, so a reference from an earlier call stays valid
        // across cases.
        stage_.Player.resize(1);
        cPlayerObj& player = stage_.Player.front();
        player.m_SightRange = range;
        player.m_Def.nSightShape = static_cast<std::uint8_t>(shape);
        return player;
    }
    // References into the global slots 65 and 66, where the overlay and the round hole are made.
    DDSURFACEDATA& overlay_ = g_BitmapSD[65];
    DDSURFACEDATA& hole_ = g_BitmapSD[66];
};

TEST_F(Sight, OverlaySizeFollowsTheRangeAndItsHoleTheShape)
{
    for (const Mode& mode : kDrawModes) {
        SCOPED_TRACE(mode.name);
        SetUpDisplay(mode);
        const PaletteReader read;
        struct Case {
            int range, shape;
            bool round;
        };
        // Shapes 1 and 2 cut a disc and need a hole surface; 3 and 4 cut a square and make none.
        for (const Case c :
             {Case{16, 1, true}, Case{16, 2, true}, Case{32, 3, false}, Case{32, 4, false}}) {
            SCOPED_TRACE(c.shape);
            MakePlayer(c.range, c.shape);
            CreateSightSurfaces(&overlay_, &hole_);
            const int r = c.range;
            // The overlay exceeds 1280 x 960 by the range on each side: range 16 gives 1312 x 992
            // with the centre at (656, 496).
            ASSERT_EQ(overlay_.width, 1280 + 2 * r);
            ASSERT_EQ(overlay_.height, 960 + 2 * r);
            const int cx = overlay_.width / 2;
            const int cy = overlay_.height / 2;
            // Palette number 16 is the overlay's cover and 0 its hole.
            EXPECT_EQ(read.at(overlay_, 0, 0), 16);
            EXPECT_EQ(read.at(overlay_, cx, cy), 0);
            // Points just inside cx - r and cx + r - 1 are in the hole; points just past them are
            // covered.
            EXPECT_EQ(read.at(overlay_, cx - r + 1, cy), 0);
            EXPECT_EQ(read.at(overlay_, cx + r - 2, cy - 1), 0);
            EXPECT_EQ(read.at(overlay_, cx - r - 1, cy), 16);
            EXPECT_EQ(read.at(overlay_, cx + r, cy), 16);
            EXPECT_EQ(read.at(overlay_, cx, cy - r - 1), 16);
            // The square's corner lies outside the disc.
            EXPECT_EQ(read.at(overlay_, cx - r, cy - r), c.round ? 16 : 0);
            EXPECT_EQ(read.at(overlay_, cx + r - 1, cy + r - 1), c.round ? 16 : 0);
            EXPECT_EQ(hole_.pixels() != nullptr, c.round);
        }
        // A range of 0 gives the bare 1280 x 960 overlay, with no hole and no hole surface.
        MakePlayer(0, 1);
        CreateSightSurfaces(&overlay_, &hole_);
        ASSERT_EQ(overlay_.width, 1280);
        EXPECT_EQ(read.at(overlay_, 640, 480), 16) << "a range of 0 leaves no hole";
        EXPECT_EQ(hole_.pixels(), nullptr);
    }
}

// In full-colour mode the transparent colour is a colour of its own, not
// palette number 0: both hole shapes are cut with it.
TEST_F(Sight, FullColourHolesAreCutWithTheTransparentColour)
{
    for (const Mode& mode : kFileModes) {
        SCOPED_TRACE(mode.name);
        SetUpDisplay(mode);
        // nColourMode 1 selects full colour, and DDSetTransmit makes magenta the transparent
        // colour.
        g_System.nColourMode = 1;
        DDSetTransmit(255, 0, 255);
        const PaletteReader read;
        for (int shape : {1, 3}) {
            SCOPED_TRACE(shape);
            MakePlayer(16, shape);
            CreateSightSurfaces(&overlay_, &hole_);
            const int cx = overlay_.width / 2;
            const int cy = overlay_.height / 2;
            EXPECT_EQ(read.at(overlay_, cx, cy), 0);
            // (cx - 14, cy + 14) lies about 19.8 pixels from the centre: outside the disc of 16,
            // inside the square.
            EXPECT_EQ(read.at(overlay_, cx - 14, cy + 14), shape == 1 ? 16 : 0);
            EXPECT_EQ(read.at(overlay_, cx - 17, cy), 16);
        }
    }
}

// The bytes of a surface's pixels; none for a surface not made.
std::vector<std::uint8_t> Bytes(const DDSURFACEDATA& sd)
{
    if (!sd.pixels()) return {};
    const DDPixels& p = *sd.pixels();
    // Height times pitch includes any row padding, the same for both surfaces compared.
    return {p.data(), p.data() + static_cast<std::size_t>(p.height) * p.pitch};
}

// The storage of a surface's pixels; held, it is not made again in place.
std::shared_ptr<const void> Storage(const DDSURFACEDATA& sd)
{
    // Holding the returned pointer keeps the old storage alive, so a remade surface cannot get the
    // same address and equal pointers mean nothing was remade.
    if (sd.lpDT) return sd.lpDT->lpSurface;
    if (sd.lpDD) return sd.lpDD->lpDDSurface;
    return nullptr;
}

// A status command that sets the hero's sight to a number of blocks.
cEdCommand SightTo(int blocks)
{
    cEdCommand command;
    // The parameters not set below stay 0.
    command.m_Params.assign(18, 0);
    command.m_Params[4] = 8; // sight
    command.m_Params[7] = blocks;
    return command;
}

// The status command that sets the hero's sight, run by its flow every
// sub-step, makes the overlay and its hole for a sight once and keeps them
// while the sight stays: the sub-steps of a frame make no surface (the
// texture back end counts the textures it makes; the others keep their
// storage). Kept, and drawn from, they hold the pixels that surfaces made
// anew hold. Another range or shape, or a reset of the display, makes them
// anew.
TEST_F(Sight, TheSurfacesOfASightAreMadeOnceAndKept)
{
    for (const Mode& mode : kDrawModes) {
        SCOPED_TRACE(mode.name);
        SetUpDisplay(mode);
        DDSURFACEDATA screen;
        // A 640 x 480 surface for DrawSightMask to draw on.
        ASSERT_TRUE(DDCreateSurface(&screen, 640, 480, 0, 1, 0, 0, 0));
        // serialCounter counts the textures the texture back end makes; the surface back ends
        // report 0 and are checked by storage instead.
        const auto made = [] { return g_D3DState ? g_D3DState->serialCounter : 0; };
        for (const int shape : {1, 3}) {
            SCOPED_TRACE(shape);
            cPlayerObj& player = MakePlayer(0, shape);
            ExecStatusOperation(player, SightTo(3));
            // 3 blocks give a range of 48 pixels: 1280 + 96.
            ASSERT_EQ(overlay_.width, 1280 + 2 * 48);
            const int first = made();
            const std::shared_ptr<const void> overlay = Storage(overlay_);
            const std::shared_ptr<const void> hole = Storage(hole_);
            // Twelve sub-steps run the command and draw the mask as a frame would.
            for (int subStep = 0; subStep < 12; ++subStep) {
                ExecStatusOperation(player, SightTo(3));
                player.DrawSightMask(&screen);
            }
            EXPECT_EQ(made(), first);
            EXPECT_EQ(Storage(overlay_), overlay);
            EXPECT_EQ(Storage(hole_), hole);
            const std::vector<std::uint8_t> keptOverlay = Bytes(overlay_);
            const std::vector<std::uint8_t> keptHole = Bytes(hole_);
            // Released and made anew, the surfaces must hold the same bytes as the kept ones.
            DDReleaseSurface(&overlay_);
            DDReleaseSurface(&hole_);
            ExecStatusOperation(player, SightTo(3));
            EXPECT_EQ(Bytes(overlay_), keptOverlay) << "the kept overlay is a new one's";
            EXPECT_EQ(Bytes(hole_), keptHole);
        }
        // The last player has shape 3, so range 4, 64 pixels, gives a square hole with no hole
        // surface.
        cPlayerObj& player = stage_.Player.front();
        ExecStatusOperation(player, SightTo(4));
        EXPECT_EQ(overlay_.width, 1280 + 2 * 64) << "another range";
        EXPECT_EQ(hole_.pixels(), nullptr);
        player.m_Def.nSightShape = 1;
        ExecStatusOperation(player, SightTo(4));
        EXPECT_NE(hole_.pixels(), nullptr) << "another shape";
        if (g_D3DState) {
            // DDRestoreSurface resets the texture display, after which the same command makes
            // textures again.
            ASSERT_EQ(DDRestoreSurface(), 1);
            const int before = made();
            ExecStatusOperation(player, SightTo(4));
            EXPECT_GT(made(), before) << "a reset display's surfaces are made again";
        }
        DDReleaseSurface(&screen);
    }
}

TEST_F(Sight, AnOverlayThatCannotBeMadeSaysSoAndClosesTheGame)
{
    SetUpDisplay(kDrawModes[0]);
    // Beyond the largest surface the renderer makes.
    MakePlayer(DD_MAX_TEXTURE_SIDE, 1);
    // The range DD_MAX_TEXTURE_SIDE makes the overlay wider than DD_MAX_TEXTURE_SIDE.
    CreateSightSurfaces(&overlay_, &hole_);
    EXPECT_EQ(overlay_.pixels(), nullptr);
    // The failure shows one error box with the memory message and asks once to close the game.
    ASSERT_EQ(services_.m_ErrorBoxes.size(), 1u);
    EXPECT_EQ(services_.m_ErrorBoxes[0], Sjis("メモリが不足しています！"));
    EXPECT_EQ(services_.m_CloseRequests, 1);
}

TEST_F(PlayPictures, ResetAndMessageReleaseEmptyTheirLists)
{
    SetUpDisplay(kDrawModes[0]);
    // In the texture mode each created surface joins g_RestoreList; before is the count it must
    // come back to.
    const std::size_t before = g_RestoreList.size();
    for (int k = 0; k < 2; ++k) {
        // Two pictures, each with a surface and a name, and two message surfaces.
        stage_.m_PictureList.emplace_back(1, 0, 0, 4, 4, 0, 100, 0, 0, 0);
        auto& surface = g_PictureSurfaces.emplace_back(std::make_shared<DDSURFACEDATA>());
        ASSERT_TRUE(DDCreateSurface(surface.get(), 4, 4, 1, 0, 0, 0, 0));
        g_PictureBmpList.push_back("pic");
        ASSERT_TRUE(DDCreateSurface(&g_MessageSurfaces.emplace_back(), 4, 4, 1, 0, 0, 0, 0));
    }
    // ResetPictures empties the three picture lists together but leaves the message surfaces.
    ResetPictures();
    EXPECT_TRUE(g_PictureSurfaces.empty());
    EXPECT_TRUE(g_PictureBmpList.empty());
    EXPECT_TRUE(stage_.m_PictureList.empty());
    EXPECT_EQ(g_MessageSurfaces.size(), 2u);
    EXPECT_EQ(g_RestoreList.size(), before + 2) << "only the message surfaces are left";
    // ReleaseMessageSurfaces removes the last two entries.
    ReleaseMessageSurfaces();
    EXPECT_TRUE(g_MessageSurfaces.empty());
    EXPECT_EQ(g_RestoreList.size(), before);
}

} // namespace
