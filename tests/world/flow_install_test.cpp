// Installing and removing a character's running flows: what each command
// run starts with, the animation schedule, the animations played over the
// character and their choice, and removal by index and by ID.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/shared_list.h"
#include "world/command_lists.h"
#include "world/flow_fixture.h"

namespace {

using test::Command;
using test::ExpectLinked;
using test::Flow;
using test::FlowChange;

constexpr int kWait = 1;
constexpr int kStraight = 2;
constexpr int kJump = 10;
constexpr int kTriggerOperated = 19;

class FlowInstall : public test::FlowFixture {
protected:
    void SetUp() override
    {
        FlowFixture::SetUp();
        AddChara(20, 10);
        Start();
    }
    cNpcObj& Walker() { return Chara(0); }
};

TEST_F(FlowInstall, CommandRunsStartFromTheCommandAndTheCopyNumber)
{
    cNpcObj& chara = Walker();
    chara.m_CopyNo = 2;
    cEdCommand wait = Command(kWait, 10);
    wait.m_TimeStep = 5;
    cEdCommand move = test::MoveCommand(kStraight, 0, [](cEdMove& m) {
        m.m_Speed = 20;
        m.m_SpeedStep = 5;
        m.m_Inertia = 1;
        m.m_MaxSpeed = 40;
        m.m_Dir = 3;
        m.m_Angle = 10;
        m.m_AngleStep = 15;
        m.m_AngleMirror = 0;
    });
    EXPECT_EQ(chara.InstallFlows({Flow(kTriggerOperated, {wait, move})}, 0, 0, -1), 1);
    const cFlowRun& run = chara.m_FlowRuns[0];
    // (10 + 5 x 2) tenths x 6 frames x 2 sub-steps.
    EXPECT_EQ(run.m_Commands[0].m_Duration, 240);
    // (20 + 5 x 2) tenths of a pixel per frame over 2 sub-steps.
    EXPECT_DOUBLE_EQ(run.m_Commands[1].m_Speed, 1.5);
    EXPECT_DOUBLE_EQ(run.m_Commands[1].m_MaxSpeed, 2.0);
    EXPECT_EQ(run.m_Commands[1].m_Dir, 3);
    EXPECT_EQ(run.m_Commands[1].m_Angle, 40) << "the start handler ran";
    ExpectLinked(chara);
    // Each installed flow takes the next serial.
    const int serial = run.m_Serial;
    chara.InstallFlows({Flow(1, {}), Flow(1, {})}, 0, 1, -1);
    EXPECT_EQ(chara.m_FlowRuns[1].m_Serial, serial + 1);
    EXPECT_EQ(chara.m_FlowRuns[2].m_Serial, serial + 2);
}

TEST_F(FlowInstall, InsertionKeepsTheRunsBesideTheirFlows)
{
    cNpcObj& chara = Walker();
    chara.InstallFlows({Flow(1, {}, 0, 1), Flow(1, {}, 0, 2)}, 0, 0, -1);
    struct Case {
        int position;
        std::vector<int> ids;
    };
    const Case cases[] = {{1, {1, 9, 2}}, {0, {9, 1, 2}}, {-1, {1, 2, 9}}, {7, {1, 2, 9}}};
    for (const Case& c : cases) {
        chara.InstallFlows({Flow(1, {}, 0, 1), Flow(1, {}, 0, 2)}, 0, 0, -1);
        chara.InstallFlows({Flow(1, {Command(kWait)}, 0, 9)}, 0, 1, c.position);
        std::vector<int> ids;
        for (const cEdFlow& flow : chara.m_Def.Flows)
            ids.push_back(flow.m_FlowId);
        EXPECT_EQ(ids, c.ids) << c.position;
        ExpectLinked(chara);
    }
    // A character's own list inserted into itself doubles it.
    chara.InstallFlows(chara.m_Def.Flows, 0, 1, -1);
    EXPECT_EQ(chara.m_Def.Flows.size(), 6u);
    ExpectLinked(chara);
}

// A character's flows as a test expects them: the ID of each flow and the
// serial of its run, in list order.
using FlowOrder = std::vector<std::pair<int, int>>;

FlowOrder OrderOf(const cCharaObj& chara)
{
    FlowOrder order;
    for (std::size_t i = 0; i < chara.m_FlowRuns.size(); ++i)
        order.emplace_back(chara.m_Def.Flows[i].m_FlowId, chara.m_FlowRuns[i].m_Serial);
    return order;
}

// A flow of an ID with commands whose runs note their parallel flags.
cEdFlow FlowWithCommands(int id)
{
    return Flow(1, {Command(kWait, 1), Command(kWait, 0, {}, 1), Command(kWait, 2)}, 0, id);
}

// Installs flows of these IDs before a position (-1: at the end), and
// notes them in the order expected: each run takes the next serial.
void Insert(cCharaObj& chara, FlowOrder& order, const std::vector<int>& ids, int position)
{
    std::vector<cEdFlow> flows;
    FlowOrder added;
    for (int id : ids) {
        flows.push_back(FlowWithCommands(id));
        added.emplace_back(id, chara.m_FlowSerial + static_cast<int>(added.size()));
    }
    const bool append = position < 0 || position >= static_cast<int>(order.size());
    order.insert(append ? order.end() : order.begin() + position, added.begin(), added.end());
    chara.InstallFlows(flows, 0, 1, position);
}

// Insertions (at the end, as the list grows past its room, at the front,
// in the middle, in place of removed flows, of its own list) and removals,
// made on a character whose list its definition shares (the first change
// copies it) and on a copy of that character: after each, every run points
// at its own flow and commands as a whole relink would point it, the flows
// keep their order, and each run that was there keeps its state.
TEST_F(FlowInstall, EveryChangeLinksTheRunsAsAWholeRelinkWould)
{
    g_Stage.PlacedCharas.back().Flows = {FlowWithCommands(1), FlowWithCommands(2)};
    Start();
    cNpcObj& chara = Walker();
    ASSERT_EQ(&chara.m_Def.Flows.Items(), &g_Stage.PlacedCharas.back().Flows.Items())
        << "the list is shared";
    cNpcObj copy(chara);
    struct Step {
        const char* name;
        void (*apply)(cCharaObj&, FlowOrder&);
    };
    const Step steps[] = {
        {"append one", [](cCharaObj& c, FlowOrder& o) { Insert(c, o, {3}, -1); }},
        {"append past the room",
         [](cCharaObj& c, FlowOrder& o) {
             Insert(c, o, {4, 5, 6, 7}, -1);
         }},
        {"insert at the front", [](cCharaObj& c, FlowOrder& o) { Insert(c, o, {9}, 0); }},
        {"insert in the middle",
         [](cCharaObj& c, FlowOrder& o) {
             Insert(c, o, {10, 11}, 3);
         }},
        {"change the flows of an ID",
         [](cCharaObj& c, FlowOrder& o) {
             std::erase_if(o, [](const auto& flow) { return flow.first == 4; });
             Insert(c, o, {12}, c.RemoveFlowsById(4));
         }},
        {"remove one",
         [](cCharaObj& c, FlowOrder& o) {
             c.RemoveFlow(2);
             o.erase(o.begin() + 2);
         }},
        {"append its own list",
         [](cCharaObj& c, FlowOrder& o) {
             const FlowOrder own = o;
             for (std::size_t k = 0; k < own.size(); ++k)
                 o.emplace_back(own[k].first, c.m_FlowSerial + static_cast<int>(k));
             c.InstallFlows(c.m_Def.Flows, 0, 1, -1);
         }},
    };
    for (cCharaObj* c : {static_cast<cCharaObj*>(&chara), static_cast<cCharaObj*>(&copy)}) {
        SCOPED_TRACE(c == &chara ? "the character" : "its copy");
        FlowOrder order = OrderOf(*c);
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            step.apply(*c, order);
            ExpectLinked(*c);
            EXPECT_EQ(OrderOf(*c), order);
        }
    }
    EXPECT_EQ(g_Stage.PlacedCharas.back().Flows.size(), 2u) << "the definition keeps its own";
}

