// The dialogs as the player meets them on X (drawn_dialog_player.h): boxes
// answered by keys, clicks and the window manager's close box, the pointer,
// the face and its glyphs, every dialog's content whole and opaque in a
// window of its own sized to it and titled by the window manager alone, or
// over the game window under its own title bar, clear of its close box, and
// ending under its buttons, the title a window manager reads of a dialog's
// own window, the name dialog's typing, the save dialog's question, and no
// row of a browser lit under a pointer that has not moved.
#include "core/sjis_text.h"
#include "data/default_data.h"
#include "data/ed_option.h"
#include "data/ed_system.h"
#include "drawn_dialog_player.h"
#include "platform/dialog.h"
#include "platform/file_dialog.h"
#include "platform/font_lookup.h"
#include "platform/game_window.h"
#include "platform/message_box.h"
#include "platform/message_loop.h"
#include "scenes/scene_mgr.h"
#include "shell/boot_dialog.h"
#include "shell/name_dialog.h"
#include "shell/system_ini.h"
#include "support/temp_dir.h"
#include "support/x_property.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace test;

// A code point as it is written, U+ and four hexadecimal digits.
std::string Hex(char32_t c)
{
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
    return text;
}

// Whether the last frame drew the glyph of a character.
bool Drawn(char32_t c)
{
    const ImFontGlyph* glyph = ImGui::GetFont()->FindGlyphNoFallback(static_cast<ImWchar>(c));
    const ImDrawData* data = ImGui::GetDrawData();
    if (!glyph || !data) return false;
    for (int i = 0; i < data->CmdListsCount; ++i)
        for (const ImDrawVert& v : data->CmdLists[i]->VtxBuffer)
            if (v.uv.x == glyph->U0 && v.uv.y == glyph->V0) return true;
    return false;
}

const std::vector<std::string> kYesNo = {"はい", "いいえ"};
const std::vector<std::string> kYesNoCancel = {"はい", "いいえ", "キャンセル"};
const std::vector<std::string> kOkCancel = {"OK", "キャンセル"};

