// Every dialog answered with the keyboard alone, drawn on X: message boxes
// and questions (a button has the keyboard and wears its frame; Left,
// Right and Tab move it, Enter presses it, Escape is the close box), the
// start-up dialog, and the file browsers (the list's row moved by the
// arrows, the page keys, Home and End; Enter opens a folder or chooses a
// file; Backspace goes up; Tab walks the list, the name and the buttons;
// the save dialog's question, and a close of the program while it is up).
#include "core/sjis_text.h"
#include "data/default_data.h"
#include "data/ed_data.h"
#include "data/ed_system.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "shell/boot_dialog.h"
#include "shell/system_ini.h"
#include "support/temp_dir.h"

#include "drawn_dialog_player.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using test::BoxButtonCentre;
using test::DialogWindow;
using test::DrawnIn;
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
const Step kHome = Tap(SDL_SCANCODE_HOME);
const Step kEnd = Tap(SDL_SCANCODE_END);
const Step kPageUp = Tap(SDL_SCANCODE_PAGEUP);
const Step kPageDown = Tap(SDL_SCANCODE_PAGEDOWN);
const Step kBackspace = Tap(SDL_SCANCODE_BACKSPACE);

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

// The stage browser over a folder of stages, a folder with one more, and a
// folder of forty; the replay save dialog over a folder with a replay.
class DrawnFileDialog : public DrawnDialogs {
protected:
    void SetUp() override
    {
        DrawnDialogs::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        dir.write("data/stg4/A.stg4_001", "stage");
        dir.write("data/stg4/B.stg4_001", "stage");
        dir.write("data/stg4/sub/C.stg4_001", "stage");
        for (int i = 0; i < 40; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "data/stg4/many/F%02d.stg4_001", i);
            dir.write(name, "stage");
        }
        dir.write("user_data/rpl4/Old_1.rpl4_511", "replay");
        save.save = true;
        save.initialDirSjis = "user_data\\rpl4";
        save.titleSjis = Sjis("保存先のファイル選択");
        save.patterns = {"*.rpl4_511"};
        save.defExt = "rpl4_511";
    }

    // Runs the dialog with the player's steps; what it chose.
    std::optional<std::string> Choose(const plat::FileDialogDesc& desc, std::vector<Step> steps)
    {
        std::optional<std::string> chosen = "none";
        EXPECT_TRUE(Answer(steps, [&] { chosen = plat::runFileDialog(desc); }))
            << "the dialog did not end";
        EXPECT_TRUE(ThePlayer().finished()) << "the dialog ended before the last step";
        return chosen;
    }
    static plat::FileDialogDesc Stages(const char* folder = "data\\stg4\\")
    {
        plat::FileDialogDesc d;
        d.initialDirSjis = folder;
        d.titleSjis = Sjis("ステージファイルの選択");
        d.patterns = {"*.stg4_*", "*.rpl4_*"};
        return d;
    }

    test::TempDir dir;
    test::ScopedCurrentDir here{dir.path()};
    plat::FileDialogDesc save;
};

TEST_F(DrawnFileDialog, EnterSavesUnderTheProposedNameAndEscapeCancels)
{
    struct Case {
        const char* proposed;
        std::vector<Step> keys;
        std::optional<std::string> chosen;
    };
    const Case cases[] = {
        {"Stage1_02", {kEnter}, "user_data\\rpl4\\Stage1_02.rpl4_511"},
        {"Stage1_02", {kEscape}, std::nullopt},
        // An existing file: Enter again answers the question with Yes.
        {"Old_1", {kEnter, kEnter}, "user_data\\rpl4\\Old_1.rpl4_511"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.proposed);
        save.proposedNameSjis = c.proposed;
        EXPECT_EQ(Choose(save, Keys(c.keys)), c.chosen);
    }
}

TEST_F(DrawnFileDialog, ClosingTheProgramDuringItsQuestionEndsTheQuestionAndTheDialog)
{
    save.proposedNameSjis = "Old_1";
    std::optional<std::string> chosen = "none";
    EXPECT_TRUE(
        Answer({WaitFrames(2), kEnter, WaitFrames(2), Look([] { plat::requestWindowClose(); })},
               [&] { chosen = plat::runFileDialog(save); }))
        << "the file dialog stayed up";
    EXPECT_EQ(chosen, std::nullopt);
}

