// What a summoned computer character holds of its own and what it shares:
// the characters of one kind share their flows as read from the file and
// the frame sequences of their AnimeSet with their definition and with
// each other, so that a summon costs the character's own state alone;
// whatever one of them changes (its flows, its AnimeSet, a jump's time)
// stays its own.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "support/heap_in_use.h"
#include "world/command_lists.h"
#include "world/contact_fixture.h"
#include "world/flow_fixture.h"
#include "world/summons.h"

namespace {

using test::ExpectLinked;

constexpr int kWait = 1;
constexpr int kJump = 10;
constexpr int kFlowChange = 16;
constexpr int kTriggerOperated = 19;
constexpr int kFlowsOfKind = 3;
constexpr int kCommandsOfFlow = 8;

class SummonedKind : public test::ContactStage {
protected:
    void SetUp() override
    {
        ContactStage::SetUp();
        g_Database.AnimeSet = {AnimeSet(0), AnimeSet(4), AnimeSet(8)};
        // Anime 1 shows cell 5 and holds it.
        g_AnimeSeqs = {{{0, 0, 1}, {-2, 0, 1}}, {{5, 6, 1}, {-4, 0, 0}}};
    }
    void TearDown() override
    {
        g_AnimeSeqs.clear();
        ContactStage::TearDown();
    }

    // Two animations of two frames from a cell on.
    static cEdAnimeSet AnimeSet(int firstCell)
    {
        cEdAnimeSet set;
        set.m_Animes.resize(2);
        for (cEdAnime& anime : set.m_Animes) {
            anime.m_Frames.resize(2);
            anime.m_Frames[0].m_PictureNo = firstCell;
            anime.m_Frames[1].m_PictureNo = firstCell + 1;
        }
        return set;
    }

    // A command as a file gives it: a code text and a shot part.
    static cEdCommand Command(int kind, int tenths, std::initializer_list<int> params = {})
    {
        cEdCommand command = test::Command(kind, tenths, params);
        command.m_Text = std::string(1000, 'v');
        MakeShotPart(command.m_Shot);
        return command;
    }
    static cEdFlow Flow(std::vector<cEdCommand> commands, int id)
    {
        return test::Flow(kTriggerOperated, std::move(commands), 0, id);
    }

    // A jump of 3 hbl that shows Anime 1.
    static cEdCommand JumpShowingAnime()
    {
        cEdCommand jump = Command(kJump, 0, {0, 0, 3});
        jump.m_Anime = 1;
        return jump;
    }
    // Three flows (ids 1 to 3) of eight commands; the last flow starts with
    // the command given.
    static cEdChara Kind(cEdCommand lastFlowStart = JumpShowingAnime())
    {
        cEdChara def;
        def.Clear();
        def.nOperator = 1;
        def.nGraphicNo = 1;
        def.nGroup = 4;
        def.nAnimeSet = 1;
        std::vector<cEdFlow> flows;
        for (int f = 1; f <= kFlowsOfKind; ++f)
            flows.push_back(Flow(std::vector<cEdCommand>(kCommandsOfFlow, Command(kWait, 5)), f));
        flows.back().m_Commands.front() = std::move(lastFlowStart);
        def.Flows = std::move(flows);
        return def;
    }

