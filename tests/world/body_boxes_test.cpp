// The body boxes that the player and the computer characters share: the
// body's place in the picture and the contact box of each box kind.

#include <gtest/gtest.h>

#include <climits>

#include "support/world_fixture.h"
#include "world/body_boxes.h"
#include "world/item_obj.h"
#include "world/npc_obj.h"
#include "world/world_bounds.h"

namespace {

TEST(BodyBoxes, ABodyIsCentredAcrossAndStandsOnTheFootOrIsCentred)
{
    EXPECT_EQ(BodyOffsetX({16, 24, 1}), 8);
    EXPECT_EQ(BodyOffsetY({16, 24, 1}), 8);
    EXPECT_EQ(BodyOffsetX({20, 21, 0}), 6);
    EXPECT_EQ(BodyOffsetY({20, 21, 0}), 5);
    EXPECT_EQ(BodyOffsetY({32, 32, 0}), 0);
}

TEST(BodyBoxes, TheContactBoxOfEachKind)
{
    const ContactSizes sizes{{30, 20, 0}, {16, 12, 0}, {12, 24, 1}, {10, 16, 0}};
    struct Case {
        int kind;
        int flying;
        int offX, offY, width, height;
    };
    // The picture offset is (8, 8): a centred box sits at 8 - half its size.
    const Case cases[] = {
        {1, 0, -7, -2, 30, 20}, {2, 1, 0, 2, 16, 12}, {3, 0, -8, -8, 32, 32},
        {0, 0, 2, 0, 12, 24},   {0, 1, 3, 0, 10, 16}, {4, 0, 2, 0, 12, 24},
    };
    for (const Case& c : cases) {
        cNpcObj chara;
        chara.m_PicOffX = 8;
        chara.m_PicOffY = 8;
        chara.m_Flying = c.flying;
        SetContactBox(chara, c.kind, sizes);
        EXPECT_EQ(chara.m_HitA.m_OffX, c.offX) << c.kind << " " << c.flying;
        EXPECT_EQ(chara.m_HitA.m_OffY, c.offY) << c.kind << " " << c.flying;
        EXPECT_EQ(chara.m_HitA.m_Width, c.width) << c.kind << " " << c.flying;
        EXPECT_EQ(chara.m_HitA.m_Height, c.height) << c.kind << " " << c.flying;
    }
}

// Box sizes come from the stage file: at the ends of the int range the
// offsets and scaled sizes are held at the ends, never wrapped round into
// boxes of the opposite sign.
TEST(BodyBoxes, SizesAtTheEndsOfTheIntRangeGiveOffsetsHeldAtTheirEnds)
{
    EXPECT_EQ(BodyOffsetY({16, INT_MIN, 1}), INT_MAX);
    EXPECT_EQ(BodyOffsetY({16, INT_MIN, 0}), 1073741840);
    EXPECT_EQ(BodyOffsetX({INT_MIN, 16, 0}), 1073741840);
    EXPECT_EQ(BodyOffsetY({16, INT_MAX, 1}), -2147483615);
    EXPECT_EQ(BodyOffsetX({INT_MAX, 16, 0}), -1073741808);

    cNpcObj chara;
    chara.m_PicOffX = INT_MIN;
    chara.m_PicOffY = INT_MIN;
    SetContactBox(chara, 0, {{16, 16, 0}, {16, 16, 0}, {16, 24, 1}, {16, 16, 0}});
    EXPECT_EQ(chara.m_HitA.m_OffX, INT_MAX);
    EXPECT_EQ(chara.m_HitA.m_OffY, INT_MAX);
    chara.m_PicOffX = INT_MAX;
    chara.m_PicOffY = 0;
    SetContactBox(chara, 1, {{INT_MAX, INT_MIN, 0}, {16, 16, 0}, {16, 24, 1}, {16, 16, 0}});
    EXPECT_EQ(chara.m_HitA.m_OffX, INT_MIN);
    EXPECT_EQ(chara.m_HitA.m_OffY, 1073741840);

    HitBox box;
    box.Set(INT_MIN, -3, INT_MAX, 5);
    box.Scale(10);
    EXPECT_EQ(box.m_OffX, INT_MIN);
    EXPECT_EQ(box.m_OffY, -30);
    EXPECT_EQ(box.m_Width, INT_MAX);
    EXPECT_EQ(box.m_Height, 50);
    box.PlaceX(INT_MAX);
    EXPECT_DOUBLE_EQ(box.m_Rect.x1, -1.0);
    EXPECT_DOUBLE_EQ(box.m_Rect.x2, 2147483645.0);
}

class BodyBoxesOnAStage : public test::WorldTest {};

// The set-up holds the stage's box sizes within the world's bounds: a huge
// box stays huge (and a negative one negative) on every object made.
TEST_F(BodyBoxesOnAStage, AHugeBoxStaysHugeOnEveryObject)
{
    cEdStage data = test::MakeStage(40, 30, 5, 5);
    data.nPlayerBoxH = INT_MIN;
    data.nItemBoxW = INT_MAX;
    data.nCharaShotW = INT_MAX;
    Start(data);
    // The player's body stands on its foot, its height above it.
    EXPECT_EQ(player().m_Height, -kMaxBoxSide);
    EXPECT_EQ(player().m_PicOffY, 32 + kMaxBoxSide);

    cEdItem def = NoneItem();
    def.nSize = 5;
    cItemObj item;
    item.SetupItem(1, def, 0);
    EXPECT_EQ(item.m_Width, 5 * kMaxBoxSide);
    EXPECT_EQ(item.m_PicWidth, 160);

    cEdChara charaDef = NoneChara();
    charaDef.nBoxKind = 2;
    charaDef.nSize = 3;
    cNpcObj chara;
    chara.SetupNpc(2, charaDef, nullptr, 320, 320, 0);
    EXPECT_EQ(chara.m_HitA.m_Width, 3 * kMaxBoxSide);
    EXPECT_LT(chara.m_HitA.m_OffX, 0);
}

} // namespace
