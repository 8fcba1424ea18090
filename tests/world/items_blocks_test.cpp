// Items the player touches, the effects of the block under its feet, and
// the items that blocks give.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <random>
#include <vector>

#include "data/ed_command.h"
#include "world/contact_fixture.h"
#include "world/items_blocks.h"
#include "world/work_meter.h"

namespace {

using test::ContactStage;

// An item command list that clears the stage (flow/item kind 2).
std::vector<cEdCommand> ClearCommands()
{
    cEdCommand clear;
    // Clear() resets every field first, so only the list kind, the kind and five zero parameters
    // are set; as a gift this command makes TakeBlockItem and PickUpItems return 1 below.
    clear.Clear();
    clear.m_ListKind = 1;
    clear.m_Kind = 2;
    clear.m_Params.assign(5, 0);
    return {clear};
}

// Take modes as the pick-up tests use them: 0 is taken once and removed, 1 is taken again on each
// new touch, 2 is never taken. A gift plays sound 16 + nSound, so sound 1 is heard as 17 and the
// default 3 as 19. The graphic is nonzero because an item with graphic 0 gives nothing.
cEdItem ItemDef(int takeMode, int sound = 3)
{
    cEdItem def;
    def.Clear();
    def.nGraphicNo = 4;
    def.nTakeMode = static_cast<std::int8_t>(takeMode);
    def.nSound = static_cast<std::int16_t>(sound);
    return def;
}

class BlockEffects : public ContactStage {
protected:
    // The player standing on cell (20, 20) holding an effect.
    BlockCell& StandOn(int effect, int value)
    {
        // Setting m_UnderFeet directly stands the player on this cell without moving it there.
        BlockCell& cell = stage.CellAt(20, 20);
        cell.nGraphicNo = 1;
        cell.nHitMode = 1;
        cell.nEffect = static_cast<std::int8_t>(effect);
        cell.nEffectValue = value;
        Hero().m_UnderFeet = &cell;
        return cell;
    }
};

TEST_F(BlockEffects, ASpringUsesTheLowByteOfItsValueAsHeight)
{
    // 5 hbl, 80 pixels, at g = 0.4 (one sub-step), with the player's factor
    // for the stage's gravity 0.4; its apex int(1 - speed / 0.4) = 21
    // sub-steps on.
    const double speed = (-0.4 - std::sqrt(0.4 * (0.4 + 8 * 80))) / 2 * (0.99 - 0.025 * 0.4);
    // 5 and 261 (0x105) share the low byte 5, so both throw alike. Worked: sqrt(0.4 * 640.4) =
    // 16.005, so speed = (-0.4 - 16.005) / 2 * 0.98 = -8.04, and the apex is int(1 + 8.04 / 0.4) =
    // int(21.1) = 21, the expected m_JumpHold.
    for (const int value : {5, 261}) {
        StandOn(1, value);
        Hero().m_SpeedY = 0;
        Hero().m_JumpReady = 1;
        services.m_Sounds.clear();
        EXPECT_EQ(ApplyBlockEffect(Hero()), 0);
        EXPECT_DOUBLE_EQ(Hero().m_SpeedY, speed) << value;
        EXPECT_EQ(Hero().m_JumpEnded, 1);
        EXPECT_EQ(Hero().m_Jumping, 1);
        EXPECT_EQ(Hero().m_JumpReady, 0);
        EXPECT_EQ(Hero().m_JumpHold, 21);
        EXPECT_EQ(services.m_Sounds, (std::vector<std::uint32_t>{10}));
    }
    // A negative height throws nothing.
    StandOn(1, 0xF6);
    // The low byte 0xF6 read as a signed byte is -10, so the speed stays 0 and no sound plays.
    Hero().m_SpeedY = 0;
    services.m_Sounds.clear();
    ApplyBlockEffect(Hero());
    EXPECT_EQ(Hero().m_SpeedY, 0);
    EXPECT_TRUE(services.m_Sounds.empty());
}

TEST_F(BlockEffects, JumpingIsForbiddenUntilThePlayerLandsElsewhere)
{
    StandOn(2, 0);
    ApplyBlockEffect(Hero());
    EXPECT_EQ(Hero().m_JumpForbid, 1);
    // With no cell under the feet the ban is kept; only landing on a cell with effect 0 lifts it.
    Hero().m_UnderFeet = nullptr;
    ApplyBlockEffect(Hero());
    EXPECT_EQ(Hero().m_JumpForbid, 1);
    StandOn(0, 0);
    ApplyBlockEffect(Hero());
    EXPECT_EQ(Hero().m_JumpForbid, 0);
}

TEST_F(BlockEffects, SpeedAndPushesLastOneFrameAndAreRenewed)
{
    Build(2);
    struct Case {
        int effect;
        int value;
        double speedBefore;
        double inertia;
        double speedAfter;
        double inertiaAfter;
    };
    // Effect 3 with value 50 takes a speed of 2.0 to 1.0. Effect 4 takes 0.5 off the x speed and
    // effect 5 adds 0.5; inertia against the push is cleared, while inertia along it (the -1.0
    // under effect 4) is kept.
    const Case cases[] = {
        {3, 50, 2.0, 1.0, 1.0, 1.0},
        {4, 10, 2.0, 1.0, 2.0 - 0.5, 0.0},
        {4, 10, 2.0, -1.0, 2.0 - 0.5, -1.0},
        {5, 10, -2.0, -1.0, -2.0 + 0.5, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.effect);
        StandOn(c.effect, c.value);
        // Reset before each case so one case's effect does not carry into the next.
        Hero().m_BlockEffectOn = 0;
        for (int sub = 0; sub < 4; ++sub) {
            // The speeds are set again before every call, so each check sees one call's change:
            // the effect applies on every sub-step, not once.
            Hero().m_SpeedX = c.speedBefore;
            Hero().m_InertiaX = c.inertia;
            Hero().m_SpeedY = 0.25;
            ApplyBlockEffect(Hero());
            // Exact equality holds because 2.0 - 0.5 and 2.0 * 0.5 are exact in binary.
            EXPECT_EQ(Hero().m_SpeedX, c.speedAfter);
            EXPECT_EQ(Hero().m_InertiaX, c.inertiaAfter);
            // The frame's last sub-step ends the effect with a nudge down.
            EXPECT_EQ(Hero().m_SpeedY, sub % 2 ? 1.25 : 0.25);
        }
    }
}

TEST_F(BlockEffects, AFlyingPlayerGetsNoEffectAndNoItem)
{
    StandOn(1, 5);
    stage.CellAt(20, 20).nItemKind = 1;
    g_CommonPalette.PaletteItems.push_back(ItemDef(0));
    Hero().SetPlayerFlyMode(1, 0);
    Hero().m_UnderFeet = &stage.CellAt(20, 20);
    Hero().m_SpeedY = 0;
    // The cell holds both a spring of height 5 and an item, yet in fly mode both calls return 0
    // with no speed change and no sound.
    EXPECT_EQ(ApplyBlockEffect(Hero()), 0);
    EXPECT_EQ(TakeBlockItem(Hero()), 0);
    EXPECT_EQ(Hero().m_SpeedY, 0);
    EXPECT_TRUE(services.m_Sounds.empty());
}

class BlockItems : public BlockEffects {
protected:
    void SetUp() override
    {
        BlockEffects::SetUp();
        // Columns 20 and 21 give the same item, so stepping between them changes the block but not
        // the gift.
        g_CommonPalette.PaletteItems.push_back(ItemDef(0));
        for (int column : {20, 21}) {
            BlockCell& cell = stage.CellAt(column, 20);
            cell.nGraphicNo = 1;
            cell.nHitMode = 1;
            cell.nItemKind = 1;
            cell.nItemIndex = 1;
        }
        StandAt(20);
        // Grounded at the start; ALongFallEndsTheDelay sets this to 1 to show that a fall clears
        // the delay.
        Hero().m_Airborne = 0;
    }

