// The play phase stepped headless from input scripts: the same script gives
// the same state on every frame, recording and playback agree, the hero
// falls and lands, the view scrolls by itself, and the deaths end in a
// retry, the continue menu or the game over.

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "data/ed_palette.h"
#include "scenes/game_play.h"
#include "scenes/scene_mgr.h"
#include "support/world_fixture.h"
#include "world/input_script.h"
#include "world/state_hash.h"

#include "play_fixture.h"

namespace {

using test::BlockAt;
using test::FloorStage;
using test::MakeStage;

// Fixture that steps a cGamePlay scene headless. It resets the world globals and the scene manager
// around each test, and holds recording services for sounds, keys, the clock and close requests.
// It also holds a trace whose lines tell which deaths and events happened. Begin rebuilds the
// scene, and TearDown frees it before the globals are reset.
class PlayStep : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::ResetWorldGlobals();
        g_SceneMgr = cSceneMgr();
        g_SceneMgr.m_PlayKind = PLAYKIND_FREE;
        g_SceneMgr.g_PlayMode = PLAYMODE_FREE;
        g_SceneMgr.g_PrevScene = SCENE_TITLE;
        // A fixed clock. The recording test expects the replay log's seed to be exactly this 5000.
        services.m_Clock = 5000;
    }
    void TearDown() override
    {
        // The scene is freed first, while the manager and globals it was built against still
        // stand.
        scene.reset();
        g_SceneMgr = cSceneMgr();
        test::ResetWorldGlobals();
    }

    // A play of the stage from its first frame: the scene's set-up, then the
    // stage-start phase (the fade needs a display).
    void Begin(cEdStage data)
    {
        ASSERT_EQ(test::LoadAsLiveStage(data), 1);
        scene = std::make_unique<cGamePlay>();
        // Mode and kind are read from g_SceneMgr here, so a test that wants another kind sets them
        // on the manager before calling Begin, as the replay tests do.
        scene->m_PlayMode = g_SceneMgr.g_PlayMode;
        scene->m_PlayKind = g_SceneMgr.m_PlayKind;
        scene->Init();
        // Init's own opening phase is overridden with the start phase, skipping the fade that
        // needs a display.
        scene->m_Phase = PHASE_START;
    }
    // Runs frames with the script's input, keeping the state hash of each.
    std::vector<std::uint64_t> Frames(const cInputScript& script, int count)
    {
        std::vector<std::uint64_t> hashes;
        for (int i = 0; i < count; ++i) {
            // Script frame i goes to frame i of this batch, so each call replays the script from
            // its frame 0. For example, Frames(script, 1) applies only the script's first frame.
            script.Apply(i, g_InputState[0]);
            scene->Run();
            // Taken after Run, so entry i is the state at the end of frame i.
            hashes.push_back(HashStageState(*scene));
        }
        return hashes;
    }
    std::vector<std::uint64_t> Frames(int count) { return Frames(cInputScript(), count); }
    // The hero is the first entry of Player, which must not be empty.
    cPlayerObj& player() { return scene->Player.front(); }
    // The end of each death line carries its cause, such as "Dead 2", "Dead 4" or "time up".
    std::vector<std::string> Deaths() const { return trace.LinesStartingWith("death"); }

    cRecordingServices services;
    // Declared after services, so it is built after them and destroyed before them, by member
    // order.
    cScopedServices scopedServices{services};
    cTraceRecorder trace;
    std::unique_ptr<cGamePlay> scene;
};

TEST_F(PlayStep, TheSameScriptGivesTheSameStateOnEveryFrame)
{
    cInputScript script;
    script.Hold(kDirRight, 0, 20).Hold(kDirLeft, 1, 20).Hold(0, 2, 20);
    cEdStage data = FloorStage();
    data.nSpeedLevel = 13;
    Begin(data);
    // Begin builds a fresh scene, so both runs start from the same loaded stage.
    const auto first = Frames(script, 60);
    Begin(data);
    const auto second = Frames(script, 60);
    EXPECT_EQ(first, second);
    // Guards against a state that never changes, which would make the equality above say nothing.
    EXPECT_NE(first.front(), first.back()) << "the state moved";
}

