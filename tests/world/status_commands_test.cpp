// The status switches, the item, graphic, animation, background, sound,
// music and code commands.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "core/saturate.h"
#include "core/sjis_text.h"
#include "data/ed_command.h"
#include "data/ed_database.h"
#include "support/world_fixture.h"
#include "world/command_status.h"
#include "world/database_tables.h"

namespace {

// Builds a command that carries only parameters, so each test states just the numbers the command
// under test reads; every other field keeps its default.
cEdCommand Command(std::vector<std::int32_t> params)
{
    cEdCommand c;
    c.m_Params = std::move(params);
    return c;
}

class StatusCommands : public test::WorldTest {
protected:
    // Starts a stage with one block at (2, 3) and adds a second character with 10 hit points
    // beside the player, so each test can act on the runner itself, on another character or on the
    // player.
    void SetUp() override
    {
        WorldTest::SetUp();
        cEdStage data = test::MakeStage(20, 15, 2, 2);
        data.PlacedBlocks.push_back(test::BlockAt(2, 3));
        Start(data);
        cNpcObj npc;
        npc.m_ObjNo = 1;
        npc.m_Operator = 1;
        npc.m_Def.nMaxHP = 10;
        npc.m_Hp = 10;
        other = &stage->AddChara(npc);
        // A target number of -1 leaves the character with no target; tests set a target explicitly
        // where they need one.
        other->m_TargetNo = -1;
    }

