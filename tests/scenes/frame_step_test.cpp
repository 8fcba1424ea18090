// The frame step: the current scene is made when missing, every other one
// deleted (and the game-play pointer with it); the scene runs with this
// frame's input (a key tapped between two polls held at the next, and so
// recorded in a session); a scene that throws closes the game but the frame
// goes on; frames are paced by the clock at the manager's rate; the
// frame-rate text shows the mean of the last complete 16 frames.
#include "core/timer.h"
#include "data/input_session_log.h"
#include "media/font.h"
#include "media/graphics_fixture.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/message_box.h"
#include "platform/window_messages.h"
#include "scenes/frame_step.h"
#include "scenes/input_devices.h"
#include "scenes/input_session.h"
#include "scenes/key_config.h"
#include "scenes/scene_mgr.h"
#include "scenes/scene_table.h"
#include "support/report_fixture.h"
#include "support/temp_dir.h"
#include "world/input_state.h"

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <string>
#include <vector>

namespace {

// What the test scenes did, in order: "make 4", "init 4", "run 4", "delete 4".
std::vector<std::string> g_Log;
// Direction bits that a test scene read from the first input state during its latest run, so a
// test can check which input the frame step gave the scene.
std::uint16_t g_DirSeen = 0;

// One scene class per id, each logging its making, init, run and deletion to g_Log so tests can
// check the order the frame step does them in; its only phase does nothing.
template <int Id> class TestScene : public cScene {
public:
    TestScene()
    {
        g_Log.push_back("make " + std::to_string(Id));
        m_Phases = {static_cast<Phase>(&TestScene::Phase0)};
    }
    ~TestScene() override { g_Log.push_back("delete " + std::to_string(Id)); }
    void Run() override
    {
        g_Log.push_back("run " + std::to_string(Id));
        // Read before the phases run, so the value is the input this frame's poll produced.
        g_DirSeen = g_InputState[0].m_DirBits;
        RunPhases();
    }
    void Init() override { g_Log.push_back("init " + std::to_string(Id)); }
    void Phase0() {}
};

// A scene whose run takes g_RunCost milliseconds of the test's clock.
std::atomic<std::uint32_t>* g_Clock = nullptr;
// Milliseconds that SlowScene adds to the test clock on each run; the pacing test sets it per
// frame.
int g_RunCost = 0;
class SlowScene : public cScene {
public:
    // Dereferences g_Clock, so that pointer must be set before any frame runs this scene; the
    // frame step then measures exactly g_RunCost milliseconds of run time.
    void Run() override { *g_Clock += static_cast<std::uint32_t>(g_RunCost); }
};

// Factory for scene id Id; the fixture places one per id in g_SceneFactories.
template <int Id> std::unique_ptr<cScene> Make()
{
    return std::make_unique<TestScene<Id>>();
}

// Throws a string literal rather than a std::exception; the cases below expect the game to close
// with no message box.
std::unique_ptr<cScene> Throwing()
{
    throw "the scene's data is damaged";
}

// The out-of-memory case, which the cases below expect to show a message box and also close the
// game.
std::unique_ptr<cScene> OutOfMemoryScene()
{
    throw std::bad_alloc();
}

class FrameStep : public test::ReportFixture {
protected:
    void SetUp() override
    {
        test::ReportFixture::SetUp();
        // The real factory table is kept here and put back in TearDown, so other tests get the
        // real scenes.
        saved = g_SceneFactories;
        g_SceneFactories = {Make<0>, Make<1>, Make<2>, Make<3>, Make<4>, Make<5>};
        g_Log.clear();
        plat::releaseAllKeys();
        // A joystick that never gives a reading, so only the keyboard feeds the polled input.
        plat::setJoystickSource([](unsigned, plat::JoyReading&) { return false; });
        ResetJoystickRetries();
        DefaultKeyConfig(g_KeyConfig);
        // Each box's text is recorded and answered with OK, so tests can see boxes without any
        // window.
        plat::setMessageBoxResponder([this](const plat::BoxRequest& r) {
            boxes.push_back(r.textUtf8());
            return IDOK;
        });
    }
    void TearDown() override
    {
        // Scenes are deleted through the manager before it is replaced by a default one below.
        DestroyScenes();
        g_SceneFactories = saved;
        g_SceneMgr = cSceneMgr{};
        g_KeyConfig = KEYCONFIG{};
        g_ShowFps = 0;
        ResetFrameStats();
        plat::setJoystickSource(nullptr);
        plat::setMessageBoxResponder(nullptr);
        plat::releaseAllKeys();
        test::ReportFixture::TearDown();
    }