TEST_F(PlayStep, RecordingAndPlayingBackTheLogGiveTheSameStates)
{
    g_System.bRecordReplay = 1;
    cInputScript script;
    script.Hold(kDirLeft | kDirUp, 1, 30).Hold(0, 0, 10);
    Begin(FloorStage());
    scene->m_Phase = PHASE_PLAY;
    const auto recorded = Frames(script, 40);
    // One log entry for each frame run, with the fixed clock as the seed.
    EXPECT_EQ(g_ReplayLog.FrameCount(), 40);
    EXPECT_EQ(g_ReplayLog.nSeed, 5000);

    // The log is copied out and put back after Begin, so the playback reads the recorded frames
    // whatever the new scene's set-up does to g_ReplayLog.
    const cReplayLog log = g_ReplayLog;
    g_SceneMgr.g_PlayMode = PLAYMODE_REPLAY;
    g_SceneMgr.m_PlayKind = PLAYKIND_REPLAY;
    Begin(FloorStage());
    g_ReplayLog = log;
    // The stage is set again with the log back in place, and the phase is forced to play as in the
    // recording, so both runs start from the same point.
    scene->SetStage(0, 0);
    scene->m_Phase = PHASE_PLAY;
    const auto played = Frames(40);
    EXPECT_EQ(played, recorded);
    // At the end of the log the stage starts over.
    Frames(1);
    EXPECT_EQ(scene->m_Phase, PHASE_START);
}

TEST_F(PlayStep, TheHeroFallsUnderGravityAndLandsOnTheFloor)
{
    Begin(FloorStage());
    Frames(1);
    EXPECT_EQ(scene->m_Phase, PHASE_PLAY);
    const double startY = player().m_Y;
    Frames(1);
    EXPECT_GT(player().m_Y, startY);
    EXPECT_GT(player().m_SpeedY, 0);
    Frames(60);
    // (12 + 10) * 32 = 704, the floor's top edge in pixels with 32-pixel blocks.
    const int floorTop = (12 + 10) * 32;
    // The bottom edge rests in the last pixel row above the floor.
    EXPECT_EQ(static_cast<int>(player().m_Bottom), floorTop - 1);
    // m_Bottom is fractional. The cast shows 703, and this check shows it stays below 704.
    EXPECT_LT(player().m_Bottom, floorTop);
    EXPECT_EQ(player().m_SpeedY, 0);
    EXPECT_EQ(player().m_ContactD, 1);
    EXPECT_EQ(player().IsOnGround(), 1);
    const auto fired = trace.LinesStartingWith("fire");
    ASSERT_GE(fired.size(), 3u);
    // The landing sub-step fired 9, 13 and 15 on the player.
    bool landed = false;
    // The three events must follow one another in the fire trace, at any position in it.
    for (std::size_t i = 0; i + 2 < fired.size(); ++i)
        if (fired[i].ends_with(" 0 9") && fired[i + 1].ends_with(" 0 13") &&
            fired[i + 2].ends_with(" 0 15"))
            landed = true;
    EXPECT_TRUE(landed);
    EXPECT_TRUE(Deaths().empty());
}

TEST_F(PlayStep, TheAutoScrollStopsAtItsLimit)
{
    cEdStage data = FloorStage();
    data.bAutoScrollX = 1;
    data.nAutoScrollX = 200; // 20 pixels a frame
    data.bLimitRight = 1;
    data.nLimitRight = 24; // the view may show blocks 0 to 24
    Begin(data);
    Frames(30);
    const cScrollAxis& x = scene->m_ScrollX;
    // 320 + 25 * 32 - 640 = 480. The 30 frames at 20 pixels would carry the view to 600 from a
    // start at 0, so it stopped at the limit.
    EXPECT_EQ(x.m_Pos, 320 + 25 * 32 - 640);
    EXPECT_EQ(x.m_AtLimit, 1);
}