    cNpcObj* other = nullptr;
};

TEST_F(StatusCommands, VanishOnItselfAndOnOthers)
{
    // Parameters {0, 0, 1} are object 0 (the runner itself), status 0, value 1; the runner's own
    // vanish is expected not to raise the life check.
    const cEdCommand self = Command({0, 0, 1});
    StatusOperation2(*other, self);
    EXPECT_EQ(other->m_Vanish, 1);
    EXPECT_EQ(stage->m_LifeCheck, 0) << "its own flows end it";

    other->m_Vanish = 0;
    // Pointing the player at the other character makes object 1 in the next command resolve to it,
    // and vanishing another character raises the life check for the play step.
    stage->SetTarget(player(), other->m_ObjNo);
    const cEdCommand target = Command({1, 0, 0});
    StatusOperation2(player(), target);
    EXPECT_EQ(other->m_Vanish, 1);
    EXPECT_EQ(stage->m_LifeCheck, 1) << "another character: the play step checks";

    stage->m_LifeCheck = 0;
    // With the player as the target, the command is expected to drop the player's hit points to 0,
    // leave m_Vanish at 0 and still raise the life check.
    stage->SetTarget(*other, player().m_ObjNo);
    StatusOperation2(*other, target);
    EXPECT_EQ(player().m_Hp, 0) << "the player loses its hit points instead";
    EXPECT_EQ(player().m_Vanish, 0);
    EXPECT_EQ(stage->m_LifeCheck, 1);

    other->m_TargetNo = -1;
    player().m_Hp = 10;
    StatusOperation2(*other, target);
    EXPECT_EQ(player().m_Hp, 10) << "no target: nothing";
}

TEST_F(StatusCommands, FlyingChangesOnlyThePlayer)
{
    // Status 3 (flying) sent to a non-player character is expected to change neither its
    // definition nor its live flag.
    StatusOperation2(*other, Command({0, 3, 1}));
    EXPECT_EQ(other->m_Def.nFlying, 0);
    EXPECT_EQ(other->m_Flying, 0);
    // For the player, the value 2 is stored in the definition while the live flag and the block
    // mode both read 1.
    StatusOperation2(player(), Command({0, 3, 2}));
    EXPECT_EQ(player().m_Def.nFlying, 2);
    EXPECT_EQ(player().m_Flying, 1);
    EXPECT_EQ(player().m_BlockMode, 1);
}

TEST_F(StatusCommands, GrowingKeepsTheFeetOnTheGround)
{
    cPlayerObj& p = player();
    const double bottom = p.m_Bottom;
    const int width = p.m_Width0;
    // Factor 3 triples the width from the unscaled m_Width0 while m_Bottom stays put, so the
    // character grows upward from its feet; the pickup box scales from the stage's pickup width
    // the same way.
    StatusOperation2(p, Command({0, 5, 3}));
    EXPECT_EQ(p.m_Def.nSize, 3);
    EXPECT_EQ(p.m_Width, 3 * width);
    EXPECT_DOUBLE_EQ(p.m_Bottom, bottom);
    EXPECT_EQ(p.m_ItemBox.m_Width, 3 * g_Stage.nPlayerPickW) << "the item box grows too";
    // Going back to factor 1 restores the base width without moving the bottom, showing the resize
    // works from m_Width0 each time rather than from the current width.
    StatusOperation2(p, Command({0, 5, 1}));
    EXPECT_DOUBLE_EQ(p.m_Bottom, bottom);
    EXPECT_EQ(p.m_Width, width);
    // Factors outside 1 to 10 are held to them.
    StatusOperation2(p, Command({0, 5, 0}));
    EXPECT_EQ(p.m_Def.nSize, 1);
    StatusOperation2(p, Command({0, 5, 50}));
    EXPECT_EQ(p.m_Def.nSize, 10);
    EXPECT_EQ(p.m_Width, 10 * width);
}

TEST_F(StatusCommands, SwitchesOfTheCharacterAndTheSystem)
{
    // Statuses 1, 2, 4 and 6 of object 0 set transparency, fixed facing, invincibility and scroll
    // sync; scroll sync also switches on the live m_ScrollFollow.
    StatusOperation2(*other, Command({0, 1, 1}));
    StatusOperation2(*other, Command({0, 2, 0}));
    StatusOperation2(*other, Command({0, 4, 2}));
    StatusOperation2(*other, Command({0, 6, 1}));
    EXPECT_EQ(other->m_Def.bTransparent, 1);
    EXPECT_EQ(other->m_Def.bFixedFacing, 0);
    EXPECT_EQ(other->m_Def.nInvincible, 2);
    EXPECT_EQ(other->m_Def.bScrollSync, 1);
    EXPECT_EQ(other->m_ScrollFollow, 1);

    // Object 2 is the system: status 1 turns vertical auto scroll on and the live speed is
    // expected to come out positive from the stage's nAutoScrollY of 30; turning it off zeroes the
    // speed as well as the flag.
    g_Stage.nAutoScrollY = 30;
    StatusOperation2(*other, Command({2, 1, 1}));
    EXPECT_EQ(g_Stage.bAutoScrollY, 1);
    EXPECT_EQ(stage->m_ScrollY.m_Auto, 1);
    EXPECT_GT(stage->m_ScrollY.m_Speed, 0);
    StatusOperation2(*other, Command({2, 1, 0}));
    EXPECT_EQ(stage->m_ScrollY.m_Auto, 0);
    EXPECT_EQ(stage->m_ScrollY.m_Speed, 0);
}

TEST_F(StatusCommands, GetItemFromAnUnknownPaletteClearsNothing)
{
    // Palettes 2 and -1 lie outside those the item command takes; after each call the clear
    // request is expected to read 0, and no close request is made.
    stage->m_ClearRequest = 1;
    GetItem(*other, Command({2, 1}));
    EXPECT_EQ(stage->m_ClearRequest, 0);
    stage->m_ClearRequest = 1;
    GetItem(*other, Command({-1, 1}));
    EXPECT_EQ(stage->m_ClearRequest, 0);
    EXPECT_EQ(services.m_CloseRequests, 0);
}

TEST_F(StatusCommands, GraphicAndAnimeSet)
{
    // 70000 does not fit in 16 bits, so the graphic number is expected to hold what a cast to
    // std::int16_t gives, both on the live object and in its definition.
    ChangeGraphic(*other, Command({-2, 70000, 5}));
    EXPECT_EQ(other->m_GraphicKind, -2);
    EXPECT_EQ(other->m_GraphicNo, static_cast<std::int16_t>(70000));
    EXPECT_EQ(other->m_Def.nGraphicNo, static_cast<std::int16_t>(70000));
    EXPECT_EQ(other->m_Def.nGraphicFrame, 5);

    // Three anime-set records make index 2 the last valid one.
    g_Database.AnimeSet.resize(3);
    ChangeAnimeSet(*other, Command({2}));
    EXPECT_EQ(other->m_Def.nAnimeSet, 2);
}

TEST_F(StatusCommands, TheAnimeCommandStartsAPlayerOfTheRecordsSequence)
{
    // The global sequence table is swapped for a two-record test table and put back at the end;
    // record 1 has three frames.
    const std::vector<FrameSeq> saved = g_AnimeSeqs;
    g_AnimeSeqs = {FrameSeq{{0, 1, 1}, {-2, 0, 1}}, FrameSeq{{5, 6, 0}, {6, 6, 0}, {-4, 0, 0}}};
    cFlowRun flow;
    flow.m_Serial = 7;
    // The first run happens inside a flow with serial 7 and the second with no current flow, so
    // the two overlays differ in the flow serial they record.
    stage->m_CurFlowRun = &flow;
    RunAnime(*other, Command({1}));
    stage->m_CurFlowRun = nullptr;
    RunAnime(*other, Command({1}));
    ASSERT_EQ(other->m_Overlays.size(), 2u);
    const OverlayAnim& overlay = other->m_Overlays.front();
    EXPECT_EQ(overlay.m_FlowSerial, 7);
    EXPECT_EQ(overlay.m_Ranked, 0);
    EXPECT_EQ(overlay.m_Countdown, 0);
    EXPECT_EQ(overlay.m_Held, 0);
    // Each overlay holds just the one sequence of the chosen record, starting at its first frame's
    // value 5.
    EXPECT_EQ(overlay.m_Seq.Sequences().size(), 1u);
    EXPECT_EQ(overlay.m_Seq.Current(), 5);
    EXPECT_EQ(other->m_Overlays.back().m_FlowSerial, 0) << "outside a flow";
    g_AnimeSeqs = saved;
}

// The database tables the effect commands read, put back afterwards.
class EffectCommands : public StatusCommands {
protected:
    // Three effect records: record 1 has 64 x 48 cells and record 2 30 x 30 cells, while record 0
    // keeps its defaults; every effect gets the same two-frame sequence and fresh character and
    // screen states.
    void SetUp() override
    {
        StatusCommands::SetUp();
        m_Effects = g_Database.Effect;
        m_EffectSeqs = g_EffectSeqs;
        m_CharaStates = g_CharaEffectStates;
        m_ScrStates = g_ScrEffectStates;
        g_Database.Effect.assign(3, cEdEffect());
        g_Database.Effect[1].m_CellWidth = 64;
        g_Database.Effect[1].m_CellHeight = 48;
        g_Database.Effect[2].m_CellWidth = 30;
        g_Database.Effect[2].m_CellHeight = 30;
        g_EffectSeqs.assign(3, FrameSeq{{0, 6, 0}, {-4, 0, 0}});
        g_CharaEffectStates.assign(3, CharaEffectState());
        g_ScrEffectStates.assign(3, ScrEffectState());
    }
    // Restores the four saved tables before the base fixture tears down, so later tests see the
    // database as it was.
    void TearDown() override
    {
        g_Database.Effect = m_Effects;
        g_EffectSeqs = m_EffectSeqs;
        g_CharaEffectStates = m_CharaStates;
        g_ScrEffectStates = m_ScrStates;
        StatusCommands::TearDown();
    }

private:
    std::vector<cEdEffect> m_Effects;
    std::vector<FrameSeq> m_EffectSeqs;
    std::vector<CharaEffectState> m_CharaStates;
    std::vector<ScrEffectState> m_ScrStates;
};

TEST_F(EffectCommands, EffectSizesArePercentagesRoundedAwayFromZero)
{
    struct Case {
        int effect;
        int percent;
        int width;
        int height;
    };
    // Worked numbers: 150% of 64 x 48 is 96 x 72; 25% of 30 is 7.5, rounded away from zero to 8;
    // 0% gives 0 x 0.
    const Case cases[] = {{1, 150, 96, 72}, {2, 25, 8, 8}, {1, 100, 64, 48}, {2, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.effect << " at " << c.percent << "%");
        // Parameter 6 is the size percentage; with the other parameters zero the effect is
        // expected at the screen centre with no offset and without stopping the game.
        ShowEffect(*other, Command({c.effect, 0, 0, 0, 0, 0, c.percent, 0}));
        const cEffectObj& effect = stage->m_EffectList.back();
        EXPECT_EQ(effect.m_Effect, c.effect);
        EXPECT_EQ(effect.m_Width, c.width);
        EXPECT_EQ(effect.m_Height, c.height);
        EXPECT_EQ(effect.m_StopsGame, 0);
    }
    EXPECT_EQ(stage->m_EffectList.size(), 4u);
    // Placed at the screen's centre.
    const cEffectObj& first = stage->m_EffectList.front();
    // The first effect is 96 wide, so its left edge lies 48 left of the centre 320 past the scroll
    // position, truncated to an int.
    EXPECT_DOUBLE_EQ(first.m_X, static_cast<int>(stage->m_ScrollX.m_Pos + 320 - 48));
    EXPECT_EQ(services.m_CloseRequests, 0);
}

TEST_F(EffectCommands, AnEffectOutsideTheTableIsReportedAndRecordZeroStandsIn)
{
    // Record 7 is past the end of the three-record table, so record 0, whose default cell width
    // gives 32 at 100%, is expected in its place.
    ShowEffect(*other, Command({7, 0, 0, 0, 0, 0, 100, 0}));
    ASSERT_EQ(stage->m_EffectList.size(), 1u);
    EXPECT_EQ(stage->m_EffectList.back().m_Effect, 0);
    EXPECT_EQ(stage->m_EffectList.back().m_Width, 32);
}

TEST_F(EffectCommands, CharacterAndScreenEffectsStartTheirPlayers)
{
    // {2, 1, 1} is expected to start the character's player on record 2 in mode 1 with loop and
    // reversed both set; {1, 2, 0} leaves the screen player not reversed.
    RunCharaEffect(*other, Command({2, 1, 1}));
    EXPECT_EQ(other->m_CharaEffect.m_Index, 2);
    EXPECT_EQ(other->m_CharaEffect.m_Mode, 1);
    EXPECT_EQ(other->m_CharaEffect.m_Loop, 1);
    EXPECT_EQ(other->m_CharaEffect.m_Reversed, 1);
    RunScrEffect(*other, Command({1, 2, 0}));
    EXPECT_EQ(stage->m_ScrEffect.m_Index, 1);
    EXPECT_EQ(stage->m_ScrEffect.m_Mode, 2);
    EXPECT_EQ(stage->m_ScrEffect.m_Reversed, 0);
}

TEST_F(StatusCommands, EffectPlacements)
{
    // The scroll carries a fraction, and the placement 0 and 1 expectations use 100, so the scroll
    // is truncated there.
    stage->m_ScrollX.m_Pos = 100.5;
    stage->m_ScrollY.m_Pos = 40;
    other->m_ScrLeft = 200;
    other->m_ScrTop = 150;
    other->m_PicWidth = 32;
    other->m_PicHeight = 48;
    struct Case {
        int placement;
        int x;
        int y;
    };
    // A 96 x 72 effect, block (2, 3), offsets (5, -7).
    const Case cases[] = {
        {0, 5 + 100 + 320 - 48, -7 + 40 + 240 - 36},
        {1, 5 + 200 + 16 + 100 - 48, -7 + 150 + 24 + 40 - 36},
        {3, 100 + 64 + 5, 40 + 96 - 7},
        {4, (2 + kMapMargin) * 32 + 5, (3 + kMapMargin) * 32 - 7},
    };
    // Placement 0 centres on the screen (320, 240) past the scroll and 1 on the runner's picture,
    // each less half the effect (48, 36); 3 puts the block's corner at 32 pixels a block past the
    // scroll; 4 adds kMapMargin blocks and ignores the scroll; all then add the offsets.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.placement);
        int x = 0;
        int y = 0;
        EffectPosition(x, y, 96, 72, *other, c.placement, 2, 3, 5, -7);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
    cPlayerObj& p = player();
    int x = 0;
    int y = 0;
    // Placement 2 centres on the player's picture rather than the runner's, with the fractional
    // scroll added before truncation.
    EffectPosition(x, y, 96, 72, *other, 2, 2, 3, 5, -7);
    EXPECT_EQ(x, static_cast<int>(5 + p.m_ScrLeft + p.m_PicWidth / 2 + 100.5 - 48));
}

// Offsets and blocks at the ends of the int range give positions held at
// the ends of the int range, for every placement, never wrapped ones.
TEST_F(StatusCommands, EffectPlacementsWithOffsetsAtTheEndsOfTheirRange)
{
    // A zero scroll leaves the expected positions as the end value plus the fixed parts held in dx
    // and dy.
    stage->m_ScrollX.m_Pos = 0;
    stage->m_ScrollY.m_Pos = 0;
    other->m_ScrLeft = 200;
    other->m_ScrTop = 150;
    other->m_PicWidth = 32;
    other->m_PicHeight = 48;
    const cPlayerObj& p = player();
    struct Case {
        int placement;
        std::int64_t dx, dy; // added to the offsets; the blocks' part holds
    };
    // A 96 x 72 effect, the block and the offset both at one end.
    const Case cases[] = {
        {0, 320 - 48, 240 - 36},
        {1, 200 + 16 - 48, 150 + 24 - 36},
        {2, p.m_ScrLeft + p.m_PicWidth / 2 - 48, p.m_ScrTop + p.m_PicHeight / 2 - 36},
        {3, 0, 0},
        {4, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.placement);
        for (const int end : {INT_MAX, INT_MIN}) {
            SCOPED_TRACE(end);
            int x = 0;
            int y = 0;
            // Blocks and offsets are set to the same end, so their sum would leave the int range;
            // the expected result is that sum formed in 64 bits and then saturated.
            EffectPosition(x, y, 96, 72, *other, c.placement, end, end, end, end);
            EXPECT_EQ(x, SaturateToInt32(std::int64_t{end} + c.dx));
            EXPECT_EQ(y, SaturateToInt32(std::int64_t{end} + c.dy));
        }
    }
}

TEST_F(StatusCommands, BackgroundLayers)
{
    // Layers are numbered from 1 in the command, so layer 1 is Layers[0]; action 0 shows, 1 hides
    // and 2 toggles, and layer numbers or actions outside these leave both layers as they are.
    g_Stage.Layers.resize(2);
    g_Stage.Layers[0].bShow = 1;
    g_Stage.Layers[1].bShow = 1;
    struct Case {
        int layer;
        int action;
        int shown0;
        int shown1;
    };
    const Case cases[] = {
        {2, 1, 1, 0}, // hide the second
        {2, 2, 1, 1}, // toggle it back
        {1, 2, 0, 1}, // toggle the first
        {1, 0, 1, 1}, // show it
        {0, 1, 1, 1}, // no layer 0
        {3, 1, 1, 1}, // no layer 3
        {1, 3, 1, 1}, // no action 3
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.layer << " " << c.action);
        ChangeBackground(*other, Command({c.layer, c.action}));
        EXPECT_EQ(g_Stage.Layers[0].bShow, c.shown0);
        EXPECT_EQ(g_Stage.Layers[1].bShow, c.shown1);
    }
}