TEST_F(DrawnFileDialog, TheArrowsChooseARowAndEnterOpensItsFolderOrChoosesItsFile)
{
    // The rows of data\stg4: "..", [many], [sub], A, B. The name has the
    // keyboard at first; Shift+Tab, or Down, gives it to the list.
    struct Case {
        const char* what;
        std::vector<Step> keys;
        std::optional<std::string> chosen;
    };
    const Case cases[] = {
        {"Down to the first file", {kDown, kDown, kDown, kDown, kEnter}, "data\\stg4\\A.stg4_001"},
        {"End, Up", {kBackTab, kEnd, kUp, kEnter}, "data\\stg4\\A.stg4_001"},
        {"into a folder",
         {kDown, kDown, kDown, kEnter, kDown, kDown, kEnter},
         "data\\stg4\\sub\\C.stg4_001"},
        {"up again by Backspace, onto the folder left",
         {kDown, kDown, kDown, kEnter, kBackspace, kDown, kEnter},
         "data\\stg4\\A.stg4_001"},
        {"up by the row \"..\", onto the folder left",
         {kDown, kDown, kDown, kEnter, kHome, kEnter, kDown, kEnter},
         "data\\stg4\\A.stg4_001"},
        {"Backspace from the start, after Shift+Tab to the list",
         {kBackTab, kBackspace, kEnter, kEnd, kEnter},
         "data\\stg4\\B.stg4_001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Choose(Stages(), Keys(c.keys)), c.chosen);
    }
}

TEST_F(DrawnFileDialog, ThePageKeysMoveAPageAndHomeAndEndGoToTheEnds)
{
    // The rows of data\stg4\many: "..", F00 to F39.
    const auto file = [](int i) {
        char name[40];
        std::snprintf(name, sizeof name, "data\\stg4\\many\\F%02d.stg4_001", i);
        return std::optional<std::string>(name);
    };
    struct Case {
        const char* what;
        std::vector<Step> keys;
        std::optional<std::string> chosen;
    };
    const Case cases[] = {
        {"a page down and up again", {kBackTab, kHome, kPageDown, kPageUp, kDown, kEnter}, file(0)},
        {"a page up and down again from the end",
         {kBackTab, kEnd, kPageUp, kPageDown, kEnter},
         file(39)},
        {"a page down from the end stays there", {kBackTab, kEnd, kPageDown, kEnter}, file(39)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Choose(Stages("data\\stg4\\many\\"), Keys(c.keys)), c.chosen);
    }
    // A page is more than a row, and less than the list.
    const std::optional<std::string> paged =
        Choose(Stages("data\\stg4\\many\\"), Keys({kBackTab, kHome, kPageDown, kEnter}));
    ASSERT_TRUE(paged.has_value());
    EXPECT_GT(*paged, *file(1));
    EXPECT_LT(*paged, *file(39));
}

TEST_F(DrawnFileDialog, ARowChosenByKeyIsScrolledIntoSightAndTheListWearsTheFrame)
{
    bool found = false;
    float scrollMax = -1;
    ImRect list, row, frame;
    const auto look = Look([&] {
        const ImGuiWindow* window = ImGui::FindWindowByName("###files");
        if (!window || window->DC.ChildWindows.empty()) return;
        const ImGuiWindow* child = window->DC.ChildWindows[0];
        found = true;
        scrollMax = child->ScrollMax.y;
        list = child->InnerRect;
        row = DrawnIn(ImGuiCol_HeaderActive, child->DrawList); // the chosen row's highlight
        frame = FocusFrame();
    });
    std::vector<Step> steps = Keys({kBackTab, kEnd});
    steps.push_back(look);
    steps.push_back(kEscape);
    EXPECT_EQ(Choose(Stages("data\\stg4\\many\\"), steps), std::nullopt);
    ASSERT_TRUE(found);
    EXPECT_GT(scrollMax, 0.0f) << "the list is longer than its window";
    EXPECT_GT(row.GetHeight(), 0.0f) << "no row is highlighted";
    EXPECT_TRUE(list.Contains(row)) << "the last row is out of sight";
    EXPECT_TRUE(frame.Contains(list)) << "the list has the keyboard";
}

TEST_F(DrawnFileDialog, TabWalksTheListTheNameAndTheButtons)
{
    struct Case {
        const char* what;
        std::vector<Step> keys;
        std::optional<std::string> chosen;
    };
    // Down moves from the name to the list: the fourth row is A, whose
    // name the name field then holds.
    const Case cases[] = {
        {"Tab, Tab: the open button",
         {kDown, kDown, kDown, kDown, kTab, kTab, kEnter},
         "data\\stg4\\A.stg4_001"},
        {"Right from the open button: cancel",
         {kDown, kDown, kDown, kDown, kTab, kTab, kRight, kEnter},
         std::nullopt},
        {"Shift+Tab from the list: cancel", {kDown, kBackTab, kSpace}, std::nullopt},
        {"Tab goes round to the list", {kTab, kTab, kTab, kEnd, kEnter}, "data\\stg4\\B.stg4_001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Choose(Stages(), Keys(c.keys)), c.chosen);
    }
}

TEST_F(DrawnFileDialog, TheReplaceQuestionIsAnsweredWithKeys)
{
    save.proposedNameSjis = "Old_1";
    struct Case {
        const char* what;
        std::vector<Step> keys;
        std::optional<std::string> chosen;
    };
    // Enter takes the proposed name, which is taken: the question. No goes
    // back to the choice, which Escape then cancels.
    const Case cases[] = {
        {"Yes", {kEnter, kEnter}, "user_data\\rpl4\\Old_1.rpl4_511"},
        {"Right, Enter: No", {kEnter, kRight, kEnter, kEscape}, std::nullopt},
        {"Tab, Enter: No", {kEnter, kTab, kEnter, kEscape}, std::nullopt},
        {"No, then the file chosen again in the list, and Yes",
         {kEnter, kRight, kEnter, kBackTab, kEnd, kEnter, kEnter},
         "user_data\\rpl4\\Old_1.rpl4_511"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Choose(save, Keys(c.keys)), c.chosen);
    }
}

TEST_F(DrawnFileDialog, ItsQuestionLeavesItWithItsOwnFontTexture)
{
    // The dialogs share their fonts; each renderer has its texture of them.
    ImTextureID before = nullptr, after = nullptr;
    save.proposedNameSjis = "Old_1";
    std::vector<Step> steps{WaitFrames(2), Look([&] { before = ImGui::GetIO().Fonts->TexID; })};
    for (const Step& key : {kEnter, kRight, kEnter}) {
        steps.push_back(key);
        steps.push_back(WaitFrames(2));
    }
    steps.push_back(Look([&] { after = ImGui::GetIO().Fonts->TexID; }));
    steps.push_back(kEscape);
    EXPECT_EQ(Choose(save, steps), std::nullopt);
    EXPECT_NE(before, nullptr);
    EXPECT_EQ(after, before);
}

} // namespace
