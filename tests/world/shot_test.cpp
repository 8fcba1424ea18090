// Shot objects and sword swings: set-up, range and time limits, the scroll,
// the world's edge, blocks, and the parts of a swing.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "data/ed_command.h"
#include "data/ed_sword_type.h"
#include "world/command_object.h"
#include "world/contact_fixture.h"
#include "world/flow_run.h"
#include "world/shot_obj.h"
#include "world/work_meter.h"
#include "world/world_bounds.h"

namespace {

using test::ContactStage;

// Builds shots on the contact stage: Fire sets up a fresh cShotObj from a shooter, a shot
// definition and a request, and Request fills only the fields the tests vary. The kind defaults to
// 11, and the sword tests pass 12.
class Shots : public ContactStage {
protected:
    // A shot of the shooter set up from a request.
    cShotObj Fire(cCharaObj& shooter, const cEdShot& def, ShotFireRequest request, int kind = 11)
    {
        // A new object for each call, so nothing from an earlier case carries into the next. The
        // shot is returned by value.
        cShotObj shot;
        shot.SetupShot(shooter, kind, def, request);
        return shot;
    }

    static ShotFireRequest Request(double speed, double vx, double vy, int range = 0)
    {
        ShotFireRequest r;
        // Every request starts at (600, 500), which the box test reads back as HitLeft 600 + 6 and
        // HitBottom 500 + 2 + 12 - 1.
        r.m_X = 600;
        r.m_Y = 500;
        r.m_Speed = speed;
        r.m_VX = vx;
        r.m_VY = vy;
        // The range defaults to 0. The range tests pass 1 to 3 and read the countdown each one
        // yields.
        r.m_Range = range;
        return r;
    }
};

TEST_F(Shots, FacingFollowsTheVelocityOrTheShooter)
{
    cNpcObj& shooter = AddChara(1, {500, 500});
    struct Case {
        double vx;
        int shooterFacing;
        int facing;
    };
    // A positive x speed gives facing 1 and a negative one gives 0, whatever the shooter faces.
    // With vx 0 the shot takes the shooter's facing instead.
    for (const Case c : {Case{3, 0, 1}, Case{-3, 1, 0}, Case{0, 1, 1}, Case{0, 0, 0}}) {
        shooter.m_Facing = c.shooterFacing;
        cShotObj shot = Fire(shooter, ShotDef(), Request(3, c.vx, 2));
        EXPECT_EQ(shot.m_Facing, c.facing) << c.vx;
        // Without an x speed the facing never changes.
        if (c.vx == 0) {
            shot.StepShot();
            EXPECT_EQ(shot.m_Facing, c.facing);
        }
    }
}

TEST_F(Shots, BoxesComeFromTheStageForEachSideAndCentreInTheCell)
{
    g_Stage.nPlayerShotBoxW = 10;
    g_Stage.nPlayerShotBoxH = 6;
    g_Stage.nPlayerShotW = 4;
    g_Stage.nPlayerShotH = 12;
    g_Stage.nCharaShotBoxW = 14;
    cEdShot def = ShotDef();
    // A size of 0 is read as 1, so the hero's shot takes the player box of 10 x 6 unscaled.
    def.m_Size = 0;
    cShotObj mine = Fire(Hero(), def, Request(0, 0, 0));
    EXPECT_EQ(mine.m_Def.m_Size, 1);
    EXPECT_EQ(mine.m_Width, 10);
    EXPECT_EQ(mine.m_Height, 6);
    EXPECT_EQ(mine.m_PicOffX, 3);
    EXPECT_EQ(mine.m_PicOffY, 5);
    EXPECT_EQ(mine.m_HitWidth, 4);
    EXPECT_EQ(mine.m_HitOffY, 2);
    EXPECT_EQ(mine.m_HitLeft, 600 + 6);
    EXPECT_EQ(mine.m_HitBottom, 500 + 2 + 12 - 1);
    // A shot joins its shooter's group: the hero's here, group 3 for the enemy below.
    EXPECT_EQ(mine.m_Group, Hero().m_Group);
    cNpcObj& enemy = AddChara(3, {500, 500});
    def.m_Size = 2;
    cShotObj theirs = Fire(enemy, def, Request(0, 0, 0));
    // Enemy shots use the character box: width 14 times size 2 gives 28.
    EXPECT_EQ(theirs.m_Width, 28);
    EXPECT_EQ(theirs.m_Group, 3);
    EXPECT_EQ(theirs.m_OwnerNo, enemy.m_ObjNo);
}

TEST_F(Shots, RangeLimitsTheFlightAndAFastShotCoversItWithinAFrame)
{
    Build(2);
    cNpcObj& shooter = AddChara(1, {500, 500});
    struct Case {
        const char* what;
        double speed;
        double vx;
        double vy;
        int range;
        int countdown;
        double ownX;
    };
    // Own x speed is per sub-step, so 4 px a frame gives 2. In the fourth row 16 px over a
    // countdown of 2 gives -8 each, so the fast shot covers its range within one frame of two
    // sub-steps.
    const Case cases[] = {
        {"3 hbl at 4 px a frame", 4, 4, 0, 3, 16, 2},
        {"no distance, slow: one frame", 4, 4, 0, 1, 2, 2},
        {"no distance, fast: stands still", 40, 40, 0, 1, 2, 0},
        {"16 px, fast: covered in one frame", 40, -40, 0, 2, 2, -8},
        {"a still request keeps speed 0", 40, 0, 0, 2, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cEdShot def = ShotDef();
        // With m_MoveTimeOn set, every row expects a range countdown to be worked out from the
        // request.
        def.m_MoveTimeOn = 1;
        cShotObj shot = Fire(shooter, def, Request(c.speed, c.vx, c.vy, c.range));
        EXPECT_EQ(shot.m_RangeLeft, c.countdown);
        EXPECT_EQ(shot.m_OwnSpeedX, c.ownX);
        // The y speed must stay a number in every row, including the still request.
        EXPECT_FALSE(std::isnan(shot.m_OwnSpeedY));
    }
}

TEST_F(Shots, AtItsRangeAShotVanishesOrStopsAndFollowsTheScroll)
{
    // The scroll moves right by 0.5 and is not at its limit, so a stopped shot still drifts with
    // it.
    stage.m_ScrollX.m_Speed = 0.5;
    stage.m_ScrollX.m_AtLimit = 0;
    cNpcObj& shooter = AddChara(1, {500, 500});
    cEdShot def = ShotDef();
    def.m_MoveTimeOn = 1;
    // A nonzero move kind, so the stopping case can show it reset to 0.
    def.m_MoveKind = 8;
    cShotObj vanishing = Fire(shooter, def, Request(4, 4, 0, 3));
    // Range 3 at 4 px a frame gives a countdown of 8. The loop counts the steps that return 0
    // before the one that makes the shot vanish.
    ASSERT_EQ(vanishing.m_RangeLeft, 8);
    int steps = 0;
    while (!vanishing.StepShot() && steps < 100)
        ++steps;
    EXPECT_EQ(steps, 8);

    // m_StopAtEnd keeps the shot alive past its range. m_Homing is set as in the scroll test
    // below, where the shot then carries the scroll's speed.
    def.m_StopAtEnd = 1;
    def.m_Homing = 1;
    cShotObj stopping = Fire(shooter, def, Request(4, 4, 0, 3));
    // Nine steps run past the countdown of 8 without a vanish.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(stopping.StepShot(), 0);
    // At its end the shot drops its move kind and its own speed, keeping only the scroll's 0.5.
    EXPECT_EQ(stopping.m_Def.m_MoveKind, 0);
    EXPECT_EQ(stopping.m_OwnSpeedX, 0);
    EXPECT_EQ(stopping.m_SpeedX, 0.5);
    // A further step still carries the scroll speed.
    stopping.StepShot();
    EXPECT_EQ(stopping.m_SpeedX, 0.5);
}

TEST_F(Shots, TimeLimitCountsTenthsOfASecond)
{
    Build(2);
    cNpcObj& shooter = AddChara(1, {500, 500});
    cEdShot def = ShotDef();
    def.m_LifeTimeOn = 1;
    ShotFireRequest request = Request(1, 1, 0);
    // Two tenths expect 2 x 6 x 2 = 24 surviving steps: each tenth is 6 frames of 2 sub-steps.
    request.m_Time = 2;
    cShotObj shot = Fire(shooter, def, request);
    int steps = 0;
    while (!shot.StepShot() && steps < 100)
        ++steps;
    EXPECT_EQ(steps, 2 * 6 * 2);
}

TEST_F(Shots, ScrollFollowingUnlessTheSystemSaysNot)
{
    stage.m_ScrollX.m_Speed = 1.5;
    stage.m_ScrollY.m_Speed = -0.5;
    stage.m_ScrollX.m_AtLimit = 0;
    stage.m_ScrollY.m_AtLimit = 0;
    cNpcObj& shooter = AddChara(1, {500, 500});
    cEdShot def = ShotDef();
    def.m_Homing = 1;
    cShotObj shot = Fire(shooter, def, Request(2, 2, 0));
    shot.StepShot();
    // The x speed is the scroll's 1.5 plus the shot's own 2. On y the scroll's -0.5 stands alone.
    EXPECT_EQ(shot.m_SpeedX, 1.5 + 2);
    EXPECT_EQ(shot.m_SpeedY, -0.5);
    // With the x scroll at its limit, the scroll adds nothing on x.
    stage.m_ScrollX.m_AtLimit = 1;
    shot.StepShot();
    EXPECT_EQ(shot.m_SpeedX, 2);
    // g_System.bNoScrollCarry removes the carry on both axes, even away from the limit.
    g_System.bNoScrollCarry = 1;
    stage.m_ScrollX.m_AtLimit = 0;
    shot.StepShot();
    EXPECT_EQ(shot.m_SpeedX, 2);
    EXPECT_EQ(shot.m_SpeedY, 0);
}

TEST_F(Shots, TheWorldsEdgeClampsAtItsLastPixel)
{
    cNpcObj& shooter = AddChara(1, {500, 500});
    cShotObj shot = Fire(shooter, ShotDef(), Request(0, 0, 0));
    // m_Outer is the world's x extent. An x of extent - 16 or less reports 0; past it, x is
    // clamped back and 3 is returned. A negative x is clamped to 0 with the same 3.
    const double extent = stage.m_ScrollX.m_Outer;
    shot.m_X = extent - 16;
    EXPECT_EQ(shot.UpdateShotX(), 0);
    shot.m_X = extent - 15;
    EXPECT_EQ(shot.UpdateShotX(), 3);
    EXPECT_EQ(shot.m_X, extent - 16);
    shot.m_X = -0.5;
    EXPECT_EQ(shot.UpdateShotX(), 3);
    EXPECT_EQ(shot.m_X, 0);
}

TEST_F(Shots, WideShotsProbeBlocksOnAGrid)
{
    cNpcObj& shooter = AddChara(1, {500, 500});
    // With 32-pixel cells, cell (21, 20) starts at pixel 672. The shot set at x 640 meets it at
    // width 33 but not at 32, and m_PassBlocks lets it through.
    BlockCell& cell = stage.CellAt(21, 20);
    cell.nGraphicNo = 1;
    cell.nHitMode = 1;
    struct Case {
        int width;
        std::uint8_t passBlocks;
        int hits;
    };
    for (const Case c : {Case{32, 0, 0}, Case{33, 0, 1}, Case{33, 1, 0}}) {
        g_Stage.nCharaShotBoxW = c.width;
        g_Stage.nCharaShotBoxH = 8;
        cEdShot def = ShotDef();
        def.m_PassBlocks = c.passBlocks;
        ShotFireRequest request = Request(0, 0, 0);
        request.m_X = 20 * 32;
        request.m_Y = 20 * 32 + 4;
        cShotObj shot = Fire(shooter, def, request);
        EXPECT_EQ(shot.ShotHitsBlock(), c.hits) << c.width;
    }
}

// A shot larger than the map probes only the cells within it: it meets a
// block anywhere on the map, and nothing on an empty map, at the cost of
// the map's cells whatever its size.
TEST_F(Shots, AShotLargerThanTheMapMeetsItsBlocksOnly)
{
    cNpcObj& shooter = AddChara(1, {500, 500});
    for (const bool block : {false, true}) {
        SCOPED_TRACE(block);
        if (block) {
            BlockCell& cell = stage.CellAt(45, 35);
            cell.nGraphicNo = 1;
            cell.nHitMode = 1;
        }
        // The largest box side times size 255 makes a box wider than the map.
        g_Stage.nCharaShotBoxW = kMaxBoxSide;
        g_Stage.nCharaShotBoxH = kMaxBoxSide;
        cEdShot def = ShotDef();
        def.m_Size = 255;
        ShotFireRequest request = Request(0, 0, 0);
        cShotObj shot = Fire(shooter, def, request);
        // Placed at the origin, then UpdateShotX and UpdateEdgeY bring the edges up to date before
        // the probe reads them.
        shot.m_X = 0;
        shot.m_Y = 0;
        shot.UpdateShotX();
        shot.UpdateEdgeY(2);
        EXPECT_EQ(shot.m_Width, 255 * kMaxBoxSide);
        // The block at (45, 35) is met wherever it lies; with no block, nothing is met.
        EXPECT_EQ(shot.ShotHitsBlock(), block ? 1 : 0);
    }
}

// Each cell a wide shot probes is a step of object work: an empty map
// makes it probe every cell under its box, a row and a column of 32 pixels
// at a time and the last ones at its edges.
TEST_F(Shots, AWideShotsProbesCountAsObjectWork)
{
    cNpcObj& shooter = AddChara(1, {500, 500});
    struct Case {
        int side;
        std::int64_t probes;
    };
    // Per axis there is one probe every 32 pixels plus one at the far edge: 320 gives 10 + 1 = 11,
    // 640 gives 20 + 1 = 21, and 33 gives 3. The count is that number squared.
    for (const Case c : {Case{33, 3 * 3}, Case{320, 11 * 11}, Case{640, 21 * 21}}) {
        SCOPED_TRACE(c.side);
        g_Stage.nCharaShotBoxW = c.side;
        g_Stage.nCharaShotBoxH = c.side;
        ShotFireRequest request = Request(0, 0, 0);
        request.m_X = 100 + c.side / 2;
        request.m_Y = 100 + c.side / 2;
        cShotObj shot = Fire(shooter, ShotDef(), request);
        ASSERT_EQ(shot.m_Width, c.side);
        // Reading WorldWork before and after isolates the object work of this one probe.
        const WorldWorkCount before = WorldWork();
        EXPECT_EQ(shot.ShotHitsBlock(), 0);
        EXPECT_EQ((WorldWork() - before).objects, c.probes);
    }
}

TEST_F(Shots, AccelerationFollowsTheFlightDirection)
{
    Build(2);
    cNpcObj& shooter = AddChara(1, {500, 500});
    cEdShot def = ShotDef();
    def.m_SecondSpeedOn = 1;
    def.m_SecondSpeed = 30;
    def.m_SecondSpeedStep = 10;
    ShotFireRequest request = Request(5, 3, -4);
    request.m_CopyNo = 1;
    cShotObj shot = Fire(shooter, def, request);
    // (30 + 10 x copy 1) tenths a frame, per sub-step.
    EXPECT_DOUBLE_EQ(shot.m_Accel, 2.0);
    // The direction (3, -4) has length 5, giving the unit (0.6, -0.8). Each inertia is the
    // acceleration along that unit, divided by 2 sub-steps and by 60.
    EXPECT_DOUBLE_EQ(shot.m_InertiaX, 2.0 * 0.6 / 2 / 60);
    EXPECT_DOUBLE_EQ(shot.m_InertiaY, 2.0 * -0.8 / 2 / 60);
    double x = 1, y = 1;
    // SplitSpeed overwrites x and y rather than adding to them. A component of -2 becomes -2 / 2 /
    // 60, and zeros give zeros, so the 1s passed in are not kept.
    shot.SplitSpeed(x, y, -2, 0);
    EXPECT_DOUBLE_EQ(x, -2.0 / 2 / 60);
    EXPECT_EQ(y, 0);
    shot.SplitSpeed(x, y, 0, 0);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

// Swing tests reuse the shot helpers. SwordType writes the part table of type 1, and Command
// builds the kind-12 command that selects it.
class Swords : public Shots {
protected:
    // Sword type 1: parts of size 20 x 10, times 1, placements and offsets.
    void SwordType(std::vector<std::array<int, 5>> parts)
    {
        // Resized to 2 so that index 1 exists; type 0 is left as it was.
        g_Database.SwordType.resize(2);
        cEdSwordType& type = g_Database.SwordType[1];
        type.m_Parts.clear();
        for (const auto& p : parts) {
            cEdSwordPart part;
            part.m_Setting[0] = p[1]; // offset x
            part.m_Setting[1] = p[2]; // offset y
            part.m_Setting[2] = p[3]; // x mirrored
            part.m_Setting[4] = p[0]; // placement
            // Settings 7 and 8 give each part 20 x 10, read back as a hit width of 20.
            part.m_Setting[7] = 20;
            part.m_Setting[8] = 10;
            part.m_Setting[9] = p[4]; // time
            type.m_Parts.push_back(part);
        }
    }

    // A sword command of type 1 on the hero.
    cEdCommand Command()
    {
        cEdCommand command;
        command.m_Kind = 12;
        command.m_Shot = std::make_shared<cEdShot>(ShotDef());
        // The move kind chooses the sword type: 1 here, and 7 below for a type outside the table.
        command.m_Shot->m_MoveKind = 1;
        return command;
    }
};

TEST_F(Swords, EachPartSitsBesideItsOwner)
{
    SwordType({{0, 0, 0, 0, 1}});
    cPlayerObj& hero = Hero();
    struct Case {
        int place;
        int facing;
        int offX;
        int mirror;
        double x;
        double y;
        int swingFacing;
    };
    // The owner's picture: 32 x 32 on the screen box.
    const Case cases[] = {
        {0, 1, 0, 0, 32, 11, 1}, {0, 0, 0, 0, -20, 11, 0}, {1, 1, 0, 0, -20, 11, 0},
        {1, 0, 0, 0, 32, 11, 1}, {2, 1, 0, 0, 6, -10, 1},  {3, 0, 0, 0, 6, 32, 0},
        {0, 1, 5, 0, 37, 11, 1}, {0, 1, 5, 1, 27, 11, 1},  {0, 0, 5, 1, -15, 11, 0},
    };
    // Placement 0 puts the part ahead of its owner: at 32 facing right, -20 facing left. Placement
    // 1 puts it behind. Placements 2 and 3 sit above at -10 and below at 32, centred at x (32 -
    // 20) / 2 = 6. The y of 11 is (32 - 10) / 2 rounded down. Offset 5 gives 37, or 27 when
    // mirrored; mirrored facing left gives -15.
    for (const Case& c : cases) {
        SwordType({{c.place, c.offX, 0, c.mirror, 1}});
        hero.m_Facing = c.facing;
        hero.UpdatePlayerScreenBox();
        // Positions are compared in world terms: the screen box plus the scroll position.
        const double left = hero.m_ScrLeft + stage.m_ScrollX.m_Pos;
        const double top = hero.m_ScrTop + stage.m_ScrollY.m_Pos;
        cEdCommand command = Command();
        cShotObj swing;
        ShotFireRequest request;
        swing.SetupShot(hero, 12, *command.m_Shot, request);
        // A swing is not a shot, so m_IsShot is 0.
        EXPECT_EQ(swing.m_IsShot, 0);
        // The first StepSword places the part and keeps the swing alive.
        EXPECT_EQ(swing.StepSword(), 0);
        EXPECT_EQ(swing.m_X - left, c.x) << c.place << " " << c.facing << " " << c.offX;
        EXPECT_EQ(swing.m_Y - top, c.y) << c.place;
        EXPECT_EQ(swing.m_Facing, c.swingFacing);
        EXPECT_EQ(swing.m_HitWidth, 20);
    }
}

TEST_F(Swords, TheSwingShowsEachPartForItsTimeThenEnds)
{
    Build(2);
    SwordType({{0, 0, 0, 0, 1}, {2, 0, 0, 0, 2}});
    cEdCommand command = Command();
    cShotObj swing;
    ShotFireRequest request;
    swing.SetupShot(Hero(), 12, *command.m_Shot, request);
    // Counting from 1 includes the final StepSword, the one that ends the swing.
    int steps = 1;
    while (!swing.StepSword() && steps < 1000)
        ++steps;
    // Each part: its time x 6 x 2 sub-steps, plus the sub-step that moves on.
    EXPECT_EQ(steps, (12 + 1) + (24 + 1));
}

TEST_F(Swords, ASwingEndsWithItsOwner)
{
    SwordType({{0, 0, 0, 0, 5}});
    cNpcObj& owner = AddChara(1, {500, 500});
    cEdCommand command = Command();
    cShotObj swing;
    ShotFireRequest request;
    swing.SetupShot(owner, 12, *command.m_Shot, request);
    EXPECT_EQ(swing.StepSword(), 0);
    // Once the owner is erased, the swing's next step returns 1, which ends it.
    stage.EraseChara(stage.CharaNode(owner));
    EXPECT_EQ(swing.StepSword(), 1);
}

TEST_F(Swords, TheCommandSwingsOnceAndNeverWithoutParts)
{
    SwordType({{0, 0, 0, 0, 1}});
    cEdCommand command = Command();
    cCommandRun run;
    run.m_Command = &command;
    run.m_Kind = 12;
    // The same run twice yields one swing.
    ExecSword(Hero(), run);
    ExecSword(Hero(), run);
    ASSERT_EQ(stage.m_ShotList.size(), 1u);
    // The swing lands in shot group 0, and the stage's m_BlockSerial reads 1.
    EXPECT_EQ(stage.m_ShotGroups[0].size(), 1u);
    EXPECT_EQ(stage.m_BlockSerial, 1);

    struct Case {
        const char* what;
        int type;
        bool parts;
    };
    // Each case uses a fresh run. An empty part table, or move kind 7 past the table's two
    // entries, adds no swing to the one already there.
    for (const Case c : {Case{"no parts", 1, false}, Case{"outside the table", 7, true}}) {
        SwordType(c.parts ? std::vector<std::array<int, 5>>{{0, 0, 0, 0, 1}}
                          : std::vector<std::array<int, 5>>{});
        command.m_Shot->m_MoveKind = static_cast<std::uint8_t>(c.type);
        cCommandRun fresh;
        fresh.m_Command = &command;
        fresh.m_Kind = 12;
        ExecSword(Hero(), fresh);
        EXPECT_EQ(stage.m_ShotList.size(), 1u) << c.what;
    }
}

} // namespace