TEST_F(StatusCommands, SoundsAndMusic)
{
    // By default a sound plays only while the runner is on screen; clearing m_SoundOnScreen lets
    // it play off screen, and the services record the id 20 for each played sound.
    cEdCommand sound = Command({4});
    other->m_OnScreen = 0;
    PlaySoundCommand(*other, sound);
    EXPECT_TRUE(services.m_Sounds.empty()) << "off screen";
    other->m_OnScreen = 1;
    PlaySoundCommand(*other, sound);
    sound.m_SoundOnScreen = 0;
    other->m_OnScreen = 0;
    PlaySoundCommand(*other, sound);
    EXPECT_EQ(services.m_Sounds, (std::vector<std::uint32_t>{20, 20}));
    PlaySoundCommand(*other, Command({0}));
    EXPECT_EQ(services.m_Sounds.size(), 2u) << "sound 0 is none";

    services.m_Music.clear();
    // Each music command is recorded with its number, 0 included; the second parameter of the last
    // call leaves the stage's music loop flag at 0.
    PlayBgmCommand(*other, Command({3, 1}));
    PlayBgmCommand(*other, Command({0, 0}));
    EXPECT_EQ(services.m_Music, (std::vector<std::int32_t>{3, 0}));
    EXPECT_EQ(g_Progress.bStageMusicLoop, 0);
}