    std::array<SceneFactory, kSceneCount> saved;
    std::vector<std::string> boxes;
};

TEST_F(FrameStep, OnlyTheCurrentSceneExistsAndRunsWithThisFramesInput)
{
    g_SceneMgr.g_CurScene = SCENE_TITLE;
    plat::setKeyDown(plat::VK_RIGHT, true);
    // The first step makes the title, runs it and only then inits it, as the log shows.
    EXPECT_EQ(StepFrame(), 1);
    EXPECT_EQ(g_DirSeen, kDirRight);
    EXPECT_EQ(g_Log, (std::vector<std::string>{"make 0", "run 0", "init 0"}));

    // The title asks for the game play: on the next frame the title is gone
    // before the game play is made.
    g_Log.clear();
    g_SceneMgr.g_CurScene = SCENE_GAME_PLAY;
    StepFrame();
    StepFrame();
    // The first step deletes the title before making the game play; the second step only runs it.
    EXPECT_EQ(g_Log, (std::vector<std::string>{"delete 0", "make 4", "run 4", "init 4", "run 4"}));
    EXPECT_EQ(g_SceneMgr.m_TitleScene, nullptr);
    EXPECT_NE(g_SceneMgr.m_GamePlayScene, nullptr);
}

TEST_F(FrameStep, AnIdOutsideTheScenesDeletesEveryOneAndRunsNone)
{
    for (int id = 0; id < kSceneCount; ++id) {
        g_SceneMgr.g_CurScene = id;
        StepFrame();
    }
    g_Log.clear();
    // After the loop only the scene made last exists, because each step deleted the others, so the
    // one delete logged is of scene 5.
    g_SceneMgr.g_CurScene = 6;
    EXPECT_EQ(StepFrame(), 1);
    EXPECT_EQ(g_Log, (std::vector<std::string>{"delete 5"}));
    for (int id = 0; id < kSceneCount; ++id)
        EXPECT_EQ(g_SceneMgr.Scene(id), nullptr);
}

TEST_F(FrameStep, TheGamePlayPointerGoesWithItsScene)
{
    g_SceneMgr.g_CurScene = SCENE_GAME_PLAY;
    StepFrame();
    // The pointer is only compared with null below, never used as a scene.
    g_GamePlay = reinterpret_cast<cGamePlay*>(g_SceneMgr.m_GamePlayScene.get());
    g_SceneMgr.g_CurScene = SCENE_TITLE;
    StepFrame();
    // Switching to another scene deletes the game play and clears g_GamePlay; DestroyScenes does
    // the same further down.
    EXPECT_EQ(g_GamePlay, nullptr);
    g_SceneMgr.g_CurScene = SCENE_GAME_PLAY;
    StepFrame();
    g_GamePlay = reinterpret_cast<cGamePlay*>(g_SceneMgr.m_GamePlayScene.get());
    DestroyScenes();
    EXPECT_EQ(g_GamePlay, nullptr);
}

TEST_F(FrameStep, ASceneAskingForItselfKeepsItsObjectAndRunsInitAgain)
{
    g_SceneMgr.g_CurScene = SCENE_GAME_PLAY;
    StepFrame();
    cScene* scene = g_SceneMgr.m_GamePlayScene.get();
    scene->m_Phase = -1; // what its FadeOut does when it asks for itself
    g_Log.clear();
    StepFrame();
    // The same object stays, and the step logs run then init, as when the scene was first made.
    EXPECT_EQ(g_SceneMgr.m_GamePlayScene.get(), scene);
    EXPECT_EQ(g_Log, (std::vector<std::string>{"run 4", "init 4"}));
}

TEST_F(FrameStep, AMissingSceneOrOneThatFailsToBeMadeRunsNothingAndTheFrameGoesOn)
{
    struct Case {
        SceneFactory factory;
        std::vector<std::string> boxes;
        bool closes;
    };
    // No factory: nothing runs, no box, no close. A thrown literal: close without a box.
    // bad_alloc: the memory message box and a close.
    const Case cases[] = {
        {nullptr, {}, false},
        {Throwing, {}, true},
        {OutOfMemoryScene, {"メモリが不足しています！"}, true},
    };
    for (const auto& c : cases) {
        DestroyScenes();
        g_SceneFactories[SCENE_TITLE] = c.factory;
        g_SceneMgr.g_CurScene = SCENE_TITLE;
        boxes.clear();
        // Drops window messages left by earlier cases, so only this step's WM_CLOSE is counted.
        drainPosted();
        EXPECT_EQ(StepFrame(), 1);
        EXPECT_EQ(g_SceneMgr.m_TitleScene, nullptr);
        EXPECT_EQ(boxes, c.boxes);
        bool closed = false;
        for (const auto& m : drainPosted())
            closed = closed || m.msg == WM_CLOSE;
        EXPECT_EQ(closed, c.closes);
    }
}

TEST_F(FrameStep, TheConfiguredMappingIsPolledWhenItsSwitchIsOn)
{
    // With the switch on, entry 0's code J gives left; the second poll shows the arrow key alone
    // then gives no direction.
    g_KeyConfig.bUse = 1;
    g_KeyConfig.entries[0].code = 'J';
    plat::setKeyDown('J', true);
    plat::setKeyDown(plat::VK_LEFT, true);
    std::vector<InputState> records(1);
    PollInput(records);
    EXPECT_EQ(records[0].m_DirBits, kDirLeft);
    plat::setKeyDown('J', false);
    PollInput(records);
    EXPECT_EQ(records[0].m_DirBits, 0) << "the arrow is not the configured left";
}

TEST_F(FrameStep, ATapBetweenTwoPollsIsRecordedInASessionAsPolledAndPlaysBackSo)
{
    test::TempDir dir;
    const std::string file = (dir / "tap.session").string();
    std::string error;
    ASSERT_TRUE(StartSessionRecording(file, error)) << error;
    std::vector<InputState> records(1);
    // Each key is pressed and released before the poll, yet the poll below still reports the
    // button as held.
    for (const int vk : {int{'X'}, plat::VK_SPACE}) {
        plat::setKeyDown(vk, true);
        plat::setKeyDown(vk, false);
    }
    PollInput(records);
    EXPECT_EQ(records[0].m_ButtonBits, 2);
    // While recording, the key state passed in is returned: 1 for the space key.
    EXPECT_EQ(SessionKeyDown(plat::VK_SPACE, plat::keyPolled(plat::VK_SPACE)), 1);
    PollInput(records);
    EXPECT_EQ(records[0].m_ButtonBits, 0);
    ASSERT_TRUE(EndInputSession(error)) << error;

    const auto log = cInputSessionLog::FromText(dir.read("tap.session"), error);
    ASSERT_TRUE(log) << error;
    ASSERT_EQ(log->m_Polls.size(), 2u);
    EXPECT_EQ(log->m_Polls[0].m_Buttons, 2);
    EXPECT_EQ(log->m_Polls[0].m_Keys, kSessionKeySpace);
    // The second poll, after the tap was reported, is stored as an empty poll.
    EXPECT_EQ(log->m_Polls[1], SessionPoll{});

    ASSERT_TRUE(StartSessionPlayback(file, error)) << error;
    PollInput(records);
    EXPECT_EQ(records[0].m_ButtonBits, 2);
    // In playback the recorded state wins: 0 is passed in yet 1 comes back, then 0 on the next
    // poll.
    EXPECT_EQ(SessionKeyDown(plat::VK_SPACE, 0), 1);
    PollInput(records);
    EXPECT_EQ(records[0].m_ButtonBits, 0);
    EXPECT_EQ(SessionKeyDown(plat::VK_SPACE, 0), 0);
    ASSERT_TRUE(EndInputSession(error)) << error;
}

// The graphics layer set up, the clock driven by the test.
class PacedFrames : public FrameStep {
protected:
    void SetUp() override
    {
        FrameStep::SetUp();
        ASSERT_TRUE(gfxtest::SetUpMode(gfxtest::AllModes()[0], 640, 480));
        // Time comes from now, so it moves only when a test changes it.
        plat::setTimeSource([this] { return now.load(); });
        TimerResetState();
        InitFontDef();
        const FONTDEF& d = g_FontDef[1];
        ASSERT_TRUE(g_Fonts[1].Create(d.face.data(), 0, d.fontHeight, d.cellWidth, d.lineHeight, 33,
                                      nullptr, 1, 240, nullptr));
        g_SceneMgr.m_FrameRate = 60;
        // Id 6 matches no scene, so these steps only pace and measure frames.
        g_SceneMgr.g_CurScene = 6;
    }
    void TearDown() override
    {
        g_Fonts[1].Release();
        plat::setTimeSource(nullptr);
        TimerResetState();
        gfxtest::TearDownMode();
        FrameStep::TearDown();
    }
    std::atomic<std::uint32_t> now{1000};
};

TEST_F(PacedFrames, AFrameIsDueEvery16MillisecondsAt60)
{
    std::atomic<bool> stepped{false};
    StepFrame(); // the first frame is due at once
    // Advances the clock 1 ms every 2 ms of real time, checking that the step has not returned. At
    // rate 60 the second step is due 16 ms after the first, so it returns when now reaches 1016.
    std::thread clock([&] {
        for (int ms = 0; ms < 16 && !stepped; ++ms) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            EXPECT_FALSE(stepped.load()) << "stepped after " << ms << " ms";
            ++now;
        }
    });
    StepFrame();
    stepped = true;
    clock.join();
    EXPECT_EQ(now.load(), 1016u);
}

