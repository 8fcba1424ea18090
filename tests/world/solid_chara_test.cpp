// Solid characters against a moving character: pushed out at the sides,
// landing and riding, leaving the carrier, crushes and squeezes, the flight
// branch.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "world/contact_fixture.h"
#include "world/solid_charas.h"
#include "world/volley_charas.h"
#include "world/work_meter.h"

namespace {

using test::CharaBox;
using test::ContactStage;

class SolidCharas : public ContactStage {
protected:
    cNpcObj& Solid(CharaBox box) { return AddSolid(5, box); }

    int Collide() { return CollideSolidCharas(Hero(), stage.m_CharaList); }

    std::vector<cNpcObj*> Solids()
    {
        std::vector<cNpcObj*> out;
        for (cNpcObj* c : stage.Solids())
            out.push_back(c);
        return out;
    }
    // The solid characters as the character list holds them.
    std::vector<cNpcObj*> SolidsInList()
    {
        std::vector<cNpcObj*> out;
        for (cNpcObj& c : stage.m_CharaList)
            if (c.m_Def.bSolid) out.push_back(&c);
        return out;
    }
};

// Characters, solid or not, entered and erased anywhere in the list (a new
// one often in the memory of one just erased): the stage's solid
// characters are those of the list, in its order.
TEST_F(SolidCharas, TheSolidCharactersKeepTheListsOrderThroughEntriesAndErasures)
{
    for (unsigned seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        Build(1);
        std::mt19937 random(seed);
        auto pick = [&](int lo, int hi) {
            return std::uniform_int_distribution<int>(lo, hi)(random);
        };
        for (int op = 0; op < 600; ++op) {
            const int size = static_cast<int>(stage.m_CharaList.size());
            const int what = pick(0, 9);
            if (what < 4 || size == 0) {
                AddChara(5, {100.0 + pick(0, 500), 300, 32, 32}, 10, what < 3);
            } else if (what < 8) {
                stage.EraseChara(std::next(stage.m_CharaList.begin(), pick(0, size - 1)));
            } else {
                const std::vector<cNpcObj*> solids = SolidsInList();
                if (!solids.empty()) stage.EraseChara(stage.CharaNode(*solids.back()));
            }
            if (pick(0, 2) == 0) {
                ASSERT_EQ(Solids(), SolidsInList()) << "after " << op;
            }
        }
        ASSERT_EQ(Solids(), SolidsInList());
    }
}

// Each solid character in turn leaves and one enters at the end (a solid
// that summons its successor and vanishes): each costs a step, not a pass
// over the others.
TEST_F(SolidCharas, AnErasureAndAnEntryCostAStepNotTheSolidCharacters)
{
    constexpr int kCount = 2000;
    for (int i = 0; i < kCount; ++i)
        AddSolid(5, {100.0 + i % 500, 300, 32, 32});
    const WorldWorkCount before = WorldWork();
    for (int i = 0; i < kCount; ++i) {
        stage.EraseChara(stage.CharaNode(*stage.Solids().front()));
        AddSolid(5, {100.0 + i % 500, 300, 32, 32});
        ASSERT_EQ(stage.Solids().size(), static_cast<std::size_t>(kCount));
    }
    const std::int64_t steps = (WorldWork() - before).objects;
    EXPECT_LE(steps, kCount) << "a pass over the others at each entry counts about "
                             << kCount * kCount;
    EXPECT_EQ(Solids(), SolidsInList());
}

TEST_F(SolidCharas, WalkingIntoOneStopsShortOfIt)
{
    cNpcObj& s = Solid({700, 600, 32, 32});
    // Moving right from 684 into the solid's left edge.
    PlaceHero(690, 600);
    Hero().m_SavedBox.x1 = 684;
    Hero().m_SpeedX = 6;
    Hero().m_InertiaX = 2;
    EXPECT_EQ(Collide(), 0);
    EXPECT_EQ(Hero().m_Right, s.m_X - 1.5);
    EXPECT_EQ(Hero().m_ContactR, 1);
    EXPECT_EQ(Hero().m_ContactL, 0);
    EXPECT_EQ(Hero().m_InertiaX, 0);
    EXPECT_EQ(Hero().m_Rider, 1);
    EXPECT_EQ(Triggers(Hero().m_ObjNo), (std::vector<int>{5}));

    // Moving left into a solid on the left: 1.5 pixels after its right edge.
    PlaceHero(725, 600);
    Hero().m_SpeedX = -6;
    Hero().m_ContactR = 0;
    EXPECT_EQ(Collide(), 0);
    EXPECT_EQ(Hero().m_X, s.m_Right + 1.5);
    EXPECT_EQ(Hero().m_ContactL, 1);
}

TEST_F(SolidCharas, ALandingRidesAndIsCarriedEverySubStep)
{
    cNpcObj& carrier = Solid({700, 600, 64, 32});
    // Falling onto its top, one pixel into it.
    PlaceHero(710, 578);
    Hero().m_SavedBox = {710, 570, 725, 593};
    Hero().m_SpeedY = 3;
    Hero().m_Jumping = 1;
    EXPECT_EQ(Collide(), 0);
    EXPECT_EQ(Hero().m_Riding, 1);
    EXPECT_EQ(Hero().m_Bottom, carrier.m_Y - 1);
    EXPECT_EQ(Hero().m_SpeedY, 0);
    EXPECT_EQ(Hero().m_Jumping, 0);
    EXPECT_EQ(Hero().m_CarrierNo, carrier.m_ObjNo);
    EXPECT_EQ(Triggers(carrier.m_ObjNo), (std::vector<int>{16, 17}));
    EXPECT_EQ(Triggers(Hero().m_ObjNo), (std::vector<int>{5, 6}));

    // The carrier moves by (3, -2); the rider follows it.
    for (int sub = 0; sub < 3; ++sub) {
        SCOPED_TRACE(sub);
        trace.Clear();
        MoveChara(carrier, carrier.m_X + 3, carrier.m_Y - 2);
        Hero().m_SpeedX = 0;
        CarryRider(Hero(), stage.m_CharaList);
        EXPECT_EQ(Hero().m_SpeedX, 3);
        EXPECT_EQ(Hero().m_SpeedY, -2);
        EXPECT_EQ(Triggers(carrier.m_ObjNo), (std::vector<int>{16, 17}));
        Hero().m_X += Hero().m_SpeedX;
        Hero().m_Y += Hero().m_SpeedY;
        Hero().OnMovedX();
        Hero().OnMovedY();
        EXPECT_EQ(Collide(), 0);
        EXPECT_EQ(Hero().m_Riding, 1);
        EXPECT_EQ(Hero().m_Bottom, carrier.m_Y - 1);
        EXPECT_EQ(Hero().m_CarrierBox.x1, carrier.m_X);
        EXPECT_EQ(Triggers(Hero().m_ObjNo), (std::vector<int>{5, 6}));
    }
}

TEST_F(SolidCharas, ARiderLeavesBeyondAFivePixelGap)
{
    cNpcObj& carrier = Solid({700, 600, 64, 32});
    struct Case {
        int gap;
        int riding;
    };
    for (const Case c : {Case{5, 1}, Case{6, 0}}) {
        SCOPED_TRACE(c.gap);
        PlaceHero(710, carrier.m_Y - 23 - c.gap);
        Hero().m_Riding = 1;
        Hero().m_Rider = 0;
        Hero().m_CarrierNo = carrier.m_ObjNo;
        Hero().m_SpeedY = 0.5;
        EXPECT_EQ(Collide(), 0);
        EXPECT_EQ(Hero().m_Riding, c.riding);
        EXPECT_EQ(Hero().m_Rider, 1 - c.riding);
        if (!c.riding) {
            EXPECT_EQ(Hero().m_SpeedY, 0);
        }
    }
    // Knocked upward: it leaves at once.
    PlaceHero(710, carrier.m_Y - 24);
    Hero().m_Riding = 1;
    Hero().m_KnockY = -1;
    Collide();
    EXPECT_EQ(Hero().m_Riding, 0);
}

TEST_F(SolidCharas, ARisingCarrierCrushesItsRiderAgainstAFallingSolid)
{
    cNpcObj& carrier = Solid({700, 600, 64, 32});
    carrier.m_SpeedY = -1;
    cNpcObj& above = Solid({690, 560, 64, 20});
    above.m_SpeedY = 1;
    PlaceHero(710, 577);
    Hero().m_Riding = 1;
    Hero().m_CarrierNo = carrier.m_ObjNo;
    Hero().m_SpeedY = -1;
    EXPECT_EQ(Collide(), 2);
    EXPECT_EQ(Hero().m_ContactU, 1);
    EXPECT_EQ(Hero().m_ContactD, 1);
}

TEST_F(SolidCharas, SqueezedFromBothSidesInTheAirGoesUnderNotDead)
{
    Solid({680, 590, 24, 20});
    Solid({712, 590, 24, 20});
    PlaceHero(700, 600);
    EXPECT_EQ(Collide(), 0);
    EXPECT_EQ(Hero().m_Y, 610);
    EXPECT_EQ(Hero().m_ContactL, 0);
    EXPECT_EQ(Hero().m_ContactR, 0);
    EXPECT_EQ(Hero().m_JumpEnded, 1);
    EXPECT_EQ(Hero().m_JumpLatch, 1);
}

TEST_F(SolidCharas, AHeadKnockPushesDownOnlyWhereThereIsRoom)
{
    cNpcObj& above = Solid({700, 560, 64, 32});
    above.m_SpeedY = -2;
    PlaceHero(710, 585);
    Hero().m_SavedBox = {710, 590, 725, 613};
    Hero().m_SpeedY = -3;
    EXPECT_EQ(Collide(), 0);
    EXPECT_EQ(Hero().m_Y, above.m_Bottom + 1);
    EXPECT_EQ(Hero().m_SpeedY, -2);

    // A block under the pushed box keeps it where it is.
    PlaceHero(710, 585);
    BlockCell& cell = stage.CellAt(710 >> 5, 585 >> 5);
    cell.nGraphicNo = 1;
    cell.nHitMode = 1;
    Hero().m_SpeedY = -3;
    Collide();
    EXPECT_EQ(Hero().m_Y, 585);
}

// The room below a rising solid is the box with its top at the solid's
// bottom and its bottom where it is: a solid at the character's side, in
// that room, keeps it where it is, unless it is dying.
TEST_F(SolidCharas, AHeadKnockLooksForRoomWhereTheCharacterWouldBe)
{
    for (const int dying : {0, 1}) {
        SCOPED_TRACE(dying);
        Build(1);
        cNpcObj& above = Solid({700, 560, 64, 32});
        above.m_SpeedY = -2;
        Solid({724, 600, 10, 8}).m_Dying = dying;
        PlaceHero(710, 585);
        Hero().m_SavedBox = {710, 590, 725, 613};
        Hero().m_SpeedY = -3;
        EXPECT_EQ(Collide(), 0);
        EXPECT_EQ(Hero().m_Y, dying ? above.m_Bottom + 1 : 585);
        EXPECT_EQ(Hero().m_X, dying ? 710 : 724 - 16 - 0.5) << "pushed by the side solid";
    }
}

// The test of the room takes no copy of the character, whose flows a copy
// would link again.
TEST_F(SolidCharas, AHeadKnockCostsNothingOfTheCharactersFlows)
{
    cEdFlow flow;
    flow.Clear();
    Hero().m_Def.Flows = std::vector<cEdFlow>(1000, flow);
    Hero().InstallFlows(Hero().m_Def.Flows, 0, 0, -1);
    cNpcObj& above = Solid({700, 560, 64, 32});
    above.m_SpeedY = -2;
    PlaceHero(710, 585);
    Hero().m_SavedBox = {710, 590, 725, 613};
    Hero().m_SpeedY = -3;
    const WorldWorkCount before = WorldWork();
    EXPECT_EQ(Collide(), 0);
    EXPECT_EQ(Hero().m_Y, above.m_Bottom + 1);
    EXPECT_EQ((WorldWork() - before).flows, 0) << "a copy links each of the 1,000 flows";
}

TEST_F(SolidCharas, FlyingCharactersArePushedOutOrKilled)
{
    Solid({700, 600, 32, 32});
    Hero().SetPlayerFlyMode(2, 0);
    // Overlapping the solid's left side by 4 pixels, centred on it.
    PlaceHero(688, 604);
    Hero().m_SpeedX = 1;
    EXPECT_EQ(Collide(), 0);
    EXPECT_EQ(Hero().m_X, 700 - 16);
    EXPECT_EQ(Hero().m_ContactR, 1);

    Hero().SetPlayerFlyMode(3, 0);
    PlaceHero(688, 604);
    EXPECT_EQ(Collide(), 2);

    Hero().SetPlayerFlyMode(1, 0);
    PlaceHero(688, 604);
    EXPECT_EQ(Collide(), 0);
    EXPECT_EQ(Hero().m_X, 688);
    EXPECT_EQ(Triggers(Hero().m_ObjNo), (std::vector<int>{5, 5}));
}

TEST_F(SolidCharas, OverlapAndCornerTests)
{
    cNpcObj& a = Solid({700, 600, 32, 32});
    Solid({732, 600, 32, 32});
    PlaceHero(720, 604);
    EXPECT_EQ(OverlapsSolidChara(Hero()), 1);
    EXPECT_EQ(OverlapsSolidCharaExcept(Hero(), Hero().Box(), a.m_ObjNo), 1);
    PlaceHero(704, 604);
    EXPECT_EQ(OverlapsSolidCharaExcept(Hero(), Hero().Box(), a.m_ObjNo), 0);
    EXPECT_EQ(OverlapsSolidCharaExcept(Hero(), {730, 604, 745, 627}, a.m_ObjNo), 1)
        << "a box it may take";
    // Every corner inside one solid or the other: crushed.
    EXPECT_EQ(CornersInSolidCharas(Hero(), {720, 604, 735, 627}), 1);
    PlaceHero(704, 620);
    EXPECT_EQ(CornersInSolidCharas(Hero(), {704, 620, 719, 643}), 0);
    // A dying or absent solid counts for nothing.
    a.m_Dying = 1;
    PlaceHero(704, 604);
    EXPECT_EQ(OverlapsSolidChara(Hero()), 0);
}

// Within the walk that steps the characters, a solid character reached
// after a volley took the places, and moved, is where it stands for a
// place check made outside any volley (a warp's).
TEST_F(SolidCharas, APlaceCheckBetweenVolleysSeesASolidThatMovedSince)
{
    std::vector<cNpcObj*> solids;
    for (int i = 0; i < 50; ++i)
        solids.push_back(&Solid({100.0 + 40 * i, 300, 32, 32}));
    PlaceHero(720, 604);
    const cVolleyWalk walk(stage.m_Volley, stage.m_VolleySolids);
    {
        const cVolleyScope volley(stage.m_VolleySolids);
        for (int i = 0; i < 200; ++i)
            ASSERT_EQ(OverlapsSolidChara(Hero()), 0);
    }
    stage.ReachedChara(*solids[7]);
    MoveChara(*solids[7], 716, 600);
    EXPECT_EQ(OverlapsSolidChara(Hero()), 1);
    {
        const cVolleyScope volley(stage.m_VolleySolids);
        EXPECT_EQ(OverlapsSolidChara(Hero()), 1);
    }
}

TEST_F(SolidCharas, WithoutSolidsOnlyTheCrushByContactsAndTheNudgeRemain)
{
    // No solid character on the stage: contacts on both ends of an axis
    // still crush, and a box left in a block is nudged out.
    struct Case {
        const char* what;
        int l, r, u, d;
        int result;
    };
    const Case cases[] = {
        {"left and right", 1, 1, 0, 0, 2},
        {"up and down", 0, 0, 1, 1, 2},
        {"one side", 1, 0, 0, 0, 0},
        {"none", 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlaceHero(710, 585);
        Hero().m_ContactL = c.l;
        Hero().m_ContactR = c.r;
        Hero().m_ContactU = c.u;
        Hero().m_ContactD = c.d;
        EXPECT_EQ(Collide(), c.result);
        EXPECT_EQ(Hero().m_Y, 585) << "no block: no nudge";
    }
    // Landed into a block: nudged down 0.1 pixel at a time, 15 times at most.
    PlaceHero(710, 585);
    BlockCell& cell = stage.CellAt(710 >> 5, 585 >> 5);
    cell.nGraphicNo = 1;
    cell.nHitMode = 1;
    Hero().ClearContacts();
    Hero().m_ContactD = 1;
    EXPECT_EQ(Collide(), 0);
    EXPECT_NEAR(Hero().m_Y, 586.5, 1e-9);
}

// Each scan of the solid characters counts a step for each slot it passes
// up to the solid that answers, the hole one erased left too; the place
// test asks the volley's places, which outside a volley walk the solids
// (not the holes) and count each one looked at.
TEST_F(SolidCharas, AScanCountsTheSlotsItPasses)
{
    for (const int count : {4, 30}) {
        SCOPED_TRACE(count);
        Build(1);
        std::vector<cNpcObj*> solids;
        for (int i = 0; i < count; ++i)
            solids.push_back(&Solid({100.0 + 40 * i, 300, 32, 32}));
        stage.EraseChara(stage.CharaNode(*solids[1]));
        // The solid in slot j answers.
        const auto j = static_cast<std::size_t>(count / 2);
        const cNpcObj& answering = *solids[j];
        const DRect inside = {answering.m_X + 8, 308, answering.m_X + 20, 320};
        const auto slots = static_cast<std::int64_t>(count);
        const auto upTo = static_cast<std::int64_t>(j + 1);
        auto steps = [](auto&& scan) {
            const std::int64_t before = WorldWork().objects;
            scan();
            return WorldWork().objects - before;
        };
        PlaceHero(1100, 800);
        EXPECT_EQ(steps([&] { EXPECT_EQ(IsOnAnySolidChara(Hero()), 0); }), slots);
        EXPECT_EQ(steps([&] { EXPECT_EQ(OverlapsSolidCharaExcept(Hero(), inside, -1), 1); }), upTo);
        // Each corner of the box is held by the same solid.
        EXPECT_EQ(steps([&] { EXPECT_EQ(CornersInSolidCharas(Hero(), inside), 1); }), 4 * upTo);
        EXPECT_EQ(steps([&] { EXPECT_EQ(OverlapsSolidChara(Hero()), 0); }), count - 1);
        PlaceHero(inside.x1, inside.y1);
        // The solids of slots 0 and 2 to j.
        EXPECT_EQ(steps([&] { EXPECT_EQ(OverlapsSolidChara(Hero()), 1); }), upTo - 1);
    }
}

} // namespace
