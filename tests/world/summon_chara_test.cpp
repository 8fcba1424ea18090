// Character and item summons: copies, blocked places, numbers, group lists
// and life timers, and the palette a summon takes its definition from.

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "core/recycled_blocks.h"
#include "world/contact_fixture.h"
#include "world/fire_patterns.h"
#include "world/flow_run.h"
#include "world/summons.h"
#include "world/volley_charas.h"
#include "world/world_bounds.h"

namespace {

using test::ContactStage;

class CharaSummons : public ContactStage {
protected:
    static cEdChara Def()
    {
        cEdChara def;
        def.Clear();
        def.nOperator = 1;
        def.nGraphicNo = 1;
        def.nGroup = 4;
        def.nScoreGain = 50;
        return def;
    }

    static cEdShot Part()
    {
        cEdShot shot = ShotDef();
        shot.m_Dir = 3;
        return shot;
    }

    void Summon(cEdChara def, const cEdShot& shot, int facing = 0, double x = 640, double y = 640)
    {
        SummonChara(stage.m_CharaList, x, y, def.nGroup, facing, shot, def, stage.m_CharaSerial);
    }

    // The stage's solid characters in their order.
    std::vector<cNpcObj*> Solids()
    {
        std::vector<cNpcObj*> out;
        for (cNpcObj* c : stage.Solids())
            out.push_back(c);
        return out;
    }

    std::vector<cNpcObj*> Charas()
    {
        std::vector<cNpcObj*> out;
        for (cNpcObj& c : stage.m_CharaList)
            out.push_back(&c);
        return out;
    }

