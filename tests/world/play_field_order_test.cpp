// The play field's frame read from the draw trace: the order of its parts,
// of the objects by drawing layer and of the pictures, what the pause menu
// hides, and a restart of the stage in the middle of the object pass.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "world/play_field_fixture.h"
#include "world/play_pictures.h"
#include "world/play_screen.h"

namespace {

using test::FieldTest;
using test::kTexture32;
using test::PausedStage;

class FieldOrder : public FieldTest {
protected:
    void SetUp() override
    {
        FieldTest::SetUp();
        // The tests here read the draw trace, not pixels, on a 64 x 48 display in the texture
        // mode.
        SetUpField(kTexture32, 64, 48);
    }
};

TEST_F(FieldOrder, TheFrameDrawsItsPartsInOrder)
{
    // A time limit with time left, a shown status item and a direct start are what make the time,
    // status and hint parts appear at all.
    stage->m_NoTimeLimit = 0;
    stage->m_TimeLeft = 50;
    g_System.vStatusItem[0].bShow = 1;
    stage->m_DirectStart = 1;
    DrawPlayScreen(1, 0, 1, 1);
    // Runs of one part collapse to one entry, so "chara 3" and "chara 4" count as one "chara": the
    // expectation checks the order of the parts, not how many lines each wrote, and a part met
    // again after another part would appear twice.
    std::vector<std::string> parts;
    for (const std::string& line : Drawn()) {
        const std::string part = line.substr(0, line.find(' '));
        if (parts.empty() || parts.back() != part) parts.push_back(part);
    }
    EXPECT_EQ(parts, (std::vector<std::string>{"backfill", "player", "sight", "screen-effect",
                                               "status", "time", "hint"}));
}

TEST_F(FieldOrder, ThePauseMenuCanHideEverythingButTheLayersAndTheTint)
{
    // PausedStage answers 1 to SceneInPauseMenu, so this frame is drawn as one in the pause menu.
    PausedStage paused;
    cCurrentStage current(paused);
    paused.SetStage(0, 0);
    cEdLayer front;
    front.SetDefaults();
    front.nFront = 1;
    front.bFill = 1;
    g_Stage.Layers = {front};
    // A running tint of strength 50 gives the frame its tint part.
    paused.m_Tint.m_Running = 1;
    paused.m_Tint.m_Strength = 50;
    g_System.bPauseHidesObjects = 1;
    DrawPlayScreen(0, 1, 0, 1);
    std::vector<std::string> parts;
    for (const std::string& line : Drawn())
        parts.push_back(line.substr(0, line.find(' ')));
    // With the hide flag on, only the back fill, the front fill layer and the tint remain.
    EXPECT_EQ(parts, (std::vector<std::string>{"backfill", "fill", "tint"}));
    trace.Clear();
    g_System.bPauseHidesObjects = 0;
    DrawPlayScreen(0, 1, 0, 1);
    EXPECT_FALSE(DrawnOf("player").empty());
    trace.Clear();
    g_System.bPauseHidesObjects = 1;
    // The flag is still on, yet the call with the other arguments draws the player, so the hiding
    // holds only for the first call's arguments.
    DrawPlayScreen(1, 0, 1, 1);
    EXPECT_FALSE(DrawnOf("player").empty()) << "only outside play";
}

TEST_F(FieldOrder, ObjectsGoByDrawingLayerAndLayersOutsideZeroToSevenAreNeverDrawn)
{
    g_Stage.bZOrder = 1;
    player().m_Def.nZ = 2;
    const int a = AddNpc(5).m_ObjNo;
    const int b = AddNpc(0).m_ObjNo;
    // Layer 9 here and layer 8 at 213 lie outside 0 to 7, so nothing of theirs may appear.
    AddNpc(9);
    const int item = AddItem().m_ObjNo;
    const int shot = AddShot(3).m_ObjNo;
    AddShot(8);
    const int low = AddShot(0).m_ObjNo;
    DrawPlayScreen(1, 0, 0, 0);
    std::vector<std::string> objects;
    for (const std::string& line : Drawn())
        for (const char* kind : {"player ", "chara ", "item ", "shot "})
            if (line.rfind(kind, 0) == 0) objects.push_back(line);
    auto name = [](const char* kind, int n) { return std::string(kind) + " " + std::to_string(n); };
    // Within layer 0 the character comes before the shot; the item lands between the player's
    // layer 2 and the shot's layer 3.
    EXPECT_EQ(objects, (std::vector<std::string>{
                           name("chara", b), name("shot", low), name("player", player().m_ObjNo),
                           name("item", item), name("shot", shot), name("chara", a)}));
}

TEST_F(FieldOrder, WithoutLayersTheObjectsGoByKindInListOrder)
{
    g_Stage.bZOrder = 0;
    const int a = AddNpc(5).m_ObjNo;
    const int b = AddNpc(9).m_ObjNo;
    const int shot = AddShot(8).m_ObjNo;
    const int item = AddItem().m_ObjNo;
    DrawPlayScreen(1, 0, 0, 0);
    std::vector<std::string> objects;
    for (const std::string& line : Drawn())
        for (const char* kind : {"player ", "chara ", "item ", "shot "})
            if (line.rfind(kind, 0) == 0) objects.push_back(line);
    // Layers 9 and 8 are drawn here too: the order is player, items, characters, shots, each kind
    // in the order it was added.
    EXPECT_EQ(objects, (std::vector<std::string>{
                           "player " + std::to_string(player().m_ObjNo),
                           "item " + std::to_string(item), "chara " + std::to_string(a),
                           "chara " + std::to_string(b), "shot " + std::to_string(shot)}));
}

TEST_F(FieldOrder, ACarriedOrOffScreenItemIsNotDrawn)
{
    cItemObj& carried = AddItem();
    carried.m_Carried = 1;
    AddItem().m_OnScreen = 0;
    const int shown = AddItem().m_ObjNo;
    // Only DrawItems is called, so the trace holds item lines alone.
    DrawItems(0, 0, 0);
    EXPECT_EQ(DrawnOf("item"), std::vector<std::string>{"item " + std::to_string(shown)});
}

TEST_F(FieldOrder, AComputerCharacterWhoseDeathWasShownLeavesTheStage)
{
    cNpcObj& dying = AddNpc(3);
    dying.m_Dying = 1; // no death effect: its display ends at once
    const int number = dying.m_ObjNo;
    const int other = AddNpc(3).m_ObjNo;
    // One frame is enough: the dying character leaves the list and the other keeps its place.
    DrawPlayScreen(1, 0, 0, 0);
    EXPECT_EQ(stage->FindCharaByNumber(number), nullptr);
    ASSERT_EQ(stage->m_CharaList.size(), 1u);
    EXPECT_EQ(stage->m_CharaList.front().m_ObjNo, other);
}

TEST_F(FieldOrder, TheHintLineNamesTheWayOutOfADirectStartOrATestPlay)
{
    struct Case {
        int directStart, startedByTool;
        std::vector<std::string> hint;
    };
    // Direct start from the tool gives hint 26, the tool alone hint 25, neither no hint line.
    for (const Case& c : {Case{1, 1, {"hint 26"}}, Case{0, 1, {"hint 25"}}, Case{0, 0, {}}}) {
        stage->m_DirectStart = c.directStart;
        g_StartedByTool = c.startedByTool;
        trace.Clear();
        DrawTestText();
        EXPECT_EQ(DrawnOf("hint"), c.hint);
    }
    // g_StartedByTool is a global, so it is put back for later tests.
    g_StartedByTool = 0;
}

TEST_F(FieldOrder, PicturesAreDrawnOnTheirOwnSideInListOrder)
{
    // Pictures 10 to 13 alternate between sides 0 and 1 by k % 2; each also gets a surface and a
    // name in the two parallel lists.
    for (int k = 0; k < 4; ++k) {
        cPictureObj& picture =
            stage->m_PictureList.emplace_back(10 + k, 0, 0, 8, 8, k % 2, 100, 0, 0, 0);
        picture.m_Picture = 10 + k;
        picture.m_Layer = k % 2;
        g_PictureSurfaces.emplace_back();
        g_PictureBmpList.push_back("p");
    }
    trace.Clear();
    DrawPictures(&BackBuffer, 1, 1);
    // Only the side-1 pictures 11 and 13 are drawn, in list order.
    EXPECT_EQ(DrawnOf("picture"), (std::vector<std::string>{"picture 11", "picture 13"}));
    // Ended pictures leave all three lists together.
    EXPECT_EQ(g_PictureSurfaces.size(), stage->m_PictureList.size());
    EXPECT_EQ(g_PictureBmpList.size(), stage->m_PictureList.size());
    EXPECT_GE(stage->m_PictureList.size(), 2u);
    // The lists are emptied so the next test starts without these pictures.
    stage->m_PictureList.clear();
    g_PictureSurfaces.clear();
    g_PictureBmpList.clear();
}

// The end of the player's death display restarts the stage in the middle
// of the object pass: the pass ends there, nothing of the old lists is
// drawn after it, and the rest of the frame goes on.
TEST_F(FieldOrder, ARestartFromThePlayersDeathEndsThatFramesObjectPass)
{
    g_Stage.bZOrder = 1;
    g_Progress.nLives = kUnlimitedLives;
    stage->m_PlayKind = 2; // free play: a retry at once
    player().m_Def.nZ = 1;
    AddNpc(0);
    AddNpc(4);
    AddItem();
    AddShot(6);
    player().m_Dying = 1;
    // A death counter standing at the frame rate makes the death display end during this frame.
    player().m_DeathCounter = stage->m_FrameRate;
    // The count is taken before the frame, so the one restart shows as +1.
    const int setUps = stage->m_SetStageCount;
    DrawPlayScreen(1, 0, 0, 0);
    EXPECT_EQ(stage->m_SetStageCount, setUps + 1);
    EXPECT_EQ(stage->m_AskedPhase, PHASE_START);
    const std::vector<std::string> drawn = Drawn();
    const auto restart = std::find_if(drawn.begin(), drawn.end(), [](const std::string& line) {
        return line.rfind("restart ", 0) == 0;
    });
    ASSERT_NE(restart, drawn.end());
    // After the "restart" line no object line may follow, whatever its layer.
    for (auto it = restart + 1; it != drawn.end(); ++it)
        for (const char* kind : {"player ", "chara ", "item ", "shot "})
            EXPECT_NE(it->rfind(kind, 0), 0u) << *it;
    EXPECT_FALSE(DrawnOf("screen-effect").empty()) << "the frame went on";
}

} // namespace
