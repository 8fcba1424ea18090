// Still frozen frames: a quiet stage's frozen frame drawn again gives the
// same picture, and under a pause menu that hides the objects only what it
// still shows counts.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "world/play_field_fixture.h"
#include "world/play_screen.h"

namespace {

using test::FieldTest;
using test::kTexture32;
using test::PausedStage;

class StillField : public FieldTest {
protected:
    void SetUp() override
    {
        FieldTest::SetUp();
        SetUpField(kTexture32, 64, 48);
    }
    std::vector<std::uint32_t> Picture() const
    {
        const DDPixels& p = *BackBuffer.pixels();
        std::vector<std::uint32_t> out;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                out.push_back(p.get(x, y));
        return out;
    }
};

// A quiet stage's frozen frame is still: drawn again it gives the same
// picture, and what drawing it changes of the play is what
// StepStillPlayScreen changes: a hidden auto-scrolling layer moves on, a
// character acting out of sight and a transparent one go on with their
// animations, the pulse moves on a step.
TEST_F(StillField, AQuietFrozenFrameIsStillAndItsStepsAreThoseOfItsDrawing)
{
    cEdLayer hidden = cEdLayer();
    hidden.SetDefaults();
    hidden.bShow = 0;
    hidden.bAutoX = 1;
    hidden.dFactorX = 2;
    g_Stage.Layers = {hidden};
    const std::vector<FrameSeq> loop = {{{1, 1, 0}, {2, 1, 0}, {3, 1, 0}, {0, -2, 0}}};
    cNpcObj& away = AddNpc(3);
    away.m_OnScreen = 0;
    away.m_Acting = 1;
    away.m_Anime.Build(loop);
    cNpcObj& unseen = AddNpc(3);
    unseen.m_OnScreen = 1;
    unseen.m_Def.bTransparent = 1;
    unseen.m_Anime.Build(loop);
    AddNpc(3).m_OnScreen = 1;
    ASSERT_TRUE(PlayScreenStill(0));
    // An animation stepped once a frame, beside the characters'.
    cFrameSeq reference;
    reference.Build(loop);
    struct State {
        double offset;
        int away, unseen, expected;
        std::uint32_t pulse;
    };
    const auto now = [&] {
        return State{g_Stage.Layers[0].dOffsetX, away.m_Anime.CurrentStep(),
                     unseen.m_Anime.CurrentStep(), reference.CurrentStep(),
                     g_CycleColors[1].m_Colour & 0xFF};
    };
    std::vector<State> states;
    std::vector<std::uint32_t> picture;
    for (int frame = 0; frame < 6; ++frame) {
        reference.Step();
        if (frame % 2 == 0) {
            DrawPlayScreen(0, 1, 0, 1);
            if (frame == 0) picture = Picture();
            EXPECT_EQ(Picture(), picture) << frame;
        } else {
            StepStillPlayScreen(0);
        }
        EXPECT_TRUE(PlayScreenStill(0)) << frame;
        states.push_back(now());
    }
    for (std::size_t k = 0; k < states.size(); ++k) {
        EXPECT_EQ(states[k].away, states[k].expected) << k;
        EXPECT_EQ(states[k].unseen, states[k].expected) << k;
        EXPECT_EQ(states[k].offset, -2.0 * static_cast<double>(k + 1)) << k;
        if (k > 0) {
            EXPECT_NE(states[k].pulse, states[k - 1].pulse) << k;
        }
    }
}

// Where the pause menu hides the objects, only the layers, the screen
// effect and the tint count.
TEST_F(StillField, UnderAPauseMenuThatHidesTheObjectsOnlyTheLayersAndTheScreenCount)
{
    PausedStage paused;
    cCurrentStage current(paused);
    paused.SetStage(0, 0);
    g_System.bPauseHidesObjects = 1;
    paused.m_EffectList.emplace_back(1, 0, 0, 8, 8, 0);
    EXPECT_TRUE(PlayScreenStill(0));
    EXPECT_FALSE(PlayScreenStill(1)) << "in play nothing is hidden";
    paused.m_Tint.m_Running = 1;
    EXPECT_FALSE(PlayScreenStill(0));
}

} // namespace
