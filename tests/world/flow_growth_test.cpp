// A hero whose flows grow by themselves: an item of the stage's palette
// whose list adds a flow (a flow change "追加") that summons another such
// item where the hero stands every tenth of a second; the hero takes each
// at once, so its flows double every few frames. Each frame's linking of
// flows costs what that frame adds (and the list moving as it grows), the
// flows stop at kMaxCharaFlows, and the run report says so once. A change
// that finds no room at all leaves the list alone.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/shared_list.h"
#include "data/ed_palette.h"
#include "data/ed_shot.h"
#include "support/scoped_report.h"
#include "world/command_lists.h"
#include "world/flow_fixture.h"
#include "world/world_bounds.h"

namespace {

using test::Command;
using test::Flow;

constexpr int kItemSummon = 15;
constexpr int kListFlowChange = 1;
constexpr int kTriggerAlways = 0;
// The flows reach their bound in about half of these.
constexpr int kFrames = 60;

// Summons item 1 of the stage's palette on the character, every tenth of a
// second.
cEdCommand SummonGrowingItem()
{
    cEdCommand command = Command(kItemSummon, 1);
    MakeShotPart(command.m_Shot);
    command.m_Shot->m_Count = 1;
    command.m_Shot->m_SummonPalette = 1;
    command.m_Shot->m_SummonIndex = 1;
    return command;
}

// The list of the item: a flow change that adds the flow that summons it.
std::vector<cEdCommand> GrowingList()
{
    cEdCommand change = Command(kListFlowChange, 0, {0, 0});
    change.m_ListKind = 1;
    change.m_Flows = {Flow(kTriggerAlways, {SummonGrowingItem()})};
    return {change};
}

class FlowGrowth : public test::FlowFixture {};

TEST_F(FlowGrowth, EachFrameLinksWhatItAddsAndTheFlowsStopAtTheirBound)
{
    Hero().strName = "Hero";
    Floor(11, 0, 39);
    cEdItem grown = NoneItem();
    grown.nGraphicNo = 3;
    grown.nItemOption1 = -26; // on the hero, not before it
    grown.Commands = GrowingList();
    g_Stage.PaletteItems = {NoneItem(), grown};
    AddItem(5, 10).Commands = GrowingList();
    Start();
    const test::ScopedReport report;
    // One link for each new run and one for its command.
    constexpr std::int64_t kLinksPerFlow = 2;
    std::size_t flows = Player().m_FlowRuns.size();
    for (int frame = 0; frame < kFrames; ++frame) {
        const std::int64_t before = FlowLinkWork();
        Frame();
        const std::size_t now = Player().m_FlowRuns.size();
        ASSERT_GE(now, flows) << frame;
        const auto added = static_cast<std::int64_t>(now - flows);
        EXPECT_LE(FlowLinkWork() - before,
                  kLinksPerFlow * added + 2 * static_cast<std::int64_t>(now))
            << frame;
        EXPECT_LE(now, kMaxCharaFlows) << frame;
        flows = now;
    }
    EXPECT_EQ(flows, kMaxCharaFlows) << "the flows grew to their bound";
    test::ExpectLinked(Player());
    ASSERT_EQ(report.Lines().size(), 1u);
    EXPECT_EQ(report.Lines()[0].rfind("character \"Hero\": a flow change would give it more than " +
                                          std::to_string(kMaxCharaFlows),
                                      0),
              0u);
}

// A flow change at a full list neither copies the list it shares nor
// links a run: nothing fits, and nothing changes but the report's line,
// which counts what was held back.
TEST_F(FlowGrowth, AChangeWithNoRoomLeavesTheListAlone)
{
    Hero().strName = "Hero";
    const std::string bound = "character \"Hero\": a flow change would give it more than " +
                              std::to_string(kMaxCharaFlows) +
                              " flows, the most a character holds; ";
    struct Case {
        const char* name;
        int mode;         // 0 adds, 1 changes the flows of an ID that has none
        std::size_t room; // places left before the change
        std::size_t added;
        std::string line;
    };
    const Case cases[] = {
        {"one added", 0, 0, 1, bound + "the flow beyond was not installed"},
        {"several added", 0, 0, 3, bound + "the 3 beyond were not installed"},
        {"a change in place", 1, 0, 2, bound + "the 2 beyond were not installed"},
        {"some fit", 0, 2, 5, bound + "the 3 beyond were not installed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        const test::ScopedReport report;
        cPlayerObj& player = Player();
        player.InstallFlows(
            std::vector<cEdFlow>(kMaxCharaFlows - c.room, Flow(1, {Command(1, 1)}, 0, 1)), 0, 0,
            -1);
        const SharedList<cEdFlow> holder = player.m_Def.Flows;
        cEdCommand change = Command(kListFlowChange, 0, {c.mode, 8});
        change.m_ListKind = 1;
        change.m_Flows.assign(c.added, Flow(1, {}, 0, 9));
        const std::int64_t before = FlowLinkWork();
        ExecFlowChange(player, change, 0);
        EXPECT_EQ(player.m_Def.Flows.size(), kMaxCharaFlows);
        test::ExpectLinked(player);
        if (c.room == 0) {
            EXPECT_EQ(FlowLinkWork(), before);
            EXPECT_EQ(player.m_Def.Flows.Items().data(), holder.Items().data()) << "still shared";
        }
        EXPECT_EQ(report.Lines(), std::vector<std::string>{c.line});
    }
}

} // namespace