TEST_F(DrawnDialogs, AMessageBoxIsAnsweredByItsKeysAndByClicks)
{
    struct Case {
        const char* what;
        std::uint32_t type;
        std::function<std::vector<Step>()> steps;
        int answer;
    };
    const Case cases[] = {
        {"Enter: the only button", MB_OK, [] { return std::vector{Tap(SDL_SCANCODE_RETURN)}; },
         IDOK},
        {"Enter: the first button", MB_YESNO, [] { return std::vector{Tap(SDL_SCANCODE_RETURN)}; },
         IDYES},
        {"Escape: No when there is no Cancel", MB_YESNO,
         [] { return std::vector{Tap(SDL_SCANCODE_ESCAPE)}; }, IDNO},
        {"Escape: Cancel", MB_YESNOCANCEL, [] { return std::vector{Tap(SDL_SCANCODE_ESCAPE)}; },
         IDCANCEL},
        {"a click on No", MB_YESNOCANCEL,
         [] { return std::vector{ClickBoxButton(2, kYesNoCancel, 1)}; }, IDNO},
        {"a click on Cancel", MB_OKCANCEL,
         [] { return std::vector{ClickBoxButton(2, kOkCancel, 1)}; }, IDCANCEL},
        {"a click on Yes", MB_YESNO, [] { return std::vector{ClickBoxButton(2, kYesNo, 0)}; },
         IDYES},
        // The window manager's close box of the box's own window, which has
        // none of its own: as a close box, not as the program's close.
        {"the close box: No", MB_YESNO,
         [] {
             return std::vector{WaitForOwnWindow(), CloseByWindowManager()};
         },
         IDNO},
        {"the close box: Cancel", MB_YESNOCANCEL,
         [] {
             return std::vector{WaitForOwnWindow(), CloseByWindowManager()};
         },
         IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int answer = -1;
        EXPECT_TRUE(Answer(c.steps(), [&] {
            answer = plat::messageBox(0, Sjis("データが存在しません！\n作成しますか？"),
                                      Sjis("確認"), c.type | MB_ICONQUESTION);
        })) << "the box did not end";
        EXPECT_EQ(answer, c.answer);
        EXPECT_TRUE(ThePlayer().finished());
        EXPECT_FALSE(plat::windowCloseAsked()) << "the program was asked to close";
    }
}

TEST_F(DrawnDialogs, AKeyTappedBeforeTheFirstFrameIsNotLost)
{
    // Pressed and let go before the dialog has drawn anything (its first
    // frame builds the font, which can take long): both arrive together.
    plat::pushKeyEvent(SDL_SCANCODE_RETURN, true);
    plat::pushKeyEvent(SDL_SCANCODE_RETURN, false);
    int answer = -1;
    EXPECT_TRUE(Answer({}, [&] { answer = plat::messageBox(0, "?", "", MB_YESNO); }))
        << "the press was lost";
    EXPECT_EQ(answer, IDYES);
}

class DrawnNameDialog : public DrawnDialogs {
protected:
    void SetUp() override
    {
        DrawnDialogs::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        g_Option.strRegName = "aaa";
        g_SceneMgr.g_PlayMode = 5; // the options ask
    }
    void TearDown() override
    {
        g_SceneMgr = cSceneMgr{};
        g_Option = cEdOption();
        DrawnDialogs::TearDown();
    }

    // Clears the edit (its whole text is selected, or the key deletes one
    // character at a time), types the characters one a frame, then presses
    // the keys.
    int TypeAndPress(const std::vector<const char*>& typed, std::vector<Step> keys)
    {
        std::vector<Step> steps{WaitForEdit()};
        for (int i = 0; i < 4; ++i)
            steps.push_back(Tap(SDL_SCANCODE_BACKSPACE));
        for (const char* c : typed)
            steps.push_back(Type(c));
        steps.insert(steps.end(), keys.begin(), keys.end());
        int result = -1;
        EXPECT_TRUE(Answer(steps, [&] { result = RunNameDialog(); })) << "the dialog did not end";
        EXPECT_TRUE(ThePlayer().finished());
        return result;
    }
};

TEST_F(DrawnNameDialog, TypingStopsAtThreeCharactersAndEnterKeepsTheName)
{
    EXPECT_EQ(TypeAndPress({"a", "b", "c", "d"}, {Tap(SDL_SCANCODE_RETURN)}), 1);
    EXPECT_EQ(g_Option.strRegName, "abc");
    EXPECT_EQ(TypeAndPress({"ゲ", "ー", "ム", "だ"}, {Tap(SDL_SCANCODE_RETURN)}), 1);
    EXPECT_EQ(g_Option.strRegName, Sjis("ゲーム")) << "double-byte characters count one each";
}

TEST_F(DrawnNameDialog, EscapeLeavesTheNameAsItWas)
{
    EXPECT_EQ(TypeAndPress({"x", "y"}, {Tap(SDL_SCANCODE_ESCAPE)}), 0);
    EXPECT_EQ(g_Option.strRegName, "aaa");
}

TEST_F(DrawnNameDialog, TheNameShowsSelectedSoThatTypingReplacesIt)
{
    int result = -1;
    EXPECT_TRUE(Answer({WaitForEdit(), Type("b"), Tap(SDL_SCANCODE_RETURN)},
                       [&] { result = RunNameDialog(); }));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(g_Option.strRegName, "b");
}

TEST_F(DrawnNameDialog, TabGivesTheKeyboardToOKAndBackToTheEdit)
{
    // Tab leaves the edit for OK, which Enter or Space presses; Tab again
    // goes round to the edit, which takes the keyboard with its text
    // selected, as when the dialog opened.
    EXPECT_EQ(TypeAndPress({"x"}, {Tap(SDL_SCANCODE_TAB), Tap(SDL_SCANCODE_SPACE)}), 1);
    EXPECT_EQ(g_Option.strRegName, "x");
    // (A key is let go for a few frames before it is pressed again.)
    EXPECT_EQ(TypeAndPress({"y"}, {Tap(SDL_SCANCODE_TAB), WaitFrames(2), Tap(SDL_SCANCODE_TAB),
                                   WaitFrames(2), WaitForEdit(), Type("z"), Tap(SDL_SCANCODE_TAB),
                                   Tap(SDL_SCANCODE_RETURN)}),
              1);
    EXPECT_EQ(g_Option.strRegName, "z");
    // Shift+Tab goes round the other way; Escape is the close box wherever
    // the keyboard is.
    EXPECT_EQ(TypeAndPress({"q"}, {TapWith(SDL_SCANCODE_LSHIFT, SDL_SCANCODE_TAB),
                                   Tap(SDL_SCANCODE_ESCAPE)}),
              0);
    EXPECT_EQ(g_Option.strRegName, "z");
}

TEST_F(DrawnDialogs, ThePointerShowsWhileADialogIsUpAndHidesAgainAfter)
{
    // The full-screen game hides the pointer.
    SDL_ShowCursor(SDL_DISABLE);
    int during = -1;
    EXPECT_TRUE(
        Answer({Look([&] { during = SDL_ShowCursor(SDL_QUERY); }), Tap(SDL_SCANCODE_RETURN)},
               [] { plat::messageBox(0, Sjis("保存しました"), "", MB_OK); }));
    EXPECT_EQ(during, SDL_ENABLE);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    SDL_ShowCursor(SDL_ENABLE);
}

TEST_F(DrawnDialogs, TheFaceHasShiftJisSymbolsAndEveryGlyphShowsWithinItsLine)
{
    if (!plat::findJapaneseFontFile("IPAGothic")) GTEST_SKIP() << "no Japanese face installed";
    std::vector<std::string> missing, blank, outside;
    const std::u32string symbols = U"…‥※①Ⅱ㈱★←～―∞♪№髙_";
    EXPECT_TRUE(Answer({WaitFrames(2), Look([&] {
                            const ImFont* font = ImGui::GetFont();
                            for (char32_t c : symbols)
                                if (!font->FindGlyphNoFallback(static_cast<ImWchar>(c)))
                                    missing.push_back(Hex(c));
                            // Every glyph but a space draws something, and
                            // within its line: widgets clip their text to its
                            // lines (the underscore was flattened to nothing,
                            // and lay below its line).
                            for (const ImFontGlyph& g : font->Glyphs) {
                                const bool space = g.Codepoint <= U' ' || g.Codepoint == U'\u3000';
                                if (!space && (!g.Visible || g.Y1 <= g.Y0))
                                    blank.push_back(Hex(g.Codepoint));
                                if (g.Y0 < 0 || g.Y1 > font->FontSize)
                                    outside.push_back(Hex(g.Codepoint));
                            }
                        }),
                        Tap(SDL_SCANCODE_RETURN)},
                       [] { plat::messageBox(0, "a_b", "", MB_OK); }));
    EXPECT_TRUE(missing.empty()) << "shown as the fallback: " << missing.front();
    EXPECT_TRUE(blank.empty()) << blank.size() << " blank glyphs, the first " << blank.front();
    EXPECT_TRUE(outside.empty()) << outside.size() << " glyphs, the first " << outside.front();
}

TEST_F(DrawnDialogs, APathShowsWithTheSlashesOfThePlayersSystem)
{
    bool slash = false, backslash = true, ellipsis = false;
    EXPECT_TRUE(Answer({WaitFrames(2), Look([&] {
                            slash = Drawn(U'/');
                            backslash = Drawn(U'\\');
                            ellipsis = Drawn(U'…');
                        }),
                        Tap(SDL_SCANCODE_RETURN)},
                       [] {
                           plat::messageBox(0, Sjis("data\\System.dat の読み込みに失敗…"),
                                            Sjis("エラー"), MB_OK);
                       }));
    EXPECT_TRUE(slash);
    EXPECT_FALSE(backslash) << "the Japanese face draws it as a yen sign";
    EXPECT_TRUE(ellipsis);
}

// What the player sees of a dialog's window.
struct Seen {
    bool found = false;
    ImVec2 content, region, scroll;
    float background = 0.0f; // the window's opacity
    float titleBar = 0.0f;   // the height of the dialog's own title bar
    float title = 0.0f;      // the width its title's text and close box need
    bool closeBox = false;
    ImVec2 size;    // the dialog's
    ImVec2 margins; // its padding on both sides
    ImVec2 shown;   // the window's that shows it
};

Seen LookAtDialog()
{
    Seen seen;
    const ImGuiWindow* window = DialogWindow();
    if (!window) window = ImGui::FindWindowByName("###files");
    if (!window) return seen;
    seen.found = true;
    seen.content = window->ContentSize;
    seen.region = window->ContentRegionRect.GetSize();
    seen.scroll = window->Scroll;
    seen.background = ImGui::GetStyle().Colors[ImGuiCol_WindowBg].w;
    seen.titleBar = window->TitleBarHeight();
    const ImGuiStyle& style = ImGui::GetStyle();
    const char* shown = ImGui::FindRenderedTextEnd(window->Name);
    const float text = ImGui::CalcTextSize(window->Name, shown).x;
    seen.title = text > 0.0f ? text + style.FramePadding.x * 2 + ImGui::GetFontSize() : 0.0f;
    seen.closeBox = window->HasCloseButton;
    seen.size = window->Size;
    seen.margins = ImVec2(window->WindowPadding.x * 2, window->WindowPadding.y * 2);
    int w = 0, h = 0;
    SDL_GetWindowSize(SDL_GetKeyboardFocus(), &w, &h);
    seen.shown = ImVec2(static_cast<float>(w), static_cast<float>(h));
    return seen;
}

TEST_F(DrawnDialogs, ADialogInItsOwnWindowIsItsContentAndMarginsWithoutATitleBarOfItsOwn)
{
    test::TempDir dir;
    test::ScopedCurrentDir here(dir.path());
    dir.write("default/System.dat", "data");
    // A title longer than the name dialog is wide.
    g_System.strTitle = Sjis("クエンホルト・アドベンチャー");
    struct Case {
        const char* what;
        std::vector<Step> before;
        SDL_Scancode answer;
        std::function<void()> dialog;
    };
    const Case cases[] = {
        {"the start-up dialog",
         {},
         SDL_SCANCODE_RETURN,
         [] {
             g_BootData = cBootData();
             SYSTEMINI settings;
             settings.Direct3D = 2;
             EXPECT_TRUE(AskBackEnd(settings));
         }},
        {"the start-up question",
         {},
         SDL_SCANCODE_ESCAPE,
         [] {
             bool refused = false;
             EXPECT_EQ(CreateDefaultData(0, &refused), 0);
             EXPECT_TRUE(refused);
         }},
        {"the box of a second start",
         {},
         SDL_SCANCODE_RETURN,
         [] { plat::messageBox(0, Sjis("既に起動しています"), Sjis("二重起動"), MB_OK); }},
        {"a box with a long line",
         {},
         SDL_SCANCODE_RETURN,
         [] {
             std::string line;
             for (int i = 0; i < 6; ++i)
                 line += "ステージファイルの読み込みに失敗しました。";
             plat::messageBox(0, Sjis(line.c_str()), Sjis("エラー"), MB_OK);
         }},
        // Looked at once its edit has the keyboard, which scrolled the
        // content sideways when it did not fit.
        {"the name dialog",
         {WaitForEdit()},
         SDL_SCANCODE_RETURN,
         [] {
             g_SceneMgr.g_PlayMode = 5;
             g_Option.strRegName = "aaa";
             EXPECT_EQ(RunNameDialog(), 1);
             g_SceneMgr = cSceneMgr{};
         }},
        {"the file dialog",
         {},
         SDL_SCANCODE_ESCAPE,
         [] {
             plat::FileDialogDesc open;
             open.initialDirSjis = "default";
             open.titleSjis = Sjis("ステージファイルの選択");
             open.patterns = {"*.dat"};
             EXPECT_EQ(plat::runFileDialog(open), std::nullopt);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Seen seen;
        std::vector<Step> steps = c.before;
        steps.push_back(WaitForOwnWindow());
        steps.push_back(WaitFrames(3));
        steps.push_back(Look([&] { seen = LookAtDialog(); }));
        steps.push_back(Tap(c.answer));
        EXPECT_TRUE(Answer(steps, c.dialog));
        ASSERT_TRUE(seen.found);
        EXPECT_GT(seen.content.x, 0.0f);
        EXPECT_LE(seen.content.x, seen.region.x) << "wider than its window";
        EXPECT_LE(seen.content.y, seen.region.y) << "higher than its window";
        EXPECT_EQ(seen.scroll.x, 0.0f) << "scrolled sideways";
        EXPECT_EQ(seen.scroll.y, 0.0f);
        EXPECT_EQ(seen.background, 1.0f) << "the screen shows through";
        // The window manager's title bar and close box are the dialog's.
        EXPECT_EQ(seen.titleBar, 0.0f) << "a title bar inside the window's";
        EXPECT_FALSE(seen.closeBox);
        // No band of nothing beside or under the content.
        EXPECT_NEAR(seen.size.x, seen.content.x + seen.margins.x, 1.0f);
        EXPECT_NEAR(seen.size.y, seen.content.y + seen.margins.y, 1.0f);
        EXPECT_NEAR(seen.shown.x, seen.size.x, 1.0f) << "the window is not the dialog's size";
        EXPECT_NEAR(seen.shown.y, seen.size.y, 1.0f) << "the window is not the dialog's size";
    }
    g_Option = cEdOption();
    g_System = cEdSystem();
}

// Dialogs over the game window, as a game in play asks for them, the game
// titled longer than the name dialog is wide.
class DrawnOverTheGame : public DrawnDialogs {
protected:
    void SetUp() override
    {
        DrawnDialogs::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        for (int i = 0; i < 12; ++i)
            dir.write("user_data/rpl4/Run" + std::to_string(i) + ".rpl4_511", "replay");
        g_System.strTitle = Sjis("クエンホルト・アドベンチャー");
        ASSERT_NE(plat::createGameWindow([](plat::WindowId, std::uint32_t, std::uintptr_t,
                                            std::intptr_t) { return std::intptr_t{0}; },
                                         640, 480),
                  0u);
        ASSERT_TRUE(plat::showGameWindow(false, false, false)) << SDL_GetError();
    }
    void TearDown() override
    {
        plat::destroyWindow(plat::gameWindow());
        plat::closeGameWindow();
        plat::setFileDialogResponder(nullptr);
        g_SceneMgr = cSceneMgr{};
        g_Option = cEdOption();
        g_System = cEdSystem();
        DrawnDialogs::TearDown();
    }

    test::TempDir dir;
    test::ScopedCurrentDir here{dir.path()};
};

TEST_F(DrawnOverTheGame, ADialogHasItsTitleBarAndCloseBoxAndTheBrowserItsSize)
{
    dir.write("default/System.dat", "data");
    Seen name, files;
    EXPECT_TRUE(Answer({WaitForEdit(), WaitFrames(3), Look([&] { name = LookAtDialog(); }),
                        Tap(SDL_SCANCODE_RETURN)},
                       [] {
                           g_SceneMgr.g_PlayMode = 5;
                           g_Option.strRegName = "aaa";
                           EXPECT_EQ(RunNameDialog(), 1);
                           g_SceneMgr = cSceneMgr{};
                       }));
    EXPECT_TRUE(Answer(
        {WaitFrames(3), Look([&] { files = LookAtDialog(); }), Tap(SDL_SCANCODE_ESCAPE)}, [] {
            plat::FileDialogDesc open;
            open.initialDirSjis = "default";
            open.titleSjis = Sjis("ステージファイルの選択");
            open.patterns = {"*.dat"};
            EXPECT_EQ(plat::runFileDialog(open), std::nullopt);
        }));
    for (const Seen* seen : {&name, &files}) {
        ASSERT_TRUE(seen->found);
        EXPECT_GT(seen->titleBar, 0.0f) << "no title bar over the game";
        EXPECT_TRUE(seen->closeBox);
        EXPECT_GT(seen->title, 0.0f) << "no title";
        EXPECT_LE(seen->title, seen->size.x) << "the title is cut off";
        EXPECT_LE(seen->content.x, seen->region.x) << "wider than its window";
        EXPECT_LE(seen->content.y, seen->region.y) << "higher than its window";
        EXPECT_EQ(seen->scroll.x, 0.0f) << "scrolled sideways";
    }
    EXPECT_EQ(files.size.x, 460.0f);
    EXPECT_EQ(files.size.y, 360.0f);
}

// The dialogs that a game in play shows over its window, each answered by
// Escape.
struct OverTheGameCase {
    const char* what;
    std::function<void()> dialog;
};

const OverTheGameCase kOverTheGame[] = {
    {"the ranking-name dialog",
     [] {
         g_SceneMgr.g_PlayMode = 5; // the options ask
         g_Option.strRegName = "aaa";
         EXPECT_EQ(RunNameDialog(), 0);
     }},
    // The save browser's question about a file that exists, "No".
    {"the overwrite question",
     [] {
         plat::setFileDialogResponder(
             [](const plat::FileDialogDesc&) { return std::string("user_data\\rpl4\\Run1"); });
         plat::FileDialogDesc save;
         save.save = true;
         save.initialDirSjis = "user_data\\rpl4";
         save.titleSjis = Sjis("リプレイファイルの保存");
         save.patterns = {"*.rpl4_511"};
         save.defExt = "rpl4_511";
         EXPECT_EQ(plat::runFileDialog(save), std::nullopt);
         plat::setFileDialogResponder(nullptr);
     }},
    {"a box titled longer than its text",
     [] { plat::messageBox(0, "?", Sjis("クエンホルト・アドベンチャーの確認"), MB_OK); }},
};

// Moves the pointer to a point of the game window, then waits until the
// dialog's frame sees it there; `over` is then the item under it (0 when
// none), and `seen` tells whether the frame saw the pointer arrive.
Step PointerTo(const ImVec2& at, ImGuiID& over, bool& seen)
{
    int waited = -1;
    return [&at, &over, &seen, waited]() mutable {
        SDL_Window* shown = SDL_GetKeyboardFocus();
        if (!shown) return false;
        const int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
        if (waited < 0) {
            SDL_WarpMouseInWindow(shown, x, y);
            waited = 0;
            return false;
        }
        // Off the window the pointer is nowhere, far beyond an int.
        const ImVec2 now = ImGui::GetIO().MousePos;
        if (ImGui::IsMousePosValid(&now) && static_cast<int>(now.x) == x &&
            static_cast<int>(now.y) == y) {
            seen = true;
            over = ImGui::GetCurrentContext()->HoveredId;
            return true;
        }
        // Not seen there yet: the pointer is moved again now and then.
        if (++waited > kHoverFrames) waited = -1;
        return false;
    };
}

// The right edge of the title's last letter as the title bar drew it: the
// right side of the quads of the title's glyphs.
float TitleTextRight(const ImGuiWindow& window)
{
    const ImFont* font = ImGui::GetFont();
    const char* end = ImGui::FindRenderedTextEnd(window.Name);
    std::vector<const ImFontGlyph*> glyphs;
    for (const char* at = window.Name; at < end;) {
        unsigned int c = 0;
        at += ImTextCharFromUtf8(&c, at, end);
        glyphs.push_back(font->FindGlyph(static_cast<ImWchar>(c)));
    }
    const ImRect bar = window.TitleBarRect();
    float right = -FLT_MAX;
    for (const ImDrawVert& v : window.DrawList->VtxBuffer) {
        if (!bar.Contains(v.pos)) continue;
        for (const ImFontGlyph* g : glyphs)
            if (g && v.uv.x == g->U1 && v.uv.y == g->V1) right = std::max(right, v.pos.x);
    }
    return right;
}

// The box of what the title bar drew right of a point in the text's
// colour: the close box's cross.
ImRect CrossRightOf(const ImGuiWindow& window, float x)
{
    ImRect box(FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX);
    const ImRect bar = window.TitleBarRect();
    const ImU32 text = ImGui::GetColorU32(ImGuiCol_Text);
    for (const ImDrawVert& v : window.DrawList->VtxBuffer)
        if (bar.Contains(v.pos) && v.pos.x > x && v.col == text) box.Add(v.pos);
    return box;
}

TEST_F(DrawnOverTheGame, TheTitleKeepsASpaceBeforeTheCloseBox)
{
    for (const OverTheGameCase& c : kOverTheGame) {
        SCOPED_TRACE(c.what);
        float textRight = -FLT_MAX;
        ImRect cross;
        ImGuiID closeBox = 0;
        // Just after the title's last letter, a space's width on, and the
        // close box's cross.
        ImVec2 afterTitle, onCross;
        ImGuiID afterTitleOver = 0, onCrossOver = 0;
        bool afterTitleSeen = false, onCrossSeen = false;
        EXPECT_TRUE(Answer({WaitFrames(3), Look([&] {
                                ImGuiWindow* window = DialogWindow();
                                if (!window) return;
                                textRight = TitleTextRight(*window);
                                cross = CrossRightOf(*window, textRight);
                                closeBox = window->GetID("#CLOSE");
                                const float y = window->TitleBarRect().GetCenter().y;
                                afterTitle = ImVec2(
                                    std::ceil(textRight + ImGui::GetStyle().ItemInnerSpacing.x), y);
                                onCross = ImVec2(std::floor(cross.GetCenter().x), y);
                            }),
                            PointerTo(afterTitle, afterTitleOver, afterTitleSeen),
                            PointerTo(onCross, onCrossOver, onCrossSeen), Tap(SDL_SCANCODE_ESCAPE)},
                           c.dialog));
        ASSERT_GT(textRight, 0.0f) << "no title drawn";
        ASSERT_LT(cross.Min.x, cross.Max.x) << "no close box drawn";
        ASSERT_TRUE(afterTitleSeen && onCrossSeen) << "the pointer never got there";
        EXPECT_EQ(onCrossOver, closeBox) << "the cross is not the close box";
        EXPECT_NE(afterTitleOver, closeBox) << "the title runs into its close box";
    }
}

TEST_F(DrawnOverTheGame, ADialogEndsUnderItsButtons)
{
    for (const OverTheGameCase& c : kOverTheGame) {
        SCOPED_TRACE(c.what);
        float band = -1.0f, padding = 0.0f;
        EXPECT_TRUE(Answer({PointerAway(), WaitFrames(3), Look([&] {
                                const ImGuiWindow* window = DialogWindow();
                                if (!window) return;
                                const ImRect buttons = DrawnIn(ImGuiCol_Button, window->DrawList);
                                band = window->Rect().Max.y - buttons.Max.y;
                                padding = window->WindowPadding.y + window->WindowBorderSize;
                            }),
                            Tap(SDL_SCANCODE_ESCAPE)},
                           c.dialog));
        EXPECT_GE(band, 0.0f) << "no buttons seen";
        EXPECT_LE(band, padding + 1.0f) << "a band of nothing under the buttons";
    }
}

TEST_F(DrawnOverTheGame, TheBrowsersLightNoRowUnderAPointerThatHasNotMoved)
{
    struct Case {
        const char* what;
        bool save;
    };
    for (const Case& c : {Case{"the open browser", false}, Case{"the save browser", true}}) {
        SCOPED_TRACE(c.what);
        // The pointer rests where the list's rows will be.
        const ImVec2 rest(320, 200), moved(321, 200);
        SDL_WarpMouseInWindow(SDL_GetKeyboardFocus(), static_cast<int>(rest.x),
                              static_cast<int>(rest.y));
        ImGuiID atRest = 0, afterMove = 0;
        bool seenAfterMove = false;
        EXPECT_TRUE(
            Answer({WaitFrames(5), Look([&] { atRest = ImGui::GetCurrentContext()->HoveredId; }),
                    PointerTo(moved, afterMove, seenAfterMove), Tap(SDL_SCANCODE_ESCAPE)},
                   [&] {
                       plat::FileDialogDesc d;
                       d.save = c.save;
                       d.initialDirSjis = "user_data\\rpl4";
                       d.titleSjis = Sjis("リプレイファイルの選択");
                       d.patterns = {"*.rpl4_511"};
                       d.defExt = "rpl4_511";
                       EXPECT_EQ(plat::runFileDialog(d), std::nullopt);
                   }));
        EXPECT_EQ(atRest, 0u) << "a row is lit under the pointer that has not moved";
        ASSERT_TRUE(seenAfterMove) << "the pointer never got there";
        EXPECT_NE(afterMove, 0u) << "moved over a row, the pointer lights it";
    }
}

TEST_F(DrawnDialogs, ADialogsOwnWindowIsNamedInUtf8InBothTitleProperties)
{
    // Without the game window on the screen each dialog has a window of its
    // own: a window manager reads its title from WM_NAME or _NET_WM_NAME.
    test::TempDir dir;
    test::ScopedCurrentDir here(dir.path());
    g_System.strTitle = Sjis("クエンホルト・アドベンチャー");
    struct Case {
        const char* title;
        std::function<void()> dialog; // answered by Escape
    };
    const Case cases[] = {
        {"確認", [] { plat::messageBox(0, "?", Sjis("確認"), MB_OK); }},
        // Named by the game's title, which it gives itself as it opens.
        {"クエンホルト・アドベンチャー",
         [] {
             g_BootData = cBootData();
             SYSTEMINI settings;
             settings.Direct3D = 2;
             EXPECT_FALSE(AskBackEnd(settings));
         }},
        {"ステージファイルの選択",
         [] {
             plat::FileDialogDesc open;
             open.titleSjis = Sjis("ステージファイルの選択");
             open.patterns = {"*.stg4_*"};
             EXPECT_EQ(plat::runFileDialog(open), std::nullopt);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        std::optional<XProperty> wmName, netName;
        const Step look = [&] {
            SDL_Window* shown = SDL_GetKeyboardFocus();
            if (!shown) return false;
            wmName = ReadXProperty(shown, "WM_NAME");
            netName = ReadXProperty(shown, "_NET_WM_NAME");
            return true;
        };
        EXPECT_TRUE(Answer({WaitFrames(2), look, Tap(SDL_SCANCODE_ESCAPE)}, c.dialog));
        ASSERT_TRUE(wmName.has_value()) << "no WM_NAME";
        EXPECT_EQ(wmName->type, "UTF8_STRING");
        EXPECT_EQ(XPropertyText(wmName), c.title);
        EXPECT_EQ(XPropertyText(netName), c.title);
    }
    g_BootData = cBootData();
    g_System = cEdSystem();
}

} // namespace
