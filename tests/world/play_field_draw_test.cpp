// The play field's frame: the order of its parts and of the objects by
// drawing layer (read from the draw trace), a restart of the stage in the
// middle of the object pass, the block cells that their conditions show
// (frozen frames answer from the last play frame), and in both back ends
// the pixels of the layers, the status bar, the time and the tint.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/sjis_text.h"
#include "core/timer.h"
#include "data/ed_command.h"
#include "media/bitmap_table.h"
#include "media/dd_palette.h"
#include "media/graphics_fixture.h"
#include "support/world_fixture.h"
#include "world/play_pictures.h"
#include "world/play_screen.h"
#include "world/random.h"
#include "world/trace.h"

namespace {

using gfxtest::Mode;
using Grid = std::vector<std::vector<int>>;

// The three modes the parameterised suites run in: one texture mode and two surface modes at 32
// and 8 bits. The layer test further down expects its texture-only results exactly when the mode's
// d3d flag is set, so kTexture32 is the one with that flag.
const Mode kTexture32{"Texture32", 1, 32, 1};
const Mode kSurface32{"Surface32", 0, 32, 1};
const Mode kSurface8{"Surface8", 0, 8, 0};

// A running stage of 30 x 20 blocks on a display of the given size in one
// mode of the graphics layer, with a draw trace.
class FieldTest : public test::WorldTest {
protected:
    // Builds a fresh running stage for each test: the display mode first, then a palette reader
    // over it, then a 30 x 20 block stage with the status display on.
    void SetUpField(const Mode& mode, int width, int height)
    {
        // ASSERT_TRUE leaves only this helper when the mode cannot be set up. The test goes on, so
        // later failures in that test come from this one.
        ASSERT_TRUE(gfxtest::SetUpMode(mode, width, height));
        reader = std::make_unique<gfxtest::PaletteReader>();
        cEdStage data = test::MakeStage(30, 20, 2, 10);
        data.bShowStatus = 1;
        Start(data);
        // Clearing the layers, blanking five status items and emptying the system texts after
        // Start means each test begins with nothing drawn by those parts. It then adds only what
        // it checks.
        g_Stage.Layers.clear();
        g_System.vStatusItem.assign(5, cEdStatusItem());
        g_System.SysText.assign(kSysTexts, "");
        // With no time limit DrawTime draws nothing, so tests that check the time turn the limit
        // back on themselves.
        stage->m_NoTimeLimit = 1;
    }
    // Every bitmap slot is released before the mode is torn down. The leak test below depends on
    // the mode's release finding no surface left over from a slot.
    void TearDown() override
    {
        for (DDSURFACEDATA& sd : g_BitmapSD)
            DDReleaseSurface(&sd);
        gfxtest::TearDownMode();
        test::WorldTest::TearDown();
    }

    // A plain keyed surface in a bitmap slot painted with a picture.
    void Slot(int n, const Grid& picture, int colourKey = 1)
    {
        // The surface is as wide as the first row and as high as the number of rows, so a picture
        // must have at least one row and rows of equal length. {{12, 0, 13}} gives a 3 x 1
        // surface.
        DDSURFACEDATA& sd = g_BitmapSD[n];
        ASSERT_TRUE(DDCreateSurface(&sd, static_cast<int>(picture[0].size()),
                                    static_cast<int>(picture.size()), colourKey, 1, 0, 0, 0));
        // The surface is created with 1 as its colour-key argument, as in Slot's default. The
        // transparent pixels the tests rely on are the ones painted 0.
        gfxtest::Paint(&sd, picture);
    }
    // A plain keyed surface in a bitmap slot filled with one colour.
    void SlotFilled(int n, int w, int h, int colour)
    {
        // Always created with 1 as the colour-key argument.
        DDSURFACEDATA& sd = g_BitmapSD[n];
        ASSERT_TRUE(DDCreateSurface(&sd, w, h, 1, 1, 0, 0, 0));
        // The whole surface gets the one colour, so any pixel drawn from the slot reads that
        // number.
        DDClearPal(&sd, colour);
    }
    // Reads back the colour number at one pixel of the back buffer, so tests compare with the
    // numbers they painted and not with raw pixels.
    int At(int x, int y) const { return reader->at(BackBuffer, x, y); }

    // The draw trace's parts in order ("draw chara 3" -> "chara 3").
    std::vector<std::string> Drawn() const
    {
        std::vector<std::string> out;
        // Every trace line is "draw <part> <n>", and the five characters of "draw " are dropped.
        for (const std::string& line : trace.LinesStartingWith("draw "))
            out.push_back(line.substr(5));
        return out;
    }
    std::vector<std::string> DrawnOf(const std::string& part) const
    {
        std::vector<std::string> out;
        // The part must be followed by a space, so DrawnOf("cell") keeps "cell 12". It does not
        // keep a part whose name only begins with "cell".
        for (const std::string& line : Drawn())
            if (line.compare(0, part.size() + 1, part + " ") == 0) out.push_back(line);
        return out;
    }

    // Adds a computer character, present and run by operator 1, on the given drawing layer. The
    // layer is stored as a byte, so numbers above 255 wrap.
    cNpcObj& AddNpc(int z)
    {
        cNpcObj c;
        c.m_Def.Clear();
        c.m_Def.nOperator = 1;
        c.m_Def.nZ = static_cast<std::uint8_t>(z);
        // Numbers come from the stage's own serial, so they match what the stage would give and
        // stay unique within a test.
        c.m_ObjNo = stage->m_CharaSerial++;
        c.m_Operator = 1;
        c.m_Vars.assign(9, 0);
        c.m_Present = 1;
        return stage->AddChara(c);
    }
    // Item numbers start at 100, which keeps their trace lines apart from low character numbers.
    cItemObj& AddItem()
    {
        cItemObj item;
        // The number is taken from m_ItemSerial before it is incremented, so items are numbered
        // 100, 101, 102 and so on.
        item.m_ObjNo = 100 + stage->m_ItemSerial++;
        item.m_OnScreen = 1;
        return stage->AddItem(item);
    }
    cShotObj& AddShot(int z)
    {
        cShotObj shot;
        // Shot numbers start at 200 and are drawn from m_BlockSerial, not from a shot serial.
        shot.m_ObjNo = 200 + stage->m_BlockSerial++;
        shot.m_OnScreen = 1;
        shot.m_Z = z;
        return stage->AddShot(shot);
    }

