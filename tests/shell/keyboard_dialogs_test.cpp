// Every dialog answered with the keyboard alone, drawn on X: message boxes
// and questions (a button has the keyboard and wears its frame; Left,
// Right and Tab move it, Enter presses it, Escape is the close box) and the
// start-up dialog.
#include "core/sjis_text.h"
#include "data/default_data.h"
#include "data/ed_data.h"
#include "data/ed_system.h"
#include "platform/message_box.h"
#include "shell/boot_dialog.h"
#include "shell/system_ini.h"
#include "support/temp_dir.h"

#include "drawn_dialog_player.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

using test::BoxButtonCentre;
using test::DialogWindow;
using test::FocusFrame;
using test::Look;
using test::PointerAway;
using test::Step;
using test::Tap;
using test::TapWith;
using test::ThePlayer;
using test::WaitFrames;

const Step kRight = Tap(SDL_SCANCODE_RIGHT);
const Step kLeft = Tap(SDL_SCANCODE_LEFT);
const Step kUp = Tap(SDL_SCANCODE_UP);
const Step kDown = Tap(SDL_SCANCODE_DOWN);
const Step kTab = Tap(SDL_SCANCODE_TAB);
const Step kBackTab = TapWith(SDL_SCANCODE_LSHIFT, SDL_SCANCODE_TAB);
const Step kEnter = Tap(SDL_SCANCODE_RETURN);
const Step kSpace = Tap(SDL_SCANCODE_SPACE);
const Step kEscape = Tap(SDL_SCANCODE_ESCAPE);

// The steps with a frame after each key, so that every key lands on a
// frame of its own.
std::vector<Step> Keys(const std::vector<Step>& keys)
{
    std::vector<Step> steps{PointerAway(), WaitFrames(2)};
    for (const Step& key : keys) {
        steps.push_back(key);
        steps.push_back(WaitFrames(2));
    }
    return steps;
}

using DrawnDialogs = test::DrawnDialogs;

TEST_F(DrawnDialogs, AMessageBoxShowsWhichButtonHasTheKeyboardAndEnterPressesIt)
{
    const std::vector<std::string> yesNo = {"はい", "いいえ"};
    const std::vector<std::string> yesNoCancel = {"はい", "いいえ", "キャンセル"};
    struct Case {
        const char* what;
        std::uint32_t type;
        std::vector<std::string> labels;
        std::vector<Step> keys;
        std::size_t focused; // the button that wears the frame before Enter
        int answer;
    };
    const Case cases[] = {
        {"the first button at first", MB_YESNO, yesNo, {}, 0, IDYES},
        {"Right", MB_YESNO, yesNo, {kRight}, 1, IDNO},
        {"Tab", MB_YESNO, yesNo, {kTab}, 1, IDNO},
        {"Right goes round", MB_YESNO, yesNo, {kRight, kRight}, 0, IDYES},
        {"Left goes round", MB_YESNOCANCEL, yesNoCancel, {kLeft}, 2, IDCANCEL},
        {"Shift+Tab goes back", MB_YESNOCANCEL, yesNoCancel, {kTab, kTab, kBackTab}, 1, IDNO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Step> steps = Keys(c.keys);
        ImRect frame;
        std::vector<ImVec2> buttons;
        steps.push_back(Look([&] {
            frame = FocusFrame();
            if (const ImGuiWindow* window = DialogWindow())
                for (std::size_t i = 0; i < c.labels.size(); ++i)
                    buttons.push_back(BoxButtonCentre(*window, 2, c.labels, i));
        }));
        steps.push_back(kEnter);
        int answer = -1;
        EXPECT_TRUE(Answer(steps, [&] {
            answer = plat::messageBox(0, Sjis("データが存在しません！\n作成しますか？"),
                                      Sjis("確認"), c.type | MB_ICONQUESTION);
        })) << "the box did not end";
        EXPECT_EQ(answer, c.answer);
        EXPECT_TRUE(ThePlayer().finished());
        ASSERT_EQ(buttons.size(), c.labels.size());
        for (std::size_t i = 0; i < buttons.size(); ++i)
            EXPECT_EQ(frame.Contains(buttons[i]), i == c.focused) << "the frame around " << i;
    }
}

TEST_F(DrawnDialogs, EscapeAnswersAsTheCloseBoxWhereverTheKeyboardIs)
{
    struct Case {
        std::uint32_t type;
        std::vector<Step> keys;
        int answer;
    };
    const Case cases[] = {
        {MB_YESNO, {kRight, kEscape}, IDNO},
        {MB_YESNOCANCEL, {kRight, kEscape}, IDCANCEL},
        {MB_OK, {kTab, kEscape}, IDOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        int answer = -1;
        EXPECT_TRUE(Answer(Keys(c.keys), [&] { answer = plat::messageBox(0, "?", "", c.type); }));
        EXPECT_EQ(answer, c.answer);
    }
}

TEST_F(DrawnDialogs, TheStartUpQuestionIsAnsweredWithKeys)
{
    struct Case {
        const char* what;
        std::vector<Step> keys;
        bool made;
    };
    const Case cases[] = {
        {"Enter: Yes", {kEnter}, true},
        {"Right, Enter: No", {kRight, kEnter}, false},
        {"Tab, Space: No", {kTab, kSpace}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        test::ScopedCurrentDir here(dir.path());
        dir.write("default/System.dat", "data");
        int made = -1;
        bool refused = false;
        EXPECT_TRUE(Answer(Keys(c.keys), [&] { made = CreateDefaultData(0, &refused); }));
        EXPECT_EQ(made, c.made ? 1 : 0);
        EXPECT_EQ(refused, !c.made);
        EXPECT_EQ(dir.read("data/System.dat"), c.made ? "data" : "");
    }
}

TEST_F(DrawnDialogs, TheStartUpDialogIsAnsweredWithKeys)
{
    g_System.strTitle = Sjis("テスト");
    struct Case {
        const char* what;
        std::vector<Step> keys;
        bool started;
        std::int32_t choice, skip;
    };
    // The keyboard starts on "ゲーム開始"; before it lie the check box and
    // the two radio buttons, after it "ゲーム中止".
    const Case cases[] = {
        {"Enter starts", {kEnter}, true, 1, 0},
        {"Left twice reaches DirectDraw, Space chooses it, Enter starts",
         {kLeft, kLeft, kSpace, kEnter},
         true,
         0,
         0},
        {"Up ticks the box with Space", {kUp, kSpace, kEnter}, true, 1, 1},
        {"Tab reaches the quit button", {kTab, kEnter}, false, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        test::ScopedCurrentDir here(dir.path());
        std::filesystem::create_directory(dir.path() / "user_data");
        g_BootData = cBootData();
        SYSTEMINI settings;
        settings.Direct3D = 2;
        bool started = false;
        EXPECT_TRUE(Answer(Keys(c.keys), [&] { started = AskBackEnd(settings); }));
        EXPECT_EQ(started, c.started);
        if (!c.started) continue;
        cBootData saved;
        ASSERT_EQ(LoadFile(saved, "user_data\\Boot.dat"), 1);
        EXPECT_EQ(saved.nChoice, c.choice);
        EXPECT_EQ(saved.bSkip, c.skip);
    }
    g_BootData = cBootData();
    g_System = cEdSystem();
}

} // namespace