// An addition costs what it adds: flows appended one change after another
// to a long list link each new run and command once, and the runs already
// there only when the list moves as it grows (each run a few times in all).
TEST_F(FlowInstall, AnAdditionCostsWhatItAdds)
{
    cNpcObj& chara = Walker();
    chara.InstallFlows(std::vector<cEdFlow>(10, FlowWithCommands(1)), 0, 0, -1);
    constexpr int kChanges = 1000;
    const std::vector<cEdFlow> added = {FlowWithCommands(2), FlowWithCommands(3)};
    const std::int64_t before = FlowLinkWork();
    for (int k = 0; k < kChanges; ++k)
        chara.InstallFlows(added, 0, 1, -1);
    // A link for each new run and each of its three commands.
    const std::int64_t links = kChanges * 2 * (1 + 3);
    EXPECT_LE(FlowLinkWork() - before,
              links + 2 * static_cast<std::int64_t>(chara.m_FlowRuns.size()));
    ExpectLinked(chara);
}

TEST_F(FlowInstall, RemovalByIndexAndById)
{
    cNpcObj& chara = Walker();
    chara.InstallFlows({Flow(1, {}, 0, 3), Flow(1, {}, 0, 4), Flow(1, {}, 0, 3), Flow(1, {}, 0, 5)},
                       0, 0, -1);
    chara.m_Overlays.push_back(OverlayAnim());
    EXPECT_EQ(chara.RemoveFlowsById(3), 0);
    ASSERT_EQ(chara.m_Def.Flows.size(), 2u);
    EXPECT_EQ(chara.m_Def.Flows[0].m_FlowId, 4);
    ExpectLinked(chara);
    EXPECT_EQ(chara.RemoveFlowsById(8), -1);
    chara.RemoveFlow(0);
    ASSERT_EQ(chara.m_Def.Flows.size(), 1u);
    EXPECT_EQ(chara.m_Def.Flows[0].m_FlowId, 5);
    ExpectLinked(chara);
    EXPECT_EQ(chara.RemoveFlowsById(0), 0);
    EXPECT_TRUE(chara.m_Def.Flows.empty());
    EXPECT_TRUE(chara.m_FlowRuns.empty());
    EXPECT_TRUE(chara.m_Overlays.empty());
}

