// The world's work meter: what is alive counts the objects and the
// characters' flows, and the work of the hit checks and of flow links adds
// up on the thread.

#include <gtest/gtest.h>

#include "world/chain_grid.h"
#include "world/contact_fixture.h"
#include "world/flow_run.h"
#include "world/hit_checks.h"
#include "world/work_meter.h"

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
    cEdShot def = ShotDef();
    AddShot(2, 400, 400, def);
    AddShot(2, 500, 400, def);
    const WorldWorkCount added = AliveInStage(stage) - before;
    EXPECT_EQ(added.objects, 1 + 2);
    EXPECT_EQ(added.flows, 3);
}

TEST_F(WorkMeter, ChecksAndLinksAddUp)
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
    cEdFlow flow;
    flow.Clear();
    c.m_Def.Flows = {flow, flow};
    c.InstallFlows(c.m_Def.Flows, 0, 0, -1);
    EXPECT_EQ((WorldWork() - work).objects, checked);
    EXPECT_GE((WorldWork() - work).flows, FlowLinkWork() - links);
}

// A walk over a chain grid (the follow-up's indexes, the summon volleys'
// places, the shots' spots) counts each cell it visits and each item it
// passes, those met in an earlier cell too.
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
        int met;
        std::int64_t steps; // cells, and items in them
    };
    // Box i lies in cells i and i + 1 of a row of 101.
    for (const Case& c : {Case{"every cell", {0, 0, 3200, 8}, 100, 101 + 200},
                          Case{"the first ten", {0, 0, 300, 8}, 10, 10 + 19}}) {
        SCOPED_TRACE(c.what);
        int met = 0;
        const WorldWorkCount before = WorldWork();
        grid.Walk(c.box, [&](int) {
            ++met;
            return cChainGrid::Step::Next;
        });
        EXPECT_EQ(met, c.met);
        EXPECT_EQ((WorldWork() - before).objects, c.steps);
    }
}

} // namespace
