#include "world/body_boxes.h"

#include <cstdint>

#include "core/saturate.h"
#include "world/chara_obj.h"
#include "world/geometry.h"

// The sizes come from the stage file: offsets are worked out in 64 bits and
// held at the ends of the int range.

int BodyOffsetX(const BoxSize& body)
{
    return SaturateToInt32((32 - std::int64_t{body.width}) >> 1);
}

int BodyOffsetY(const BoxSize& body)
{
    const std::int64_t free = 32 - std::int64_t{body.height};
    return SaturateToInt32(body.bottom ? free : free >> 1);
}

void CentreBox(HitBox& box, int width, int height, int picOffX, int picOffY)
{
    box.Set(SaturateToInt32(16 - (width >> 1) - std::int64_t{picOffX}),
            SaturateToInt32(16 - (height >> 1) - std::int64_t{picOffY}), width, height);
}

void SetContactBox(cCharaObj& chara, int boxKind, const ContactSizes& sizes)
{
    BoxSize size = chara.m_Flying ? sizes.fly : sizes.walk;
    switch (boxKind) {
    case 1:
        size = sizes.shotHit;
        break;
    case 2:
        size = sizes.shot;
        break;
    case 3:
        size = {32, 32, 0};
        break;
    default:
        break;
    }
    chara.SetHitBoxA(size.bottom, size.width, size.height);
}
