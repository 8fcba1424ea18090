// The flow runner: how a flow's commands take their turns and their time,
// pause and resume, the flows before the stage starts, the flow operations,
// the exclusion numbers, the movement timing and the context of nested walks.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/scoped_report.h"
#include "support/stack_thread.h"
#include "world/command_object.h"
#include "world/flow_context.h"
#include "world/flow_fixture.h"
#include "world/world_bounds.h"

namespace {

using test::Command;
using test::Flow;

constexpr int kWait = 1;
constexpr int kFlowOperation = 16;
constexpr int kStageClear = 17;
constexpr int kCode = 36;
constexpr int kVariableOperation = 22;
constexpr int kStraight = 2;
constexpr int kTriggerAlways = 0;
constexpr int kTriggerBeforeStart = 18;
constexpr int kTriggerOperated = 19;

// The flow operation that starts the flows of an ID.
cEdCommand StartById(int id)
{
    return Command(kFlowOperation, 0, {0, 2, id}, 1);
}

// A parallel code command, such as one that counts runs in a variable.
cEdCommand Count(const std::string& text)
{
    cEdCommand code = Command(kCode, 0, {}, 1);
    code.m_Text = text;
    return code;
}

// A parallel variable operation: S<index> = S<index> + 1.
cEdCommand AddOneToS(int index)
{
    return Command(kVariableOperation, 0, {1, 1, index, 0, 0, 1, 0, 1}, 1);
}

class FlowRunner : public test::FlowFixture {
protected:
    // A started stage with one computer character that runs these flows.
    cNpcObj& CharaWith(std::vector<cEdFlow> flows)
    {
        std::erase_if(g_Stage.PlacedCharas, [](const cEdChara& c) { return c.nOperator == 1; });
        m_Play = std::make_unique<cGamePlay>();
        cEdChara& def = AddChara(20, 10);
        def.strName = "Walker";
        def.Flows = std::move(flows);
        Start();
        cNpcObj& chara = Chara(0);
        Play().m_CurChara = &chara;
        return chara;
    }

    // The runs that flows counting them in S0 make when the character is set
    // up, and then when one flow operation in play starts them all.
    std::pair<int, int> RunsAtSetUpAndByOneOperation(std::vector<cEdFlow> flows)
    {
        cNpcObj& chara = CharaWith(std::move(flows));
        std::int32_t& runs = Play().m_StageVars[0];
        const int atSetUp = runs;
        runs = 0;
        const cEdCommand startAll = Command(kFlowOperation, 0, {0, 1, 0}, 1);
        cCommandRun run;
        run.m_Command = &startAll;
        Play().m_CurFlowRun = nullptr;
        ExecFlowOperation(chara, run);
        return {atSetUp, runs};
    }