// A removal on a long list, or a change of the flows of an ID, costs the
// flows from the first removed on: the runs before it keep their links,
// nothing is linked when no flow goes, and a change that puts as many flows
// in their place links only those. A list shared with
// another holder is copied and linked whole, and the holder keeps its own.
// Either way every run points at its own flow as a whole relink would
// point it, and the flows that stay keep their order and their runs.
TEST_F(FlowInstall, ARemovalCostsTheFlowsFromTheFirstRemovedOn)
{
    constexpr int kFlows = 3000;
    constexpr int kGone = 7;
    enum Mode { kById, kChange, kByIndex };
    struct Case {
        const char* name;
        Mode mode;
        std::vector<int> at; // where the flows of ID kGone are
        int id;
        bool shared;
    };
    const Case cases[] = {
        {"at the front", kById, {0}, kGone, false},
        {"in the middle", kById, {kFlows / 2}, kGone, false},
        {"at the end", kById, {kFlows - 1}, kGone, false},
        {"scattered", kById, {kFlows / 2, kFlows / 2 + 1, kFlows - 40, kFlows - 1}, kGone, false},
        {"no match", kById, {}, kGone, false},
        {"every flow, ID 0", kById, {kFlows / 2}, 0, false},
        {"from a shared list", kById, {kFlows / 2, kFlows - 1}, kGone, true},
        {"a shared list, no match", kById, {}, kGone, true},
        {"change at the front", kChange, {0}, kGone, false},
        {"change in the middle", kChange, {kFlows / 2}, kGone, false},
        {"change at the end", kChange, {kFlows - 1}, kGone, false},
        {"change scattered", kChange, {kFlows / 2, kFlows - 40, kFlows - 1}, kGone, false},
        {"change in a shared list", kChange, {kFlows / 2, kFlows - 1}, kGone, true},
        {"by index near the end", kByIndex, {kFlows - 2}, kGone, false},
        {"by index in the middle", kByIndex, {kFlows / 2}, kGone, false},
        {"by index from a shared list", kByIndex, {kFlows / 2}, kGone, true},
    };
    cNpcObj& chara = Walker();
    // The flow a change puts back: one run and its three commands.
    const std::vector<cEdFlow> back = {FlowWithCommands(9)};
    const std::int64_t backLinks = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<cEdFlow> flows(kFlows, FlowWithCommands(1));
        for (int i : c.at)
            flows[static_cast<std::size_t>(i)].m_FlowId = kGone;
        chara.InstallFlows(flows, 0, 0, -1);
        SharedList<cEdFlow> holder;
        if (c.shared) holder = chara.m_Def.Flows;
        const cEdFlow* held = holder.Items().data();
        // What should stay, and where the first change is.
        FlowOrder order = OrderOf(chara);
        const int first = c.at.empty() ? -1 : c.at.front();
        if (c.mode == kByIndex)
            order.erase(order.begin() + first);
        else if (c.id == 0)
            order.clear();
        else
            std::erase_if(order, [](const auto& flow) { return flow.first == kGone; });
        if (c.mode == kChange) {
            const std::size_t at = first < 0 ? order.size() : static_cast<std::size_t>(first);
            order.insert(order.begin() + static_cast<std::ptrdiff_t>(at), {9, chara.m_FlowSerial});
        }
        const std::int64_t before = FlowLinkWork();
        switch (c.mode) {
        case kById:
            EXPECT_EQ(chara.RemoveFlowsById(c.id), c.id == 0 ? 0 : first);
            break;
        case kChange:
            ExecFlowChange(chara, FlowChange(1, c.id, back), 0);
            break;
        case kByIndex:
            chara.RemoveFlow(first);
            break;
        }
        const std::int64_t links = FlowLinkWork() - before;
        EXPECT_EQ(OrderOf(chara), order);
        ExpectLinked(chara);
        const auto after = static_cast<std::int64_t>(chara.m_FlowRuns.size());
        const std::int64_t added = c.mode == kChange ? backLinks : 0;
        if (c.shared && first >= 0) {
            // The copy links every run and command once, and the change's
            // insertion the runs after it again.
            EXPECT_LE(links, 4 * after + after + added);
            EXPECT_EQ(holder.Items().data(), held);
            EXPECT_EQ(holder.size(), static_cast<std::size_t>(kFlows));
        } else if (first < 0) {
            EXPECT_EQ(links, 0) << "nothing was removed";
            if (c.shared) {
                EXPECT_EQ(chara.m_Def.Flows.Items().data(), held) << "still shared";
            }
        } else if (c.id == 0) {
            EXPECT_EQ(links, 0);
        } else if (c.mode == kChange && c.at.size() == 1) {
            // One flow in the place of one: only the new flow is linked.
            EXPECT_EQ(links, added);
        } else {
            // The runs from the first change on, linked by the removal and
            // again by the insertion after it.
            const std::int64_t moved = after - first;
            EXPECT_LE(links, (c.mode == kChange ? 2 * moved : moved) + added);
        }
    }
}

