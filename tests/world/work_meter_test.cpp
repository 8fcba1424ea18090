// The world's work meter: what is alive counts the objects and the
// characters' flows and overlays, sampled at each sub-step; the work of the
// hit checks, of flow links and of every walk over a character's flows
// adds up on the thread; and the play fuzzer's bound trips on a frame whose
// events each walk a long list.

#include <gtest/gtest.h>

#include <vector>

#include "world/chain_grid.h"
#include "world/command_lists.h"
#include "world/contact_fixture.h"
#include "world/flow_fixture.h"
#include "world/flow_run.h"
#include "world/flows.h"
#include "world/hit_checks.h"
#include "world/work_meter.h"
#include "world/world_bounds.h"

namespace {

using test::ContactStage;

class WorkMeter : public ContactStage {};

TEST_F(WorkMeter, AliveCountsObjectsAndFlows)
{
    const WorldWorkCount before = AliveInStage(stage);
    cNpcObj& c = AddChara(1, {200, 200});
    cEdFlow flow;
    flow.Clear();
    c.m_Def.Flows = {flow, flow, flow};
    c.InstallFlows(c.m_Def.Flows, 0, 0, -1);
    c.m_Overlays.emplace_back();
    cEdShot def = ShotDef();
    AddShot(2, 400, 400, def);
    AddShot(2, 500, 400, def);
    const WorldWorkCount added = AliveInStage(stage) - before;
    EXPECT_EQ(added.objects, 1 + 2);
    EXPECT_EQ(added.flows, 3 + 1);
}

TEST_F(WorkMeter, ChecksLinksAndWalksAddUp)
{
    for (int i = 0; i < 20; ++i)
        AddShot(2, 100 + 8 * i, 300, ShotDef());
    AddChara(1, {100, 300});
    const WorldWorkCount work = WorldWork();
    const std::int64_t links = FlowLinkWork();
    CheckHits();
    const std::int64_t checked = HitCheckWork();
    EXPECT_GT(checked, 20);
    cNpcObj& c = AddChara(1, {600, 600});
    c.m_Def.Flows = std::vector<cEdFlow>(50, test::Flow(1, {test::Command(1, 10)}));
    c.InstallFlows(c.m_Def.Flows, 0, 0, -1);
    const std::int64_t linked = FlowLinkWork() - links;
    EXPECT_EQ((WorldWork() - work).objects, checked);
    EXPECT_GE((WorldWork() - work).flows, linked);
    // A sub-step's flow run walks every flow.
    const std::int64_t walked = WorldWork().flows;
    c.RunFlows(0);
    EXPECT_GE(WorldWork().flows - walked, 50);
}

// Each sub-step is held to the larger of what was alive at its start and
// at the next one's: a crowd made and gone within one sub-step adds
// nothing, one that stays adds itself to every sub-step it lived through.
TEST_F(WorkMeter, AliveIsSampledAtEverySubStep)
{
    const std::int64_t base = AliveInStage(stage).objects;
    cAliveSamples alive;
    NoteSubStepStart(stage);
    std::vector<int> crowd;
    for (int i = 0; i < 30; ++i)
        crowd.push_back(AddShot(2, 100 + i, 300, ShotDef()).m_ObjNo);
    while (!stage.m_ShotList.empty())
        stage.RemoveShot(stage.m_ShotList.begin());
    NoteSubStepStart(stage);
    for (int i = 0; i < 10; ++i)
        AddShot(2, 100 + i, 300, ShotDef());
    NoteSubStepStart(stage);
    EXPECT_EQ(alive.SubSteps(), 3);
    // base, base, base + 10 sampled; base + 10 now.
    EXPECT_EQ(alive.Sum(stage).objects, base + (base + 10) + (base + 10));
}

// A frame of flow changes on a list at the cap, each of an ID the list does
// not hold: through the index it stays far within the bound; each walking
// the whole list, as a list without an index would, it is past the bound.
TEST_F(WorkMeter, TheBoundTripsOnFlowChangesThatWalkTheWholeList)
{
    constexpr int kChanges = 2000;
    cNpcObj& c = AddChara(1, {600, 600});
    c.InstallFlows(std::vector<cEdFlow>(kMaxCharaFlows, test::Flow(19, {}, 0, 1)), 0, 0, -1);
    cEdCommand change = test::Command(1, 0, {1, 9});
    change.m_ListKind = 1;
    change.m_Flows = {test::Flow(19, {})};
    for (const bool whole : {false, true}) {
        SCOPED_TRACE(whole ? "whole walks" : "the index");
        WalkWholeFlowLists(whole);
        const WorldWorkCount work = WorldWork();
        const cAliveSamples alive;
        NoteSubStepStart(stage);
        for (int i = 0; i < kChanges; ++i)
            ExecFlowChange(c, change, 0);
        const char* past = WorkPastBound(WorldWork() - work, alive, stage);
        WalkWholeFlowLists(false);
        if (whole) {
            ASSERT_NE(past, nullptr);
            EXPECT_STREQ(past, "flow");
        } else {
            EXPECT_EQ(past, nullptr) << past;
        }
    }
}

// A walk over a chain grid (the follow-up's indexes, the summon volleys'
// places, the shots' spots) counts each cell it visits and each item it
// passes, those met in an earlier cell too, up to the one it stops at.
TEST(ChainGridWork, AWalkCountsItsCellsAndItems)
{
    cChainGrid grid;
    std::vector<DRect> boxes;
    for (int i = 0; i < 100; ++i)
        boxes.push_back({i * 32.0, 0, i * 32.0 + 40, 8});
    grid.Shape(boxes);
    for (int i = 0; i < 100; ++i)
        grid.File(i, boxes[static_cast<std::size_t>(i)]);
    struct Case {
        const char* what;
        DRect box;
        int stopAt; // the one met whose step answers Stop (none: 0)
        int met;
        std::int64_t steps; // cells, and items in them
    };
    // Box i lies in cells i and i + 1 of a row of 101; a cell holds the box
    // that begins in it first, then the one met in the cell before.
    const Case cases[] = {
        {"every cell", {0, 0, 3200, 8}, 0, 100, 101 + 200},
        {"the first ten", {0, 0, 300, 8}, 0, 10, 10 + 19},
        {"every cell, stopped at the tenth met", {0, 0, 3200, 8}, 10, 10, 10 + 1 + 2 * 8 + 1},
        {"every cell, stopped at the fiftieth met", {0, 0, 3200, 8}, 50, 50, 50 + 1 + 2 * 48 + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int met = 0;
        const WorldWorkCount before = WorldWork();
        const bool stopped = grid.Walk(c.box, [&](int) {
            ++met;
            return met == c.stopAt ? cChainGrid::Step::Stop : cChainGrid::Step::Next;
        });
        EXPECT_EQ(stopped, c.stopAt != 0);
        EXPECT_EQ(met, c.met);
        EXPECT_EQ((WorldWork() - before).objects, c.steps);
    }
}

} // namespace
