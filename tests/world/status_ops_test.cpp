// Status and variable conditions and operations: the operation table,
// percentages, value sources, the system values and the life check.

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "data/ed_command.h"
#include "data/ed_cond.h"
#include "support/world_fixture.h"
#include "world/compare_op.h"
#include "world/random.h"
#include "world/status_ops.h"

namespace {

TEST(StatusArithmetic, OperationTable)
{
    struct Case {
        std::int32_t value;
        std::int32_t operand;
        int op;
        std::int32_t expected;
    };
    // Op codes are 0 =, 1 +, 2 -, 3 x, 4 /, 5 %, 6 percent, each result held to the bounds; 65536
    // x 65537 wrapped in 32 bits would be 65536, so the expected 999999 shows the product is not
    // wrapped.
    const Case cases[] = {
        {5, 9, 0, 9},                  // =
        {5, 9, 1, 14},                 // +
        {5, 9, 2, -4},                 // -
        {999999, 2, 3, 999999},        // x held at the top
        {-999999, 2, 3, -999999},      // and at the bottom
        {70000, 70000, 3, 999999},     // an overflowing product
        {65536, 65537, 3, 999999},     // one that wraps to a positive 32-bit number
        {-70000, 70000, 3, -999999},   //
        {7, 2, 4, 3},                  // / toward zero
        {-7, 2, 4, -3},                //
        {-7, 2, 5, -1},                // remainder with the sign of the value
        {7, 0, 4, 7},                  // / 0 leaves the value
        {7, 0, 5, 7},                  // % 0 too
        {7, 50, 6, 4},                 // 3.5 rounded away from zero
        {-7, 50, 6, -4},               //
        {200, 30, 6, 60},              //
        {5, 9, 7, 5},                  // an unknown code changes nothing
        {999999, 999999, 1, 999999},   // + clamped
        {-999999, 999999, 2, -999999}, // - clamped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " op " << c.op << " " << c.operand);
        std::int32_t v = c.value;
        // The last two arguments are the bounds; the value is changed in place.
        ApplyOp(v, c.operand, c.op, -999999, 999999);
        EXPECT_EQ(v, c.expected);
    }
    // The full 32-bit range: no operation traps or wraps.
    std::int32_t v = INT_MIN;
    // INT_MIN / -1 does not fit an int; the expected result is INT_MAX, and INT_MIN % -1 gives 0.
    ApplyOp(v, -1, 4, INT_MIN, INT_MAX);
    EXPECT_EQ(v, INT_MAX);
    v = INT_MIN;
    ApplyOp(v, -1, 5, INT_MIN, INT_MAX);
    EXPECT_EQ(v, 0);
    v = INT_MAX;
    ApplyOp(v, INT_MAX, 1, INT_MIN, INT_MAX);
    EXPECT_EQ(v, INT_MAX);
    v = INT_MIN;
    ApplyOp(v, INT_MAX, 2, INT_MIN, INT_MAX);
    EXPECT_EQ(v, INT_MIN);
    v = INT_MAX;
    // INT_MAX percent of INT_MAX is far above the range and is held at INT_MAX.
    ApplyOp(v, INT_MAX, 6, INT_MIN, INT_MAX);
    EXPECT_EQ(v, INT_MAX);
}

TEST(StatusArithmetic, NarrowFieldsTakeTheOperandsLowBits)
{
    // The 8-bit form first keeps the operand's low 8 bits: 300 is 256 + 44, so 10 + 44 = 54, and
    // for impact 0 + 44 is then clamped to 20.
    std::int8_t id = 10;
    ApplyOp8(id, 300, 1, 0, 99);
    EXPECT_EQ(id, 54) << "300 counts as 44";
    std::int8_t impact = 0;
    ApplyOp8(impact, 300, 1, -20, 20);
    EXPECT_EQ(impact, 20);
    impact = 100;
    ApplyOp8(impact, 100, 1, -128, 127);
    EXPECT_EQ(impact, 127) << "the sum is clamped, not wrapped";
    std::int16_t stop = 10;
    // The 16-bit form keeps the low 16 bits, so 65536 + 5 adds 5; division by 0 leaves 15.
    ApplyOp16(stop, 65536 + 5, 1, 0, 200);
    EXPECT_EQ(stop, 15);
    ApplyOp16(stop, 0, 4, 0, 200);
    EXPECT_EQ(stop, 15);
}

TEST(StatusArithmetic, PercentagesAndComparisons)
{
    // PercentOf rounds halves away from zero: 7 x 50% = 3.5 gives 4, and -7 gives -4.
    EXPECT_EQ(PercentOf(7, 50), 4);
    EXPECT_EQ(PercentOf(-7, 50), -4);
    EXPECT_EQ(PercentOf(200, 30), 60);
    EXPECT_EQ(PercentOf(0, 12345), 0);
    EXPECT_EQ(PercentOf(INT_MAX, INT_MAX), INT_MAX) << "formed in 64 bits";
    // INT_MIN x INT_MAX / 100 lies far below the int range and is expected to saturate at INT_MIN.
    EXPECT_EQ(PercentOf(INT_MIN, INT_MAX), INT_MIN);
    std::int32_t v = 50;
    EXPECT_EQ(ClampInt(v, 1, 10), 10);
    // Each row {left, right, op} is expected to hold; codes 1 and 4 fail on equal values, 4
    // holding for a greater left and 1 for a smaller one.
    const int held[][3] = {{3, 3, 0}, {3, 4, 1}, {3, 3, 2}, {3, 3, 3}, {4, 3, 4}, {3, 4, 5}};
    for (const auto& h : held)
        EXPECT_EQ(CompareByOp(h[0], h[1], h[2]), 1) << h[2];
    EXPECT_EQ(CompareByOp(3, 3, 1), 0);
    EXPECT_EQ(CompareByOp(3, 3, 4), 0);
    EXPECT_EQ(CompareByOp(3, 3, 6), 0) << "codes beyond 5 never hold";
}

class StatusOps : public test::WorldTest {
protected:
    // The other character has 200 hit points and all variables zeroed; the player starts without a
    // target.
    void SetUp() override
    {
        WorldTest::SetUp();
        Start(test::MakeStage(20, 15, 2, 2));
        cNpcObj npc;
        npc.m_ObjNo = 1;
        npc.m_Operator = 1;
        npc.m_Def.nMaxHP = 200;
        npc.m_Hp = 200;
        npc.m_Vars.fill(0);
        other = &stage->AddChara(npc);
        player().m_TargetNo = -1;
    }

