#pragma once
// The dialogs as the player meets them: drawn in a window on X and answered
// with keys, clicks and typing that arrive as SDL events, one frame after
// another. The player's part runs on the main thread between two frames of
// the dialog; a dialog that does not end in time is closed, so a test fails
// instead of waiting for ever.

#include "platform/game_window.h"
#include "platform/message_loop.h"
#include "support/x_display.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cfloat>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// After gtest: Xlib's headers define macros (None, Bool) that gtest's use.
#include "support/x_property.h"

namespace test {

// How long a dialog may take before the test closes it: long enough for the
// first frame, which builds the font, in the sanitized build on a busy
// machine.
constexpr auto kDialogLimit = std::chrono::seconds(120);
// Frames that a pointer may take to be seen over its target.
constexpr int kHoverFrames = 60;

// One thing the player does, asked once a frame until it says it is done.
using Step = std::function<bool()>;

// The player's steps, played by a main-thread service while a dialog runs.
class StepPlayer {
public:
    void play(std::vector<Step> steps)
    {
        std::lock_guard lock(mutex_);
        steps_ = std::move(steps);
        next_ = 0;
        context_ = nullptr;
    }
    bool finished()
    {
        std::lock_guard lock(mutex_);
        return next_ == steps_.size();
    }

    // Main thread, at each pump: one step per frame of the dialog.
    void onPump()
    {
        std::lock_guard lock(mutex_);
        ImGuiContext* context = ImGui::GetCurrentContext();
        if (!context || next_ == steps_.size()) return;
        if (context != context_ || ImGui::GetFrameCount() != frame_) {
            context_ = context;
            frame_ = ImGui::GetFrameCount();
            if (frame_ > 0 && steps_[next_]()) ++next_;
        }
    }

private:
    std::mutex mutex_;
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    ImGuiContext* context_ = nullptr;
    int frame_ = -1;
};

inline StepPlayer& ThePlayer()
{
    static StepPlayer player;
    static std::once_flag registered;
    std::call_once(registered, [] { plat::addMainThreadService([] { player.onPump(); }); });
    return player;
}

// A key pressed and let go at once, before the next frame.
inline Step Tap(SDL_Scancode key)
{
    return [key] {
        plat::pushKeyEvent(key, true);
        plat::pushKeyEvent(key, false);
        return true;
    };
}

// A key tapped while a modifier (Shift) is held.
inline Step TapWith(SDL_Scancode modifier, SDL_Scancode key)
{
    return [modifier, key] {
        plat::pushKeyEvent(modifier, true);
        plat::pushKeyEvent(key, true);
        plat::pushKeyEvent(key, false);
        plat::pushKeyEvent(modifier, false);
        return true;
    };
}

// Waits until an edit has the keyboard.
inline Step WaitForEdit()
{
    return [] { return ImGui::GetIO().WantTextInput; };
}

// Types one character into the edit that has the keyboard.
inline Step Type(const char* utf8)
{
    return [utf8] {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
        SDL_PushEvent(&e);
        return true;
    };
}

// The dialog's ImGui window.
inline ImGuiWindow* DialogWindow()
{
    return ImGui::FindWindowByName("###dialog");
}

// Clicks at a point of the dialog's window, found once its window is up:
// the pointer goes there, and the button is pressed once ImGui sees an
// item under it (it is let go on the frame after, as the backend reads the
// buttons' state then).
inline Step Click(std::function<ImVec2(const ImGuiWindow&)> where)
{
    int waited = -1;
    return [where, waited]() mutable {
        const ImGuiWindow* window = DialogWindow();
        // The dialog's own window has the keyboard: the display is the test's alone.
        SDL_Window* shown = SDL_GetKeyboardFocus();
        if (!window || !shown) return false;
        if (waited < 0) {
            const ImVec2 at = where(*window);
            SDL_WarpMouseInWindow(shown, static_cast<int>(at.x), static_cast<int>(at.y));
            waited = 0;
            return false;
        }
        if (!ImGui::IsAnyItemHovered()) {
            // Not seen there yet: the pointer is moved again now and then.
            if (++waited > kHoverFrames) waited = -1;
            return false;
        }
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = SDL_PRESSED;
        e.button.windowID = SDL_GetWindowID(shown);
        SDL_PushEvent(&e);
        return true;
    };
}

// The centre of button `index` of a message box with `lines` lines of text
// above one row of buttons labelled `labels`, laid out as ImGui lays out
// rows: left to right from the window's content start.
inline ImVec2 BoxButtonCentre(const ImGuiWindow& window, int lines,
                              const std::vector<std::string>& labels, std::size_t index)
{
    const ImGuiStyle& style = ImGui::GetStyle();
    const float font = ImGui::GetFontSize();
    float x = window.DC.CursorStartPos.x;
    for (std::size_t i = 0;; ++i) {
        const float width = ImGui::CalcTextSize(labels[i].c_str()).x + style.FramePadding.x * 2;
        if (i == index) {
            x += width / 2;
            break;
        }
        x += width + style.ItemSpacing.x;
    }
    const float y = window.DC.CursorStartPos.y +
                    static_cast<float>(lines) * (font + style.ItemSpacing.y) +
                    style.FramePadding.y + font / 2;
    return ImVec2(x, y);
}

inline Step ClickBoxButton(int lines, std::vector<std::string> labels, std::size_t index)
{
    return Click(
        [=](const ImGuiWindow& window) { return BoxButtonCentre(window, lines, labels, index); });
}

// Waits until the dialog's own window is on the screen and has the keyboard.
inline Step WaitForOwnWindow()
{
    return [] {
        SDL_Window* shown = SDL_GetKeyboardFocus();
        return shown && (SDL_GetWindowFlags(shown) & SDL_WINDOW_SHOWN) != 0;
    };
}

// The window manager's close box of the dialog's own window.
inline Step CloseByWindowManager()
{
    return [] {
        SDL_Window* shown = SDL_GetKeyboardFocus();
        return shown && AskToCloseAsWindowManager(shown);
    };
}

// Lets a few frames of the dialog pass (its window settles on its size).
inline Step WaitFrames(int frames)
{
    return [frames]() mutable { return --frames <= 0; };
}

// Looks once at the dialog as its last frame drew it.
inline Step Look(std::function<void()> look)
{
    return [look] {
        look();
        return true;
    };
}

// Puts the pointer in the corner of the window that shows the dialog, off
// the dialog, so that no button is under it (a button under the pointer is
// drawn in the colour of the keyboard's frame).
inline Step PointerAway()
{
    return [] {
        SDL_Window* shown = SDL_GetKeyboardFocus();
        if (!shown) return false;
        SDL_WarpMouseInWindow(shown, 0, 0);
        return true;
    };
}

// The box around what the last frame drew in a colour of the style, in
// one window's list or in all (an inverted box when nothing).
inline ImRect DrawnIn(ImGuiCol colour, const ImDrawList* only = nullptr)
{
    ImRect box(FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX);
    const ImDrawData* data = ImGui::GetDrawData();
    const ImU32 wanted = ImGui::GetColorU32(colour);
    if (!data) return box;
    for (int i = 0; i < data->CmdListsCount; ++i) {
        if (only && data->CmdLists[i] != only) continue;
        for (const ImDrawVert& v : data->CmdLists[i]->VtxBuffer)
            if (v.col == wanted) box.Add(v.pos);
    }
    return box;
}

// The frame of the part that has the keyboard.
inline ImRect FocusFrame()
{
    return DrawnIn(ImGuiCol_NavHighlight);
}

class DrawnDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!x.present())
            GTEST_SKIP() << "no X display (the test script runs the tests under Xvfb)";
        ASSERT_TRUE(x.held()) << "another test kept the X display";
        ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "an earlier test left SDL's video running";
        plat::setMainThread();
        // The virtual display starts afresh when its last client leaves (as
        // the test before this one did) and turns connections away until it
        // is ready again: it is waited for.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!(started = plat::initEvents()) && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_TRUE(started) << SDL_GetError();
    }
    void TearDown() override
    {
        if (started) plat::shutdownEvents();
    }

    // Runs a dialog on this (the main) thread while the player plays the
    // steps; closes it when it outlasts the limit. Whether it ended by itself.
    bool Answer(std::vector<Step> steps, const std::function<void()>& dialog)
    {
        ThePlayer().play(std::move(steps));
        std::mutex mutex;
        std::condition_variable ended;
        bool done = false;
        bool closed = false;
        std::thread watchdog([&] {
            std::unique_lock lock(mutex);
            if (!ended.wait_for(lock, kDialogLimit, [&] { return done; })) {
                closed = true;
                plat::requestWindowClose();
            }
        });
        dialog();
        {
            std::lock_guard lock(mutex);
            done = true;
        }
        ended.notify_one();
        watchdog.join();
        ThePlayer().play({});
        return !closed;
    }

    test::XDisplay x;
    bool started = false;
};

} // namespace test