    void StandAt(int column)
    {
        // The previous block is saved before m_LastBlock is overwritten; reversing the order would
        // make both point at the new cell.
        Hero().m_PrevLastBlock = Hero().m_LastBlock;
        Hero().m_UnderFeet = &stage.CellAt(column, 20);
        Hero().m_LastBlock = Hero().m_UnderFeet;
    }

    // The sub-steps (from 1) on which the block gave its item.
    std::vector<int> Gifts(int subSteps, int moveAt = -1)
    {
        std::vector<int> out;
        // A gift is recognised by its sound, since ItemDef gives every item a sound. From moveAt
        // on, the player stays on column 21, because the else branch keeps whichever column it
        // already stands on.
        for (int sub = 1; sub <= subSteps; ++sub) {
            if (sub == moveAt)
                StandAt(21);
            else
                StandAt(Hero().m_UnderFeet == &stage.CellAt(21, 20) ? 21 : 20);
            services.m_Sounds.clear();
            EXPECT_EQ(TakeBlockItem(Hero()), 0);
            if (!services.m_Sounds.empty()) out.push_back(sub);
        }
        return out;
    }
};

TEST_F(BlockItems, ABlockGivesEverySixtyFramesAndAtOnceOnAnotherBlock)
{
    // Each gift starts a 60-call wait: 1, 61, 121 in 130 calls. In the second run, stepping to
    // column 21 on sub-step 10 gives again on 11 instead of waiting until 61.
    EXPECT_EQ(Gifts(130), (std::vector<int>{1, 61, 121}));
    SetUp();
    EXPECT_EQ(Gifts(30, 10), (std::vector<int>{1, 11}));
}

TEST_F(BlockItems, ALongFallEndsTheDelay)
{
    // One call gives the item and starts the delay; the airborne call then returns 0 and leaves
    // the delay at 0.
    Gifts(1);
    Hero().m_Airborne = 1;
    EXPECT_EQ(TakeBlockItem(Hero()), 0);
    EXPECT_EQ(Hero().m_ItemBlockDelay, 0);
}

TEST_F(BlockItems, AGiftThatClearsTheStageEndsTheCall)
{
    g_CommonPalette.PaletteItems[1].Commands = ClearCommands();
    // 1 reports that the gift cleared the stage, and no delay is set after it.
    EXPECT_EQ(TakeBlockItem(Hero()), 1);
    EXPECT_EQ(Hero().m_ItemBlockDelay, 0);
}

class ItemPickUp : public ContactStage {
protected:
    cItemObj& Lying(const cEdItem& def, double x, double y)
    {
        // SetupItem takes the definition through a copy; each item gets the next serial as its
        // number, so numbers are never reused.
        cItemObj item;
        cEdItem copy = def;
        item.SetupItem(stage.m_ItemSerial++, copy, 0);
        item.m_X = x;
        item.m_Y = y;
        item.UpdateEdgeX(-1);
        item.UpdateEdgeY(-1);
        item.m_Present = 1;
        return stage.AddItem(item);
    }

