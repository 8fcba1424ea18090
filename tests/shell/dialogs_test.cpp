// The start-up dialog with Boot.dat, the ranking-name dialog with its limit
// of three characters, and the placement and mouse sampling of the window
// framework, driven through the dialog hook.
#include "core/sjis_text.h"
#include "data/ed_data.h"
#include "data/ed_option.h"
#include "data/ed_system.h"
#include "platform/dialog.h"
#include "platform/text_encoding.h"
#include "scenes/scene_mgr.h"
#include "shell/boot_dialog.h"
#include "shell/dialog_controls.h"
#include "shell/name_dialog.h"
#include "shell/system_ini.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Reads the bytes as native-order 32-bit integers and drops any tail shorter than four bytes, so a
// 20-byte Boot.dat gives five values; an empty string gives an empty vector without touching
// memcpy.
std::vector<std::int32_t> Ints(const std::string& bytes)
{
    std::vector<std::int32_t> out(bytes.size() / 4);
    if (!out.empty()) std::memcpy(out.data(), bytes.data(), out.size() * 4);
    return out;
}

// The responder records how often the dialog was shown, its caption and both check boxes, then
// hands over to the test's play; d3d and skip start at -1, so a dialog never shown leaves them at
// -1.
class BootDialog : public ::testing::Test {
protected:
    // cwd is declared after dir, so dir's directory exists before the current directory moves into
    // it.
    BootDialog() : cwd(dir.path()) {}
    void SetUp() override
    {
        // A fresh cBootData makes each test begin as a first start with nothing loaded.
        g_BootData = cBootData();
        g_System.strTitle = Sjis("ゲーム");
        std::filesystem::create_directory(dir / "user_data"); // made by every start
        plat::setDialogResponder([this](plat::DialogPlayer& p) {
            ++shown;
            caption = p.caption();
            d3d = p.check(IDC_BOOT_D3D);
            skip = p.check(IDC_BOOT_SKIP);
            if (play) play(p);
        });
    }
    void TearDown() override
    {
        // The responder captures this, so it is cleared before the fixture goes away and a later
        // dialog cannot call into it.
        plat::setDialogResponder(nullptr);
        g_System = cEdSystem();
        g_BootData = cBootData();
    }

    test::TempDir dir;
    test::ScopedCurrentDir cwd;
    std::function<void(plat::DialogPlayer&)> play;
    int shown = 0, d3d = -1, skip = -1;
    std::string caption;
};

TEST_F(BootDialog, TheFirstStartAsksWithDirect3DAndStartingKeepsTheAnswer)
{
    play = [](plat::DialogPlayer& p) { p.click(IDC_BOOT_START); };
    SYSTEMINI s;
    s.Direct3D = 2;
    ASSERT_TRUE(AskBackEnd(s));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(caption, Sjis("ゲーム"));
    EXPECT_EQ(d3d, 1);
    EXPECT_EQ(skip, 0);
    // Direct3D was 2 going in; the dialog shows Direct3D ticked, and Start writes the shown choice
    // back as 1.
    EXPECT_EQ(s.Direct3D, 1);
    // The third value is the back end and the fourth the tick, as the next test's 0 and 1 confirm.
    EXPECT_EQ(Ints(dir.read("user_data/Boot.dat")), (std::vector<std::int32_t>{511, 2, 1, 0, 0}));
}

TEST_F(BootDialog, DirectDrawWithTheBoxTickedIsUsedWithoutAskingAgain)
{
    play = [](plat::DialogPlayer& p) {
        p.click(IDC_BOOT_DDRAW);
        p.click(IDC_BOOT_SKIP);
        p.click(IDC_BOOT_START);
    };
    SYSTEMINI s;
    ASSERT_TRUE(AskBackEnd(s));
    EXPECT_EQ(s.Direct3D, 0);
    EXPECT_EQ(Ints(dir.read("user_data/Boot.dat")), (std::vector<std::int32_t>{511, 2, 0, 1, 0}));

    // Clearing the loaded data means the second call cannot reuse the first call's answer from
    // memory, yet it still settles on 0 without showing the dialog.
    g_BootData = cBootData();
    shown = 0;
    s.Direct3D = 2;
    ASSERT_TRUE(AskBackEnd(s));
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(s.Direct3D, 0);
}