// A removed flow ends its own exclusion number, wherever it stood among
// the flows removed with it and whether or not its list was shared.
TEST_F(FlowInstall, RemovedFlowsEndTheirOwnExclusionNumbers)
{
    cNpcObj& chara = Walker();
    Play().m_CurChara = &chara;
    for (const bool shared : {false, true}) {
        SCOPED_TRACE(shared ? "a shared list" : "its own list");
        const std::vector<cEdCommand> wait = {Command(kWait, 10)};
        chara.InstallFlows(
            {Flow(1, wait, 1, 5), Flow(1, wait, 2, 5), Flow(1, wait, 3, 6), Flow(1, wait, 4, 5)}, 0,
            0, -1);
        SharedList<cEdFlow> holder;
        if (shared) holder = chara.m_Def.Flows;
        for (cFlowRun& run : chara.m_FlowRuns)
            run.Start();
        chara.m_FlowExclEnded.fill(0);
        EXPECT_EQ(chara.RemoveFlowsById(5), 0);
        const std::vector<int> ended(chara.m_FlowExclEnded.begin() + 1,
                                     chara.m_FlowExclEnded.begin() + 5);
        EXPECT_EQ(ended, (std::vector<int>{1, 1, 0, 1}));
        ExpectLinked(chara);
    }
}

