// A character's flow index: it follows every change of the flow list and
// of its runs, so that the events that ask it (a trigger, a removal, a
// change or an operation by ID) find what a walk over the whole list finds,
// at the cost of what they find.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "world/command_lists.h"
#include "world/contact_fixture.h"
#include "world/flow_fixture.h"
#include "world/flows.h"
#include "world/hit_checks.h"
#include "world/trace.h"
#include "world/work_meter.h"
#include "world/world_bounds.h"

namespace {

using test::Command;
using test::ContactStage;
using test::Flow;
using test::FlowChange;

constexpr int kWait = 1;
constexpr int kTriggerOperated = 19;

// A flow that waits a second once started.
cEdFlow Waiting(int trigger, int id)
{
    return Flow(trigger, {Command(kWait, 10)}, 0, id);
}

// What a flow list holds as a test compares it: each flow's trigger and ID,
// and its run's state.
struct RunState {
    int trigger;
    int id;
    int serial;
    int running;
    int paused;
    int forever;
    int fired;

    bool operator==(const RunState&) const = default;
};

std::vector<RunState> StateOf(const cCharaObj& chara)
{
    std::vector<RunState> state;
    for (std::size_t i = 0; i < chara.m_FlowRuns.size(); ++i) {
        const cFlowRun& run = chara.m_FlowRuns[i];
        const cEdFlow& flow = chara.m_Def.Flows[i];
        state.push_back({flow.m_Trigger, flow.m_FlowId, run.m_Serial, run.m_Running, run.m_Paused,
                         run.m_StoppedForGood, run.m_FiredThisFrame});
    }
    return state;
}

class FlowIndex : public ContactStage {
public:
    // A flow operation run by a flow of the character (the current one).
    void Operate(cCharaObj& chara, int operation, int chosen, int id, std::size_t current)
    {
        test::OperateFlows(stage, chara, operation, chosen, id, current);
    }