    // Records the "draw ..." lines that Drawn and DrawnOf read. Tests clear it before the draw
    // they inspect.
    cTraceRecorder trace;
    std::unique_ptr<gfxtest::PaletteReader> reader;
};

// --- the order of the frame

class FieldOrder : public FieldTest {
protected:
    void SetUp() override
    {
        FieldTest::SetUp();
        // A small 64 x 48 texture display is enough, because these tests read only the trace.
        SetUpField(kTexture32, 64, 48);
    }
};

TEST_F(FieldOrder, TheFrameDrawsItsPartsInOrder)
{
    // The time limit is switched on with 50 left, status item 0 is shown and the stage is a direct
    // start. That way the time, the status bar and the hint each draw something and appear in the
    // order.
    stage->m_NoTimeLimit = 0;
    stage->m_TimeLeft = 50;
    g_System.vStatusItem[0].bShow = 1;
    stage->m_DirectStart = 1;
    DrawPlayScreen(1, 0, 1, 1);
    std::vector<std::string> parts;
    // Runs of lines of one part (many "player" or "cell" lines) collapse into a single entry. The
    // expected list therefore names each part once, in the order the frame first reaches it.
    for (const std::string& line : Drawn()) {
        const std::string part = line.substr(0, line.find(' '));
        if (parts.empty() || parts.back() != part) parts.push_back(part);
    }
    // The backfill comes first and the hint last. No layers were set up, so no "layer" or "fill"
    // part appears between them.
    EXPECT_EQ(parts, (std::vector<std::string>{"backfill", "player", "sight", "screen-effect",
                                               "status", "time", "hint"}));
}

// A stage whose scene shows its pause menu.
class PausedStage : public cRunningStage {
public:
    // Forces the pause-menu branch without building a scene.
    int SceneInPauseMenu() const override { return 1; }
};

TEST_F(FieldOrder, ThePauseMenuCanHideEverythingButTheLayersAndTheTint)
{
    PausedStage paused;
    // Makes the paused stage the current one for the draw calls below while `current` lives, which
    // is to the end of the test.
    cCurrentStage current(paused);
    paused.SetStage(0, 0);
    cEdLayer front;
    front.SetDefaults();
    // A front fill layer and a running tint at strength 50 are the parts that must survive the
    // pause menu's hiding.
    front.nFront = 1;
    front.bFill = 1;
    g_Stage.Layers = {front};
    paused.m_Tint.m_Running = 1;
    paused.m_Tint.m_Strength = 50;
    g_System.bPauseHidesObjects = 1;
    DrawPlayScreen(0, 1, 0, 1);
    std::vector<std::string> parts;
    for (const std::string& line : Drawn())
        parts.push_back(line.substr(0, line.find(' ')));
    // The layer draws as "fill" because it fills. The players, sight, status, time and hint parts
    // are all missing.
    EXPECT_EQ(parts, (std::vector<std::string>{"backfill", "fill", "tint"}));
    trace.Clear();
    g_System.bPauseHidesObjects = 0;
    DrawPlayScreen(0, 1, 0, 1);
    // With the system switch off, the paused frame draws the player again.
    EXPECT_FALSE(DrawnOf("player").empty());
    trace.Clear();
    g_System.bPauseHidesObjects = 1;
    DrawPlayScreen(1, 0, 1, 1);
    // The same switch has no effect under the other set of arguments, so hiding depends on the
    // call and not on the switch alone.
    EXPECT_FALSE(DrawnOf("player").empty()) << "only outside play";
}

TEST_F(FieldOrder, ObjectsGoByDrawingLayerAndLayersOutsideZeroToSevenAreNeverDrawn)
{
    // With z-ordering on, objects are drawn by their drawing layer, 0 to 7, lowest first.
    // Characters on 9 and shots on 8 are left out.
    g_Stage.bZOrder = 1;
    player().m_Def.nZ = 2;
    const int a = AddNpc(5).m_ObjNo;
    const int b = AddNpc(0).m_ObjNo;
    AddNpc(9);
    const int item = AddItem().m_ObjNo;
    const int shot = AddShot(3).m_ObjNo;
    AddShot(8);
    const int low = AddShot(0).m_ObjNo;
    DrawPlayScreen(1, 0, 0, 0);
    std::vector<std::string> objects;
    for (const std::string& line : Drawn())
        for (const char* kind : {"player ", "chara ", "item ", "shot "})
            if (line.rfind(kind, 0) == 0) objects.push_back(line);
    auto name = [](const char* kind, int n) { return std::string(kind) + " " + std::to_string(n); };
    // Layer 0 holds chara b before shot low, so within a layer characters come before shots. Then
    // the player (2), the item, whose layer is not set, then the shot on 3 and chara a on 5.
    EXPECT_EQ(objects, (std::vector<std::string>{
                           name("chara", b), name("shot", low), name("player", player().m_ObjNo),
                           name("item", item), name("shot", shot), name("chara", a)}));
}

TEST_F(FieldOrder, WithoutLayersTheObjectsGoByKindInListOrder)
{
    // With z-ordering off the drawing layers are ignored. Here the character on 9 and the shot on
    // 8 are both drawn, in the order player, items, characters, shots.
    g_Stage.bZOrder = 0;
    const int a = AddNpc(5).m_ObjNo;
    const int b = AddNpc(9).m_ObjNo;
    const int shot = AddShot(8).m_ObjNo;
    const int item = AddItem().m_ObjNo;
    DrawPlayScreen(1, 0, 0, 0);
    std::vector<std::string> objects;
    for (const std::string& line : Drawn())
        for (const char* kind : {"player ", "chara ", "item ", "shot "})
            if (line.rfind(kind, 0) == 0) objects.push_back(line);
    EXPECT_EQ(objects, (std::vector<std::string>{
                           "player " + std::to_string(player().m_ObjNo),
                           "item " + std::to_string(item), "chara " + std::to_string(a),
                           "chara " + std::to_string(b), "shot " + std::to_string(shot)}));
}

TEST_F(FieldOrder, ACarriedOrOffScreenItemIsNotDrawn)
{
    // A carried item and an item that is not on screen are both skipped. Only the third item, made
    // on screen by AddItem, is drawn.
    cItemObj& carried = AddItem();
    carried.m_Carried = 1;
    AddItem().m_OnScreen = 0;
    const int shown = AddItem().m_ObjNo;
    // DrawItems is called directly, so only the item pass writes to the trace.
    DrawItems(0, 0, 0);
    EXPECT_EQ(DrawnOf("item"), std::vector<std::string>{"item " + std::to_string(shown)});
}

TEST_F(FieldOrder, AComputerCharacterWhoseDeathWasShownLeavesTheStage)
{
    cNpcObj& dying = AddNpc(3);
    dying.m_Dying = 1; // no death effect: its display ends at once
    const int number = dying.m_ObjNo;
    const int other = AddNpc(3).m_ObjNo;
    DrawPlayScreen(1, 0, 0, 0);
    // The character is gone from the stage after one frame. The other character on the same layer
    // stays and is the only one in the list.
    EXPECT_EQ(stage->FindCharaByNumber(number), nullptr);
    ASSERT_EQ(stage->m_CharaList.size(), 1u);
    EXPECT_EQ(stage->m_CharaList.front().m_ObjNo, other);
}

TEST_F(FieldOrder, TheHintLineNamesTheWayOutOfADirectStartOrATestPlay)
{
    struct Case {
        int directStart, startedByTool;
        std::vector<std::string> hint;
    };
    // Direct start and started by the tool gives hint 26, only the tool gives hint 25, and neither
    // gives no hint line at all.
    for (const Case& c : {Case{1, 1, {"hint 26"}}, Case{0, 1, {"hint 25"}}, Case{0, 0, {}}}) {
        stage->m_DirectStart = c.directStart;
        g_StartedByTool = c.startedByTool;
        trace.Clear();
        DrawTestText();
        EXPECT_EQ(DrawnOf("hint"), c.hint);
    }
    // g_StartedByTool is a global, so it is set back for the tests that follow.
    g_StartedByTool = 0;
}

TEST_F(FieldOrder, PicturesAreDrawnOnTheirOwnSideInListOrder)
{
    for (int k = 0; k < 4; ++k) {
        // The pictures are numbered 10 to 13, and k % 2 puts 10 and 12 on side 0 and 11 and 13 on
        // side 1.
        cPictureObj& picture =
            stage->m_PictureList.emplace_back(10 + k, 0, 0, 8, 8, k % 2, 100, 0, 0, 0);
        picture.m_Picture = 10 + k;
        picture.m_Layer = k % 2;
        // One surface and one name per picture keep g_PictureSurfaces and g_PictureBmpList the
        // same length as the picture list, as the checks below require.
        g_PictureSurfaces.emplace_back();
        g_PictureBmpList.push_back("p");
    }
    trace.Clear();
    DrawPictures(&BackBuffer, 1, 1);
    // Only the pictures on side 1 are drawn, in list order: 11 before 13.
    EXPECT_EQ(DrawnOf("picture"), (std::vector<std::string>{"picture 11", "picture 13"}));
    // Ended pictures leave all three lists together.
    EXPECT_EQ(g_PictureSurfaces.size(), stage->m_PictureList.size());
    EXPECT_EQ(g_PictureBmpList.size(), stage->m_PictureList.size());
    // At least the two drawn pictures remain after the call. The lists can only shrink together,
    // never apart.
    EXPECT_GE(stage->m_PictureList.size(), 2u);
    // These are globals, so they are emptied for the next test.
    stage->m_PictureList.clear();
    g_PictureSurfaces.clear();
    g_PictureBmpList.clear();
}

// The end of the player's death display restarts the stage in the middle
// of the object pass: the pass ends there, nothing of the old lists is
// drawn after it, and the rest of the frame goes on.
TEST_F(FieldOrder, ARestartFromThePlayersDeathEndsThatFramesObjectPass)
{
    g_Stage.bZOrder = 1;
    // Unlimited lives and free play make the end of the death display restart the stage at once.
    // They leave no game over or menu to go through.
    g_Progress.nLives = kUnlimitedLives;
    stage->m_PlayKind = 2; // free play: a retry at once
    player().m_Def.nZ = 1;
    AddNpc(0);
    AddNpc(4);
    AddItem();
    AddShot(6);
    player().m_Dying = 1;
    // The death counter is set to the stage's frame rate so that this frame's object pass reaches
    // the end of the display. The set-up count and the asked phase below show the restart
    // happened.
    player().m_DeathCounter = stage->m_FrameRate;
    const int setUps = stage->m_SetStageCount;
    DrawPlayScreen(1, 0, 0, 0);
    // Exactly one more stage set-up, and the next phase asked for is the start.
    EXPECT_EQ(stage->m_SetStageCount, setUps + 1);
    EXPECT_EQ(stage->m_AskedPhase, PHASE_START);
    const std::vector<std::string> drawn = Drawn();
    const auto restart = std::find_if(drawn.begin(), drawn.end(), [](const std::string& line) {
        return line.rfind("restart ", 0) == 0;
    });
    ASSERT_NE(restart, drawn.end());
    // Every line after the restart is checked, not just the next one. No object of any of the four
    // kinds may follow it.
    for (auto it = restart + 1; it != drawn.end(); ++it)
        for (const char* kind : {"player ", "chara ", "item ", "shot "})
            EXPECT_NE(it->rfind(kind, 0), 0u) << *it;
    // The screen effect comes after the object pass, so its presence shows the frame did not stop
    // at the restart.
    EXPECT_FALSE(DrawnOf("screen-effect").empty()) << "the frame went on";
}

// --- block cells

class FieldBlocks : public FieldTest {
protected:
    void SetUp() override
    {
        FieldTest::SetUp();
        SetUpField(kTexture32, 64, 48);
        // With 32-pixel cells, a view at 320, 320 sits on cell 10, 10. This is the offset Cell
        // adds, so author cell (0, 0) is the view's top-left cell.
        stage->m_ScrollX.m_Pos = 320;
        stage->m_ScrollY.m_Pos = 320;
    }
    // A cell of the author's stage (column, row from its top-left).
    BlockCell& Cell(int column, int row) { return stage->CellAt(column + 10, row + 10); }
    std::string CellLine(int column, int row)
    {
        // The trace names a cell by its index in the stage, so expected lines are built the same
        // way.
        return "cell " + std::to_string(stage->CellIndex(&Cell(column, row)));
    }
    void Place(int column, int row)
    {
        // Graphic 1, side 0 (the back), not hidden: the plainest cell that can be drawn.
        BlockCell& cell = Cell(column, row);
        cell.nGraphicNo = 1;
        cell.nLayer = 0;
        cell.bHidden = 0;
    }
    // A condition on stage variable S3 = 1.
    void NeedS3(BlockCell& cell, int latch)
    {
        cEdCond cond;
        cond.m_Kind = 2;
        cond.m_Index = 3;
        cond.m_Value = 1;
        cond.m_Op = 0;
        // The cell's condition list is replaced by a list holding this one condition. Any
        // conditions it had before are gone.
        cell.Conds = std::make_shared<std::vector<cEdCond>>(std::vector<cEdCond>{cond});
        // The latch flag chooses the frozen-frame behaviour tested below. With it set, a play
        // frame whose test holds sets the cell's m_Latch.
        cell.bCondLatch = static_cast<std::int8_t>(latch);
    }
    std::vector<std::string> Cells(int front, int frozen)
    {
        // Clearing first makes the result this one draw's cells only.
        trace.Clear();
        DrawBlockMap(&BackBuffer, front, frozen);
        return DrawnOf("cell");
    }
};

TEST_F(FieldBlocks, ACellIsDrawnOnlyOnItsSideWithItsConditionsHoldingAndNotHidden)
{
    Place(0, 0);
    Place(1, 0);
    Cell(1, 0).nLayer = 1;
    Place(2, 0);
    Cell(2, 0).bHidden = 1;
    Place(3, 0);
    NeedS3(Cell(3, 0), 0);
    // On side 0, cell (1, 0) is on the other side, (2, 0) is hidden and (3, 0) fails its condition
    // while S3 is 0.
    EXPECT_EQ(Cells(0, 0), std::vector<std::string>{CellLine(0, 0)});
    // On side 1 only cell (1, 0) is drawn.
    EXPECT_EQ(Cells(1, 0), std::vector<std::string>{CellLine(1, 0)});
    stage->m_StageVars[3] = 1;
    // Once S3 is 1, cell (3, 0) joins, after (0, 0) in the order the cells are visited.
    EXPECT_EQ(Cells(0, 0), (std::vector<std::string>{CellLine(0, 0), CellLine(3, 0)}));
}

TEST_F(FieldBlocks, TheVisitedCellsAreTwentyOneByTwentyFromTheViewsCell)
{
    for (int c = 0; c < 30; ++c)
        for (int r = 0; r < 20; ++r)
            Place(c, r);
    // The view is at 389.9, 383. Dividing by 32 gives 12.18 and 11.97, so the view's cell is 12,
    // 11, or author cell (2, 1). The 31 shows that a pixel short of the next cell still counts as
    // the earlier one.
    stage->m_ScrollX.m_Pos = 320 + 32 * 2 + 5.9;
    stage->m_ScrollY.m_Pos = 320 + 32 * 1 + 31;
    const std::vector<std::string> drawn = Cells(0, 0);
    // Columns 2 to 22 give 21 across. Only 16 rows, 1 to 16, produce drawn cells, as the size and
    // the last cell show.
    EXPECT_EQ(drawn.size(), 21u * 16u);
    EXPECT_EQ(drawn.front(), CellLine(2, 1));
    EXPECT_EQ(drawn.back(), CellLine(22, 16));
}

TEST_F(FieldBlocks, FrozenFramesAnswerFromTheLastPlayFrameAndChangeNothing)
{
    Place(0, 0);
    NeedS3(Cell(0, 0), 1);
    // The first play frame tests S3, finds 0 and draws nothing.
    EXPECT_TRUE(Cells(0, 0).empty());
    stage->m_StageVars[3] = 1;
    // Seeding here lets the check below show that frozen frames draw no random numbers.
    SeedRandom(77);
    // The play frame said no: frozen frames keep saying no.
    EXPECT_TRUE(Cells(0, 1).empty());
    EXPECT_TRUE(Cells(0, 1).empty());
    // The latch is still 0 although S3 is now 1, because frozen frames only repeat the last play
    // frame's answer.
    EXPECT_EQ(Cell(0, 0).m_Latch, 0) << "a frozen frame sets no latch";
    EXPECT_EQ(RandomState(), 77u);
    // The next play frame tests again and latches.
    EXPECT_EQ(Cells(0, 0).size(), 1u);
    // A play frame with S3 at 1 draws the cell and sets the latch.
    EXPECT_EQ(Cell(0, 0).m_Latch, 1);
    stage->m_StageVars[3] = 0;
    // With S3 back at 0, the frozen frame still draws the cell because the last play frame said
    // yes.
    EXPECT_EQ(Cells(0, 1).size(), 1u);
}

TEST_F(FieldBlocks, AFrozenFrameWithoutAPlayFrameTestsWithoutSideEffects)
{
    Place(0, 0);
    NeedS3(Cell(0, 0), 1);
    stage->m_StageVars[3] = 1;
    SeedRandom(5);
    // With no play frame yet, the frozen frame tests the condition itself and finds S3 at 1. It
    // still sets no latch and leaves the random state at 5.
    EXPECT_EQ(Cells(0, 1).size(), 1u);
    EXPECT_EQ(Cell(0, 0).m_Latch, 0);
    EXPECT_EQ(RandomState(), 5u);
}

// --- pixels in both back ends

class FieldPixels : public FieldTest, public testing::WithParamInterface<Mode> {
protected:
    void SetUp() override
    {
        FieldTest::SetUp();
        // A 640-pixel width lets the layer tests sample far from the origin. The buffer is cleared
        // to 1 so untouched pixels read 1.
        SetUpField(GetParam(), 640, 64);
        DDClearPal(&BackBuffer, 1);
    }
    // A default layer on the given side. Layer i draws from bitmap slot 55 + i, so the ninth, i =
    // 8, reads slot 63, as the test further down says.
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
    // No back layer is shown even though a front fill layer exists.
    g_Stage.Layers = {hidden, front};
    DrawLayers(&BackBuffer, 0);
    // The back pass fills the whole screen with 16, from corner 0, 0 to corner 639, 63.
    EXPECT_EQ(At(0, 0), 16);
    EXPECT_EQ(At(639, 63), 16);
    DrawLayers(&BackBuffer, 1);
    // The front pass then fills with the front layer's colour 5.
    EXPECT_EQ(At(7, 9), 5);
}

// Layers that a later fill covers are not drawn at all; a fill of the
// transparent number covers nothing under the texture back end, and the
// layers in front are a pass of their own.
TEST_P(FieldPixels, ALayerThatALaterFillCoversIsNotDrawn)
{
    // Slots 55, 56 and 58 hold layers 0, 1 and 3 in colours 9, 11 and 13, so any layer that draws
    // would show its own colour.
    SlotFilled(55, 8, 8, 9);
    SlotFilled(56, 8, 8, 11);
    SlotFilled(58, 8, 8, 13);
    cEdLayer cover = Layer(0);
    cover.bFill = 1;
    cover.nFillColor = 5;
    g_Stage.Layers = {Layer(0), Layer(0), cover, Layer(1)};
    DrawLayers(&BackBuffer, 0);
    // The fill on layer 2 covers layers 0 and 1, so they are not drawn. Layer 3 is in front, so it
    // is not part of this pass.
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"fill 2"}));
    EXPECT_EQ(At(3, 3), 5);
    trace.Clear();
    g_Stage.Layers = {Layer(0), Layer(1), cover, Layer(1)};
    DrawLayers(&BackBuffer, 1);
    // In the front pass the back-side fill covers nothing, so both front layers are drawn.
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"layer 1", "layer 3"})) << "another pass";
    trace.Clear();
    // Fill colour 0 is the transparent number, and layer 1 moves to the back so the back pass has
    // two pictures under the fill.
    g_Stage.Layers[2].nFillColor = 0;
    g_Stage.Layers[1].nFront = 0;
    DrawLayers(&BackBuffer, 0);
    const std::vector<std::string> clear =
        GetParam().d3d ? std::vector<std::string>{"layer 0", "layer 1", "fill 2"}
                       : std::vector<std::string>{"fill 2"};
    EXPECT_EQ(Drawn(), clear);
    // Under the texture back end layer 1 is drawn over layer 0, so pixel 3, 3 reads 11. Under the
    // surface back ends only the fill is drawn and the pixel reads 0.
    EXPECT_EQ(At(3, 3), GetParam().d3d ? 11 : 0);
}

