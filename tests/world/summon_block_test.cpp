// Block summons: place, remove and toggle, the cells they may not touch,
// the take-back of a block that covers a protected character, and the
// crush grace of the characters it covers.

#include <gtest/gtest.h>

#include <vector>

#include "world/contact_fixture.h"
#include "world/fire_patterns.h"
#include "world/flow_run.h"
#include "world/summons.h"
#include "world/volley_charas.h"
#include "world/work_meter.h"

namespace {

using test::ContactStage;

class BlockSummons : public ContactStage {
protected:
    static cEdBlock Block(int graphic)
    {
        cEdBlock block;
        block.nGraphicNo = static_cast<std::int16_t>(graphic);
        block.nHitMode = 1;
        return block;
    }

    static cEdShot Part(int mode, int option9 = 0, int option10 = 0)
    {
        cEdShot shot = ShotDef();
        shot.m_BlockMode = static_cast<std::uint8_t>(mode);
        shot.m_Option9 = static_cast<std::uint8_t>(option9);
        shot.m_Option10 = static_cast<std::uint8_t>(option10);
        return shot;
    }

    // The summon point of cell (column, row): its top-left.
    void Summon(int column, int row, const cEdShot& shot, int graphic = 7)
    {
        SummonBlock(column * 32.0, row * 32.0, shot, Block(graphic));
    }