// Flows asked to be deleted on a long list go in one pass at the end of
// the flow run, costing the flows from the first deleted on.
TEST_F(FlowInstall, DeletedFlowsCostTheFlowsFromTheFirstDeletedOn)
{
    constexpr std::size_t kFlows = 3000;
    cNpcObj& chara = Walker();
    std::vector<cEdFlow> flows(kFlows, FlowWithCommands(1));
    for (std::size_t at : {kFlows - 30, kFlows - 20, kFlows - 10})
        flows[at].m_FlowId = 6;
    flows.back() = Flow(kTriggerOperated, {Command(16, 0, {4, 2, 6})});
    chara.InstallFlows(flows, 0, 0, -1);
    FlowOrder order = OrderOf(chara);
    std::erase_if(order, [](const auto& flow) { return flow.first == 6; });
    Play().m_CurChara = &chara;
    chara.m_FlowRuns.back().Start();
    const std::int64_t before = FlowLinkWork();
    chara.RunFlows(0);
    EXPECT_LE(FlowLinkWork() - before, static_cast<std::int64_t>(chara.m_FlowRuns.size()) -
                                           static_cast<std::int64_t>(kFlows - 30));
    EXPECT_EQ(OrderOf(chara), order);
    EXPECT_EQ(chara.m_FlowDeleted, 0);
    ExpectLinked(chara);
}

TEST_F(FlowInstall, DeletedFlowsGoAtTheEndOfTheFlowRun)
{
    cNpcObj& chara = Walker();
    const cEdCommand deleteAll = Command(16, 0, {4, 2, 6});
    chara.InstallFlows({Flow(kTriggerOperated, {deleteAll}), Flow(1, {}, 0, 6), Flow(1, {}, 0, 7),
                        Flow(1, {}, 0, 6)},
                       0, 0, -1);
    Play().m_CurChara = &chara;
    chara.m_FlowRuns[0].Start();
    chara.RunFlows(0);
    ASSERT_EQ(chara.m_Def.Flows.size(), 2u);
    EXPECT_EQ(chara.m_Def.Flows[1].m_FlowId, 7);
    EXPECT_EQ(chara.m_FlowDeleted, 0);
    ExpectLinked(chara);
}

// Anime 1: two lead-in frames of 6 frames each, then a held frame, then
// the end; Anime 2 has no lead-in.
void SetAnimes()
{
    g_AnimeSeqs = {{{0, 0, 1}, {-2, 0, 1}},
                   {{5, 6, 0}, {6, 6, 0}, {7, 6, 1}, {-4, 0, 0}},
                   {{8, 6, 1}, {-4, 0, 0}}};
}