    // A status operation: target status (object, status) or variable.
    static cEdCommand Operation(int object, int status, int op, int constant)
    {
        // Eighteen parameters: 3 is the object, 4 the status, 5 the operator and 7 the constant;
        // tests set the source, random bounds, percent and hit-point modes where needed.
        cEdCommand c;
        c.m_Params.assign(18, 0);
        c.m_Params[3] = object;
        c.m_Params[4] = status;
        c.m_Params[5] = op;
        c.m_Params[7] = constant;
        return c;
    }
    static cEdCommand VariableOperation(int scope, int index, int op, int constant)
    {
        // Parameter 0 set to 1 turns the operation onto a variable, with parameter 1 the scope and
        // parameter 2 the index.
        cEdCommand c = Operation(0, 0, op, constant);
        c.m_Params[0] = 1;
        c.m_Params[1] = scope;
        c.m_Params[2] = index;
        return c;
    }
    // A condition on a status of self (0), target (1) or the system (2)
    // against a constant.
    static cEdCond Condition(int owner, int item, int op, int constant, int percent = 0)
    {
        cEdCond c;
        // Kind 4, with owner, item, operator and percent narrowed to a byte as the condition
        // fields hold them.
        c.m_Kind = 4;
        c.m_Owner = static_cast<std::uint8_t>(owner);
        c.m_Item = static_cast<std::uint8_t>(item);
        c.m_Op = static_cast<std::uint8_t>(op);
        c.m_Value = constant;
        c.m_Percent = static_cast<std::uint8_t>(percent);
        return c;
    }