TEST_F(PlayStep, FallingBelowTheStageKillsAndALifeIsUsedForTheRetry)
{
    cEdStage data = MakeStage(40, 20, 5, 5);
    data.bShowStartSign = 0;
    g_Progress.nInitialLives = 3;
    Begin(data);
    // 3 initial lives less the one taken by the first start.
    EXPECT_EQ(g_Progress.nLives, 2) << "the first start took a life";
    int frames = 0;
    // The cap of 200 frames makes a hero that never dies fail the assert below instead of looping
    // forever.
    while (!player().m_Dying && frames < 200) {
        Frames(1);
        ++frames;
    }
    ASSERT_TRUE(player().m_Dying);
    ASSERT_EQ(Deaths().size(), 1u);
    EXPECT_TRUE(Deaths()[0].ends_with("Dead 2"));
    EXPECT_EQ(services.m_Sounds.back(), 8u);
    // The death display lasts one second beyond the death (no death effect).
    Frames(60);
    EXPECT_EQ(scene->m_Phase, PHASE_PLAY);
    Frames(1);
    EXPECT_EQ(scene->m_Phase, PHASE_START);
    // The retry takes the second life, 2 to 1.
    EXPECT_EQ(g_Progress.nLives, 1);
    EXPECT_FALSE(player().m_Dying) << "the stage started again";
}

TEST_F(PlayStep, WithNoLifeLeftTheGameIsOver)
{
    cEdStage data = MakeStage(40, 20, 5, 5);
    data.bShowStartSign = 0;
    g_Progress.nInitialLives = 1;
    Begin(data);
    // The only life goes to the first start, so the first death ends the game.
    EXPECT_EQ(g_Progress.nLives, 0);
    Frames(200);
    EXPECT_EQ(scene->m_Phase, PHASE_GAME_OVER);
}

TEST_F(PlayStep, UnlimitedLivesAndADirectStartUseNone)
{
    for (int direct : {0, 1}) {
        SCOPED_TRACE(direct);
        cEdStage data = MakeStage(40, 20, 5, 5);
        data.bShowStartSign = 0;
        g_Progress.nInitialLives = direct ? 2 : kUnlimitedLives;
        ASSERT_EQ(test::LoadAsLiveStage(data), 1);
        // Built by hand because Begin does not set m_DirectStart.
        scene = std::make_unique<cGamePlay>();
        scene->m_PlayKind = PLAYKIND_FREE;
        scene->m_DirectStart = direct;
        scene->Init();
        scene->m_Phase = PHASE_START;
        Frames(300);
        // After 300 frames and at least two deaths, the count is still what it started as, both
        // for unlimited lives and for 2 lives with a direct start.
        EXPECT_EQ(g_Progress.nLives, g_Progress.nInitialLives);
        EXPECT_GE(trace.LinesStartingWith("death").size(), 2u) << "died and retried";
        // Cleared so the second round counts only its own deaths.
        trace.Clear();
    }
}

TEST_F(PlayStep, AStoryDeathOffersTheContinueMenu)
{
    g_SceneMgr.m_PlayKind = PLAYKIND_STORY;
    g_SceneMgr.g_PlayMode = PLAYMODE_NEW_GAME;
    cEdStage data = MakeStage(40, 20, 5, 5);
    data.bShowStartSign = 0;
    g_Progress.nInitialLives = 3;
    Begin(data);
    Frames(200);
    // A story play with lives left ends up in the continue menu, not the game over.
    EXPECT_EQ(scene->m_Phase, PHASE_CONTINUE);
}

TEST_F(PlayStep, ADeadlyBlockUnderfootKills)
{
    cEdStage data = MakeStage(40, 20, 5, 5);
    data.bShowStartSign = 0;
    data.PlacedBlocks.push_back(BlockAt(5, 12, 2));
    Begin(data);
    Frames(80);
    ASSERT_FALSE(Deaths().empty());
    // The death comes with cause 4, apart from the fall's cause 2.
    EXPECT_TRUE(Deaths()[0].ends_with("Dead 4"));
}

TEST_F(PlayStep, TheTimeLimitRunsOutOneSecondEverySixtyFrames)
{
    cEdStage data = FloorStage();
    data.bTimeLimit = 1;
    data.nTimeLimit = 2;
    Begin(data);
    Frames(1); // the start phase
    Frames(60);
    // One second of the two is left after 60 play frames.
    EXPECT_EQ(scene->m_TimeLeft, 1);
    EXPECT_TRUE(Deaths().empty());
    Frames(60);
    EXPECT_EQ(scene->m_TimeLeft, 0);
    ASSERT_EQ(Deaths().size(), 1u);
    EXPECT_TRUE(Deaths()[0].ends_with("time up"));
    // 120 play frames at 100 / 60 each = 200 hundredths of a second.
    EXPECT_EQ(scene->m_PlayTime, 120 * 100 / 60);
}