TEST_F(FlowInstall, AnimationsAreScheduledToEndTheirLeadInAtTheirCommand)
{
    SetAnimes();
    cNpcObj& chara = Walker();
    auto anim = [](int kind, int time, int anime, int parallel = 0) {
        cEdCommand command = Command(kind, time, {}, parallel);
        command.m_Anime = static_cast<std::int16_t>(anime);
        return command;
    };
    struct Case {
        const char* name;
        std::vector<cEdCommand> commands;
        int start, skipped, leadIn, hold, holdSwitch;
    };
    const Case cases[] = {
        // 1 s of 2 sub-steps = 120 sub-steps before; the 12-frame lead-in
        // starts 24 sub-steps earlier.
        {"room before", {Command(kWait, 10), anim(kWait, 5, 1)}, 96, 0, 12, 30, 1},
        {"no room", {anim(kWait, 5, 1)}, 0, 12, 0, 30, 1},
        {"a little room", {Command(kWait, 0), anim(kWait, 5, 1)}, 0, 12, 0, 30, 1},
        {"parallel commands take no room",
         {Command(kWait, 10, {}, 1), anim(kWait, 5, 1)},
         0,
         12,
         0,
         30,
         1},
        {"no lead-in", {Command(kWait, 10), anim(kWait, 5, 2)}, 120, 0, 0, 30, 1},
        {"a jump holds nothing", {Command(kWait, 10), anim(kJump, 0, 1)}, 96, 0, 12, -1, 0},
    };
    for (const Case& c : cases) {
        chara.InstallFlows({Flow(kTriggerOperated, c.commands)}, 0, 0, -1);
        const auto& anims = chara.m_FlowRuns[0].m_Anims;
        ASSERT_EQ(anims.size(), 1u) << c.name;
        EXPECT_EQ(anims[0].m_StartTime, c.start) << c.name;
        EXPECT_EQ(anims[0].m_Skipped, c.skipped) << c.name;
        EXPECT_EQ(anims[0].m_LeadIn, c.leadIn) << c.name;
        if (c.hold >= 0) {
            EXPECT_EQ(anims[0].m_Hold, c.hold) << c.name;
        }
        EXPECT_EQ(anims[0].m_HoldSwitch, c.holdSwitch) << c.name;
    }
}

TEST_F(FlowInstall, ScheduledAnimationsStartAtTheirRunCounter)
{
    SetAnimes();
    cNpcObj& chara = Walker();
    cEdCommand shown = Command(kWait, 5);
    shown.m_Anime = 1;
    chara.InstallFlows({Flow(kTriggerOperated, {Command(kWait, 2), shown})}, 0, 0, -1);
    cFlowRun& run = chara.m_FlowRuns[0];
    ASSERT_EQ(run.m_Anims[0].m_StartTime, 0);
    ASSERT_EQ(run.m_Anims[0].m_Skipped, 0);
    // The wait before lasts 24 sub-steps, exactly the room for the lead-in:
    // the overlay starts with the flow.
    Play().m_CurChara = &chara;
    run.Start();
    chara.RunFlows(0);
    ASSERT_EQ(chara.m_Overlays.size(), 1u);
    const OverlayAnim& overlay = chara.m_Overlays.front();
    EXPECT_EQ(overlay.m_Ranked, 1);
    EXPECT_EQ(overlay.m_Countdown, 12);
    EXPECT_EQ(overlay.m_Length, 30);
    EXPECT_EQ(overlay.m_FlowSerial, run.m_Serial);
    // Its held frame lasts the command's hold.
    EXPECT_EQ(overlay.m_Seq.Sequences()[0][2].m_Duration, 6 + 30 - 1);
    chara.RunFlows(0);
    EXPECT_EQ(chara.m_Overlays.size(), 1u) << "started once";
    // A skipped lead-in starts the animation that far in.
    chara.m_Overlays.clear();
    chara.InstallFlows({Flow(kTriggerOperated, {shown})}, 0, 0, -1);
    chara.m_FlowRuns[0].Start();
    chara.RunFlows(0);
    ASSERT_EQ(chara.m_Overlays.size(), 1u);
    EXPECT_EQ(chara.m_Overlays.front().m_Seq.Current(), 7);
    EXPECT_EQ(chara.m_Overlays.front().m_Countdown, 0);
}