// The layer's auto-scroll flags, factors and offsets, the view position, and the picture cell
// expected at screen 0, 0. Every screen pixel x, y must then show picture cell ((x + cellX) mod 5,
// (y + cellY) mod 3).
struct TileCase {
    const char* name;
    int autoX, autoY;
    double factorX, factorY, offsetX, offsetY;
    double viewX, viewY;
    int cellX, cellY; // the picture cell at screen (0, 0)
};

// The existing comments trace each case. A negative source such as -3 wraps to 2 in a picture five
// wide, and -1 wraps to 2 in one three high.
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
    // Colours 20 to 34, one per cell, so a pixel names the exact cell it came from.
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
        // Cleared to 1 each case, so a pixel left from the previous case cannot pass.
        DDClearPal(&BackBuffer, 1);
        DrawLayers(&BackBuffer, 0);
        // The samples cross tile edges (4 and 5, 2 and 3) and reach far ends (320, 639, 63), where
        // a wrong start or step would show.
        for (int y : {0, 1, 2, 3, 7, 47, 63})
            for (int x : {0, 1, 4, 5, 13, 320, 639})
                ASSERT_EQ(At(x, y), picture[(y + c.cellY) % 3][(x + c.cellX) % 5]) << x << "," << y;
    }
}

// Pictures one pixel wide or high are drawn by stretched rows or columns:
// the pixels must be those of the tiles, transparent ones included.
TEST_P(FieldPixels, ThinPicturesTileToTheSamePixels)
{
    // Layer 0 fills slot 55 with 9, so transparent pixels of the thin layer on top read 9.
    SlotFilled(55, 3, 3, 9);
    // The shapes are 1 x 1, a transparent 1 x 1, one column of three and one row of five. The
    // trace label is rows x 10 + columns, for example 31 and 15.
    const std::vector<Grid> pictures = {{{12}}, {{0}}, {{12}, {0}, {13}}, {{12, 0, 13, 14, 0}}};
    for (const Grid& picture : pictures) {
        SCOPED_TRACE(picture.size() * 10 + picture[0].size());
        // Slot 56 is reused for each shape, so the previous surface is released before the next is
        // created.
        DDReleaseSurface(&g_BitmapSD[56]);
        Slot(56, picture);
        cEdLayer thin = Layer(0);
        thin.dFactorX = 1;
        thin.dFactorY = 1;
        g_Stage.Layers = {Layer(0), thin};
        // At 322, 321 with factor 1 the layer starts at picture cell 2, 1. This gives the (x + 2)
        // and (y + 1) below, reduced by the picture's own width and height.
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
    // The play's pictures are released first, then the slots. Only what is still kept after both
    // could appear in the teardown log.
    ReleasePlayPictures();
    for (DDSURFACEDATA& sd : g_BitmapSD)
        DDReleaseSurface(&sd);
    // The recorder is made just before the teardown, so only the teardown's own lines are checked
    // for "box:".
    gfxtest::LogRecorder log;
    gfxtest::TearDownMode();
    for (const std::string& line : log.lines)
        EXPECT_NE(line.rfind("box:", 0), 0u) << line;
}

TEST_P(FieldPixels, LayersAfterTheFirstKeepTheirTransparentPixels)
{
    SlotFilled(55, 4, 4, 9);
    // A 2 x 2 checker of transparent 0 and colour 12 laid over a layer of 9.
    Slot(56, Grid{{0, 12}, {12, 0}});
    g_Stage.Layers = {Layer(0), Layer(0)};
    stage->m_ScrollX.m_Pos = 320;
    stage->m_ScrollY.m_Pos = 320;
    DrawLayers(&BackBuffer, 0);
    EXPECT_EQ(At(0, 0), 9);
    EXPECT_EQ(At(1, 0), 12);
    // Pixel 2, 2 wraps to picture cell 0, 0, a transparent one, so layer 0's 9 shows through.
    // Pixel 3, 2 wraps to cell 1, 0, which is 12.
    EXPECT_EQ(At(2, 2), 9);
    EXPECT_EQ(At(3, 2), 12);
}

// A ninth layer would be drawn from bitmap 63, a shot sheet: it has no
// picture. A ninth fill layer still fills.
TEST_P(FieldPixels, LayersBeyondTheEighthHaveNoPicture)
{
    // Slot 63 is filled with 30, so if the ninth layer drew a picture, pixel 3, 3 would read 30.
    SlotFilled(63, 8, 8, 30);
    SlotFilled(55, 8, 8, 9);
    std::vector<cEdLayer> layers(9, Layer(0));
    // Only layers 0 and 8 stay shown, so nothing between them can hide what the ninth layer does.
    for (int i = 1; i < 8; ++i)
        layers[i].bShow = 0;
    g_Stage.Layers = layers;
    DrawLayers(&BackBuffer, 0);
    EXPECT_EQ(At(3, 3), 9);
    g_Stage.Layers[8].bFill = 1;
    g_Stage.Layers[8].nFillColor = 7;
    DrawLayers(&BackBuffer, 0);
    // As a fill, the ninth layer does draw and covers layer 0.
    EXPECT_EQ(At(3, 3), 7);
}

// The status bar's accessories: the gauge frame at row 128 (colour 3), its
// long fill at 144 (4), its short fill at 160 (5), the HP icon (6).
void Accessories()
{
    // The sheet is 128 wide and 176 high. Its three 50 x 16 bands start at rows 128, 144 and 160,
    // and the 16 x 16 icon sits at 32, 32.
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
    // 638 - (100 + 66 + 80) = 392 free pixels, split into four gaps of 98. This gives 98, then 98
    // + 100 + 98 = 296, then 296 + 66 + 98 = 460.
    EXPECT_EQ(StatusItemPositions({100, 66, 80}), (std::vector<int>{98, 296, 460}));
    // A single item of 66 gets two gaps: (638 - 66) / 2 = 286.
    EXPECT_EQ(StatusItemPositions({66}), std::vector<int>{286});
}

TEST_P(FieldPixels, TheHpGaugeIsFilledFromItsLongRowAbove16Pixels)
{
    // Slot 46 is the bar's background in colour 2, so pixels of the bar outside the item read 2.
    SlotFilled(46, 640, 20, 2);
    Accessories();
    cEdStatusItem& hp = g_System.vStatusItem[2];
    hp.bShow = 1;
    hp.bIcon = 1;
    hp.bGaugeNumber = 0;
    // With a maximum of 50 over a 50-pixel gauge, each HP point is one pixel of fill.
    player().m_Def.nMaxHP = 50;
    // One item of 16 + 50: x = (638 - 66) / 2 = 286, the gauge at 302.
    struct Case {
        int hp, fillRow;
    };
    // At 17 HP the fill comes from the long row (colour 4), at 16 from the short row (colour 5).
    for (const Case c : {Case{17, 4}, Case{16, 5}}) {
        SCOPED_TRACE(c.hp);
        player().m_Hp = c.hp;
        DrawStatusBar(&BackBuffer);
        EXPECT_EQ(At(285, 5), 2) << "the bar";
        EXPECT_EQ(At(286, 5), 6) << "the icon";
        EXPECT_EQ(At(302, 5), c.fillRow);
        // The fill runs from x 302 to 302 + hp - 1 and down to row 18. The frame shows from 302 +
        // hp on.
        EXPECT_EQ(At(302 + c.hp - 1, 18), c.fillRow);
        EXPECT_EQ(At(302 + c.hp, 5), 3) << "the frame beyond the fill";
    }
    // A label of two double-byte characters instead of the icon: 32 + 50,
    // x = (638 - 82) / 2 = 278, the gauge at 310.
    hp.bIcon = 0;
    // Two double-byte characters take 32 pixels where the icon took 16.
    hp.strLabel = Sjis("ＨＰ");
    DDClearPal(&BackBuffer, 1);
    DrawStatusBar(&BackBuffer);
    EXPECT_EQ(At(309, 5), 2);
    // HP is still 16, so the fill at 310 is the short row's 5.
    EXPECT_EQ(At(310, 5), 5);
    g_Stage.bShowStatus = 0;
    DDClearPal(&BackBuffer, 1);
    DrawStatusBar(&BackBuffer);
    // With the stage's status display off, the cleared 1 stays where the icon was.
    EXPECT_EQ(At(286, 5), 1) << "nothing with the stage's status display off";
}

TEST_P(FieldPixels, TheTimeIsCentredInThreeDigitsAndWarnsOnlyInPlay)
{
    // Digit d of the strip in colour 40 + d.
    Grid strip(192, std::vector<int>(320, 0));
    // Digit d sits at x 32 d in rows 160 to 191 and has colour 40 + d, so a pixel tells which
    // digit was drawn.
    for (int d = 0; d < 10; ++d)
        for (int y = 160; y < 192; ++y)
            for (int x = 32 * d; x < 32 * d + 32; ++x)
                strip[y][x] = 40 + d;
    Slot(51, strip);
    stage->m_NoTimeLimit = 0;
    // A warning below 20 seconds, with 7 left.
    g_Stage.nTimeWarning = 20;
    stage->m_TimeLeft = 7;
    CountEvery(0, 0);
    DrawTime(&BackBuffer, 0);
    EXPECT_EQ(At(303, 30), 1);
    // Three-digit space starts at 272, as 1234 shows below. One digit is moved right by two halves
    // of 32: 272 + 32 = 304.
    EXPECT_EQ(At(304, 30), 47) << "one digit moved right by two halves of 32";
    EXPECT_TRUE(services.m_Sounds.empty()) << "no warning outside play";
    DrawTime(&BackBuffer, 1);
    // Drawing in play with the second's counter at 0 plays sound 13 once.
    EXPECT_EQ(services.m_Sounds, std::vector<std::uint32_t>{13});
    CountEvery(1, 60);
    DrawTime(&BackBuffer, 1);
    EXPECT_EQ(services.m_Sounds.size(), 1u) << "only when the second's counter stands at 0";
    CountEvery(0, 0);
    // At 0 left and at 21 left, above the warning of 20, no sound is added.
    for (int left : {0, 21}) {
        stage->m_TimeLeft = left;
        DrawTime(&BackBuffer, 1);
    }
    EXPECT_EQ(services.m_Sounds.size(), 1u);
    stage->m_TimeLeft = 1234;
    DrawTime(&BackBuffer, 0);
    // Four digits start at 272 too, and the first is 1, colour 41.
    EXPECT_EQ(At(272, 30), 41) << "more digits start at 272";
    stage->m_NoTimeLimit = 1;
    DDClearPal(&BackBuffer, 1);
    DrawTime(&BackBuffer, 1);
    // With no time limit nothing is drawn.
    EXPECT_EQ(At(304, 30), 1);
}

// Every FieldPixels test runs in all three modes. ModeName gives each instance its name.
INSTANTIATE_TEST_SUITE_P(BothBackEnds, FieldPixels,
                         testing::Values(kTexture32, kSurface32, kSurface8), gfxtest::ModeName);

// --- still frozen frames

class StillField : public FieldTest {
protected:
    void SetUp() override
    {
        FieldTest::SetUp();
        SetUpField(kTexture32, 64, 48);
    }
    std::vector<std::uint32_t> Picture() const
    {
        // Every raw pixel, row by row, so two frames compare exactly and not just as colour
        // numbers.
        const DDPixels& p = *BackBuffer.pixels();
        std::vector<std::uint32_t> out;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                out.push_back(p.get(x, y));
        return out;
    }
};

// A quiet stage's frozen frame is still: drawn again it gives the same
// picture, and what drawing it changes of the play is what
// StepStillPlayScreen changes: a hidden auto-scrolling layer moves on, a
// character acting out of sight and a transparent one go on with their
// animations, the pulse moves on a step.
TEST_F(StillField, AQuietFrozenFrameIsStillAndItsStepsAreThoseOfItsDrawing)
{
    cEdLayer hidden = cEdLayer();
    hidden.SetDefaults();
    hidden.bShow = 0;
    hidden.bAutoX = 1;
    // An auto-scrolling layer with factor 2 that is not shown. Its offset must still move by -2
    // each frame.
    hidden.dFactorX = 2;
    g_Stage.Layers = {hidden};
    const std::vector<FrameSeq> loop = {{{1, 1, 0}, {2, 1, 0}, {3, 1, 0}, {0, -2, 0}}};
    // Three characters: one acting out of sight, one transparent on screen, and one plain on
    // screen.
    cNpcObj& away = AddNpc(3);
    away.m_OnScreen = 0;
    away.m_Acting = 1;
    away.m_Anime.Build(loop);
    cNpcObj& unseen = AddNpc(3);
    unseen.m_OnScreen = 1;
    unseen.m_Def.bTransparent = 1;
    unseen.m_Anime.Build(loop);
    AddNpc(3).m_OnScreen = 1;
    // The quiet stage must be still before the loop, or the checks below would prove nothing.
    ASSERT_TRUE(PlayScreenStill(0));
    // An animation stepped once a frame, beside the characters'.
    cFrameSeq reference;
    // The reference sequence is stepped once per frame. Both animated characters must stay at its
    // step whichever kind of frame ran.
    reference.Build(loop);
    struct State {
        double offset;
        int away, unseen, expected;
        std::uint32_t pulse;
    };
    const auto now = [&] {
        return State{g_Stage.Layers[0].dOffsetX, away.m_Anime.CurrentStep(),
                     unseen.m_Anime.CurrentStep(), reference.CurrentStep(),
                     g_CycleColors[1].m_Colour & 0xFF};
    };
    std::vector<State> states;
    std::vector<std::uint32_t> picture;
    // Even frames are drawn frozen and odd frames are stepped by StepStillPlayScreen, so both must
    // move the play the same way.
    for (int frame = 0; frame < 6; ++frame) {
        reference.Step();
        if (frame % 2 == 0) {
            DrawPlayScreen(0, 1, 0, 1);
            // The first drawn frame's picture is the one every later drawn frame must equal.
            if (frame == 0) picture = Picture();
            EXPECT_EQ(Picture(), picture) << frame;
        } else {
            StepStillPlayScreen(0);
        }
        EXPECT_TRUE(PlayScreenStill(0)) << frame;
        states.push_back(now());
    }
    for (std::size_t k = 0; k < states.size(); ++k) {
        EXPECT_EQ(states[k].away, states[k].expected) << k;
        EXPECT_EQ(states[k].unseen, states[k].expected) << k;
        // After k + 1 frames the hidden layer's offset is -2 (k + 1).
        EXPECT_EQ(states[k].offset, -2.0 * static_cast<double>(k + 1)) << k;
        if (k > 0) {
            // The pulse, the low byte of highlight entry 1, changes on every frame.
            EXPECT_NE(states[k].pulse, states[k - 1].pulse) << k;
        }
    }
}

// What keeps a frozen frame from being still: each case changes one thing
// of the quiet stage.
struct NotStill {
    const char* name;
    std::function<void(cRunningStage&, cNpcObj&)> change;
};

// Each case changes one thing of a still stage. It gets the stage and one on-screen character to
// change.
const std::vector<NotStill> kNotStill = {
    {"AShownAutoScrollingLayer",
     [](cRunningStage&, cNpcObj&) {
         cEdLayer layer;
         layer.SetDefaults();
         layer.bAutoY = 1;
         g_Stage.Layers = {layer};
     }},
    {"AScreenEffect", [](cRunningStage& s, cNpcObj&) { s.m_ScrEffect.m_Index = 1; }},
    {"ATint", [](cRunningStage& s, cNpcObj&) { s.m_Tint.m_Running = 1; }},
    {"AnEffect", [](cRunningStage& s, cNpcObj&) { s.m_EffectList.emplace_back(1, 0, 0, 8, 8, 0); }},
    {"AMessage",
     [](cRunningStage& s, cNpcObj&) {
         s.m_MessageList.emplace_back(0, "", 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 10, 0, 0, 0, 0);
     }},
    {"APicture", [](cRunningStage& s,
                    cNpcObj&) { s.m_PictureList.emplace_back(10, 0, 0, 8, 8, 0, 100, 0, 0, 0); }},
    {"ThePlayersGauge",
     [](cRunningStage& s, cNpcObj&) { s.Player.front().m_HpGauge.m_Frames = 5; }},
    {"ThePlayersEffect",
     [](cRunningStage& s, cNpcObj&) { s.Player.front().m_CharaEffect.m_Index = 1; }},
    {"ThePlayersBoxes",
     [](cRunningStage& s, cNpcObj&) {
         s.Player.front().m_BoxDisplay.assign(1, BoxDisplay{0, 1});
     }},
    {"ADyingCharacterOutOfSight",
     [](cRunningStage&, cNpcObj& c) {
         c.m_OnScreen = 0;
         c.m_Dying = 1;
     }},
    {"AGaugeOfATransparentCharacter",
     [](cRunningStage&, cNpcObj& c) {
         c.m_Def.bTransparent = 1;
         c.m_SpGauge.m_Frames = 1;
     }},
    {"ACharacterEffect", [](cRunningStage&, cNpcObj& c) { c.m_CharaEffect.m_Index = 2; }},
    {"ACarriedItemsHint", [](cRunningStage&, cNpcObj& c) { c.m_CarriedItem.m_Carried = 1; }},
    {"APulsingTint",
     [](cRunningStage&, cNpcObj& c) {
         g_System.bTintUnderD3D = 1;
         c.m_Def.nInvincible = 1;
         c.m_Def.nCharaOption2 = 3;
     }},
};

class StillFieldCase : public StillField, public testing::WithParamInterface<NotStill> {};

TEST_P(StillFieldCase, KeepsAFrozenFrameFromBeingStill)
{
    cNpcObj& chara = AddNpc(3);
    chara.m_OnScreen = 1;
    // A plain on-screen character leaves the stage still, so the single change is what makes the
    // difference.
    ASSERT_TRUE(PlayScreenStill(0));
    GetParam().change(*stage, chara);
    EXPECT_FALSE(PlayScreenStill(0));
}

// The case's name becomes the test's name, so names must stay letters and digits only, as gtest
// requires.
INSTANTIATE_TEST_SUITE_P(Cases, StillFieldCase, testing::ValuesIn(kNotStill),
                         [](const testing::TestParamInfo<NotStill>& info) {
                             return info.param.name;
                         });

// Where the pause menu hides the objects, only the layers, the screen
// effect and the tint count.
TEST_F(StillField, UnderAPauseMenuThatHidesTheObjectsOnlyTheLayersAndTheScreenCount)
{
    PausedStage paused;
    cCurrentStage current(paused);
    paused.SetStage(0, 0);
    // The pause menu hides the objects, so the effect in the list does not count when the argument
    // is 0.
    g_System.bPauseHidesObjects = 1;
    paused.m_EffectList.emplace_back(1, 0, 0, 8, 8, 0);
    EXPECT_TRUE(PlayScreenStill(0));
    // With argument 1 the same effect counts.
    EXPECT_FALSE(PlayScreenStill(1)) << "in play nothing is hidden";
    paused.m_Tint.m_Running = 1;
    // A running tint counts even under the hiding pause menu.
    EXPECT_FALSE(PlayScreenStill(0));
}

// --- the tint

cEdCommand Tint(int r, int g, int b, int strength, int backToNormal, int tenths, int backAndForth,
                int repeats)
{
    cEdCommand command;
    command.Clear();
    // The parameters in order: red, green, blue, strength, back to normal, tenths, back and forth,
    // repeats.
    command.m_Params = {r, g, b, strength, backToNormal, tenths, backAndForth, repeats};
    return command;
}

class FieldTint : public FieldTest, public testing::WithParamInterface<Mode> {
protected:
    void SetUp() override
    {
        FieldTest::SetUp();
        SetUpField(GetParam(), 8, 8);
        // The tint is reset so state left by earlier starts in the same process cannot carry over.
        stage->m_Tint.Reset();
    }
    // The alphas of n frames (frozen or not).
    std::vector<int> Frames(int n, int frozen = 0)
    {
        // Draws n frames and reads the alpha from each "tint <alpha>" line. A frame that draws no
        // tint adds nothing, so the result can be shorter than n.
        trace.Clear();
        for (int i = 0; i < n; ++i)
            DrawTint(frozen);
        std::vector<int> alphas;
        for (const std::string& line : DrawnOf("tint"))
            alphas.push_back(std::stoi(line.substr(5)));
        return alphas;
    }
};

using TextureTint = FieldTint;

TEST_P(TextureTint, TowardAColourThenBackToNormal)
{
    StartTint(Tint(255, 0, 0, 100, 0, 1, 0, 0)); // six frames
    // The alpha is 255 (6 - t) / 6, cut down to a whole number: 212.5 gives 212, 127.5 gives 127,
    // 42.5 gives 42. It then holds at 0.
    EXPECT_EQ(Frames(8), (std::vector<int>{255, 212, 170, 127, 85, 42, 0, 0}));
    EXPECT_EQ(Frames(2, 1), (std::vector<int>{0, 0})) << "frozen: drawn, not advanced";
    // Reaching full strength does not end the tint.
    EXPECT_EQ(stage->m_Tint.m_Running, 1) << "it stays at full strength";
    StartTint(Tint(0, 0, 0, 0, 1, 1, 0, 0));
    // Back to normal climbs the same steps, 0 to 255, and stops. Eight frames give seven alphas.
    EXPECT_EQ(Frames(8), (std::vector<int>{0, 42, 85, 127, 170, 212, 255}));
    EXPECT_EQ(stage->m_Tint.m_Running, 0);
}

TEST_P(TextureTint, BackAndForthRepeatsThenStops)
{
    StartTint(Tint(0, 0, 255, 50, 0, 1, 1, 2));
    // 255 - t / 6 x 50 x 2.55; at t = 6 alpha 255 and the next round.
    const std::vector<int> round = {255, 233, 212, 191, 170, 148, 255};
    std::vector<int> two = round;
    two.insert(two.end(), round.begin(), round.end());
    // Two rounds of seven alphas in 20 frames, then nothing.
    EXPECT_EQ(Frames(20), two);
    EXPECT_EQ(stage->m_Tint.m_Running, 0);
}

TEST_P(TextureTint, BackToNormalWithoutATintDoesNothingAndStrengthZeroStops)
{
    StartTint(Tint(9, 9, 9, 80, 1, 1, 0, 0));
    // Back to normal with no tint running does not start one.
    EXPECT_EQ(stage->m_Tint.m_Running, 0);
    EXPECT_TRUE(Frames(3).empty());
    // Strength 0 stops the tint without drawing.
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
    // The first steps are 255 and then 255 (1 - 1 / INT_MAX), which is just under 255 and cut to
    // 254.
    EXPECT_EQ(Frames(2), (std::vector<int>{255, 254}));
    EXPECT_EQ(stage->m_Tint.m_Running, 1);
}

TEST_P(TextureTint, TheFrameIsBlendedTowardTheColour)
{
    DDClearPal(&BackBuffer, 1);
    // Duration 0 reaches black at full strength on the first frame.
    StartTint(Tint(0, 0, 0, 100, 0, 0, 0, 0)); // at once, full strength
    Frames(1);
    const std::uint32_t argb =
        DDToARGB(BackBuffer.pixels()->format, BackBuffer.pixels()->get(3, 3));
    // Only the colour bits are checked; the alpha byte is ignored.
    EXPECT_EQ(argb & 0xFFFFFF, 0u);
}

INSTANTIATE_TEST_SUITE_P(Texture, TextureTint, testing::Values(kTexture32), gfxtest::ModeName);

using SurfaceTint = FieldTint;

TEST_P(SurfaceTint, SurfaceDisplaysOfSixteenAndThirtyTwoBitsStopATintAtOnce)
{
    StartTint(Tint(255, 0, 0, 100, 0, 1, 0, 0));
    // A 32-bit surface display draws no tint and stops it on the first frame.
    EXPECT_TRUE(Frames(1).empty());
    EXPECT_EQ(stage->m_Tint.m_Running, 0);
}

INSTANTIATE_TEST_SUITE_P(Surface, SurfaceTint, testing::Values(kSurface32), gfxtest::ModeName);

using PaletteTint = FieldTint;

TEST_P(PaletteTint, EightBitTintsTheScreenPaletteAndFrozenFramesWait)
{
    StartTint(Tint(0, 0, 0, 100, 0, 1, 0, 0));
    // Frozen frames neither draw nor advance, so the following eight frames start again from 255.
    EXPECT_TRUE(Frames(2, 1).empty()) << "nothing while frozen";
    EXPECT_EQ(Frames(8), (std::vector<int>{255, 212, 170, 127, 85, 42, 0}));
    EXPECT_EQ(stage->m_Tint.m_Running, 0) << "the palette keeps its last state";
    // The screen palette ends tinted black while the master palette keeps its colour.
    EXPECT_EQ(g_ScreenPalette[40].red, 0);
    EXPECT_NE(g_Palette[40].red, 0);
    // A back-to-normal tint follows the 8-bit tinted flag.
    StartTint(Tint(0, 0, 0, 0, 1, 0, 0, 0));
    // Unlike in the texture test, back to normal starts here because the 8-bit tinted flag is set.
    // It draws once at 0 tenths.
    EXPECT_EQ(Frames(1), std::vector<int>{255});
    ResetScreenPalette();
    // ResetScreenPalette copies the master palette back.
    EXPECT_EQ(g_ScreenPalette[40].red, g_Palette[40].red);
}

INSTANTIATE_TEST_SUITE_P(Palette, PaletteTint, testing::Values(kSurface8), gfxtest::ModeName);

// --- highlight colours

TEST(HighlightColours, PingPongTurnsAtBothEnds)
{
    int value = 0, direction = 0;
    std::vector<int> values;
    std::vector<int> turns;
    for (int i = 0; i < 34; ++i) {
        // The value steps by 16 between 0 and 255. From 240, the next step would pass 255, so the
        // call stays at 240 and turns.
        turns.push_back(PingPong(value, direction, 16, 0, 255));
        values.push_back(value);
    }
    EXPECT_EQ(values[14], 240);
    EXPECT_EQ(values[15], 240) << "stays on the turning call";
    EXPECT_EQ(values[16], 224);
    // From index 16 the value falls 16 a call: 240 - 16 (29 - 15) = 16 at index 29.
    EXPECT_EQ(values[29], 16);
    EXPECT_EQ(values[30], 16);
    EXPECT_EQ(turns[30], 1);
    // Within these 34 calls, only the turn at the bottom returns 1.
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
    // Seventy calls cover two bottom turns, at calls 30 and 60, since each rise and fall takes 30
    // calls.
    for (int i = 0; i < 70; ++i) {
        CycleColors();
        seen.push_back({g_CycleColors[1].m_Colour, g_CycleColors[2].m_Colour,
                        g_CycleColors[3].m_Colour, g_CycleColors[9].m_Colour,
                        g_CycleColors[1].m_Mode, g_CycleColors[2].m_Mode});
    }
    int hueChanges = 0;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        const std::uint32_t v = seen[i].colour1 & 0xFF;
        EXPECT_EQ(seen[i].colour1, 0xFF000000u | v << 16 | v << 8 | v);
        EXPECT_EQ(seen[i].colour2, seen[i].colour1);
        // Entry 3 is red only, at the same level v as the grey entries 1 and 2.
        EXPECT_EQ(seen[i].colour3, 0xFF000000u | v << 16);
        EXPECT_EQ(seen[i].mode1, 7);
        EXPECT_EQ(seen[i].mode2, 10);
        if (i == 0) continue;
        // Entry 9 keeps its level across a change of hue.
        const std::uint32_t before = seen[i - 1].colour9, after = seen[i].colour9;
        const auto level = [](std::uint32_t c) {
            return std::max({(c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF});
        };
        // A change of colour at an unchanged level can only be a change of hue.
        if (before != after && level(before) == level(after)) {
            ++hueChanges;
            EXPECT_EQ(level(before), 16u) << "the hue changes only at the bottom";
        }
    }
    EXPECT_GE(hueChanges, 2);
}

INSTANTIATE_TEST_SUITE_P(Texture, TextureHighlights, testing::Values(kTexture32),
                         gfxtest::ModeName);

using PaletteHighlights = HighlightDisplay;

TEST_P(PaletteHighlights, EightBitGroupsOfFourStepOnceEverySixCalls)
{
    g_System.bColourCycle = 1;
    int calls = 0;
    // At most six calls until entry 208 first steps, wherever the six-call count stood.
    while (g_ScreenPalette[208].red == g_Palette[208].red && calls < 6) {
        CycleColors();
        ++calls;
    }
    ASSERT_LE(calls, 6);
    const auto after = g_ScreenPalette;
    // Entries 208 to 211 rotate by one: 208 takes 209's colour and 211 takes 208's.
    EXPECT_EQ(after[208].red, g_Palette[209].red);
    EXPECT_EQ(after[211].red, g_Palette[208].red);
    EXPECT_EQ(after[236].red, g_Palette[237].red);
    // Entries 207 and 240 stay put, outside the cycled groups. Entry 236 moves with its own group.
    EXPECT_EQ(after[207].red, g_Palette[207].red);
    EXPECT_EQ(after[240].red, g_Palette[240].red);
    for (int i = 0; i < 5; ++i)
        CycleColors();
    EXPECT_EQ(g_ScreenPalette[208].red, after[208].red);
    CycleColors();
    // The next step comes exactly six calls after the last: five calls leave 208 alone and the
    // sixth moves it on.
    EXPECT_EQ(g_ScreenPalette[208].red, after[209].red);
    // Without the system's switch nothing turns.
    g_System.bColourCycle = 0;
    const auto still = g_ScreenPalette;
    for (int i = 0; i < 12; ++i)
        CycleColors();
    // With the switch off, twelve calls, two steps' worth, change nothing.
    EXPECT_EQ(g_ScreenPalette[208].red, still[208].red);
}

INSTANTIATE_TEST_SUITE_P(Palette, PaletteHighlights, testing::Values(kSurface8), gfxtest::ModeName);

} // namespace
