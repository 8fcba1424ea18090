// The file browser under the pointer on X, the pointer moved by the X
// server as another program moves it (support/x_pointer.h), over the game
// window and in the browser's own window: nothing is lit under a pointer
// that rests where it was when the browser opened; once it has moved, the
// row under it is lit, nothing while it is off the window, and the button
// under it rather than a row.
#include "core/sjis_text.h"
#include "drawn_dialog_player.h"
#include "platform/file_dialog.h"
#include "platform/game_window.h"
#include "platform/message_loop.h"
#include "support/temp_dir.h"
#include "support/x_pointer.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace {

using test::DrawnIn;
using test::Look;
using test::Step;
using test::Tap;
using test::WaitFrames;

// How long the X server and SDL may take to bring the pointer's events to
// the dialog on a busy machine.
constexpr auto kPointerLimit = std::chrono::seconds(60);
// Frames drawn after SDL has the pointer's place, before the dialog is looked at.
constexpr int kSettleFrames = 3;

// Where the pointer goes.
enum class Spot {
    OnePixelOn,     // a pixel to the right of where it rests
    OntoAnotherRow, // 80 pixels above where it rests
    OffTheWindow,   // the screen's corner
    WhereItRests,
    Cancel, // the middle of the キャンセル button
};

// What the dialog lights once the pointer is there.
enum class Lit { Nothing, TheRowUnderIt, TheCancelButton };

// The dialog as a frame drew it, with the pointer where the X server has it.
struct Seen {
    bool arrived = false; // SDL heard of the pointer there
    ImVec2 pointer;       // in the dialog's coordinates
    ImRect list;          // the list's rows
    float rowHeight = 0;
    ImRect row;          // the row drawn lit (inverted when none)
    ImGuiID hovered = 0; // the item under the pointer
    ImGuiID cancel = 0;  // the キャンセル button
};

ImGuiWindow* Browser()
{
    return ImGui::FindWindowByName("###files");
}

// The window that shows the dialog: the game window, or the dialog's own,
// whichever has the keyboard.
SDL_Window* Shown()
{
    SDL_Window* shown = SDL_GetKeyboardFocus();
    return shown && (SDL_GetWindowFlags(shown) & SDL_WINDOW_SHOWN) ? shown : nullptr;
}

SDL_Point ScreenCentre()
{
    SDL_Rect screen{0, 0, 1024, 768};
    SDL_GetDisplayBounds(0, &screen);
    return {screen.x + screen.w / 2, screen.y + screen.h / 2};
}

// The dialog as its last frame drew it, the pointer at a point of the screen.
Seen LookAt(SDL_Window* shown, SDL_Point onScreen)
{
    Seen seen;
    ImGuiWindow* browser = Browser();
    if (!browser || browser->DC.ChildWindows.empty()) return seen;
    const ImGuiWindow* list = browser->DC.ChildWindows[0];
    int x = 0, y = 0;
    SDL_GetWindowPosition(shown, &x, &y);
    seen.pointer = ImVec2(static_cast<float>(onScreen.x - x), static_cast<float>(onScreen.y - y));
    seen.list = list->InnerRect;
    seen.rowHeight = ImGui::GetTextLineHeightWithSpacing();
    // A row under the pointer is drawn in the header colour; the chosen row
    // in another.
    seen.row = DrawnIn(ImGuiCol_Header, list->DrawList);
    seen.hovered = ImGui::GetCurrentContext()->HoveredId;
    // The buttons lie in the browser's own window, under no ID of their own.
    seen.cancel = browser->GetID("キャンセル");
    return seen;
}

bool Lights(const ImRect& box)
{
    return box.Min.x <= box.Max.x;
}

void ExpectLit(const Seen& s, Lit lit)
{
    ASSERT_TRUE(s.arrived) << "SDL never heard of the pointer there";
    switch (lit) {
    case Lit::Nothing:
        EXPECT_FALSE(Lights(s.row)) << "a row is lit";
        EXPECT_EQ(s.hovered, 0u) << "something is under the pointer";
        break;
    case Lit::TheRowUnderIt:
        ASSERT_TRUE(s.list.Contains(s.pointer)) << "the pointer is off the list";
        ASSERT_TRUE(Lights(s.row)) << "no row is lit";
        EXPECT_TRUE(s.row.Contains(s.pointer)) << "the lit row is not under the pointer";
        EXPECT_LE(s.row.GetHeight(), s.rowHeight) << "more than a row is lit";
        break;
    case Lit::TheCancelButton:
        EXPECT_FALSE(Lights(s.row)) << "a row is lit";
        EXPECT_EQ(s.hovered, s.cancel) << "the button is not under the pointer";
        break;
    }
}

class DrawnBrowserPointer : public test::DrawnDialogs {
protected:
    void SetUp() override
    {
        DrawnDialogs::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(pointer.ready()) << "no connection to move the X pointer through";
        for (int i = 0; i < 12; ++i)
            dir.write("user_data/rpl4/Run" + std::to_string(i) + ".rpl4_511", "replay");
    }
    void TearDown() override
    {
        if (overTheGame) {
            plat::destroyWindow(plat::gameWindow());
            plat::closeGameWindow();
        }
        DrawnDialogs::TearDown();
    }

    void ShowTheGame()
    {
        ASSERT_NE(plat::createGameWindow([](plat::WindowId, std::uint32_t, std::uintptr_t,
                                            std::intptr_t) { return std::intptr_t{0}; },
                                         640, 480),
                  0u);
        overTheGame = true;
        ASSERT_TRUE(plat::showGameWindow(false, false, false)) << SDL_GetError();
    }