TEST_F(BootDialog, QuittingOrClosingEndsTheStartAndWritesNothing)
{
    // Zero stands for closing the window instead of clicking; choosing DirectDraw first shows that
    // a choice made before quitting is never saved.
    for (int quitBy : {static_cast<int>(IDC_BOOT_QUIT), 0}) {
        play = [quitBy](plat::DialogPlayer& p) {
            p.click(IDC_BOOT_DDRAW);
            if (quitBy)
                p.click(quitBy);
            else
                p.close();
        };
        SYSTEMINI s;
        EXPECT_FALSE(AskBackEnd(s));
        EXPECT_FALSE(std::filesystem::exists(dir / "user_data/Boot.dat"));
    }
}

class NameDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Three characters, exactly the limit.
        g_Option.strRegName = "aaa";
        g_SceneMgr.g_PlayMode = 5; // the options ask
    }
    void TearDown() override
    {
        plat::setDialogResponder(nullptr);
        g_SceneMgr = cSceneMgr{};
        g_Option = cEdOption();
        // The target may point at a test's local string, so it is cleared before that string goes
        // out of scope.
        g_RankingNameTarget = nullptr;
    }
    // Plays the dialog with the typed texts, then OK (or a close).
    std::vector<std::string> play(std::vector<std::string> typed, bool ok, int* result = nullptr)
    {
        // Holds the edit's text as opened, then after each typing; the lambda captures by
        // reference, which holds because RunNameDialog calls the responder before it returns.
        std::vector<std::string> shown;
        plat::setDialogResponder([&](plat::DialogPlayer& p) {
            shown.push_back(plat::sjisToUtf8(p.text(IDC_NAME_EDIT)));
            for (const auto& t : typed) {
                p.type(IDC_NAME_EDIT, t);
                shown.push_back(plat::sjisToUtf8(p.text(IDC_NAME_EDIT)));
            }
            if (ok)
                p.click(IDC_NAME_OK);
            else
                p.close();
        });
        const int r = RunNameDialog();
        if (result) *result = r;
        return shown;
    }
};

TEST_F(NameDialog, TheOptionsNameIsShownAndReplacedByOK)
{
    int result = -1;
    EXPECT_EQ(play({"b", "bc", "bcd"}, true, &result),
              (std::vector<std::string>{"aaa", "b", "bc", "bcd"}));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(g_Option.strRegName, "bcd");
}

TEST_F(NameDialog, AFourthCharacterIsRefusedAndThreeDoubleByteOnesFit)
{
    // "abcd" and "ゲームだ" are refused and leave the previous text in place, while three double-byte
    // characters fit, so the limit counts characters, not bytes.
    EXPECT_EQ(play({"abcd", "ゲーム", "ゲームだ", "ab"}, true),
              (std::vector<std::string>{"aaa", "aaa", "ゲーム", "ゲーム", "ab"}));
    EXPECT_EQ(g_Option.strRegName, "ab");
}

TEST_F(NameDialog, ClosingLeavesTheNameAsItWas)
{
    int result = -1;
    play({"xyz"}, false, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(g_Option.strRegName, "aaa");
}

TEST_F(NameDialog, AStoredNameLongerThanTheLimitIsCutFromItsEnd)
{
    g_Option.strRegName = Sjis("ゲームです");
    // Five stored characters open as their first three, and OK with nothing typed stores the cut
    // name.
    EXPECT_EQ(play({}, true), (std::vector<std::string>{"ゲーム"}));
    EXPECT_EQ(g_Option.strRegName, Sjis("ゲーム"));
}

TEST_F(NameDialog, TheGamePlaySceneNamesTheStringItEditsAndWithoutOneNothingIsBound)
{
    // Play mode 3 edits the string g_RankingNameTarget points at instead of the options' name;
    // with a null target the edit opens empty and OK stores nothing.
    g_SceneMgr.g_PlayMode = 3;
    std::string rankingName = "zz";
    g_RankingNameTarget = &rankingName;
    EXPECT_EQ(play({"qq"}, true), (std::vector<std::string>{"zz", "qq"}));
    EXPECT_EQ(rankingName, "qq");
    EXPECT_EQ(g_Option.strRegName, "aaa");
    g_RankingNameTarget = nullptr;
    EXPECT_EQ(play({"rr"}, true).front(), "");
    EXPECT_EQ(g_Option.strRegName, "aaa");
}

} // namespace
