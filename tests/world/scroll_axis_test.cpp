// One axis of the play view: its clamp, its limits and its auto-scroll.

#include <gtest/gtest.h>

#include <climits>

#include "support/world_fixture.h"
#include "world/world_bounds.h"

namespace {

// Only the view size, base, full extent and limits are set, so each case below reads fields this
// helper fixes or that the case sets itself.
cScrollAxis Axis(int min, int max)
{
    cScrollAxis a;
    a.m_ViewSize = 640;
    a.m_Base = 320;
    a.m_Full = 3200;
    a.m_Min = min;
    a.m_Max = max;
    return a;
}

// With limits 320..3200 and a 640-pixel view the position runs from 320 to 3200 - 640 = 2560.
// m_AtLimit is 1 at either end, so 2560 counts as held. With a maximum of 700, 700 - 640 = 60 lies
// below 320, so the minimum wins and both 500 and 100 land on 320.
TEST(ScrollAxis, ClampHoldsTheViewInItsRangeAndTheMinimumWins)
{
    struct Case {
        int min;
        int max;
        double pos;
        double after;
        int atLimit;
    };
    const Case cases[] = {
        {320, 3200, 100, 320, 1},   {320, 3200, 1000, 1000, 0}, {320, 3200, 2560, 2560, 1},
        {320, 3200, 3000, 2560, 1}, {320, 700, 500, 320, 1},    {320, 700, 100, 320, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " at " << c.pos);
        cScrollAxis a = Axis(c.min, c.max);
        a.m_Pos = c.pos;
        a.Clamp();
        EXPECT_EQ(a.m_Pos, c.after);
        EXPECT_EQ(a.m_AtLimit, c.atLimit);
    }
}

// The switches on give base + first * 32 and base + (last + 1) * 32: 320 + 3 * 32 = 416 and 320 +
// 10 * 32 = 640. The switches off fall back to the base and the full extent.
TEST(ScrollAxis, RangeFromTheLimitSwitches)
{
    cScrollAxis a = Axis(0, 0);
    a.SetRange(3, 9, 1, 1);
    EXPECT_EQ(a.m_Min, 320 + 96);
    EXPECT_EQ(a.m_Max, 320 + 320);
    a.SetRange(3, 1, 1, 1);
    EXPECT_EQ(a.m_Max, a.m_Min) << "never below the minimum";
    a.SetRange(3, 9, 0, 0);
    EXPECT_EQ(a.m_Min, 320);
    EXPECT_EQ(a.m_Max, 3200) << "the stage's far edge, not the world's";
}

// Limits come from a file as any int: they are held within the world's
// extent on either side of 0, never at 0, since a stage narrower than the
// view has its limits before the map.
TEST(ScrollAxis, LimitsAreHeldOnlyFarBeyondAnyStage)
{
    struct Case {
        int first, last;
        int min, max;
    };
    const Case cases[] = {
        {-15, 4, 320 - 15 * 32, 320 + 5 * 32},
        {-10, -11, 0, 0},
        {-11, -12, -32, -32},
        {-2000000000, 9, -kMaxWorldSide, 640},
        {0, 2000000000, 320, kMaxWorldSide},
        {2000000000, -2000000000, kMaxWorldSide, kMaxWorldSide},
        {INT_MIN, INT_MIN, -kMaxWorldSide, -kMaxWorldSide},
    };
    // The row of 2000000000 against -2000000000 shows both rules: the minimum is held at
    // kMaxWorldSide, and the maximum is raised to it.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " to " << c.last);
        cScrollAxis a = Axis(0, 0);
        a.SetRange(c.first, c.last, 1, 1);
        EXPECT_EQ(a.m_Min, c.min);
        EXPECT_EQ(a.m_Max, c.max);
    }
}

TEST(ScrollAxis, AutoScrollSpeedIsPerSubStep)
{
    // The speed level lives in the global g_Stage, so the globals are reset before and after to
    // keep it from reaching other tests.
    test::ResetWorldGlobals();
    g_Stage.SetSpeedLevel(13);
    cScrollAxis a = Axis(320, 3200);
    a.SetAutoScroll(1, 200);
    EXPECT_DOUBLE_EQ(a.m_Speed, 20.0 / 3);
    EXPECT_EQ(a.m_Auto, 1);
    // One step at 20 / 3 from 2555 would reach about 2561.67, and the clamp brings it back to
    // 2560, the far limit.
    a.m_Pos = 2555;
    a.Step();
    EXPECT_EQ(a.m_Pos, 2560);
    EXPECT_EQ(a.FollowSpeed(), 0) << "held at a limit, the scroll speed counts as 0";
    a.SetAutoScroll(0, 200);
    EXPECT_EQ(a.m_Speed, 0);
    EXPECT_EQ(a.m_Auto, 0);
    test::ResetWorldGlobals();
}

} // namespace