// An overlay showing one frame for good, started `started` frames ago
// (negative: still to start).
OverlayAnim Overlay(int frame, int countdown, int ranked, int serial = 0, int length = 100)
{
    OverlayAnim overlay;
    overlay.m_Seq.Build({{{frame, 1000, 0}, {-2, 0, 0}}});
    overlay.m_Countdown = countdown;
    overlay.m_Ranked = ranked;
    overlay.m_FlowSerial = serial;
    overlay.m_Length = length;
    return overlay;
}

TEST_F(FlowInstall, TheFrameShownComesFromTheChosenOverlay)
{
    cNpcObj& chara = Walker();
    chara.m_Anime.Build({{{42, 1000, 0}, {-2, 0, 0}}});
    chara.m_Anime.Set(0, 1);
    struct Case {
        const char* name;
        std::vector<OverlayAnim> overlays;
        int frame;
    };
    const Case cases[] = {
        {"none", {}, 42},
        {"a command's overlay", {Overlay(1, 0, 0)}, 1},
        {"the soonest to start", {Overlay(1, 9, 1), Overlay(2, 4, 1), Overlay(3, 6, 1)}, 2},
        // Of started ones the second is taken even though it started
        // earlier; a third, started later than it, replaces it.
        {"started ones", {Overlay(1, -5, 1), Overlay(2, -10, 1), Overlay(3, -2, 1)}, 3},
        {"started before later ones",
         {Overlay(1, -5, 1), Overlay(2, -10, 1), Overlay(3, -20, 1)},
         2},
        {"a flow's overlay before a command's", {Overlay(1, 0, 0), Overlay(2, 30, 1)}, 2},
    };
    for (const Case& c : cases) {
        chara.m_Overlays.assign(c.overlays.begin(), c.overlays.end());
        EXPECT_EQ(chara.CurrentFrame(1), c.frame) << c.name;
    }
    // Held overlays are neither chosen nor stepped.
    chara.m_Overlays = {Overlay(1, 0, 1)};
    chara.m_Overlays.front().m_Held = 1;
    EXPECT_EQ(chara.CurrentFrame(0), 42);
    EXPECT_EQ(chara.m_Overlays.front().m_Countdown, 0);
    // Stepping counts the overlays down and drops those that ended.
    chara.m_Overlays = {Overlay(1, 3, 1)};
    chara.m_Overlays.push_back(OverlayAnim());
    chara.m_Overlays.back().m_Seq.Build({{{9, 1, 0}, {-4, 0, 0}}});
    chara.CurrentFrame(0);
    ASSERT_EQ(chara.m_Overlays.size(), 1u);
    EXPECT_EQ(chara.m_Overlays.front().m_Countdown, 2);
}

TEST_F(FlowInstall, FlowOperationsOnOverlays)
{
    cNpcObj& chara = Walker();
    // Serial 1: one waiting to start, one past its length; serial 2 apart.
    chara.m_Overlays = {Overlay(1, 5, 1, 1, 10), Overlay(2, -20, 1, 1, 10), Overlay(3, 0, 1, 2)};
    chara.EndOverlays(1);
    ASSERT_EQ(chara.m_Overlays.size(), 2u);
    EXPECT_EQ(chara.m_Overlays.front().m_Held, 1);
    EXPECT_EQ(chara.m_Overlays.back().m_Held, 0);
    chara.ResumeOverlays(1);
    EXPECT_EQ(chara.m_Overlays.front().m_Held, 0);
    chara.RemoveOverlays(1);
    ASSERT_EQ(chara.m_Overlays.size(), 1u);
    EXPECT_EQ(chara.m_Overlays.front().m_FlowSerial, 2);
}

} // namespace