TEST_F(PacedFrames, TheFrameRateTextShowsTheMeanOfTheLastCompleteSixteenFrames)
{
    g_ShowFps = 1;
    // Rate 0 skips the wait, so the clock moves only by each run's cost.
    g_SceneMgr.m_FrameRate = 0; // no waiting
    g_SceneFactories[SCENE_TITLE] = [] { return std::unique_ptr<cScene>(new SlowScene); };
    g_SceneMgr.g_CurScene = SCENE_TITLE;
    g_Clock = &now;
    for (int frame = 1; frame <= 32; ++frame) {
        g_RunCost = frame <= 16 ? 3 : 5;
        StepFrame();
        EXPECT_EQ(g_FrameTime, g_RunCost);
        // Frames 1 to 16 cost 3 ms and 17 to 32 cost 5 ms. The mean stays 0 until 16 frames are
        // done, shows 3 from frame 16 to 31 (frames 1 to 16), and shows 5 at frame 32 (frames 17
        // to 32).
        const int expected = frame < 16 ? 0 : frame < 32 ? 3 : 5;
        EXPECT_EQ(g_FrameTimeAvg, expected) << frame;
    }
    // Cleared because g_Clock points into this fixture, which is destroyed after the test.
    g_Clock = nullptr;
}

} // namespace