    void SolidBlock(int column, int row)
    {
        BlockCell& cell = stage.CellAt(column, row);
        cell.nGraphicNo = 1;
        cell.nHitMode = 1;
    }
};

TEST_F(CharaSummons, CopiesAreLaidOutFromThePictureCorner)
{
    cEdChara def = Def();
    def.nCopies = 2;
    def.nCopyStepX = 32;
    def.bCopyMirrorX = 1;
    for (const int facing : {0, 1}) {
        SCOPED_TRACE(facing);
        Build(1);
        Summon(def, Part(), facing);
        const auto charas = Charas();
        ASSERT_EQ(charas.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            const cNpcObj& c = *charas[static_cast<std::size_t>(i)];
            EXPECT_EQ(c.m_X, 640 + c.m_PicOffX + (facing ? -32 : 32) * i);
            EXPECT_EQ(c.m_Y, 640 + c.m_PicOffY);
            EXPECT_EQ(c.m_Facing, facing);
            EXPECT_EQ(c.m_CopyNo, i);
            EXPECT_EQ(c.m_ObjNo, 1 + i);
        }
        EXPECT_EQ(stage.m_CharaSerial, 4);
        EXPECT_EQ(stage.m_CharaGroups[4].size(), 3u);
    }
}

// A summon sets its own character up from the definition and changes
// nothing of the definition itself, which the palette keeps for the next.
TEST_F(CharaSummons, TheSummonedCharacterTakesItsSettingsAndTheDefinitionKeepsItsOwn)
{
    cEdChara def = Def();
    def.nSize = 0;
    def.nFacing = 0;
    cEdShot shot = Part();
    shot.m_Option11 = 1; // the summoned give no score
    SummonChara(stage.m_CharaList, 640, 640, 5, 1, shot, def, stage.m_CharaSerial);
    const auto charas = Charas();
    ASSERT_EQ(charas.size(), 1u);
    const cNpcObj& chara = *charas[0];
    EXPECT_EQ(chara.m_Def.nSize, 1);
    EXPECT_EQ(chara.m_Def.nFacing, 1);
    EXPECT_EQ(chara.m_Def.nGroup, 5);
    EXPECT_EQ(chara.m_Def.nScoreGain, 0);
    EXPECT_EQ(chara.m_Group, 5);
    EXPECT_EQ(def.nSize, 0);
    EXPECT_EQ(def.nFacing, 0);
    EXPECT_EQ(def.nGroup, 4);
    EXPECT_EQ(def.nScoreGain, 50);
}

TEST_F(CharaSummons, ABlockedCopyGoesAgainAndTakesNoNumber)
{
    cEdChara def = Def();
    def.nCopies = 2;
    def.nCopyStepX = 32;
    // Copy 1 lands in cell (21, 20).
    SolidBlock(21, 20);
    Summon(def, Part());
    const auto charas = Charas();
    ASSERT_EQ(charas.size(), 2u);
    EXPECT_EQ(charas[0]->m_ObjNo, 1);
    EXPECT_EQ(charas[1]->m_ObjNo, 2);
    EXPECT_EQ(charas[1]->m_CopyNo, 2);
    EXPECT_EQ(stage.FindCharaByNumber(2), charas[1]);
    EXPECT_EQ(stage.m_CharaGroups[4].size(), 2u);
    // The player's list of the characters targeting it (itself first) keeps
    // only the kept.
    EXPECT_EQ(Hero().m_TargetedBy, (cObjNumberSet{0, 1, 2}));

    // A solid character on the spot blocks it too.
    AddSolid(6, {700, 640, 64, 40});
    def.nCopies = 0;
    Summon(def, Part(), 0, 690, 640);
    EXPECT_EQ(stage.m_CharaList.size(), 3u);
}

// A crowd that left lends its nodes to the next one, which is as whole as
// one made from the heap: numbered anew, found by number, in its group.
// A new attempt at the stage keeps them for its own crowds.
TEST_F(CharaSummons, ACrowdThatLeftLendsItsNodesToTheNext)
{
    cEdChara def = Def();
    def.nCopies = 9;
    def.nCopyStepX = 32;
    Summon(def, Part());
    ASSERT_EQ(stage.m_CharaList.size(), 10u);
    std::set<const cNpcObj*> first;
    for (const cNpcObj* c : Charas())
        first.insert(c);
    while (!stage.m_CharaList.empty())
        stage.EraseChara(stage.m_CharaList.begin());
    const std::size_t kept = stage.m_CharaNodes.KeptCount();
    EXPECT_GE(kept, 10u) << "the crowd's nodes and the rest of their slab";
    EXPECT_EQ(stage.m_CharaGroups[4].size(), 0u);

    Summon(def, Part());
    const auto again = Charas();
    ASSERT_EQ(again.size(), 10u);
    EXPECT_EQ(stage.m_CharaNodes.KeptCount(), kept - 10);
    for (std::size_t i = 0; i < again.size(); ++i) {
        EXPECT_TRUE(first.contains(again[i])) << "copy " << i << " took a node of the crowd before";
        EXPECT_EQ(again[i]->m_ObjNo, static_cast<int>(11 + i));
        EXPECT_EQ(again[i]->m_CopyNo, static_cast<int>(i));
        EXPECT_EQ(stage.FindCharaByNumber(again[i]->m_ObjNo), again[i]);
    }
    EXPECT_EQ(stage.m_CharaGroups[4].size(), 10u);

    stage.SetStage(0, 0);
    const std::size_t keptAfterSetUp = stage.m_CharaNodes.KeptCount();
    EXPECT_GE(keptAfterSetUp, kept) << "the new attempt keeps the nodes";
    Summon(def, Part());
    EXPECT_EQ(stage.m_CharaNodes.KeptCount(), keptAfterSetUp - 10)
        << "the new attempt's crowd took kept nodes, not the heap's";
}

// A stage that ends gives what its crowds left back to the heap: the kept
// blocks of its characters' own lists, once every list is gone.
TEST_F(CharaSummons, AnEndedStageGivesItsCrowdsBlocksBack)
{
    ReleaseRecycledBlocks();
    {
        cRunningStage other;
        cCurrentStage current{other};
        other.SetStage(0, 0);
        cEdChara def = Def();
        def.nCopies = 9;
        SummonChara(other.m_CharaList, 640, 640, def.nGroup, 0, Part(), def, other.m_CharaSerial);
        ASSERT_EQ(other.m_CharaList.size(), 10u);
        other.EraseChara(other.m_CharaList.begin());
        EXPECT_GT(RecycledBlockCount(), 0u) << "the erased character's lists kept their blocks";
    }
    EXPECT_EQ(RecycledBlockCount(), 0u) << "the ended stage's crowd gave its blocks back";
}

// Only a solid character blocks a summoned one's place, so a volley into a
// crowd of other characters looks at the solid ones alone; the stage's
// solid characters stay in list order as characters come and go.
TEST_F(CharaSummons, ThePlaceCheckLooksOnlyAtTheSolidCharacters)
{
    for (int i = 0; i < 3000; ++i)
        AddChara(2, {640, 640, 32, 32});
    cNpcObj& first = AddSolid(6, {1200, 640, 64, 40});
    cNpcObj& second = AddSolid(6, {1400, 640, 64, 40});
    const std::size_t crowd = stage.m_CharaList.size();
    cEdChara def = Def();
    {
        const cVolleyScope volley(stage.m_Volley);
        const cVolleyScope solids(stage.m_VolleySolids);
        for (int i = 0; i < 50; ++i)
            Summon(def, Part(), 0, 640, 640);
        Summon(def, Part(), 0, 1190, 640);
        EXPECT_EQ(stage.m_Volley.Looked(), 0);
        EXPECT_LE(stage.m_VolleySolids.Looked(), 2 * 51);
    }
    EXPECT_EQ(stage.m_CharaList.size(), crowd + 50) << "the crowd blocks none, a solid one does";

    cNpcObj& third = AddSolid(6, {1600, 640, 64, 40});
    EXPECT_EQ(Solids(), (std::vector<cNpcObj*>{&first, &second, &third}));
    stage.EraseChara(stage.CharaNode(second));
    EXPECT_EQ(Solids(), (std::vector<cNpcObj*>{&first, &third}));
    // One erased and one added (it may take the erased one's place in memory).
    stage.EraseChara(stage.CharaNode(third));
    cNpcObj& fourth = AddSolid(6, {1800, 640, 64, 40});
    EXPECT_EQ(Solids(), (std::vector<cNpcObj*>{&first, &fourth}));
    // Many erased in one walk: the rest keep their order.
    std::vector<cNpcObj*> kept{&first, &fourth};
    std::vector<cNpcObj*> row;
    for (int i = 0; i < 500; ++i)
        row.push_back(&AddSolid(6, {100.0 + 70 * i, 900, 64, 40}));
    for (int i = 0; i < 500; ++i)
        if (i % 3 == 0)
            stage.EraseChara(stage.CharaNode(*row[static_cast<std::size_t>(i)]));
        else
            kept.push_back(row[static_cast<std::size_t>(i)]);
    EXPECT_EQ(Solids(), kept);
}

// Solid characters piled on one spot (summoned together, so that none
// blocked another) are filed once: each summon beside the pile looks at it
// once, and the spot stays blocked while one of the pile stands on it.
TEST_F(CharaSummons, APileOfSolidCharactersOnOneSpotCostsASummonBesideItOneLook)
{
    std::vector<cNpcObj*> pile;
    for (int i = 0; i < 3000; ++i)
        pile.push_back(&AddSolid(6, {640, 640, 32, 32}));
    const cEdChara def = Def();
    auto placed = [&](double x, double y) {
        const std::size_t before = stage.m_CharaList.size();
        const cVolleyScope solids(stage.m_VolleySolids);
        Summon(def, Part(), 0, x, y);
        return stage.m_CharaList.size() > before;
    };
    const cVolleyWalk walk(stage.m_Volley, stage.m_VolleySolids);
    {
        const std::size_t before = stage.m_CharaList.size();
        const cVolleyScope solids(stage.m_VolleySolids);
        for (int i = 0; i < 200; ++i)
            Summon(def, Part(), 0, 700, 640);
        Summon(def, Part(), 0, 640, 640);
        // Walking the solid list while that is cheaper, then a look a summon.
        EXPECT_LT(stage.m_VolleySolids.Looked(), 4 * 3000 + 4 * 201);
        EXPECT_EQ(stage.m_CharaList.size(), before + 200) << "beside the pile, not on it";
    }
    // The walk moves all but one of the pile away, onto 20 new spots.
    for (std::size_t i = 0; i + 1 < pile.size(); ++i) {
        stage.ReachedChara(*pile[i]);
        MoveChara(*pile[i], 64 + 48.0 * static_cast<double>(i % 20), 800);
    }
    EXPECT_FALSE(placed(640, 640)) << "one of the pile is left on its spot";
    EXPECT_FALSE(placed(64 + 48 * 19, 800));
    EXPECT_TRUE(placed(64 + 48 * 20, 800));
    stage.ReachedChara(*pile.back());
    MoveChara(*pile.back(), 640, 900);
    EXPECT_TRUE(placed(640, 640));
    EXPECT_FALSE(placed(640, 900));
}

TEST_F(CharaSummons, EverySummonJoinsItsGroupAndOnlyTheLifeDependsOnTheTime)
{
    Build(2);
    cEdShot timed = Part();
    timed.m_MoveTimeOn = 1;
    timed.m_MoveTime = 5;
    Summon(Def(), timed);
    cEdShot untimed = Part();
    untimed.m_MoveTime = 5;
    untimed.m_Option11 = 1;
    Summon(Def(), untimed, 0, 704);
    const auto charas = Charas();
    ASSERT_EQ(charas.size(), 2u);
    EXPECT_EQ(charas[0]->m_Life, 5 * 2 * 6);
    EXPECT_EQ(charas[1]->m_Life, kNoLife);
    EXPECT_EQ(charas[0]->m_Def.nScoreGain, 50);
    EXPECT_EQ(charas[1]->m_Def.nScoreGain, 0);
    EXPECT_EQ(stage.m_CharaGroups[4].size(), 2u);
    EXPECT_EQ(stage.m_CharaSerial, 3);
}

TEST_F(CharaSummons, TheCommandTakesItsPaletteGroupAndFacing)
{
    cNpcObj& shooter = AddChara(1, {480, 480, 32, 32});
    shooter.m_Facing = 0;
    cEdChara common = Def();
    common.nGroup = 2;
    g_CommonPalette.PaletteCharas.push_back(common);
    cEdChara player = Def();
    player.nOperator = 0;
    g_CommonPalette.PaletteCharas.push_back(player);
    g_Stage.PaletteCharas.push_back(Def());
    cCommandRun run;
    run.m_Kind = 14;
    struct Case {
        const char* what;
        int palette;
        int index;
        int groupMode;
        int flip;
        int count;
        int group;
        int facing;
    };
    const Case cases[] = {
        {"common palette, its group", 0, 1, 0, 0, 1, 2, 0},
        {"stage palette, the user's group", 1, 1, 1, 0, 1, 1, 0},
        {"the shot's group, turned round", 1, 1, 2, 1, 1, 6, 1},
        {"a player definition is not summoned", 0, 2, 0, 0, 0, 0, 0},
        {"an index past the end", 1, 2, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t before = stage.m_CharaList.size();
        cEdShot shot = Part();
        shot.m_Count = 1;
        shot.m_SummonPalette = static_cast<std::uint8_t>(c.palette);
        shot.m_SummonIndex = static_cast<std::int16_t>(c.index);
        shot.m_GroupMode = static_cast<std::uint8_t>(c.groupMode);
        shot.m_GroupNumber = 6;
        shot.m_FlipFacing = static_cast<std::uint8_t>(c.flip);
        FireCharaSummon(shooter, run, shot);
        ASSERT_EQ(stage.m_CharaList.size(), before + c.count);
        if (!c.count) continue;
        const cNpcObj& made = stage.m_CharaList.back();
        EXPECT_EQ(made.m_Group, c.group);
        EXPECT_EQ(made.m_Facing, c.facing);
        // Beside the shooter, right of it: its picture's corner at (512, 480).
        EXPECT_EQ(made.m_X - made.m_PicOffX, 512);
        EXPECT_EQ(made.m_Y - made.m_PicOffY, 480);
        stage.EraseChara(stage.CharaNode(made));
    }
}

// A stage holds at most kMaxCharas characters that play made, however many
// it placed: a summon makes only the copies there is room for, then none;
// a placed character that leaves makes no room, a summoned one room for one.
TEST_F(CharaSummons, SummonsStopAtTheMostPlayMakesWhateverTheStagePlaced)
{
    for (const std::size_t placed : {std::size_t{0}, std::size_t{100}}) {
        SCOPED_TRACE(placed);
        Build(1);
        if (placed > 0) {
            cEdChara crowd = Def();
            crowd.nCopies = static_cast<std::uint8_t>(placed - 1);
            crowd.nX = 20;
            crowd.nY = 20;
            g_Stage.PlacedCharas.push_back(crowd);
            stage.SetStage(0, 0);
        }
        ASSERT_EQ(stage.m_CharaList.size(), placed);
        // Characters that play made before: numbered after the placed ones.
        for (std::size_t k = 1; k < kMaxCharas; ++k) {
            cNpcObj made;
            made.m_ObjNo = stage.m_CharaSerial++;
            stage.AddChara(made);
        }
        cEdChara def = Def();
        def.nCopies = 127;
        const int serial = stage.m_CharaSerial;
        Summon(def, Part());
        EXPECT_EQ(stage.m_CharaList.size(), placed + kMaxCharas);
        EXPECT_EQ(stage.m_CharaSerial, serial + 1);
        Summon(def, Part());
        EXPECT_EQ(stage.m_CharaList.size(), placed + kMaxCharas);
        EXPECT_EQ(stage.MadeCharas(), kMaxCharas);
        if (placed > 0) {
            stage.EraseChara(stage.m_CharaList.begin());
            Summon(def, Part());
            EXPECT_EQ(stage.MadeCharas(), kMaxCharas) << "a placed one leaving makes no room";
        }
        stage.EraseChara(std::prev(stage.m_CharaList.end()));
        EXPECT_EQ(stage.MadeCharas(), kMaxCharas - 1);
        Summon(def, Part());
        EXPECT_EQ(stage.MadeCharas(), kMaxCharas);
        EXPECT_EQ(stage.m_CharaSerial, serial + 2);
    }
}

class ItemSummons : public ContactStage {
protected:
    static cEdItem Def()
    {
        cEdItem def;
        def.Clear();
        def.nGraphicNo = 3;
        def.nItemOption1 = 5;
        def.nItemOption2 = -2;
        return def;
    }
};

TEST_F(ItemSummons, ItemsAppearWithTheirOffsetAndLife)
{
    Build(3);
    cEdShot shot = ShotDef();
    shot.m_MoveTimeOn = 1;
    shot.m_MoveTime = 2;
    cEdItem def = Def();
    SummonItem(stage.m_ItemList, 640, 640, shot, def, stage.m_ItemSerial);
    ASSERT_EQ(stage.m_ItemList.size(), 1u);
    const cItemObj& item = stage.m_ItemList.front();
    EXPECT_EQ(item.m_X, 640 + item.m_PicOffX + 5);
    EXPECT_EQ(item.m_Y, 640 + item.m_PicOffY - 2);
    EXPECT_EQ(item.m_Life, 2 * 3 * 6);
    EXPECT_EQ(item.m_ObjNo, 0);
    // Outside the map nothing appears and no number is used.
    SummonItem(stage.m_ItemList, -100, 640, shot, def, stage.m_ItemSerial);
    EXPECT_EQ(stage.m_ItemList.size(), 1u);
    EXPECT_EQ(stage.m_ItemSerial, 1);
}

// A stage holds at most kMaxItems items that play made, however many it
// placed: a summon beyond makes none; a placed item that leaves makes no
// room, a summoned one room for one.
TEST_F(ItemSummons, SummonsStopAtTheMostPlayMakesWhateverTheStagePlaced)
{
    for (const std::size_t placed : {std::size_t{0}, std::size_t{50}}) {
        SCOPED_TRACE(placed);
        Build(1);
        cEdItem def = Def();
        def.nX = 20;
        def.nY = 20;
        if (placed > 0) {
            g_Stage.PlacedItems.assign(placed, def);
            stage.SetStage(0, 0);
        }
        ASSERT_EQ(stage.m_ItemList.size(), placed);
        const cEdShot shot = ShotDef();
        const auto summon = [&] {
            SummonItem(stage.m_ItemList, 640, 640, shot, def, stage.m_ItemSerial);
        };
        for (std::size_t k = 0; k <= kMaxItems; ++k)
            summon();
        EXPECT_EQ(stage.m_ItemList.size(), placed + kMaxItems);
        EXPECT_EQ(stage.m_ItemSerial, static_cast<int>(placed + kMaxItems));
        if (placed > 0) {
            stage.RemoveItem(stage.m_ItemList.begin());
            summon();
            EXPECT_EQ(stage.MadeItems(), kMaxItems) << "a placed one leaving makes no room";
        }
        stage.RemoveItem(std::prev(stage.m_ItemList.end()));
        summon();
        EXPECT_EQ(stage.MadeItems(), kMaxItems);
        EXPECT_EQ(stage.m_ItemSerial, static_cast<int>(placed + kMaxItems + 1));
    }
}

TEST_F(ItemSummons, TheCommandTakesItsPalette)
{
    cNpcObj& shooter = AddChara(1, {480, 480, 32, 32});
    cEdItem common = Def();
    common.nGraphicNo = 8;
    g_CommonPalette.PaletteItems.push_back(common);
    g_Stage.PaletteItems.push_back(Def());
    cCommandRun run;
    run.m_Kind = 15;
    cEdShot shot = ShotDef();
    shot.m_Dir = 3;
    shot.m_SummonIndex = 1;
    FireItemSummon(shooter, run, shot);
    shot.m_SummonPalette = 1;
    FireItemSummon(shooter, run, shot);
    shot.m_SummonIndex = 2;
    FireItemSummon(shooter, run, shot);
    ASSERT_EQ(stage.m_ItemList.size(), 2u);
    EXPECT_EQ(stage.m_ItemList.front().m_GraphicNo, 8);
    EXPECT_EQ(stage.m_ItemList.back().m_GraphicNo, 3);
}

} // namespace