TEST_F(StatusCommands, ACodeCommandShowsOneErrorBoxPerRun)
{
    cEdCommand code;
    // Kind 36 is run here as a code command whose text adds 1 to v1 and then divides by zero.
    code.m_Kind = 36;
    code.m_Text = "v1 = v1 + 1 v2 = ( 1 / 0 )";
    cCommandRun run;
    run.m_Command = &code;
    run.m_Duration = 3;
    stage->m_CurCommandRun = &run;
    // Two runs of three sub-steps each: the text runs six times, so v1 ends at 6, yet the division
    // error shows its box only once per run, tied to the current command run.
    for (int pass = 0; pass < 2; ++pass) {
        for (run.m_Remaining = run.m_Duration; run.m_Remaining > 0; --run.m_Remaining)
            RunCode(*other, code);
    }
    stage->m_CurCommandRun = nullptr;
    EXPECT_EQ(other->m_Vars[1], 6) << "the text ran on every sub-step";
    ASSERT_EQ(services.m_ErrorBoxes.size(), 2u) << "one box for each of the two runs";
    // The box text is expected to end with the failing expression.
    EXPECT_EQ(services.m_ErrorBoxes[0], Sjis("0除算が行われました！( 1 / 0 )"));
    // Run outside a command run (an item list): each run its box.
    RunCode(*other, code);
    EXPECT_EQ(services.m_ErrorBoxes.size(), 3u);
}

} // namespace