    int Graphic(int column, int row) { return stage.CellAt(column, row).nGraphicNo; }
    // A crowd of 3000 above cell (20, 20) (rows 12 to 18), first in the
    // list, then a pile of characters standing on one spot in that cell.
    std::vector<cNpcObj*> CrowdThenPile(int pileSize)
    {
        for (int i = 0; i < 3000; ++i)
            AddChara(2,
                     {12 * 32.0 + (i * 37) % (30 * 32), 12 * 32.0 + (i * 53) % (6 * 32), 12, 12});
        std::vector<cNpcObj*> pile;
        for (int i = 0; i < pileSize; ++i)
            pile.push_back(&AddChara(2, {20 * 32.0 + 4, 20 * 32.0 + 4, 12, 12}));
        return pile;
    }
};

TEST_F(BlockSummons, PlaceRemoveAndToggleOncePerCell)
{
    Summon(20, 20, Part(0));
    EXPECT_EQ(Graphic(20, 20), 7);
    Summon(20, 20, Part(1));
    EXPECT_EQ(Graphic(20, 20), 0);

    // A toggle places where empty, removes where a block stands, and never
    // touches a cell twice.
    Summon(21, 20, Part(2));
    EXPECT_EQ(Graphic(21, 20), 7);
    Summon(21, 20, Part(2));
    EXPECT_EQ(Graphic(21, 20), 7);
    Summon(22, 20, Part(0), 5);
    Summon(22, 20, Part(2));
    EXPECT_EQ(Graphic(22, 20), 0);
    EXPECT_EQ(stage.m_ToggledCells.size(), 2u);
}

TEST_F(BlockSummons, TheSummonPointPicksTheCellUnderItsCentre)
{
    SummonBlock(20 * 32 + 15.6, 20 * 32 - 16.5, Part(0), Block(7));
    EXPECT_EQ(Graphic(20, 20), 0);
    EXPECT_EQ(Graphic(21, 20), 7);
}

TEST_F(BlockSummons, CellsThatRefuseSummonsAndPointsOutsideTheMapStayAsTheyAre)
{
    BlockCell& cell = stage.CellAt(20, 20);
    cell.nGraphicNo = 3;
    cell.bNoSummon = 1;
    for (int mode : {0, 1, 2}) {
        Summon(20, 20, Part(mode));
        EXPECT_EQ(Graphic(20, 20), 3) << mode;
    }
    const std::vector<BlockCell> before = stage.m_BlockMap;
    SummonBlock(-500, 100, Part(0), Block(7));
    SummonBlock(100, 1e9, Part(2), Block(7));
    SummonBlock(1e12, 100, Part(1), Block(7));
    ASSERT_EQ(stage.m_BlockMap.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(stage.m_BlockMap[i].nGraphicNo, before[i].nGraphicNo);
    EXPECT_TRUE(stage.m_ToggledCells.empty());
}

TEST_F(BlockSummons, ABlockOnAProtectedCharacterIsTakenBack)
{
    PlaceHero(20 * 32 + 8, 20 * 32 + 8);
    cNpcObj& chara = AddChara(2, {22 * 32 + 8, 20 * 32 + 8});
    BlockCell& old = stage.CellAt(20, 20);
    old.m_Latch = 1;
    struct Case {
        const char* what;
        int column;
        int mode;
        int option9;
        int option10;
        int graphic;
    };
    const Case cases[] = {
        {"player unprotected: the block stays", 20, 0, 0, 0, 7},
        {"player protected", 20, 0, 1, 0, 0},
        {"player protected, toggle", 20, 2, 1, 0, 0},
        {"character protected", 22, 0, 0, 1, 0},
        {"character unprotected", 22, 0, 1, 0, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stage.CellAt(c.column, 20).Reset();
        stage.CellAt(c.column, 20).m_Latch = 1;
        stage.m_ToggledCells.clear();
        Hero().m_CrushGrace = 0;
        chara.m_CrushGrace = 0;
        Summon(c.column, 20, Part(c.mode, c.option9, c.option10));
        EXPECT_EQ(Graphic(c.column, 20), c.graphic);
        const bool kept = c.graphic != 0;
        EXPECT_EQ(stage.CellAt(c.column, 20).m_Latch, kept ? 0 : 1);
        if (c.mode == 2) {
            EXPECT_EQ(stage.m_ToggledCells.empty(), !kept);
        }
        // Every covered character gets two sub-steps of grace.
        EXPECT_EQ((c.column == 20 ? Hero().m_CrushGrace : chara.m_CrushGrace), 2);
    }
}

// A volley laying blocks among a crowd: each block gives its grace to the
// characters in its cell, as a walk over all of them would, and the volley
// looks at a few characters a block, not at every one.
TEST_F(BlockSummons, AVolleyAmongACrowdLooksOnlyAtTheCharactersNearEachBlock)
{
    std::vector<cNpcObj*> crowd;
    for (int i = 0; i < 2000; ++i)
        crowd.push_back(&AddChara(
            2, {12 * 32.0 + (i * 37) % (30 * 32), 12 * 32.0 + (i * 53) % (20 * 32), 12, 12}));
    std::vector<std::pair<int, int>> laid;
    {
        const cVolleyScope volley(stage.m_Volley);
        for (int row = 12; row < 32; ++row)
            for (int column = 12; column < 42; column += 2) {
                Summon(column, row, Part(2));
                laid.emplace_back(column, row);
            }
        EXPECT_LT(stage.m_Volley.Looked(),
                  4 * static_cast<std::int64_t>(crowd.size() + laid.size()));
    }
    int covered = 0;
    for (const cNpcObj* chara : crowd) {
        bool inLaidCell = false;
        for (const auto& [column, row] : laid)
            inLaidCell = inLaidCell || chara->OverlapsRect(column * 32.0, row * 32.0,
                                                           column * 32.0 + 31.9, row * 32.0 + 31.9);
        EXPECT_EQ(chara->m_CrushGrace, inLaidCell ? 2 : 0) << chara->m_ObjNo;
        covered += inLaidCell ? 1 : 0;
    }
    EXPECT_GT(covered, 500);
    EXPECT_LT(covered, 1900);
    EXPECT_EQ(stage.m_ToggledCells.size(), laid.size());
}

// A protected block over a pile, in a volley that asks by place, is taken
// back by the first character of the list that it covers: that one alone
// gets its grace (one before it in the list is dying, another absent).
TEST_F(BlockSummons, AProtectedBlockOverAPileStopsAtTheFirstCoveredInListOrder)
{
    const std::vector<cNpcObj*> pile = CrowdThenPile(500);
    pile[0]->m_Dying = 1;
    pile[1]->m_Present = 0;
    const cVolleyScope volley(stage.m_Volley);
    // Empty cells first: each walks the whole list, until the volley asks by place.
    for (int column = 12; column < 16; ++column)
        Summon(column, 26, Part(0, 0, 1));
    for (cNpcObj& c : stage.m_CharaList)
        c.m_CrushGrace = 0;
    const std::int64_t before = stage.m_Volley.Looked();
    Summon(20, 20, Part(0, 0, 1));
    EXPECT_LT(stage.m_Volley.Looked() - before, 1000) << "asked by place";
    EXPECT_EQ(Graphic(20, 20), 0) << "taken back";
    for (const cNpcObj& c : stage.m_CharaList)
        ASSERT_EQ(c.m_CrushGrace, &c == pile[2] ? 2 : 0) << c.m_ObjNo;
}

// What a volley looks at, walking the whole list or asking by place, is
// object work of the frame.
TEST_F(BlockSummons, AVolleysLooksAreObjectWork)
{
    CrowdThenPile(500);
    const cVolleyScope volley(stage.m_Volley);
    const WorldWorkCount before = WorldWork();
    for (int column = 12; column < 18; ++column)
        Summon(column, 26, Part(0, 0, 1));
    Summon(20, 20, Part(0, 0, 1));
    EXPECT_GT(stage.m_Volley.Looked(), 3500) << "the first blocks walk the whole list";
    EXPECT_GE((WorldWork() - before).objects, stage.m_Volley.Looked());
}

// A volley of protected blocks over a pile, each taken back by the first
// character it covers, looks at a few characters a block, not at the whole
// pile each time. Once that first one dies, the next in list order takes
// them back.
TEST_F(BlockSummons, ProtectedBlocksOverAPileLookAtItsFirstCharacterOnly)
{
    const std::vector<cNpcObj*> pile = CrowdThenPile(3000);
    pile[0]->m_Present = 0;
    const cVolleyScope volley(stage.m_Volley);
    for (int column = 12; column < 16; ++column)
        Summon(column, 26, Part(0, 0, 1));
    const std::int64_t before = stage.m_Volley.Looked();
    for (int block = 0; block < 200; ++block) {
        Summon(20, 20, Part(0, 0, 1));
        ASSERT_EQ(Graphic(20, 20), 0) << "taken back";
    }
    EXPECT_LT(stage.m_Volley.Looked() - before, 200 * 50) << "a few looks a block";
    for (const cNpcObj& c : stage.m_CharaList)
        ASSERT_EQ(c.m_CrushGrace, &c == pile[1] ? 2 : 0) << c.m_ObjNo;

    pile[1]->m_CrushGrace = 0;
    pile[1]->m_Dying = 1;
    Summon(20, 20, Part(0, 0, 1));
    EXPECT_EQ(Graphic(20, 20), 0) << "taken back";
    for (const cNpcObj& c : stage.m_CharaList)
        ASSERT_EQ(c.m_CrushGrace, &c == pile[2] ? 2 : 0) << c.m_ObjNo;
}

// A walk over the characters in which each one moves, lays a block in the
// cell it stands in, and moves again: each block gives its grace to exactly
// the characters standing in its cell then (present and not dying), and
// the walk looks at a few characters a block, not at every character for
// each; a crowd that is not present yet (summoned in this sub-step) costs
// nothing, though it stands in one of the cells.
TEST_F(BlockSummons, AWalkInWhichEveryCharacterLaysABlockLooksAtTheCharactersNearEach)
{
    std::uint32_t seed = 12345;
    auto next = [&](int range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(range));
    };
    auto somewhereX = [&] { return 12 * 32.0 + next(28 * 32); };
    auto somewhereY = [&] { return 12 * 32.0 + next(20 * 32); };
    std::vector<cNpcObj*> walkers;
    for (int i = 0; i < 1500; ++i) {
        cNpcObj& c = AddChara(2, {somewhereX(), somewhereY(), 12, 12});
        if (i % 7 == 3) c.m_Dying = 1;
        walkers.push_back(&c);
    }
    for (int i = 0; i < 4000; ++i)
        AddChara(2, {14 * 32.0 + 4, 14 * 32.0 + 4, 12, 12}).m_Present = 0;

    const cVolleyWalk walk(stage.m_Volley, stage.m_VolleySolids);
    int checked = 0;
    for (cNpcObj* chara : walkers) {
        if (chara->m_Dying) continue;
        stage.ReachedChara(*chara);
        if (checked % 100 == 0)
            MoveChara(*chara, 14 * 32.0 + 10, 14 * 32.0 + 10); // into the crowd's cell
        else
            MoveChara(*chara, somewhereX(), somewhereY());
        const int column = static_cast<int>(chara->m_X) >> 5;
        const int row = static_cast<int>(chara->m_Y) >> 5;
        for (cNpcObj& c : stage.m_CharaList)
            c.m_CrushGrace = 0;
        {
            const cVolleyScope volley(stage.m_Volley);
            Summon(column, row, Part(0));
        }
        for (cNpcObj& c : stage.m_CharaList) {
            const bool standing =
                c.m_Present && !c.m_Dying &&
                c.OverlapsRect(column * 32.0, row * 32.0, column * 32.0 + 31.9, row * 32.0 + 31.9);
            ASSERT_EQ(c.m_CrushGrace, standing ? 2 : 0) << c.m_ObjNo;
        }
        stage.CellAt(column, row).Reset();
        MoveChara(*chara, somewhereX(), somewhereY());
        ++checked;
    }
    EXPECT_GT(checked, 1000);
    // Walking the list while that is cheaper, then a few looks a block.
    EXPECT_LT(stage.m_Volley.Looked(),
              static_cast<std::int64_t>(3 * stage.m_CharaList.size() + 8 * walkers.size()));
}

TEST_F(BlockSummons, SummonsPlaceBlocksFromTheChosenPalette)
{
    cNpcObj& shooter = AddChara(1, {480, 480, 32, 32});
    g_CommonPalette.PaletteBlocks.push_back(Block(11));
    g_Stage.PaletteBlocks.push_back(Block(12));
    g_Stage.PaletteBlocks.push_back(Block(13));
    cCommandRun run;
    run.m_Kind = 13;
    cEdShot shot = Part(0);
    shot.m_Dir = 3;
    shot.m_Count = 1;
    struct Case {
        int palette;
        int index;
        int graphic;
    };
    // The point right of the shooter lies in cell (16, 15).
    for (const Case c : {Case{0, 1, 11}, Case{1, 1, 12}, Case{1, 2, 13}, Case{0, 2, 0},
                         Case{1, 3, 0}, Case{0, -1, 0}}) {
        stage.CellAt(16, 15).Reset();
        shot.m_SummonPalette = static_cast<std::uint8_t>(c.palette);
        shot.m_SummonIndex = static_cast<std::int16_t>(c.index);
        FireBlockSummon(shooter, run, shot);
        EXPECT_EQ(Graphic(16, 15), c.graphic) << c.palette << " " << c.index;
    }
}

} // namespace