    // Steps a started flow until it finishes; the number of steps.
    static int StepsToFinish(cFlowRun& run, int limit = 100)
    {
        for (int step = 1; step <= limit; ++step)
            if (run.Step() == 1) return step;
        return -1;
    }
};

// Waits whose durations are set in sub-steps, each parallel or not.
std::vector<cEdCommand> Waits(const std::vector<int>& parallel)
{
    std::vector<cEdCommand> commands;
    for (int p : parallel)
        commands.push_back(Command(kWait, 0, {}, p));
    return commands;
}

TEST_F(FlowRunner, CommandsTakeTheirTurnsAndTheirTime)
{
    struct Case {
        std::vector<int> durations;
        std::vector<int> parallel;
        int steps;      // Step calls until the flow reports its end
        int runCounter; // sub-steps stepped without finishing
        int firstLeft;  // the first command's remaining time at the end
    };
    const Case cases[] = {
        {{2, 1, 3}, {0, 0, 0}, 6, 5, 0},
        // The parallel first command runs beside the last one, which ends
        // the flow at once: its remaining time is cut short by Stop.
        {{5, 1}, {1, 0}, 1, 0, 4},
        {{5, 1, 10}, {1, 0, 0}, 11, 10, 0},
        // Durations 0 and 1 both take one sub-step.
        {{0, 1, 0}, {0, 0, 0}, 3, 2, 0},
        // A parallel command outlasts the one after it and still runs on
        // every sub-step until its own end.
        {{2, 5, 1, 3}, {0, 1, 0, 0}, 6, 5, 0},
    };
    for (const Case& c : cases) {
        cNpcObj& chara = CharaWith({Flow(kTriggerOperated, Waits(c.parallel))});
        cFlowRun& run = chara.m_FlowRuns[0];
        for (std::size_t i = 0; i < c.durations.size(); ++i)
            run.m_Commands[i].m_Duration = c.durations[i];
        run.Start();
        EXPECT_EQ(StepsToFinish(run), c.steps);
        EXPECT_EQ(run.m_RunCounter, c.runCounter);
        EXPECT_EQ(run.m_Commands[0].m_Remaining, c.firstLeft);
        run.Stop(chara);
        EXPECT_EQ(run.m_Commands[0].m_Remaining, 0);
        EXPECT_EQ(run.m_Running, 0);
        // Started again, the flow runs from its first command as before.
        run.Start();
        EXPECT_EQ(StepsToFinish(run), c.steps);
        EXPECT_EQ(run.m_RunCounter, c.runCounter);
    }
}

TEST_F(FlowRunner, PausedFlowKeepsItsPlaceUntilResumed)
{
    // The pause comes from a flow listed before the waiting one, so that it
    // takes effect before the waiting flow's turn in the same sub-step.
    const cEdCommand resume = Command(kFlowOperation, 0, {3, 2, 7});
    cNpcObj& chara = CharaWith({Flow(kTriggerOperated, {Command(kFlowOperation, 0, {2, 2, 7})}),
                                Flow(kTriggerOperated, {Command(kWait)}, 0, 7)});
    cFlowRun& waiting = chara.m_FlowRuns[1];
    waiting.m_Commands[0].m_Duration = 60;
    waiting.Start();
    for (int i = 0; i < 40; ++i)
        chara.RunFlows(0);
    ASSERT_EQ(waiting.m_Commands[0].m_Remaining, 20);

    Play().m_CurChara = &chara;
    chara.m_FlowRuns[0].Start();
    chara.RunFlows(0);
    EXPECT_EQ(waiting.m_Paused, 1);
    for (int i = 0; i < 10; ++i)
        chara.RunFlows(0);
    EXPECT_EQ(waiting.m_Commands[0].m_Remaining, 20);

    cCommandRun run;
    run.m_Command = &resume;
    ExecFlowOperation(chara, run);
    EXPECT_EQ(waiting.m_Paused, 0);
    EXPECT_EQ(waiting.m_Running, 1);
    EXPECT_EQ(waiting.m_Commands[0].m_Remaining, 20);
    chara.RunFlows(0);
    EXPECT_EQ(waiting.m_Commands[0].m_Remaining, 19);
}

TEST_F(FlowRunner, BeforeStartFlowsRunOnlyTheirInstantParallelCommands)
{
    cEdCommand move = test::MoveCommand(kStraight, 10, [](cEdMove& m) { m.m_Dir = 2; });
    move.m_Parallel = 1;
    // A parallel stage clear runs (next stage 7); one without the flag is skipped (9).
    cNpcObj& chara =
        CharaWith({Flow(kTriggerBeforeStart, {move, Command(kStageClear, 0, {1, 7, 0, 0, 0}, 1),
                                              Command(kStageClear, 0, {1, 9, 0, 0, 0})})});
    EXPECT_EQ(Play().m_NextStage, 7) << "the set-up fired the flow";
    EXPECT_EQ(Play().m_ClearRequest, 1);
    Play().m_NextStage = 0;
    Play().m_ClearRequest = 0;
    chara.m_SpeedX = 0;
    chara.ResetFlowStepFlags();
    chara.FireFlows(kTriggerBeforeStart);
    EXPECT_EQ(Play().m_NextStage, 7);
    EXPECT_EQ(chara.m_SpeedX, 0) << "the movement is not an instant command";
    const cFlowRun& run = chara.m_FlowRuns[0];
    EXPECT_EQ(run.m_Running, 0);
    EXPECT_EQ(run.m_Commands[0].m_Remaining, 0);
}

// Flows that start themselves or each other from their instant commands:
// a flow running them already is not started again, so each runs once.
TEST_F(FlowRunner, BeforeStartFlowsThatStartThemselvesOrEachOtherRunOnceEach)
{
    std::vector<cEdFlow> flows = {
        // Flow 1 starts itself; flows 2 and 3 start each other.
        Flow(kTriggerBeforeStart, {Count("v1 = v1 + 1"), Command(kFlowOperation, 0, {0, 0, 0}, 1)},
             0, 1),
        Flow(kTriggerBeforeStart, {Count("v2 = v2 + 1"), StartById(3)}, 0, 2),
        Flow(kTriggerBeforeStart, {Count("v3 = v3 + 1"), StartById(2)}, 0, 3),
    };
    cNpcObj& chara = CharaWith(flows);
    EXPECT_EQ(chara.m_Vars[1], 1);
    EXPECT_EQ(chara.m_Vars[2], 1);
    EXPECT_EQ(chara.m_Vars[3], 1);
    for (const cFlowRun& run : chara.m_FlowRuns)
        EXPECT_EQ(run.m_Running, 0);
}

// A chain of before-start flows, each starting the next by its ID, runs
// nested whole: each flow's last command sees the whole chain after it run.
// The nesting bound protects only the stack: the longest chain that IDs
// can make (26 IDs an author gives, 255 a file may hold) runs on a stack
// the size of the game thread's (the sanitized build's frames are the
// largest).
TEST_F(FlowRunner, ChainsOfBeforeStartFlowsRunNestedWhole)
{
    for (const int length : {26, 255}) {
        SCOPED_TRACE(length);
        std::vector<cEdFlow> flows;
        for (int id = 1; id <= length; ++id) {
            const std::string record = "S" + std::to_string(id - 1) + " = v4";
            flows.push_back(Flow(kTriggerBeforeStart,
                                 {Count("v4 = v4 + 1"), StartById(id + 1), Count(record)}, 0, id));
        }
        cNpcObj* chara = nullptr;
        ASSERT_TRUE(test::RunWithStack(test::kGameThreadStack, [&] { chara = &CharaWith(flows); }));
        EXPECT_EQ(chara->m_Vars[4], length);
        std::vector<std::int32_t> recorded(Play().m_StageVars.begin(),
                                           Play().m_StageVars.begin() + length);
        EXPECT_EQ(recorded, std::vector<std::int32_t>(static_cast<std::size_t>(length), length));
    }
}

// Before-start flows that each count their runs in S0 and then start
// flows: n that each start all the others, or a chain of n whose links each
// start the next (the flow of the next ID) twice and then count their
// finished runs in S1.
std::vector<cEdFlow> EachStartingAllOthers(int n)
{
    std::vector<cEdFlow> flows;
    for (int i = 0; i < n; ++i)
        flows.push_back(
            Flow(kTriggerBeforeStart, {AddOneToS(0), Command(kFlowOperation, 0, {0, 1, 0}, 1)}));
    return flows;
}

std::vector<cEdFlow> ChainStartingEachLinkTwice(int n)
{
    std::vector<cEdFlow> flows;
    for (int id = 1; id <= n; ++id)
        flows.push_back(Flow(kTriggerBeforeStart,
                             {AddOneToS(0), StartById(id + 1), StartById(id + 1), AddOneToS(1)}, 0,
                             id));
    return flows;
}

// Such flows run once along every way they can start each other; a handful
// run whole. One operation in play starts each of them, which then starts
// the others as at set-up.
TEST_F(FlowRunner, FlowsThatStartSeveralOthersRunEveryWayTheyCan)
{
    struct Case {
        std::vector<cEdFlow> flows;
        int atSetUp;
        int byOneOperation;
    };
    const Case cases[] = {
        {EachStartingAllOthers(4), 16, 4 * 16},
        {EachStartingAllOthers(8), 13700, 8 * 13700},
        // The sum of 2^k - 1 for k from 1 to 12.
        {ChainStartingEachLinkTwice(12), 4095, 8192 - 2 - 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flows.size());
        EXPECT_EQ(RunsAtSetUpAndByOneOperation(c.flows),
                  std::make_pair(c.atSetUp, c.byOneOperation));
    }
}

// Beyond a handful their runs would grow past any stage's (108 million for
// 12 flows, a billion for a chain of 30): one firing, the set-up's or a
// flow operation's, does at most kMaxNestedWork work. Each of these runs
// goes through its commands and one operation through the character's
// flows before the next starts. The first run of each flow comes early and
// is made, and the runs under way finish (no link of a chain stops
// another).
TEST_F(FlowRunner, FlowsThatStartSeveralOthersStopAtTheWorkOfOneFiring)
{
    struct Case {
        std::vector<cEdFlow> flows;
        std::int64_t workPerRun;
        bool chain;
    };
    const Case cases[] = {
        {EachStartingAllOthers(12), 2 + 12, false},
        {ChainStartingEachLinkTwice(30), 4 + 30, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flows.size());
        const int n = static_cast<int>(c.flows.size());
        const int most = static_cast<int>(kMaxNestedWork / c.workPerRun + 1);
        const auto [atSetUp, byOneOperation] = RunsAtSetUpAndByOneOperation(c.flows);
        EXPECT_GE(atSetUp, n);
        EXPECT_LE(atSetUp, most);
        EXPECT_GE(byOneOperation, n);
        EXPECT_LE(byOneOperation, most);
        if (c.chain) {
            EXPECT_EQ(Play().m_StageVars[1], atSetUp + byOneOperation);
        }
    }
}

// Nine flows that each start all the others make the edge: the set-up's
// firing runs them whole (e x 8! runs of 11 commands and flows each), one
// flow operation in play that starts all nine would take nine times as
// much and stops at the budget. The run report says so once in a stage's
// play, naming the flow refused first; the next set-up may say so again.
TEST_F(FlowRunner, NineFlowsThatEachStartAllOthersRunWholeAtSetUpAndOneOperationSaysWhereItStops)
{
    const test::ScopedReport report;
    const auto [atSetUp, byOneOperation] = RunsAtSetUpAndByOneOperation(EachStartingAllOthers(9));
    EXPECT_EQ(atSetUp, 109601);
    EXPECT_GE(byOneOperation, 9);
    EXPECT_LE(byOneOperation, kMaxNestedWork / (2 + 9) + 1);
    const std::vector<std::string> lines = report.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0],
                testing::AllOf(testing::StartsWith("flow "),
                               testing::HasSubstr(" of character \"Walker\" was not started: "),
                               testing::HasSubstr(std::to_string(kMaxNestedWork))));
    // Another operation in the same play, cut again, adds no line.
    const cEdCommand startAll = Command(kFlowOperation, 0, {0, 1, 0}, 1);
    cCommandRun run;
    run.m_Command = &startAll;
    Play().m_StageVars[0] = 0;
    ExecFlowOperation(Chara(0), run);
    EXPECT_LE(Play().m_StageVars[0], kMaxNestedWork / (2 + 9) + 1);
    EXPECT_EQ(report.Lines().size(), 1u);
    // A new set-up whose own firing is cut says so again.
    RunsAtSetUpAndByOneOperation(EachStartingAllOthers(12));
    EXPECT_EQ(report.Lines().size(), 2u);
}