    cNpcObj* other = nullptr;
};

TEST_F(StatusOps, ConditionsCompareInTheFieldsWidthAndByPercent)
{
    cNpcObj& c = *other;
    c.m_Hp = 60;
    // With percent set, the constant 30 means 30% of the 200 maximum, 60, so op 3 holds at 60 hit
    // points and fails at 61.
    EXPECT_EQ(TestStatusCondition(Condition(0, 1, 3, 30, 1), c), 1) << "HP <= 30% of 200";
    c.m_Hp = 61;
    EXPECT_EQ(TestStatusCondition(Condition(0, 1, 3, 30, 1), c), 0);
    c.m_Def.nDefence = 0;
    EXPECT_EQ(TestStatusCondition(Condition(0, 11, 0, 50, 1), c), 1) << "defence against 0";
    c.m_Def.nCharaId = 44;
    // The character id is compared in its narrow width, so 300 matches 44; the emblem number
    // likewise takes 65536 + 4 as 4.
    EXPECT_EQ(TestStatusCondition(Condition(0, 5, 0, 300), c), 1) << "300 cut to 44";
    c.m_Def.nEmblemNo = 4;
    EXPECT_EQ(TestStatusCondition(Condition(0, 7, 0, 65536 + 4), c), 1);
    c.m_Vars[3] = 9;
    cEdCond var = Condition(0, 0, 0, 9);
    var.m_Index = 3;
    EXPECT_EQ(TestStatusCondition(var, c), 1) << "status 0 is a character variable";
    EXPECT_EQ(TestStatusCondition(Condition(1, 1, 2, 0), player()), 0) << "no target: false";
    EXPECT_EQ(TestStatusCondition(Condition(0, 15, 0, 0), c), 0) << "no status 15";
    EXPECT_EQ(TestStatusCondition(Condition(0, 1, 6, 0), c), 0) << "no operator 6";
}

TEST_F(StatusOps, ConditionsOnVariablesAndTheSystem)
{
    stage->m_StageVars[4] = 12;
    cEdCond var = Condition(0, 0, 0, 12);
    // Left kind 1 reads a variable instead of a status; scope 1 is the stage variables, index 4.
    var.m_LeftKind = 1;
    var.m_VarScope = 1;
    var.m_Index = 4;
    EXPECT_EQ(TestStatusCondition(var, player()), 1);
    // With percent the variable is compared with 12% of its own value: 12 against about 1 fails, 0
    // against 0 holds.
    var.m_Percent = 1;
    EXPECT_EQ(TestStatusCondition(var, player()), 0) << "a percentage of 0";
    stage->m_StageVars[4] = 0;
    EXPECT_EQ(TestStatusCondition(var, player()), 1);

    g_Progress.nStageScore = 700;
    // Owner 2 reads system values: item 3 the stage score, 0 the time left and 4 the lives.
    EXPECT_EQ(TestStatusCondition(Condition(2, 3, 2, 700), player()), 1);
    stage->m_NoTimeLimit = 1;
    stage->m_TimeLeft = 999;
    EXPECT_EQ(TestStatusCondition(Condition(2, 0, 0, 0), player()), 1) << "no limit reads 0";
    // Unlimited lives make each lives comparison false, against 0 and 5 alike.
    g_Progress.nLives = kUnlimitedLives;
    EXPECT_EQ(TestStatusCondition(Condition(2, 4, 2, 0), player()), 0) << "unlimited: false";
    EXPECT_EQ(TestStatusCondition(Condition(2, 4, 1, 5), player()), 0);
    g_Progress.nLives = 3;
    EXPECT_EQ(TestStatusCondition(Condition(2, 4, 0, 3), player()), 1);
}

TEST_F(StatusOps, ValueSources)
{
    cEdCond cond = Condition(0, 1, 0, 0);
    cond.m_RightKind = 1; // random
    cond.m_RandMin = 5;
    cond.m_RandMax = 5;
    other->m_Hp = 5;
    EXPECT_EQ(TestStatusCondition(cond, *other), 1);
    // Reversed bounds are put in order.
    cond.m_RandMin = 9;
    cond.m_RandMax = 3;
    cond.m_Op = 3; // HP <= value
    other->m_Hp = 2;
    // With bounds 3 to 9 every draw is at least 3, so 2 hit points always pass op 3 and 10 never
    // do; a hundred draws check both.
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(TestStatusCondition(cond, *other), 1);
    other->m_Hp = 10;
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(TestStatusCondition(cond, *other), 0);

    // The status of another object, and the sight of a computer character.
    cEdCond status = Condition(0, 1, 0, 0);
    // Right kind 2 reads a status of another object: owner 1 is the runner's target, here the
    // player, and item 1 its hit points.
    status.m_RightKind = 2;
    status.m_RightOwner = 1;
    status.m_RightItem = 1;
    stage->SetTarget(*other, player().m_ObjNo);
    other->m_Hp = player().m_Hp;
    EXPECT_EQ(TestStatusCondition(status, *other), 1);
    // Item 8 of a computer character is not read as a value, and the condition is expected to fail
    // even against 0 hit points.
    status.m_RightOwner = 0;
    status.m_RightItem = 8;
    other->m_Hp = 0;
    EXPECT_EQ(TestStatusCondition(status, *other), 0) << "a computer character has no sight";
    // Right kind 3 reads a variable: scope 0 is the common variables, index 7.
    status.m_RightKind = 3;
    status.m_RightScope = 0;
    status.m_RightIndex = 7;
    g_Progress.vCommonVar[7] = 0;
    EXPECT_EQ(TestStatusCondition(status, *other), 1);

    // Operations: the same sources; bounds in either order.
    for (int i = 0; i < 100; ++i) {
        // Parameter 6 picks the source (1 random), 8 and 9 the bounds given in reverse; each draw
        // stored in stage variable 2 must fall in 3 to 9.
        cEdCommand op = VariableOperation(1, 2, 0, 0);
        op.m_Params[6] = 1;
        op.m_Params[8] = 9;
        op.m_Params[9] = 3;
        ExecStatusOperation(player(), op);
        ASSERT_GE(stage->m_StageVars[2], 3);
        ASSERT_LE(stage->m_StageVars[2], 9);
    }
}

TEST_F(StatusOps, ReadingTheStopValueRefreshesTheDeceleration)
{
    // Reading status 13 recomputes m_Decel from the stop rate even though it was 0 beforehand.
    other->m_Def.nStopRate = 50;
    other->m_Decel = 0;
    cEdCond stop = Condition(0, 13, 0, 50);
    EXPECT_EQ(TestStatusCondition(stop, *other), 1);
    // Stop x 0.01 a sub-step, at one sub-step a frame.
    EXPECT_DOUBLE_EQ(other->m_Decel, 0.5);
    // Adding 30 to 50 gives 80, and the write refreshes m_Decel to 0.8.
    cEdCommand set = Operation(0, 13, 1, 30);
    ExecStatusOperation(*other, set);
    EXPECT_EQ(other->m_Def.nStopRate, 80);
    EXPECT_DOUBLE_EQ(other->m_Decel, 0.8);
}

TEST_F(StatusOps, OperationsOnVariablesAndSystemValues)
{
    stage->m_StageVars[1] = 10;
    cEdCommand add = VariableOperation(1, 1, 1, 5);
    ExecStatusOperation(player(), add);
    EXPECT_EQ(stage->m_StageVars[1], 15);
    cEdCommand percent = VariableOperation(0, 2, 1, 50);
    // Parameter 14 makes the constant a percentage of the current value: 40 + 50% of 40 = 60.
    percent.m_Params[14] = 1;
    g_Progress.vCommonVar[2] = 40;
    ExecStatusOperation(player(), percent);
    EXPECT_EQ(g_Progress.vCommonVar[2], 60) << "+ 50% of the current value";

    // Setting the horizontal auto-scroll speed to 900 is expected to store 480, and the live
    // scroll stays in auto mode since the stage's flag is on.
    g_Stage.bAutoScrollX = 1;
    ExecStatusOperation(player(), Operation(2, 1, 0, 900));
    EXPECT_EQ(g_Stage.nAutoScrollX, 480);
    EXPECT_EQ(stage->m_ScrollX.m_Auto, 1);
    stage->m_TimeLeft = 10;
    // Time 10 + 5000 is held at 999, score 10 - 50 at 0, and lives 98 + 5 stop at 99.
    ExecStatusOperation(player(), Operation(2, 0, 1, 5000));
    EXPECT_EQ(stage->m_TimeLeft, 999);
    g_Progress.nStageScore = 10;
    ExecStatusOperation(player(), Operation(2, 3, 2, 50));
    EXPECT_EQ(g_Progress.nStageScore, 0);
    g_Progress.nLives = kUnlimitedLives;
    ExecStatusOperation(player(), Operation(2, 4, 2, 1));
    EXPECT_EQ(g_Progress.nLives, kUnlimitedLives) << "unlimited lives are not touched";
    g_Progress.nLives = 98;
    ExecStatusOperation(player(), Operation(2, 4, 1, 5));
    EXPECT_EQ(g_Progress.nLives, 99);
}

TEST_F(StatusOps, HitPointsBySumOrPercentAndTheInvincible)
{
    cNpcObj& c = *other;
    c.m_Hp = 100;
    // Status 1 is the hit points; parameter 15 picks the percentage base: 100 + 10% of 200 = 120,
    // then 120 + 10% of 120 = 132.
    cEdCommand heal = Operation(0, 1, 1, 10);
    heal.m_Params[15] = 1; // % of the maximum (200)
    ExecStatusOperation(c, heal);
    EXPECT_EQ(c.m_Hp, 120);
    heal.m_Params[15] = 2; // % of the current value
    ExecStatusOperation(c, heal);
    EXPECT_EQ(c.m_Hp, 132);
    heal.m_Params[15] = 3;
    ExecStatusOperation(c, heal);
    EXPECT_EQ(c.m_Hp, 132) << "an unknown mode leaves them";
    cEdCommand over = Operation(0, 1, 1, 500);
    // With parameter 16 set, 132 + 500 is held at the 200 maximum, and the gauge is expected to
    // restart its kGaugeFrames count.
    over.m_Params[16] = 1;
    ExecStatusOperation(c, over);
    EXPECT_EQ(c.m_Hp, 200) << "held at the maximum";
    EXPECT_EQ(c.m_HpGauge.m_Frames, kGaugeFrames);

    c.m_Def.nInvincible = 1;
    // Parameter 17 left at 0 lowers hit points even with nInvincible set: 200 - 50 = 150.
    cEdCommand hurt = Operation(0, 1, 2, 50);
    ExecStatusOperation(c, hurt);
    EXPECT_EQ(c.m_Hp, 150) << "forced past invincibility";
    hurt.m_Params[17] = 1;
    ExecStatusOperation(c, hurt);
    EXPECT_EQ(c.m_Hp, 150) << "unless the command spares the invincible";
    // The runner's own hit points never raise the life check.
    EXPECT_EQ(stage->m_LifeCheck, 0);
}

// Hit points or SP of -2147483648 (a maximum beyond the authoring range,
// as a file may hold it): the change to the operation's result is taken in
// 64 bits and held at the end of the int range.
TEST_F(StatusOps, AChangeFromTheFarEndOfTheRangeDoesNotWrap)
{
    struct Case {
        int status;
        int op;
        std::int32_t after;
    };
    // Status 1 HP, 2 SP; op 0 =, 2 -.
    const Case cases[] = {{1, 0, 0}, {1, 2, 0}, {2, 0, 0}, {2, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "status " << c.status << " op " << c.op);
        cNpcObj& chara = *other;
        const bool hp = c.status == 1;
        (hp ? chara.m_Def.nMaxHP : chara.m_Def.nMaxSP) = INT_MIN;
        std::int32_t& value = hp ? chara.m_Hp : chara.m_Sp;
        value = INT_MIN;
        cEdCommand set = Operation(0, c.status, c.op, 5);
        set.m_Params[16] = 1;
        ExecStatusOperation(chara, set);
        EXPECT_EQ(value, c.after) << "held to the maximum's range of none";
        // Both pools go back to 200 so the next case starts from the fixture's values.
        chara.m_Def.nMaxHP = chara.m_Def.nMaxSP = 200;
        chara.m_Hp = chara.m_Sp = 200;
    }
}

TEST_F(StatusOps, AnotherCharacterBroughtToZeroAsksForTheLifeCheck)
{
    stage->SetTarget(player(), other->m_ObjNo);
    // Status 3 of object 1 is the target's maximum hit points; setting it to 0 also brings its hit
    // points to 0 and, as another character, raises the life check.
    ExecStatusOperation(player(), Operation(1, 3, 0, 0));
    EXPECT_EQ(other->m_Def.nMaxHP, 0);
    EXPECT_EQ(other->m_Hp, 0);
    EXPECT_EQ(stage->m_LifeCheck, 1);

    stage->m_LifeCheck = 0;
    player().m_Def.nMaxHP = 10;
    player().m_Hp = 10;
    ExecStatusOperation(player(), Operation(0, 1, 0, 0));
    EXPECT_EQ(player().m_Hp, 0);
    EXPECT_EQ(stage->m_LifeCheck, 0) << "the runner's own hit points";

    player().m_TargetNo = -1;
    other->m_Def.nMaxHP = 5;
    // With no target the operation is dropped, so the maximum keeps 5.
    ExecStatusOperation(player(), Operation(1, 3, 0, 77));
    EXPECT_EQ(other->m_Def.nMaxHP, 5) << "no target: nothing happens";
}

TEST_F(StatusOps, OtherStatusesClampToTheirRanges)
{
    cNpcObj& c = *other;
    c.m_Def.nCharaId = 10;
    // Status 5, the character id, takes 300 as 44 (10 + 44 = 54); body impact is held at -20,
    // defence 0 x 5 stays 0, and body power 999999 x 2 is held at 999999.
    ExecStatusOperation(c, Operation(0, 5, 1, 300));
    EXPECT_EQ(c.m_Def.nCharaId, 54);
    ExecStatusOperation(c, Operation(0, 10, 0, -100));
    EXPECT_EQ(c.m_Def.nBodyImpact, -20);
    ExecStatusOperation(c, Operation(0, 11, 3, 5));
    EXPECT_EQ(c.m_Def.nDefence, 0);
    c.m_Def.nBodyPower = 999999;
    ExecStatusOperation(c, Operation(0, 9, 3, 2));
    EXPECT_EQ(c.m_Def.nBodyPower, 999999);
    cEdCommand var = Operation(0, 0, 0, 77);
    // Status 0 of object 0 is a character variable, indexed by parameter 2.
    var.m_Params[2] = 4;
    ExecStatusOperation(c, var);
    EXPECT_EQ(c.m_Vars[4], 77);
    cEdCommand percent = Operation(0, 6, 0, 50);
    percent.m_Params[14] = 1;
    // Status 6 is nZ; with parameter 14, = 50% sets it to half of 6.
    c.m_Def.nZ = 6;
    ExecStatusOperation(c, percent);
    EXPECT_EQ(c.m_Def.nZ, 3) << "= 50% of 6";
    c.m_Def.nMaxSP = 40;
    c.m_Sp = 30;
    // Status 4 is the SP maximum; lowering it to 20 brings SP 30 down to 20.
    ExecStatusOperation(c, Operation(0, 4, 0, 20));
    EXPECT_EQ(c.m_Sp, 20) << "SP lowered to the new maximum";
}

TEST_F(StatusOps, SightBelongsToCharactersOperatedByThePlayer)
{
    // Status 8, sight, on the player stores 5 and a sight range of 80; on the computer character
    // the definition keeps 0.
    ExecStatusOperation(player(), Operation(0, 8, 0, 5));
    EXPECT_EQ(player().m_Def.nSight, 5);
    EXPECT_EQ(player().m_SightRange, 80);
    ExecStatusOperation(*other, Operation(0, 8, 0, 5));
    EXPECT_EQ(other->m_Def.nSight, 0);
}

} // namespace