    // The spot on the screen, the pointer resting at `rest`.
    SDL_Point SpotOnScreen(Spot spot, SDL_Point rest, SDL_Window* shown) const
    {
        switch (spot) {
        case Spot::OnePixelOn:
            return {rest.x + 1, rest.y};
        case Spot::OntoAnotherRow:
            return {rest.x, rest.y - 80};
        case Spot::OffTheWindow: {
            SDL_Rect screen{0, 0, 1024, 768};
            SDL_GetDisplayBounds(0, &screen);
            return {screen.x + 4, screen.y + 4};
        }
        case Spot::WhereItRests:
            return rest;
        case Spot::Cancel: {
            // The last of the buttons, drawn in the button colour while
            // nothing is over them.
            const ImGuiWindow* browser = Browser();
            if (!browser) return rest;
            const ImRect buttons = DrawnIn(ImGuiCol_Button, browser->DrawList);
            const ImGuiStyle& style = ImGui::GetStyle();
            const float width = ImGui::CalcTextSize("キャンセル").x + style.FramePadding.x * 2;
            int x = 0, y = 0;
            SDL_GetWindowPosition(shown, &x, &y);
            return {x + static_cast<int>(buttons.Max.x - width / 2),
                    y + static_cast<int>(buttons.GetCenter().y)};
        }
        }
        return rest;
    }

    // Moves the pointer to a spot; waits until SDL has heard of it there
    // (over the window that shows the dialog, or off it) and the dialog
    // has drawn its frames after; then looks at it.
    Step MoveTo(Spot spot, SDL_Point rest, Seen& seen)
    {
        using Clock = std::chrono::steady_clock;
        std::optional<SDL_Point> target;
        Clock::time_point limit;
        int settled = -1;
        return [this, spot, rest, &seen, target, limit, settled]() mutable {
            SDL_Window* shown = Shown();
            if (!shown || !Browser()) return false;
            if (!target) {
                target = SpotOnScreen(spot, rest, shown);
                pointer.moveTo(target->x, target->y);
                limit = Clock::now() + kPointerLimit;
                return false;
            }
            if (settled < 0) {
                int wx = 0, wy = 0, x = 0, y = 0;
                SDL_GetWindowPosition(shown, &wx, &wy);
                SDL_GetMouseState(&x, &y);
                const bool over = SDL_GetMouseFocus() == shown;
                const bool there = spot == Spot::OffTheWindow
                                       ? !over
                                       : over && x == target->x - wx && y == target->y - wy;
                if (there) {
                    settled = 0;
                } else if (Clock::now() > limit) {
                    seen = Seen{};
                    return true;
                }
                return false;
            }
            if (++settled < kSettleFrames) return false;
            seen = LookAt(shown, *target);
            seen.arrived = true;
            return true;
        };
    }

    test::TempDir dir;
    test::ScopedCurrentDir here{dir.path()};
    test::XPointer pointer;
    bool overTheGame = false;

    // Opens the browser under a pointer resting at the screen's centre (on
    // its list's rows), then moves the pointer in turn.
    void Play(bool save)
    {
        struct Move {
            Spot to;
            Lit lit;
        };
        struct Case {
            const char* what;
            std::vector<Move> moves;
        };
        const Case cases[] = {
            {"opened under a resting pointer", {}},
            {"moved by a pixel", {{Spot::OnePixelOn, Lit::TheRowUnderIt}}},
            {"moved 80 pixels onto another row", {{Spot::OntoAnotherRow, Lit::TheRowUnderIt}}},
            {"out of the window and back",
             {{Spot::OffTheWindow, Lit::Nothing}, {Spot::WhereItRests, Lit::TheRowUnderIt}}},
            {"onto キャンセル", {{Spot::Cancel, Lit::TheCancelButton}}},
        };
        const SDL_Point rest = ScreenCentre();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            pointer.moveTo(rest.x, rest.y);
            std::vector<Seen> seen(c.moves.size() + 1);
            std::vector<Step> steps{[] { return Shown() && Browser(); }, WaitFrames(5), Look([&] {
                                        seen[0] = LookAt(Shown(), rest);
                                        seen[0].arrived = true;
                                    })};
            for (std::size_t i = 0; i < c.moves.size(); ++i)
                steps.push_back(MoveTo(c.moves[i].to, rest, seen[i + 1]));
            steps.push_back(Tap(SDL_SCANCODE_ESCAPE));
            EXPECT_TRUE(Answer(steps, [&] {
                plat::FileDialogDesc d;
                d.save = save;
                d.initialDirSjis = "user_data\\rpl4";
                d.titleSjis = Sjis("リプレイファイルの選択");
                d.patterns = {"*.rpl4_511"};
                d.defExt = "rpl4_511";
                EXPECT_EQ(plat::runFileDialog(d), std::nullopt);
            })) << "the browser did not end";
            if (!seen[0].arrived || !seen[0].list.Contains(seen[0].pointer)) {
                ADD_FAILURE() << "the browser was never seen with the pointer resting on its list";
                continue;
            }
            ExpectLit(seen[0], Lit::Nothing);
            for (std::size_t i = 0; i < c.moves.size(); ++i) {
                SCOPED_TRACE("move " + std::to_string(i + 1));
                ExpectLit(seen[i + 1], c.moves[i].lit);
            }
        }
    }
};

TEST_F(DrawnBrowserPointer, OverTheGameTheRowUnderThePointerIsLitOnceItHasMoved)
{
    ShowTheGame();
    if (HasFatalFailure()) return;
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save ? "the save browser" : "the open browser");
        Play(save);
    }
}

TEST_F(DrawnBrowserPointer, InItsOwnWindowTheRowUnderThePointerIsLitOnceItHasMoved)
{
    Play(false);
}

} // namespace
