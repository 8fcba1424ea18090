// A pile of lasting shots that collide with shots, played through the play
// scene with the player walking and jumping: every jump calls a shooter
// out of a nest, and each shooter fires volleys of 255 shots that fly a
// little way and stay, never to expire, crowding into the few cells around
// the nest where characters of other groups stand and fire into the pile.
// The pile grows to many thousands of shots, and the hit search's work in
// every frame stays a small multiple of the objects, not of the pairs of
// shots that share a cell.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "bench/shot_pile.h"
#include "data/ed_palette.h"
#include "data/ed_shot.h"
#include "data/ed_stage.h"
#include "support/world_fixture.h"
#include "world/flow_fixture.h"
#include "world/hit_checks.h"
#include "world/input_state.h"

#include "play_fixture.h"

namespace {

constexpr int kCharaSummon = 14;
constexpr int kTriggerAlways = 0;
constexpr int kNestX = 20;
constexpr int kNestY = 6;
constexpr int kFrames = 600;

// 40 x 20 blocks with a floor, one sub-step a frame, hits counted anywhere.
// The hero walks through the pile unharmed. The nest (group 1) calls the
// shooter of the stage palette out on each press of the jump button; the
// shooters (group 1) fire a 255-shot volley every 2 s; two characters of
// group 0 and two of group 2 stand in the pile and fire weak shots into it
// every half second.
cEdStage PileStage()
{
    cEdStage stage = test::FloorStage();
    stage.bHitOnScreenOnly = 0;
    cEdChara& hero = stage.PlacedCharas.front();
    hero.nX = 10;
    hero.nY = 10;
    hero.nInvincible = 2;

    cEdChara shooter = pile::Standing(0, 0, 1);
    shooter.nInvincible = 2;
    shooter.Flows = {test::Flow(kTriggerAlways, {pile::Burst(255, 3), pile::Wait(20)})};
    stage.PaletteCharas = {NoneChara(), shooter};

    cEdCommand call = test::Command(kCharaSummon, 1);
    MakeShotPart(call.m_Shot);
    call.m_Shot->m_Count = 1;
    call.m_Shot->m_SummonPalette = 1;
    call.m_Shot->m_SummonIndex = 1;
    cEdChara nest = pile::Standing(kNestX, kNestY, 1);
    nest.nInvincible = 2;
    cEdFlow onJump = test::Flow(kTriggerAlways, {call});
    onJump.m_KeyConds = {test::Key({{test::kSlotButton1, 1}})};
    nest.Flows = {onJump};
    stage.PlacedCharas.push_back(nest);

    for (int i = 0; i < 4; ++i) {
        cEdChara target = pile::Standing(kNestX - 1 + i, kNestY + i % 2, i < 2 ? 0 : 2);
        target.Flows = {test::Flow(kTriggerAlways, {pile::Burst(4, 1), pile::Wait(5)})};
        stage.PlacedCharas.push_back(target);
    }
    return stage;
}

// Walks right and left across the nest, jumping every 40 frames.
cInputScript WalkAndJump()
{
    cInputScript script;
    for (int leg = 0; script.FrameCount() < kFrames; ++leg) {
        const std::uint16_t dir = leg % 2 ? kDirLeft : kDirRight;
        for (int i = 0; i < 3; ++i)
            script.Hold(dir, 0, 28).Hold(dir, 1, 12);
    }
    return script;
}

class ShotPilePlay : public test::PlayFixture {};

TEST_F(ShotPilePlay, AGrowingPileOfLastingShotsCostsTheHitSearchItsObjects)
{
    Begin(PileStage());
    // One sub-step a frame: the last search counted is the frame's whole.
    ASSERT_EQ(g_Stage.nSubSteps, 1);
    const cInputScript script = WalkAndJump();
    std::size_t mostShots = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
        script.Apply(frame, g_InputState[0]);
        scene->Run();
        ASSERT_EQ(scene->m_Phase, PHASE_PLAY) << frame;
        // The boxes compared, against the objects a frame holds: the grid's
        // search may compare eight for each and a few thousand besides
        // before it gives up for the spots, which compare a few for each.
        const auto objects =
            static_cast<std::int64_t>(scene->m_ShotList.size() + scene->m_CharaList.size() + 1);
        EXPECT_LE(HitCheckComparisons(), 16 * objects + 8192) << frame;
        mostShots = std::max(mostShots, scene->m_ShotList.size());
    }
    // A shooter for each jump, and the pile standing around the nest.
    EXPECT_GE(scene->m_CharaList.size(), 5u + 10u);
    EXPECT_GE(mostShots, 8000u);
    const auto standing = std::count_if(
        scene->m_ShotList.begin(), scene->m_ShotList.end(),
        [](const cShotObj& shot) { return shot.m_SpeedX == 0 && shot.m_SpeedY == 0; });
    EXPECT_GE(standing, 8000);
}

} // namespace