TEST_F(PlayStep, ALimitAtTheEndsOfItsFieldIsATimeOutOrTheLongestLimit)
{
    struct Case {
        int limit;
        int timeLeft;
        bool timeUp;
    };
    // At or below 0 the time is up at the first count, at any size; above
    // 999 the time left is 999.
    const Case cases[] = {{INT_MIN, 0, true}, {-5, 0, true}, {0, 0, true}, {INT_MAX, 999, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        cEdStage data = FloorStage();
        data.bTimeLimit = 1;
        data.nTimeLimit = c.limit;
        Begin(data);
        // One start frame plus 60 play frames reach the first count.
        Frames(61);
        EXPECT_EQ(scene->m_TimeLeft, c.timeLeft);
        EXPECT_EQ(Deaths().size(), c.timeUp ? 1u : 0u);
        trace.Clear();
    }
}

TEST_F(PlayStep, TheSpaceKeyPausesAndTheStopFlagCloses)
{
    Begin(FloorStage());
    Frames(2);
    // 0x20 is the ASCII space key.
    services.m_KeysDown = {0x20};
    Frames(1);
    EXPECT_EQ(scene->m_Phase, PHASE_PAUSE);
    // Pausing keeps the phase it left, so the menu can go back to it.
    EXPECT_EQ(scene->m_SavedPhase, PHASE_PLAY);
    EXPECT_EQ(services.m_Sounds.back(), 4u);
    services.m_KeysDown.clear();
    // The phase is put back by hand, so the stop flag alone leads to the single close request.
    scene->m_Phase = PHASE_PLAY;
    scene->m_StopFlag = 1;
    Frames(1);
    EXPECT_EQ(services.m_CloseRequests, 1);
}

TEST_F(PlayStep, HeldButtonsAreIgnoredUntilReleased)
{
    Begin(FloorStage());
    scene->m_Phase = PHASE_PLAY;
    scene->m_HoldButtons = 1;
    cInputScript script;
    script.Hold(0, 1, 2).Hold(0, 0, 1).Hold(0, 1, 1);
    // Only the script's first frame is applied, and it holds button 1. With m_HoldButtons set, no
    // button bit reaches the input state and the flag stays set.
    Frames(script, 1);
    EXPECT_EQ(g_InputState[0].m_ButtonBits, 0);
    EXPECT_EQ(scene->m_HoldButtons, 1);
}

TEST_F(PlayStep, TheGameOverPhaseLeavesOnAHeldButton)
{
    Begin(FloorStage());
    scene->m_Phase = PHASE_GAME_OVER;
    Frames(3);
    EXPECT_EQ(scene->m_Phase, PHASE_GAME_OVER);
    cInputScript press;
    press.Hold(0, 1, 1);
    // A single frame with button 1 held is enough to start the fade-out and ask for the title
    // scene.
    Frames(press, 1);
    EXPECT_EQ(scene->m_Phase, PHASE_FADE_OUT);
    EXPECT_EQ(g_SceneMgr.g_ReqScene, SCENE_TITLE);
}

TEST_F(PlayStep, AReplayStartsOverAfterThePlayersDeath)
{
    g_SceneMgr.g_PlayMode = PLAYMODE_REPLAY;
    g_SceneMgr.m_PlayKind = PLAYKIND_REPLAY;
    cEdStage data = MakeStage(40, 20, 5, 5);
    data.bShowStartSign = 0;
    g_Progress.nInitialLives = 3;
    Begin(data);
    // 400 idle frames, more than the 300-frame cap below, with 9 as the log's seed.
    g_ReplayLog = cInputScript().Hold(0, 0, 400).ToReplayLog(9);
    scene->SetStage(0, 0);
    g_Progress.SnapshotStageStart();
    // Read after the snapshot, as the count a replay retry must keep.
    const std::int32_t lives = g_Progress.nLives;
    scene->m_Phase = PHASE_PLAY;
    for (int i = 0; i < 300 && !player().m_Dying; ++i)
        Frames(1);
    ASSERT_TRUE(player().m_Dying);
    // The same 60 frames of death display plus one as a live play.
    Frames(61);
    EXPECT_EQ(scene->m_Phase, PHASE_START);
    EXPECT_EQ(g_Progress.nLives, lives) << "a replay uses no life";
    // The restarted stage takes its seed from the log.
    EXPECT_EQ(scene->m_RandomSeed, 9);
}

TEST_F(PlayStep, LifeTimersAndRemovalAreasTakeCharactersAway)
{
    cEdStage data = FloorStage();
    data.Areas[0].Set(1, 1, 1, 1, 1, 1, 1, 1);
    Begin(data);
    scene->m_Phase = PHASE_PLAY;
    // The removal area is switched on for area 0, which the stage set up above.
    scene->m_RemoveAreaOn[0] = 1;
    // A computer character standing beside the hero (it acts and stands),
    // and a copy far outside the removal area.
    cEdChara def = NoneChara();
    def.nOperator = 1;
    def.nGroup = 0;
    cNpcObj timed;
    timed.SetupNpc(1, def, nullptr, 0, 0, 0);
    timed.m_Life = 2;
    timed.m_Operator = 1;
    timed.m_Def.nMaxHP = 10;
    timed.m_Hp = 10;
    timed.m_X = player().m_X;
    timed.m_Y = player().m_Y;
    timed.UpdateEdgeX(-1);
    timed.UpdateEdgeY(-1);
    // Copied from timed and renumbered 2, so FindObjectByNumber tells the two apart.
    cNpcObj far = timed;
    far.m_ObjNo = 2;
    // With no life timer, only the removal area can take this copy away.
    far.m_Life = kNoLife;
    far.m_Present = 1;
    far.m_X = 5000;
    far.UpdateEdgeX(-1);
    scene->AddChara(timed);
    scene->AddChara(far);
    Frames(1);
    EXPECT_EQ(scene->FindObjectByNumber(2), nullptr) << "outside its removal area on sub-step 1";
    ASSERT_NE(scene->FindObjectByNumber(1), nullptr);
    // The life of 2 runs out within the next two frames.
    Frames(2);
    EXPECT_EQ(scene->FindObjectByNumber(1), nullptr) << "its life ran out";
    EXPECT_TRUE(scene->m_CharaList.empty());
    // Both were in group 0, from def.nGroup.
    EXPECT_TRUE(scene->m_CharaGroups[0].empty()) << "both left their group list";
}

// A flow of one sub-step fires once a frame (its flags are cleared as a
// frame opens), and a solid character acting is stepped, whether it is
// placed solid or a plain one: each moves once every frame.
TEST_F(PlayStep, AnEndedFlowFiresAgainInTheNextFrameSolidOrNot)
{
    for (const int solid : {0, 1}) {
        SCOPED_TRACE(solid);
        cEdStage data = FloorStage();
        data.nSpeedLevel = 3;
        cEdChara def = NoneChara();
        def.nOperator = 1;
        def.nGroup = 1;
        def.nX = 20;
        def.nY = 5;
        def.nFlying = 1;
        def.bSolid = static_cast<std::uint8_t>(solid);
        def.nCharaOption8 = 3; // acts wherever it is
        def.nCarriedItem = -1;
        cEdCommand move;
        move.Clear();
        move.m_Kind = 2;
        MakeMovePart(move.m_Move);
        move.m_Move->m_Dir = 3;
        move.m_Move->m_Speed = 10;
        cEdFlow flow;
        flow.Clear();
        flow.m_Commands = {move};
        def.Flows = {flow};
        data.PlacedCharas.push_back(def);
        Begin(data);
        scene->m_Phase = PHASE_PLAY;
        ASSERT_EQ(scene->m_CharaList.size(), 1u);
        // Read again after each frame, so xs holds one position for each frame.
        const cNpcObj& chara = scene->m_CharaList.front();
        std::vector<double> xs = {chara.m_X};
        for (int frame = 0; frame < 4; ++frame) {
            Frames(1);
            xs.push_back(chara.m_X);
        }
        // The first frame moves the character.
        EXPECT_NE(xs[1], xs[0]);
        for (std::size_t i = 2; i < xs.size(); ++i)
            EXPECT_EQ(xs[i] - xs[i - 1], xs[1] - xs[0]) << "frame " << i;
    }
}

TEST_F(PlayStep, TheStartDisplayLastsEightyFrames)
{
    cEdStage data = FloorStage();
    data.bShowStartSign = 1;
    Begin(data);
    // Still in the start phase after 79 frames. The 80th frame enters play.
    Frames(79);
    EXPECT_EQ(scene->m_Phase, PHASE_START);
    Frames(1);
    EXPECT_EQ(scene->m_Phase, PHASE_PLAY);
}

} // namespace