    // The flow work an action counts.
    template <class Action> static std::int64_t FlowWorkOf(Action action)
    {
        const std::int64_t before = WorldWork().flows;
        action();
        return WorldWork().flows - before;
    }
};

// Random changes of the list (insertions anywhere, removals, changes and
// operations by ID, removals by index, copies of the character) and of the
// runs (starts, stops, pauses, resumes, stops for good, triggers, the
// start of a sub-step): after each the index holds what one built anew
// would, and a trigger starts exactly the idle flows of the trigger that a
// walk over the list finds. The same steps with every search by ID walking
// the whole list end in the same flows and runs.
TEST_F(FlowIndex, FollowsEveryChangeAsAWalkOverTheListWouldFind)
{
    const test::NoTrace quiet;
    auto play = [this](bool whole) {
        WalkWholeFlowLists(whole);
        std::mt19937 random(76);
        auto pick = [&random](int n) {
            return static_cast<int>(random() % static_cast<unsigned>(n));
        };
        cNpcObj& chara = AddChara(2, {600, 600});
        std::vector<std::vector<RunState>> states;
        for (int step = 0; step < 1500; ++step) {
            const std::size_t count = chara.m_FlowRuns.size();
            const auto any = [&] {
                return count ? static_cast<std::size_t>(pick(static_cast<int>(count))) : 0;
            };
            switch (pick(12)) {
            case 0:
            case 1: {
                std::vector<cEdFlow> added;
                for (int k = pick(4); k >= 0; --k)
                    added.push_back(Waiting(pick(21) - 1, pick(5)));
                chara.InstallFlows(added, 0, 1, pick(3) == 0 ? -1 : static_cast<int>(any()));
                break;
            }
            case 2:
                chara.RemoveFlowsById(pick(20) == 0 ? 0 : 1 + pick(4));
                break;
            case 3: {
                // As many as the ID holds, or another count.
                const int id = 1 + pick(4);
                const auto held = std::count_if(
                    chara.m_Def.Flows.Items().begin(), chara.m_Def.Flows.Items().end(),
                    [id](const cEdFlow& f) { return f.m_FlowId == id; });
                std::vector<cEdFlow> flows(pick(2) ? static_cast<std::size_t>(held)
                                                   : static_cast<std::size_t>(pick(3)),
                                           Waiting(pick(20), pick(5)));
                ExecFlowChange(chara, FlowChange(1, id, flows), 0);
                break;
            }
            case 4:
                if (count) chara.RemoveFlow(static_cast<int>(any()));
                break;
            case 5:
                Operate(chara, pick(6), pick(3), pick(5), pick(4) == 0 ? count : any());
                break;
            case 6:
            case 7:
                if (count) {
                    cFlowRun& run = chara.m_FlowRuns[any()];
                    stage.m_CurChara = &chara;
                    switch (pick(5)) {
                    case 0:
                        run.Start();
                        break;
                    case 1:
                        run.Stop(chara);
                        break;
                    case 2:
                        run.Pause();
                        break;
                    case 3:
                        run.Resume();
                        break;
                    default:
                        run.StopForever(chara);
                        break;
                    }
                    stage.m_CurChara = nullptr;
                }
                break;
            case 8:
            case 9: {
                const int trigger = 1 + pick(19);
                std::vector<std::size_t> idle;
                for (std::size_t i = 0; i < count; ++i)
                    if (chara.m_FlowRuns[i].Idle() && chara.m_Def.Flows[i].m_Trigger == trigger)
                        idle.push_back(i);
                EXPECT_EQ(chara.MayFireFlows(trigger), !idle.empty());
                chara.FireFlows(trigger);
                for (std::size_t i : idle)
                    EXPECT_TRUE(chara.m_FlowRuns[i].m_FiredThisFrame)
                        << "step " << step << " flow " << i;
                break;
            }
            case 10:
                chara.ResetFlowStepFlags();
                break;
            default: {
                // The character moves in memory, as a list of characters moves its elements.
                const cNpcObj copy(chara);
                chara = copy;
                break;
            }
            }
            if (!chara.m_FlowIndex.Matches(chara.m_FlowRuns)) {
                ADD_FAILURE() << "the index differs from the list after step " << step;
                break;
            }
            states.push_back(StateOf(chara));
        }
        WalkWholeFlowLists(false);
        return states;
    };
    const std::vector<std::vector<RunState>> indexed = play(false);
    const std::vector<std::vector<RunState>> walked = play(true);
    ASSERT_EQ(indexed.size(), walked.size());
    for (std::size_t step = 0; step < indexed.size(); ++step)
        ASSERT_EQ(indexed[step], walked[step]) << "step " << step;
    // The steps reached long lists and both ends of them.
    EXPECT_GT(std::max_element(indexed.begin(), indexed.end(),
                               [](const auto& a, const auto& b) { return a.size() < b.size(); })
                  ->size(),
              40u);
}

// Events on a list at the cap cost what they find: a removal, a change or
// an operation by an ID the list does not hold, or a trigger none of whose
// flows is idle, reads no flow; one that finds flows reads those (and a
// removal the flows it moves after them). Walked whole, each reads the list.
TEST_F(FlowIndex, EventsCostTheFlowsTheyFind)
{
    const test::NoTrace quiet;
    constexpr int kHeld = 3;
    constexpr int kAbsent = 9;
    cNpcObj& chara = AddChara(2, {600, 600});
    stage.m_CurChara = &chara;
    auto fill = [&chara] {
        std::vector<cEdFlow> flows(kMaxCharaFlows, Waiting(kTriggerOperated, 1));
        // A few flows of ID 2 near the end, a trigger none of whose flows is idle.
        for (std::size_t k = 0; k < kHeld; ++k)
            flows[kMaxCharaFlows - 1 - k].m_FlowId = 2;
        flows[kMaxCharaFlows / 2].m_Trigger = 5;
        chara.InstallFlows(flows, 0, 0, -1);
        chara.m_FlowRuns[kMaxCharaFlows / 2].Start();
    };
    struct Case {
        const char* name;
        void (*event)(FlowIndex&, cNpcObj&);
        std::int64_t most;
    };
    const Case cases[] = {
        {"removal, absent", [](FlowIndex&, cNpcObj& c) { c.RemoveFlowsById(kAbsent); }, 2},
        {"change, absent, at the cap",
         [](FlowIndex&, cNpcObj& c) {
             ExecFlowChange(c, FlowChange(1, kAbsent, {Waiting(1, 4)}), 0);
         },
         2},
        {"operation, absent", [](FlowIndex& t, cNpcObj& c) { t.Operate(c, 2, 2, kAbsent, 0); }, 2},
        {"trigger, none idle", [](FlowIndex&, cNpcObj& c) { c.FireFlows(5); }, 0},
        {"operation, held", [](FlowIndex& t, cNpcObj& c) { t.Operate(c, 2, 2, 2, 0); }, 2 * kHeld},
        {"removal, held", [](FlowIndex&, cNpcObj& c) { c.RemoveFlowsById(2); }, 8 * kHeld},
        // Three flows in place of three: each new flow and its command linked.
        {"change in place",
         [](FlowIndex&, cNpcObj& c) {
             ExecFlowChange(c, FlowChange(1, 2, std::vector<cEdFlow>(kHeld, Waiting(1, 4))), 0);
         },
         8 * kHeld},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool whole : {false, true}) {
            fill();
            WalkWholeFlowLists(whole);
            const std::int64_t work = FlowWorkOf([&] { c.event(*this, chara); });
            WalkWholeFlowLists(false);
            if (whole && c.most > 0) {
                EXPECT_GE(work, static_cast<std::int64_t>(kMaxCharaFlows) - 2 * kHeld);
            } else if (!whole) {
                EXPECT_LE(work, c.most);
            }
            EXPECT_TRUE(chara.m_FlowIndex.Matches(chara.m_FlowRuns));
        }
    }
}

