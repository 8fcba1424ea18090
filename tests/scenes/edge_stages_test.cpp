// Stages that the play fuzzer found faults with, small and valid by the
// file layouts, with values at the ends of their fields: each is written by
// the stage's own save code, loads as a stage file is read and plays for a
// few seconds through the play step (the sanitizers of the test build catch
// any overflow), every object's position and speed finite, without a
// request to close the game.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "data/ed_data.h"
#include "data/ed_move.h"
#include "data/ed_shot.h"
#include "data/ed_stage.h"
#include "support/world_fixture.h"
#include "world/flow_fixture.h"
#include "world/input_script.h"
#include "world/input_state.h"

#include "play_fixture.h"

namespace {

constexpr std::int32_t kLowest = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kHighest = std::numeric_limits<std::int32_t>::max();

constexpr int kWalk = 2;
constexpr int kFire = 11;
constexpr int kLeft = 2;
constexpr int kRight = 3;

cEdCommand Walk(int dir, int tenths)
{
    return test::MoveCommand(kWalk, tenths, [dir](cEdMove& move) {
        move.m_Dir = static_cast<std::uint8_t>(dir);
        move.m_Speed = 20;
    });
}

// Two shots of size 3 at speed 30 in a fire pattern.
cEdCommand Fire(int pattern)
{
    cEdCommand command = test::Command(kFire, 1);
    MakeShotPart(command.m_Shot);
    command.m_Shot->m_Count = 2;
    command.m_Shot->m_Pattern = static_cast<std::uint8_t>(pattern);
    command.m_Shot->m_Size = 3;
    command.m_Shot->m_Speed = 30;
    return command;
}

cEdChara Chara(int x, int y, int graphic)
{
    cEdChara chara;
    chara.Clear();
    chara.nX = static_cast<std::int16_t>(x);
    chara.nY = static_cast<std::int16_t>(y);
    chara.nGraphicNo = static_cast<std::int16_t>(graphic);
    return chara;
}

// A computer character that acts in the whole stage, walking left and
// right and firing after each walk, of a body size and box kind.
cEdChara Walker(int x, int size, int boxKind, int flying)
{
    cEdChara chara = Chara(x, 10, 2);
    chara.nCarriedItem = -1;
    chara.nSize = static_cast<std::uint8_t>(size);
    chara.nBoxKind = static_cast<std::uint8_t>(boxKind);
    chara.nFlying = static_cast<std::uint8_t>(flying);
    chara.nCharaOption8 = 3;
    chara.Flows = {test::Flow(0, {Walk(kLeft, 5), Fire(3), Walk(kRight, 5), Fire(4)})};
    return chara;
}

// The stage both findings play: 30 x 15 blocks at speed level 2 with a
// floor on row 12 and a block on it at column 15, a coin, a hero of size 2
// that walks right for a second and fires, and three walkers: plain, of
// size 5 sized by the second box kind, and of size 9 flying into blocks
// sized by the third.
cEdStage Arena()
{
    cEdStage stage;
    stage.nWidth = 30;
    stage.nHeight = 15;
    stage.nSpeedLevel = 2;
    stage.bShowStartSign = 0;
    stage.nOuterX = (30 + 10) * 32;
    stage.nOuterY = (15 + 10) * 32;
    for (int x = 0; x < 30; ++x)
        stage.PlacedBlocks.push_back(test::BlockAt(x, 12));
    stage.PlacedBlocks.push_back(test::BlockAt(15, 11));
    cEdChara hero = Chara(5, 10, 1);
    hero.nOperator = 0;
    hero.nSize = 2;
    hero.Flows = {test::Flow(0, {Walk(kRight, 10), Fire(0)})};
    stage.PlacedCharas = {hero, Walker(10, 1, 0, 0), Walker(15, 5, 1, 0), Walker(20, 9, 2, 2)};
    cEdItem coin;
    coin.Clear();
    coin.nX = 8;
    coin.nY = 11;
    coin.nGraphicNo = 1;
    stage.PlacedItems = {coin};
    return stage;
}

bool Finite(const cGameObj& obj)
{
    return std::isfinite(obj.m_X) && std::isfinite(obj.m_Y) && std::isfinite(obj.m_SpeedX) &&
           std::isfinite(obj.m_SpeedY);
}

struct EdgeStage {
    const char* name;
    std::function<void(cEdStage&)> extremes;
};

const EdgeStage kEdgeStages[] = {
    // Box sizes at the ends of the int range on the player, the characters
    // of every box kind and size, the items and the shots.
    {"HugeBoxes",
     [](cEdStage& stage) {
         stage.nPlayerBoxW = kHighest;
         stage.nPlayerBoxH = kLowest;
         stage.nPlayerHitW = kLowest;
         stage.nPlayerHitH = kHighest;
         stage.nPlayerShotHitW = kHighest;
         stage.nPlayerPickH = kLowest;
         stage.nCharaBoxW = kLowest;
         stage.nCharaBoxH = kHighest;
         stage.nCharaFlyBoxH = kLowest;
         stage.nCharaHitW = kHighest;
         stage.nCharaShotHitH = kLowest;
         stage.nItemBoxW = kHighest;
         stage.nItemBoxH = kLowest;
         stage.nPlayerShotH = kLowest;
         stage.nPlayerShotBoxW = kHighest;
         stage.nCharaShotW = kLowest;
         stage.nCharaShotBoxH = kHighest;
     }},
    // The view's limits, the outer size of the world and the auto scroll
    // at the ends of theirs.
    {"HugeWorld",
     [](cEdStage& stage) {
         stage.bLimitLeft = stage.bLimitRight = stage.bLimitTop = stage.bLimitBottom = 1;
         stage.nLimitLeft = kLowest;
         stage.nLimitRight = 29;
         stage.nLimitTop = kLowest;
         stage.nLimitBottom = 14;
         stage.nOuterX = kHighest;
         stage.nOuterY = kHighest;
         stage.bAutoScrollX = 1;
         stage.nAutoScrollX = kLowest;
     }},
};

class EdgeStages : public test::PlayFixture, public testing::WithParamInterface<EdgeStage> {};

TEST_P(EdgeStages, PlaysWithoutFault)
{
    cEdStage written = Arena();
    GetParam().extremes(written);
    const std::vector<std::uint8_t> bytes = SaveToBytes(written);
    cEdStage data;
    auto stream = OpenReadBytes(bytes, GetParam().name);
    ASSERT_EQ(LoadStageRecord(data, stream->in), 1);
    Begin(data);
    // Walking right and jumping now and then.
    cInputScript script;
    for (int i = 0; i < 4; ++i)
        script.Hold(kDirRight, 0, 30).Hold(kDirRight, 1, 15);
    Frames(script, script.FrameCount());
    EXPECT_EQ(services.m_CloseRequests, 0);
    for (const cPlayerObj& player : scene->Player)
        EXPECT_TRUE(Finite(player));
    for (const cNpcObj& chara : scene->m_CharaList)
        EXPECT_TRUE(Finite(chara)) << chara.m_ObjNo;
    for (const cShotObj& shot : scene->m_ShotList)
        EXPECT_TRUE(Finite(shot)) << shot.m_ObjNo;
}

INSTANTIATE_TEST_SUITE_P(Found, EdgeStages, testing::ValuesIn(kEdgeStages),
                         [](const testing::TestParamInfo<EdgeStage>& info) {
                             return info.param.name;
                         });

} // namespace