    void RemoveItem(int number)
    {
        // Callers pass the number of an item that is still listed.
        stage.RemoveItem(
            std::find_if(stage.m_ItemList.begin(), stage.m_ItemList.end(),
                         [&](const cItemObj& item) { return item.m_ObjNo == number; }));
    }
};

TEST_F(ItemPickUp, TakeRulesOnceAlwaysAndNever)
{
    PlaceHero(600, 600);
    const int once = Lying(ItemDef(0, 1), 600, 600).m_ObjNo;
    cItemObj& again = Lying(ItemDef(1, 2), 604, 600);
    Lying(ItemDef(2, 3), 600, 604);
    std::vector<std::uint32_t> sounds;
    // The once item (sound 1, heard as 17) is taken on the first call and removed. The again item
    // (2, heard as 18) is taken only on that first call while touched. The never item (3) is never
    // taken.
    for (int sub = 0; sub < 3; ++sub) {
        services.m_Sounds.clear();
        EXPECT_EQ(PickUpItems(Hero()), 0);
        sounds.insert(sounds.end(), services.m_Sounds.begin(), services.m_Sounds.end());
    }
    // The take-once item once, the take-again item once while it is touched.
    EXPECT_EQ(sounds, (std::vector<std::uint32_t>{17, 18}));
    EXPECT_TRUE(std::none_of(stage.m_ItemList.begin(), stage.m_ItemList.end(),
                             [&](const cItemObj& item) { return item.m_ObjNo == once; }));
    EXPECT_EQ(stage.m_ItemList.size(), 2u);
    // Trigger 8 fires on every sub-step of a contact with an item that can be taken.
    const auto t = Triggers(Hero().m_ObjNo);
    // The first call touches the once and again items (2) and the next two touch only the again
    // item (1 each): 2 + 1 + 1 = 4.
    EXPECT_EQ(std::count(t.begin(), t.end(), 8), 4);
    EXPECT_EQ(again.m_Touched, 1);
    // Leaving and touching again gives it again.
    PlaceHero(900, 600);
    // A call made away from the item clears its touched mark.
    PickUpItems(Hero());
    EXPECT_EQ(again.m_Touched, 0);
    PlaceHero(600, 600);
    services.m_Sounds.clear();
    PickUpItems(Hero());
    EXPECT_EQ(services.m_Sounds, (std::vector<std::uint32_t>{18}));
}

// Take-again items that went while the player touched them (their life
// ended, a removal area took them) leave nothing that later passes read.
TEST_F(ItemPickUp, ItemsGoneWhileTouchedCostLaterPassesNothing)
{
    PlaceHero(600, 600);
    // Each of the 300 take-again items is touched and then removed while still touched.
    for (int i = 0; i < 300; ++i) {
        const int number = Lying(ItemDef(1), 600, 600).m_ObjNo;
        PickUpItems(Hero());
        RemoveItem(number);
    }
    Lying(ItemDef(1, 1), 600, 600);
    Lying(ItemDef(1, 2), 1000, 600);
    services.m_Sounds.clear();
    const std::int64_t steps = t_ObjectSteps;
    PickUpItems(Hero());
    // The pass may step over at most the two listed items, however many touched items went before.
    EXPECT_LE(t_ObjectSteps - steps, static_cast<std::int64_t>(stage.m_ItemList.size()));
    EXPECT_EQ(services.m_Sounds, (std::vector<std::uint32_t>{17}));
}

// Random scenes, sub-step by sub-step: items move into and out of touch,
// hide, are carried, come and go; each pass takes the items that the plain
// rule takes, with the numbers of the take-again items in touch kept in a
// list: a take-once item at each touch, a take-again one when it comes
// into touch, a take-never one never.
TEST_F(ItemPickUp, ItemsAreTakenAsAListOfTheTouchedOnesSays)
{
    // The hero stands at x = 600; moves land at 600 to 607, inside touch, or at 1000, out of it.
    constexpr double kNear = 600;
    constexpr double kAway = 1000;
    auto move = [](cItemObj& item, double x) {
        item.m_X = x;
        item.UpdateEdgeX(-1);
    };
    for (unsigned seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        Build(1);
        PlaceHero(kNear, 600);
        std::mt19937 random(seed);
        std::vector<std::int32_t> touched;
        auto newItem = [&] {
            const int rule = static_cast<int>(random() % 3);
            // The sound is set to the object number + 1, so each expected sound names its item.
            cItemObj& item = Lying(ItemDef(rule), random() % 2 ? kNear : kAway, 600);
            item.m_Def.nSound = static_cast<std::int16_t>(item.m_ObjNo + 1);
        };
        for (int i = 0; i < 12; ++i)
            newItem();
        for (int sub = 0; sub < 150; ++sub) {
            for (cItemObj& item : stage.m_ItemList) {
                switch (random() % 10) {
                case 0:
                    move(item, kNear + random() % 8);
                    break;
                case 1:
                    move(item, kAway);
                    break;
                case 2:
                    item.m_Present = !item.m_Present;
                    break;
                case 3:
                    item.m_Carried = !item.m_Carried;
                    break;
                default:
                    break;
                }
            }
            if (random() % 3 == 0) newItem();
            // A removed item keeps any entry in touched; numbers are never reused, so the stale
            // entry never matches a later item.
            if (!stage.m_ItemList.empty() && random() % 3 == 0) {
                auto gone = stage.m_ItemList.begin();
                std::advance(gone, random() % stage.m_ItemList.size());
                stage.RemoveItem(gone);
            }
            std::vector<std::uint32_t> expected;
            for (const cItemObj& item : stage.m_ItemList) {
                const int rule = item.m_Def.nTakeMode;
                const int number = item.m_ObjNo;
                // Hidden, carried and take-never items are skipped before the distance check, so a
                // hidden take-again item keeps its touched entry until it is seen away.
                if (!item.m_Present || item.m_Carried || rule == 2) continue;
                if (item.m_X >= kAway) {
                    if (rule == 1) std::erase(touched, number);
                    continue;
                }
                if (rule == 1) {
                    if (std::find(touched.begin(), touched.end(), number) != touched.end())
                        continue;
                    touched.push_back(number);
                }
                // Expected sounds are built in list order, so the check also requires PickUpItems
                // to take items in list order.
                expected.push_back(static_cast<std::uint32_t>(16 + item.m_Def.nSound));
            }
            services.m_Sounds.clear();
            ASSERT_EQ(PickUpItems(Hero()), 0);
            ASSERT_EQ(services.m_Sounds, expected) << "sub-step " << sub;
        }
    }
}

TEST_F(ItemPickUp, ATakeOnceItemGoesEvenWhenItsGiftEndsThePlay)
{
    PlaceHero(600, 600);
    cEdItem clearing = ItemDef(0);
    clearing.Commands = ClearCommands();
    Lying(clearing, 600, 600);
    Lying(ItemDef(0), 600, 600);
    // The clearing gift ends the pass with 1, yet its item is removed; the second item is left, so
    // one remains.
    EXPECT_EQ(PickUpItems(Hero()), 1);
    EXPECT_EQ(stage.m_ItemList.size(), 1u);
    // A gift after which the player has no hit points left.
    Hero().m_Hp = 0;
    // With no hit points left, the pass returns 2 after the last item is taken and removed.
    EXPECT_EQ(PickUpItems(Hero()), 2);
    EXPECT_TRUE(stage.m_ItemList.empty());
}

TEST_F(ItemPickUp, WhatGivesNothing)
{
    cItemObj item;
    cEdItem def = ItemDef(0);
    item.SetupItem(0, def, 0);
    item.m_Present = 1;
    // Called directly, GiveItem plays 16 + 3 = 19 and adds one message.
    EXPECT_EQ(GiveItem(item, Hero()), 0);
    EXPECT_EQ(services.m_Sounds, (std::vector<std::uint32_t>{19}));
    EXPECT_EQ(stage.m_MessageList.size(), 1u);
    services.m_Sounds.clear();
    struct Case {
        const char* what;
        int graphic;
        int takeMode;
        int present;
    };
    for (const Case c : {Case{"no graphic", 0, 0, 1}, Case{"never taken", 4, 2, 1},
                         Case{"not present", 4, 0, 0}}) {
        cEdItem d = ItemDef(c.takeMode);
        d.nGraphicNo = static_cast<std::int16_t>(c.graphic);
        // Each case carries a clearing gift, so a return of 0 and no sound show that the gift
        // never ran.
        d.Commands = ClearCommands();
        cItemObj it;
        it.SetupItem(0, d, 0);
        it.m_Present = c.present;
        EXPECT_EQ(GiveItem(it, Hero()), 0) << c.what;
    }
    EXPECT_TRUE(services.m_Sounds.empty());
}

} // namespace