// After a long list shrank, an event that reads the list again from a
// position counts what it counts on a list that was never longer: the
// positions from there to the new end, not to the old one. Removing flow 5
// of `kept` counts one flow stopped, the kept - 5 after it moved, the
// kept - 6 read again, and the words of positions 5 to the old end
// cleared in each of the three sets (the idle flows of the trigger, IDs 1
// and 2).
TEST_F(FlowIndex, ARebuildAfterTheListShrankCountsItsNewLength)
{
    const test::NoTrace quiet;
    struct Case {
        std::size_t longest;
        std::size_t kept;
    };
    for (const Case c : {Case{2000, 10}, Case{kMaxCharaFlows, 10}, Case{3000, 100}}) {
        SCOPED_TRACE(testing::Message() << c.longest << " down to " << c.kept);
        auto removeFifth = [](cNpcObj& chara) {
            const std::int64_t links = FlowLinkWork();
            const std::int64_t work = FlowWorkOf([&] { chara.RemoveFlow(5); });
            EXPECT_TRUE(chara.m_FlowIndex.Matches(chara.m_FlowRuns));
            return work - (FlowLinkWork() - links);
        };
        const std::vector<cEdFlow> kept(c.kept, Waiting(kTriggerOperated, 2));
        cNpcObj& shrunk = AddChara(2, {600, 600});
        shrunk.InstallFlows(kept, 0, 0, -1);
        shrunk.InstallFlows(std::vector<cEdFlow>(c.longest - c.kept, Waiting(kTriggerOperated, 1)),
                            0, 1, -1);
        shrunk.RemoveFlowsById(1);
        ASSERT_EQ(shrunk.m_FlowRuns.size(), c.kept);
        // Its twin held one flow of ID 1 beside them, so that it keeps the same sets.
        cNpcObj& twin = AddChara(2, {600, 600});
        twin.InstallFlows(kept, 0, 0, -1);
        twin.InstallFlows({Waiting(kTriggerOperated, 1)}, 0, 1, -1);
        twin.RemoveFlowsById(1);
        const auto words = static_cast<std::int64_t>((c.kept - 1) / 64 + 1);
        const auto n = static_cast<std::int64_t>(c.kept);
        const std::int64_t steps = 1 + (n - 5) + (n - 6) + 3 * words;
        EXPECT_EQ(removeFifth(twin), steps);
        EXPECT_EQ(removeFifth(shrunk), steps);
    }
}

// A list that grows and shrinks by one flow across the edge of a word of
// its index pays for a new size once, not at every change: each later
// cycle counts what one within a word counts. An entry at the end reads
// the new flow; the removal stops it, moves none and clears its word in
// the one set (the idle flows of the trigger).
TEST_F(FlowIndex, ALengthGoingToAndFroAcrossAWordsEdgeIsResizedOnce)
{
    const test::NoTrace quiet;
    for (const std::size_t length : {std::size_t{64}, std::size_t{192}, std::size_t{100}}) {
        SCOPED_TRACE(length);
        cNpcObj& chara = AddChara(2, {600, 600});
        chara.InstallFlows(std::vector<cEdFlow>(length, Waiting(kTriggerOperated, 0)), 0, 0, -1);
        std::vector<std::int64_t> cycles;
        for (int cycle = 0; cycle < 6; ++cycle) {
            const std::int64_t links = FlowLinkWork();
            const std::int64_t work = FlowWorkOf([&] {
                chara.InstallFlows({Waiting(kTriggerOperated, 0)}, 0, 1, -1);
                chara.RemoveFlow(static_cast<int>(length));
            });
            cycles.push_back(work - (FlowLinkWork() - links));
        }
        ASSERT_EQ(chara.m_FlowRuns.size(), length);
        EXPECT_TRUE(chara.m_FlowIndex.Matches(chara.m_FlowRuns));
        // Read 1; stop 1, move 1, clear 1 word of 1 set.
        const std::vector<std::int64_t> steady(cycles.size() - 1, 1 + 1 + 1 + 1);
        EXPECT_EQ(std::vector<std::int64_t>(cycles.begin() + 1, cycles.end()), steady);
    }
}

// A character holding thousands of idle flows that no hit starts, under a
// pile of harmful shots and guarded after the first hit: a hit pass counts
// and finds what it does for the same character with one such flow.
TEST_F(FlowIndex, ShotsThatHitReadNoFlowTheyCannotStart)
{
    const test::NoTrace quiet;
    constexpr int kShots = 2000;
    auto pass = [this](std::size_t flows) {
        Build(1);
        g_Stage.nCharaGuard = 1;
        cNpcObj& target = AddChara(2, {600, 600, 32, 32});
        target.InstallFlows(std::vector<cEdFlow>(flows, Waiting(kTriggerOperated, 1)), 0, 0, -1);
        cEdShot harmful = ShotDef();
        harmful.m_Pierce = 1;
        harmful.m_Power = 1;
        for (int i = 0; i < kShots; ++i)
            AddShot(1, 600 + i % 16, 600 + i % 16, harmful);
        const WorldWorkCount before = WorldWork();
        CheckHits();
        const WorldWorkCount done = WorldWork() - before;
        EXPECT_EQ(target.m_Hp, 9) << "hurt once, then guarded";
        return done;
    };
    const WorldWorkCount one = pass(1);
    const WorldWorkCount many = pass(4000);
    EXPECT_EQ(many.objects, one.objects);
    EXPECT_EQ(many.flows, one.flows);
    EXPECT_GT(one.objects, kShots);
}

} // namespace
