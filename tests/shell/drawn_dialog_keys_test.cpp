// The game's keys across a dialog that takes the keyboard, drawn over the
// game window on X and played with key presses that the X server sends as a
// keyboard would: a key let go while the dialog was up is up for the game
// afterwards, so that its next press counts at once; a key still held when
// the dialog goes stays held, so that it does not count as pressed again.
// Each kind of dialog the game asks the main window for: the file browser,
// the name dialog and a question box.
#include "core/request_messages.h"
#include "data/ed_option.h"
#include "platform/game_window.h"
#include "platform/input.h"
#include "platform/message_box.h"
#include "platform/message_loop.h"
#include "scenes/scene_mgr.h"
#include "shell/main_window.h"
#include "support/temp_dir.h"
#include "support/x_player.h"

#include "drawn_dialog_player.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using test::Step;
using test::WaitFrames;
using test::XPlayer;

struct DialogKind {
    const char* what;
    std::function<void(plat::WindowId)> open;
};

const DialogKind kDialogKinds[] = {
    {"the stage browser",
     [](plat::WindowId wnd) { g_MainWindow.WindowProc(wnd, UM_OPENSTAGE, 0, 0); }},
    {"the name dialog", [](plat::WindowId wnd) { g_MainWindow.WindowProc(wnd, UM_NAMEDLG, 0, 0); }},
    {"a question box", [](plat::WindowId) { plat::messageBox(0, "?", "", MB_YESNO); }},
};

class DrawnDialogKeys : public test::DrawnDialogs {
protected:
    void SetUp() override
    {
        DrawnDialogs::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        player = std::make_unique<XPlayer>(std::getenv("DISPLAY"));
        if (!player->ready()) GTEST_SKIP() << "no XTest at the X server";
        dir.write("data/stg4/Stage1.stg4_001", "stage");
        g_Option.strRegName = "aaa";
        g_SceneMgr.g_PlayMode = 5; // the options ask for the name
        plat::releaseAllKeys();
        wnd = plat::createGameWindow([](plat::WindowId, std::uint32_t, std::uintptr_t,
                                        std::intptr_t) { return std::intptr_t{0}; },
                                     640, 480);
        ASSERT_NE(wnd, 0u);
        ASSERT_TRUE(plat::showGameWindow(false, false, false));
        // The server has no window manager: the keyboard is given to the window.
        const std::vector<unsigned long> shown = player->windows();
        ASSERT_FALSE(shown.empty());
        player->focus(shown.back());
    }
    void TearDown() override
    {
        if (player) {
            player->key(XPlayer::kZ, false);
            player->key(XPlayer::kEscape, false);
        }
        if (wnd) plat::destroyWindow(wnd);
        g_MainWindow.m_hWnd = 0;
        g_SceneMgr = cSceneMgr{};
        g_Option = cEdOption();
        plat::releaseAllKeys();
        DrawnDialogs::TearDown();
    }

    // Runs the main thread's work: the events that came, and the messages.
    static void Pump()
    {
        plat::Message m;
        while (plat::peekMessage(m))
            plat::dispatchMessage(m);
    }

    // Runs the main thread's work until the condition holds; false after a
    // minute (a busy machine).
    static bool PumpUntil(const std::function<bool()>& done)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    // Presses or lets go of Z at the keyboard and waits until the game has it so.
    bool PressZ(bool down)
    {
        player->key(XPlayer::kZ, down);
        return PumpUntil([down] { return plat::keyDown('Z') == down; });
    }

    // Lets go of Z, and goes on once SDL has read the release.
    Step LetGoOfZ()
    {
        bool sent = false;
        return [this, sent]() mutable {
            if (!sent) player->key(XPlayer::kZ, false);
            sent = true;
            return SDL_GetKeyboardState(nullptr)[SDL_SCANCODE_Z] == 0;
        };
    }

    // Escape, pressed and let go: every kind of dialog ends without an answer.
    Step Escape()
    {
        return [this] {
            player->key(XPlayer::kEscape, true);
            player->key(XPlayer::kEscape, false);
            return true;
        };
    }

    std::unique_ptr<XPlayer> player;
    test::TempDir dir;
    test::ScopedCurrentDir here{dir.path()};
    plat::WindowId wnd = 0;
};

TEST_F(DrawnDialogKeys, AKeyLetGoWhileADialogIsUpIsUpForTheGameAndItsNextPressCounts)
{
    for (const DialogKind& kind : kDialogKinds) {
        SCOPED_TRACE(kind.what);
        // The press that asks for the dialog, as the game's frame saw it.
        ASSERT_TRUE(PressZ(true));
        plat::pollKeys();
        ASSERT_TRUE(plat::keyPolled('Z'));
        EXPECT_TRUE(Answer({WaitFrames(2), LetGoOfZ(), WaitFrames(2), Escape()}, [&] {
            kind.open(wnd);
        })) << "the dialog did not end";
        EXPECT_FALSE(plat::keyDown('Z'));
        plat::pollKeys();
        EXPECT_FALSE(plat::keyPolled('Z')) << "the game still holds the key let go";
        ASSERT_TRUE(PressZ(true));
        plat::pollKeys();
        EXPECT_TRUE(plat::keyPolled('Z')) << "the next press";
        ASSERT_TRUE(PressZ(false));
    }
}

TEST_F(DrawnDialogKeys, AKeyHeldAcrossADialogStaysHeldForTheGameWithoutANewPress)
{
    for (const DialogKind& kind : kDialogKinds) {
        SCOPED_TRACE(kind.what);
        ASSERT_TRUE(PressZ(true));
        plat::pollKeys();
        ASSERT_TRUE(plat::keyPolled('Z'));
        EXPECT_TRUE(Answer({WaitFrames(2), Escape()}, [&] { kind.open(wnd); }))
            << "the dialog did not end";
        // Held at every look of the game's frames from then on: never up, so
        // never pressed anew, until the player lets go.
        for (int frame = 0; frame < 5; ++frame) {
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
            Pump();
            plat::pollKeys();
            EXPECT_TRUE(plat::keyPolled('Z')) << "frame " << frame;
        }
        ASSERT_TRUE(PressZ(false));
        plat::pollKeys();
        EXPECT_FALSE(plat::keyPolled('Z'));
    }
}

} // namespace
