// Stage files that the play fuzzer found faults with, each small and valid
// by the file layouts, with values at the ends of their fields: each loads
// as a stage file is read and plays for a few seconds through the play step
// (the sanitizers of the test build catch any overflow), every object's
// position and speed finite, without a request to close the game.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "data/ed_data.h"
#include "data/ed_stage.h"
#include "support/test_data.h"
#include "world/input_script.h"
#include "world/input_state.h"

#include "play_fixture.h"

namespace {

std::filesystem::path EdgeStage(const std::string& name)
{
    const char* source = std::getenv("RT_SOURCE_DIR");
    return std::filesystem::path(source ? source : ".") / "tests" / "scenes" / "edge_stages" / name;
}

bool Finite(const cGameObj& obj)
{
    return std::isfinite(obj.m_X) && std::isfinite(obj.m_Y) && std::isfinite(obj.m_SpeedX) &&
           std::isfinite(obj.m_SpeedY);
}

class EdgeStages : public test::PlayFixture, public testing::WithParamInterface<const char*> {};

TEST_P(EdgeStages, PlaysWithoutFault)
{
    const std::vector<std::uint8_t> bytes = test::readBytes(EdgeStage(GetParam()));
    ASSERT_FALSE(bytes.empty());
    cEdStage data;
    auto stream = OpenReadBytes(bytes, GetParam());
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

// Box sizes at the ends of the int range on the player, the characters of
// every box kind and size, an item of size 255 and the shots; the limits,
// the outer size and the auto scroll of the view at the ends of theirs.
INSTANTIATE_TEST_SUITE_P(Found, EdgeStages, testing::Values("huge_boxes.stg4", "huge_world.stg4"));

} // namespace
