// The block cells that the play field draws: on their side, with their
// conditions holding and not hidden, around the view; frozen frames answer
// from the last play frame and change nothing.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "world/play_field_fixture.h"
#include "world/play_screen.h"
#include "world/random.h"

namespace {

using test::FieldTest;
using test::kTexture32;

class FieldBlocks : public FieldTest {
protected:
    void SetUp() override
    {
        FieldTest::SetUp();
        SetUpField(kTexture32, 64, 48);
        stage->m_ScrollX.m_Pos = 320;
        stage->m_ScrollY.m_Pos = 320;
    }
    // A cell of the author's stage (column, row from its top-left).
    BlockCell& Cell(int column, int row) { return stage->CellAt(column + 10, row + 10); }
    std::string CellLine(int column, int row)
    {
        return "cell " + std::to_string(stage->CellIndex(&Cell(column, row)));
    }
    void Place(int column, int row)
    {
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
        cell.Conds = std::make_shared<std::vector<cEdCond>>(std::vector<cEdCond>{cond});
        cell.bCondLatch = static_cast<std::int8_t>(latch);
    }
    std::vector<std::string> Cells(int front, int frozen)
    {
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
    EXPECT_EQ(Cells(0, 0), std::vector<std::string>{CellLine(0, 0)});
    EXPECT_EQ(Cells(1, 0), std::vector<std::string>{CellLine(1, 0)});
    stage->m_StageVars[3] = 1;
    EXPECT_EQ(Cells(0, 0), (std::vector<std::string>{CellLine(0, 0), CellLine(3, 0)}));
}

TEST_F(FieldBlocks, TheVisitedCellsAreTwentyOneByTwentyFromTheViewsCell)
{
    for (int c = 0; c < 30; ++c)
        for (int r = 0; r < 20; ++r)
            Place(c, r);
    stage->m_ScrollX.m_Pos = 320 + 32 * 2 + 5.9;
    stage->m_ScrollY.m_Pos = 320 + 32 * 1 + 31;
    const std::vector<std::string> drawn = Cells(0, 0);
    EXPECT_EQ(drawn.size(), 21u * 16u);
    EXPECT_EQ(drawn.front(), CellLine(2, 1));
    EXPECT_EQ(drawn.back(), CellLine(22, 16));
}

TEST_F(FieldBlocks, FrozenFramesAnswerFromTheLastPlayFrameAndChangeNothing)
{
    Place(0, 0);
    NeedS3(Cell(0, 0), 1);
    EXPECT_TRUE(Cells(0, 0).empty());
    stage->m_StageVars[3] = 1;
    SeedRandom(77);
    // The play frame said no: frozen frames keep saying no.
    EXPECT_TRUE(Cells(0, 1).empty());
    EXPECT_TRUE(Cells(0, 1).empty());
    EXPECT_EQ(Cell(0, 0).m_Latch, 0) << "a frozen frame sets no latch";
    EXPECT_EQ(RandomState(), 77u);
    // The next play frame tests again and latches.
    EXPECT_EQ(Cells(0, 0).size(), 1u);
    EXPECT_EQ(Cell(0, 0).m_Latch, 1);
    stage->m_StageVars[3] = 0;
    EXPECT_EQ(Cells(0, 1).size(), 1u);
}

TEST_F(FieldBlocks, AFrozenFrameWithoutAPlayFrameTestsWithoutSideEffects)
{
    Place(0, 0);
    NeedS3(Cell(0, 0), 1);
    stage->m_StageVars[3] = 1;
    SeedRandom(5);
    EXPECT_EQ(Cells(0, 1).size(), 1u);
    EXPECT_EQ(Cell(0, 0).m_Latch, 0);
    EXPECT_EQ(RandomState(), 5u);
}

} // namespace