TEST_F(FlowRunner, FlowOperationsChangeTheChosenFlows)
{
    struct Case {
        int operation;
        int running, paused, stoppedForGood, deleteRequest, abort;
    };
    // 0 start, 1 end, 2 pause, 3 resume, 4 delete, 5 stop for good, 6 nothing.
    const Case cases[] = {
        {0, 1, 0, 0, 0, 1}, {1, 0, 0, 0, 0, 1}, {2, 1, 1, 0, 0, 1}, {3, 1, 0, 0, 0, 0},
        {4, 1, 0, 0, 1, 1}, {5, 1, 0, 1, 0, 1}, {6, 1, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        cNpcObj& chara =
            CharaWith({Flow(kTriggerOperated, {Command(kWait), Command(kWait)}, 0, 4)});
        cFlowRun& target = chara.m_FlowRuns[0];
        target.m_Commands[0].m_Duration = 10;
        target.Start();
        for (int i = 0; i < 3; ++i)
            target.Step();
        ASSERT_EQ(target.m_Commands[0].m_Remaining, 7);
        const cEdCommand operation = Command(kFlowOperation, 0, {c.operation, 2, 4});
        cCommandRun run;
        run.m_Command = &operation;
        Play().m_CurChara = &chara;
        Play().m_CurFlowRun = nullptr;
        ExecFlowOperation(chara, run);
        EXPECT_EQ(target.m_Running, c.running) << c.operation;
        EXPECT_EQ(target.m_Paused, c.paused) << c.operation;
        EXPECT_EQ(target.m_StoppedForGood, c.stoppedForGood) << c.operation;
        EXPECT_EQ(target.m_DeleteRequest, c.deleteRequest) << c.operation;
        EXPECT_EQ(chara.m_FlowDeleted, c.deleteRequest) << c.operation;
        EXPECT_EQ(target.m_Abort, c.abort) << c.operation;
        if (c.operation == 0) {
            // A fresh start: the first command begins again from its full time.
            target.Step();
            EXPECT_EQ(target.m_Commands[0].m_Remaining, 9);
        }
    }
}

TEST_F(FlowRunner, OperationOnItsOwnFlowGivesUpTheRestOfThePass)
{
    // "終了" of this flow by a parallel command: the next command of the
    // stopped flow does not run in the same pass.
    cNpcObj& chara = CharaWith(
        {Flow(kTriggerOperated, {Command(kFlowOperation, 0, {1, 0, 0}, 1), Command(kWait)})});
    cFlowRun& run = chara.m_FlowRuns[0];
    run.m_Commands[1].m_Duration = 5;
    run.Start();
    chara.RunFlows(0);
    EXPECT_EQ(run.m_Running, 0);
    EXPECT_EQ(run.m_Commands[1].m_Remaining, 0);
    EXPECT_EQ(run.m_Commands[1].m_Done, 0);

    // "開始" of this flow runs it again from its first command.
    cNpcObj& other =
        CharaWith({Flow(kTriggerOperated,
                        {Command(kWait), Command(kFlowOperation, 0, {0, 0, 0}), Command(kWait)})});
    cFlowRun& again = other.m_FlowRuns[0];
    again.m_Commands[0].m_Duration = 2;
    again.Start();
    for (int i = 0; i < 3; ++i)
        other.RunFlows(0);
    EXPECT_EQ(again.m_Running, 1);
    EXPECT_EQ(again.m_Commands[0].m_Done, 0);
    other.RunFlows(0);
    EXPECT_EQ(again.m_Commands[0].m_Remaining, 1);
}

TEST_F(FlowRunner, StopForeverKeepsAnIdleFlowFromEverStarting)
{
    cNpcObj& chara = CharaWith({Flow(kTriggerAlways, {Command(kWait)})});
    cFlowRun& run = chara.m_FlowRuns[0];
    run.Stop(chara);
    run.StopForever(chara);
    EXPECT_EQ(run.m_StoppedForGood, 1);
    EXPECT_EQ(run.m_Running, 0);
    EXPECT_EQ(chara.m_FlowEnded, 0);
    chara.ResetFlowStepFlags();
    chara.FireFlows(kTriggerAlways);
    EXPECT_EQ(run.m_Running, 0);
}

TEST_F(FlowRunner, ExclusionNumbersLetOneAlwaysFlowRunAtATime)
{
    struct Case {
        int number;
        bool excludes;
    };
    // Numbers outside 1 to 26 mean no exclusion.
    const Case cases[] = {{3, true},   {26, true},  {0, false},
                          {27, false}, {-1, false}, {100, false}};
    for (const Case& c : cases) {
        cNpcObj& chara = CharaWith({Flow(kTriggerAlways, {Command(kWait)}, c.number),
                                    Flow(kTriggerAlways, {Command(kWait)}, c.number)});
        chara.m_FlowRuns[0].m_Commands[0].m_Duration = 4;
        chara.ResetFlowStepFlags();
        chara.FireFlows(kTriggerAlways);
        EXPECT_EQ(chara.m_FlowRuns[0].m_Running, 1) << c.number;
        EXPECT_EQ(chara.m_FlowRuns[1].m_Running, c.excludes ? 0 : 1) << c.number;
        if (!c.excludes) continue;
        // Running the first: the second stays out while it runs, and in the
        // frame in which the first started even once it has ended.
        for (int i = 0; i < 4; ++i) {
            chara.RunFlows(0);
            chara.FireFlows(kTriggerAlways);
        }
        EXPECT_EQ(chara.m_FlowRuns[0].m_Running, 0);
        EXPECT_EQ(chara.m_FlowRuns[1].m_Running, 0);
        chara.ResetFlowStepFlags();
        chara.FireFlows(kTriggerAlways);
        EXPECT_EQ(chara.m_FlowRuns[0].m_Running, 1) << "listed first, it starts again first";
        EXPECT_EQ(chara.m_FlowRuns[1].m_Running, 0);
    }
}

TEST_F(FlowRunner, MovementTimingFromADistance)
{
    struct Case {
        int calcMode, distance, distanceStep, unit, copy;
        int duration;
        double speed;
        int wantDuration;
        double wantSpeed;
    };
    const Case cases[] = {
        {1, 5, 0, 0, 0, 10, 0.5, 10, 8.0}, // 80 px in 10 sub-steps
        {1, 5, 1, 1, 3, 4, 0.5, 4, 2.0},   // (5 + 3) px in pixels
        {1, 5, 0, 0, 0, 0, 0.5, 0, 80.0},  // duration 0: one sub-step
        {2, 5, 0, 0, 0, 10, 3.0, 26, 3.0}, // 80 / 3 truncated
        {2, 5, 0, 0, 0, 10, 0.0, 10, 0.0}, // speed 0: the time given stays
        {0, 5, 0, 0, 0, 10, 0.5, 10, 0.5}, // no timing mode
    };
    for (const Case& c : cases) {
        cEdCommand command = test::MoveCommand(kStraight, 0, [&](cEdMove& m) {
            m.m_CalcMode = static_cast<std::uint8_t>(c.calcMode);
            m.m_Distance = static_cast<std::int16_t>(c.distance);
            m.m_DistanceStep = static_cast<std::int16_t>(c.distanceStep);
            m.m_DistanceUnit = static_cast<std::uint8_t>(c.unit);
        });
        cCommandRun run;
        run.m_Duration = c.duration;
        run.m_Speed = c.speed;
        run.SetMoveTiming(command, c.copy);
        EXPECT_EQ(run.m_Duration, c.wantDuration);
        EXPECT_DOUBLE_EQ(run.m_Speed, c.wantSpeed);
    }
}

TEST_F(FlowRunner, ExtremeDurationsAreHeldAtTheCountersEnd)
{
    cEdCommand longest = Command(kWait, 32767);
    longest.m_TimeStep = 32767;
    g_Stage.nSpeedLevel = 10;
    cNpcObj& chara = CharaWith({});
    chara.m_CopyNo = 32767;
    chara.InstallFlows({Flow(kTriggerOperated, {longest})}, 0, 0, -1);
    EXPECT_EQ(chara.m_FlowRuns[0].m_Commands[0].m_Duration, INT_MAX);
    longest.m_Time = longest.m_TimeStep = -32768;
    chara.InstallFlows({Flow(kTriggerOperated, {longest})}, 0, 0, -1);
    EXPECT_EQ(chara.m_FlowRuns[0].m_Commands[0].m_Duration, INT_MIN);
    // A negative duration still takes one sub-step.
    chara.m_FlowRuns[0].Start();
    EXPECT_EQ(StepsToFinish(chara.m_FlowRuns[0]), 1);
}

TEST_F(FlowRunner, NestedWalksPutTheContextBack)
{
    cNpcObj& chara = CharaWith({Flow(1, {Command(kWait)})});
    cFlowRun outerFlow;
    cCommandRun outerCommand;
    Play().m_CurChara = &Player();
    Play().m_CurFlowRun = &outerFlow;
    Play().m_CurCommandRun = &outerCommand;
    chara.FireFlows(1);
    EXPECT_EQ(Play().m_CurChara, &Player());
    EXPECT_EQ(Play().m_CurFlowRun, &outerFlow);
    EXPECT_EQ(Play().m_CurCommandRun, &outerCommand);
    chara.RunFlows(0);
    EXPECT_EQ(Play().m_CurChara, &Player());
    EXPECT_EQ(Play().m_CurFlowRun, &outerFlow);
    EXPECT_EQ(Play().m_CurCommandRun, &outerCommand);
    EXPECT_EQ(chara.m_FlowWalks, 0);
    // At the top level the walk leaves nothing current.
    Play().m_CurChara = nullptr;
    Play().m_CurFlowRun = nullptr;
    Play().m_CurCommandRun = nullptr;
    chara.RunFlows(0);
    EXPECT_EQ(Play().m_CurChara, nullptr);
    EXPECT_EQ(Play().m_CurFlowRun, nullptr);
}

} // namespace