    cNpcObj& Summon(const cEdChara& def)
    {
        cEdChara kind = def;
        SummonChara(stage.m_CharaList, 640, 640, kind.nGroup, 0, ShotDef(), kind,
                    stage.m_CharaSerial);
        return stage.m_CharaList.back();
    }
};

TEST_F(SummonedKind, CharactersOfAKindShareTheirFlowsAndAnimations)
{
    const cEdChara def = Kind();
    const cNpcObj& a = Summon(def);
    const cNpcObj& b = Summon(def);
    ASSERT_EQ(stage.m_CharaList.size(), 2u);
    EXPECT_EQ(&a.m_Def.Flows[0], &def.Flows[0]) << "the flows as read, not a copy";
    EXPECT_EQ(&b.m_Def.Flows[0], &def.Flows[0]);
    ExpectLinked(a);
    ExpectLinked(b);
    EXPECT_EQ(&a.m_Anime.Sequences(), &b.m_Anime.Sequences()) << "one AnimeSet table";
    ASSERT_EQ(a.m_Anime.Sequences().size(), 2u);
    EXPECT_EQ(a.m_Anime.Sequences()[1][0].m_Frame, 4);
}

// What a summon adds to the heap is the character's own state: its node in
// the list, a running copy of each flow and command, and the small lists of
// its state; not another copy of its commands' texts and parts. Counted from
// before the first summon over a whole slab of nodes (which the first summon
// takes at once), so that each summon pays for its own node and no more.
TEST_F(SummonedKind, ASummonCostsItsOwnStateAlone)
{
    const cEdChara def = Kind();
    constexpr std::size_t kSummons = cRunningStage::kCrowdSlabNodes;
    const std::size_t before = test::HeapInUse();
    for (std::size_t i = 0; i < kSummons; ++i)
        Summon(def);
    ASSERT_EQ(stage.m_CharaList.size(), kSummons);
    const std::size_t each = (test::HeapInUse() - before) / kSummons;
    const std::size_t own = sizeof(cNpcObj) + kFlowsOfKind * sizeof(cFlowRun) +
                            kFlowsOfKind * kCommandsOfFlow * sizeof(cCommandRun) + 2048;
    EXPECT_LE(each, own);
}

TEST_F(SummonedKind, AFlowChangeIsTheChangingCharactersOwn)
{
    const cEdChara def = Kind();
    cNpcObj& a = Summon(def);
    cNpcObj& b = Summon(def);
    cEdCommand change = Command(kFlowChange, 0, {0, 0});
    change.m_Flows = {Flow({Command(kWait, 5)}, 7)};
    ExecFlowChange(a, change, 1);
    ASSERT_EQ(a.m_Def.Flows.size(), 4u);
    EXPECT_EQ(a.m_Def.Flows[3].m_FlowId, 7);
    ExpectLinked(a);
    EXPECT_EQ(def.Flows.size(), 3u);
    EXPECT_EQ(&b.m_Def.Flows[0], &def.Flows[0]) << "the other keeps the shared flows";
    ExpectLinked(b);

    EXPECT_EQ(b.RemoveFlowsById(2), 1);
    ASSERT_EQ(b.m_Def.Flows.size(), 2u);
    EXPECT_EQ(b.m_Def.Flows[1].m_FlowId, 3);
    ExpectLinked(b);
    EXPECT_EQ(def.Flows.size(), 3u);
    EXPECT_EQ(a.m_Def.Flows.size(), 4u);
    ExpectLinked(a);

    // A character left alone with its flows changes them where they are.
    const cEdFlow* own = &a.m_Def.Flows[0];
    a.RemoveFlow(3);
    EXPECT_EQ(&a.m_Def.Flows[0], own);
    ExpectLinked(a);
}

// The jump lasts its rise and holds its animation as long; the shared
// command keeps the time written in it.
TEST_F(SummonedKind, AJumpsRiseTimeIsItsRunsOwn)
{
    const cEdChara def = Kind();
    const cNpcObj& a = Summon(def);
    const cNpcObj& b = Summon(def);
    const int rise = a.JumpTime(3);
    ASSERT_GT(rise, 0);
    for (const cNpcObj* chara : {&a, &b}) {
        const cFlowRun& run = chara->m_FlowRuns[2];
        EXPECT_EQ(run.m_Commands[0].m_Duration, rise * g_Stage.nSubSteps * 6);
        ASSERT_EQ(run.m_Anims.size(), 1u);
        EXPECT_EQ(run.m_Anims[0].m_Hold, rise * 6);
    }
    EXPECT_EQ(def.Flows[2].m_Commands[0].m_Time, 0);
    EXPECT_EQ(&a.m_Def.Flows[2], &def.Flows[2]);
}

TEST_F(SummonedKind, AnAnimeSetChangeIsTheCharactersOwn)
{
    const cEdChara def = Kind();
    cNpcObj& a = Summon(def);
    const cNpcObj& b = Summon(def);
    a.SetAnimeSet(2, 0);
    EXPECT_EQ(a.m_Anime.Sequences()[0][0].m_Frame, 8);
    EXPECT_EQ(b.m_Anime.Sequences()[0][0].m_Frame, 4);

    // A record changed since (another game's database) is shown as it is now.
    g_Database.AnimeSet[1].m_Animes[0].m_Frames[0].m_PictureNo = 20;
    const cNpcObj& c = Summon(def);
    EXPECT_EQ(c.m_Anime.Sequences()[0][0].m_Frame, 20);
    EXPECT_EQ(b.m_Anime.Sequences()[0][0].m_Frame, 4);
}

// The scheduled animations of a kind's characters share the Anime's steps;
// an Anime changed since (another game's database) is shown as it is now.
TEST_F(SummonedKind, ScheduledAnimationsShareTheAnimesSteps)
{
    const cEdChara def = Kind();
    auto overlayOf = [](cNpcObj& chara) -> const OverlayAnim& {
        chara.m_FlowRuns[2].Start();
        chara.StartScheduledAnimes();
        EXPECT_EQ(chara.m_Overlays.size(), 1u);
        return chara.m_Overlays.back();
    };
    const OverlayAnim& a = overlayOf(Summon(def));
    const OverlayAnim& b = overlayOf(Summon(def));
    EXPECT_EQ(&a.m_Seq.Sequences(), &b.m_Seq.Sequences()) << "one table of Anime 1";
    EXPECT_EQ(a.m_Seq.Current(), 5);

    g_AnimeSeqs[1][0].m_Frame = 9;
    const OverlayAnim& c = overlayOf(Summon(def));
    EXPECT_EQ(c.m_Seq.Current(), 9);
    EXPECT_EQ(a.m_Seq.Current(), 5);
}

// An animation held as long as its command lasts shares its lengthened
// steps with every overlay held as long; another hold, or an Anime changed
// since, has steps of its own.
TEST_F(SummonedKind, HeldAnimationsShareTheirLengthenedSteps)
{
    auto holding = [](int tenths) {
        cEdCommand wait = Command(kWait, tenths);
        wait.m_Anime = 1;
        return Kind(wait);
    };
    auto overlayOf = [](cNpcObj& chara) -> const OverlayAnim& {
        chara.m_FlowRuns[2].Start();
        chara.StartScheduledAnimes();
        EXPECT_EQ(chara.m_Overlays.size(), 1u);
        return chara.m_Overlays.back();
    };
    auto heldFor = [](const OverlayAnim& overlay) {
        return overlay.m_Seq.Sequences().at(0).at(0).m_Duration;
    };
    const OverlayAnim& a = overlayOf(Summon(holding(5)));
    const OverlayAnim& b = overlayOf(Summon(holding(5)));
    EXPECT_EQ(&a.m_Seq.Sequences(), &b.m_Seq.Sequences()) << "one table for Anime 1 held 30";
    EXPECT_EQ(heldFor(a), 6 + 30 - 1);

    const OverlayAnim& longer = overlayOf(Summon(holding(7)));
    EXPECT_NE(&longer.m_Seq.Sequences(), &a.m_Seq.Sequences());
    EXPECT_EQ(heldFor(longer), 6 + 42 - 1);

    g_AnimeSeqs[1][0].m_Frame = 9;
    const OverlayAnim& changed = overlayOf(Summon(holding(5)));
    EXPECT_EQ(changed.m_Seq.Current(), 9);
    EXPECT_EQ(heldFor(changed), 6 + 30 - 1);
    EXPECT_EQ(a.m_Seq.Current(), 5);
    EXPECT_EQ(heldFor(b), 6 + 30 - 1);
}

} // namespace
