// The searches for a character count the steps they take (work_meter.h):
// the target command's walks count the slots they walk; a pass of homing
// shots over a crowd counts what its searches read, which grows with the
// shots and the crowd and not with their product.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "data/ed_command.h"
#include "world/command_object.h"
#include "world/contact_fixture.h"
#include "world/shot_obj.h"
#include "world/work_meter.h"

namespace {

class SearchWork : public test::ContactStage {
protected:
    // A crowd of a group, its screen boxes (32 x 32) on a square grid of a
    // pitch, `columns` wide, from (0, 0).
    std::vector<cNpcObj*> Crowd(int group, int count, int columns, int pitch)
    {
        std::vector<cNpcObj*> crowd;
        for (int i = 0; i < count; ++i) {
            cNpcObj& c = AddChara(group, {0, 0, 32, 32});
            c.m_ScrLeft = i % columns * pitch;
            c.m_ScrTop = i / columns * pitch;
            crowd.push_back(&c);
        }
        return crowd;
    }

    // A shot homing on the nearest of a group from its first sub-step on,
    // its box at (x, y).
    cShotObj& Homing(int group, double x, double y)
    {
        cEdShot def = ShotDef();
        def.m_MoveKind = 5;
        def.m_MoveParams[1] = 100;
        def.m_MoveParams[2] = static_cast<std::int16_t>(group);
        cNpcObj shooter;
        shooter.m_Group = 1;
        shooter.m_Operator = 1;
        ShotFireRequest request;
        request.m_X = static_cast<int>(x);
        request.m_Y = static_cast<int>(y);
        request.m_Speed = request.m_VX = 1;
        cShotObj shot;
        shot.SetupShot(shooter, 11, def, request);
        shot.m_Present = shot.m_OnScreen = 1;
        return stage.AddShot(shot);
    }

    template <class F> static std::int64_t ObjectWork(F&& f)
    {
        const std::int64_t before = WorldWork().objects;
        f();
        return WorldWork().objects - before;
    }

    // The target command: a search of a mode (2 the nearest, 3 the first)
    // in a group or all of them, nearest of a kind (0 on screen first, 1
    // present), by ID when `id` is not 0.
    static cEdCommand TargetCommand(int mode, int group, int all, int kind, int id)
    {
        cEdCommand command;
        command.m_Params = {mode, group, all, kind, 0, 0, 0, 0, id != 0 ? 1 : 0, id};
        return command;
    }
};

TEST_F(SearchWork, TheTargetCommandCountsTheSlotsItsSearchesWalk)
{
    std::vector<cNpcObj*> crowd = Crowd(3, 500, 25, 40);
    Crowd(4, 100, 10, 40);
    cNpcObj& searcher = AddChara(5, {0, 0, 32, 32});
    crowd[299]->m_Def.nCharaId = 7;
    // Nobody of group 3 on screen: kind 0 walks the group a second time.
    for (cNpcObj* c : crowd)
        c->m_OnScreen = 0;
    // The hero (group 0) is none of the winners of every group.
    Hero().m_Present = 0;
    const std::int64_t slots = 1 + 500 + 100 + 1;
    struct Case {
        const char* what;
        cEdCommand command;
        std::int64_t steps;
        const cCharaObj* found;
    };
    const Case cases[] = {
        {"nearest present of group 3", TargetCommand(2, 3, 0, 1, 0), 500, crowd[0]},
        {"nearest of group 3, none on screen", TargetCommand(2, 3, 0, 0, 0), 1000, crowd[0]},
        {"first of group 3 with ID 7", TargetCommand(3, 3, 0, 1, 7), 300, crowd[299]},
        {"first of group 3 with an ID none has", TargetCommand(3, 3, 0, 1, 8), 500, nullptr},
        // Each group's nearest, then the three winners.
        {"nearest present of every group", TargetCommand(2, 0, 1, 1, 0), slots + 3, crowd[0]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ObjectWork([&] { SetTarget(searcher, c.command); }), c.steps);
        EXPECT_EQ(searcher.m_TargetNo, c.found ? c.found->m_ObjNo : -1);
    }
}

TEST_F(SearchWork, HomingShotsCountWhatTheirSearchesReadNotTheWholeCrowd)
{
    // 2,000 characters 40 pixels apart and 2,000 shots homing on them,
    // each shot among them: a walk for each shot would read 4,000,000.
    constexpr int kCount = 2000;
    Crowd(3, kCount, 50, 40);
    for (int i = 0; i < kCount; ++i)
        Homing(3, 100 + i % 40 * 45, 90 + i / 40 * 31);
    const std::int64_t work = ObjectWork([&] { StepShotList(stage, false); });
    EXPECT_GE(work, kCount) << "every search counts";
    // About 20 reads for each of them (80,812 in all).
    EXPECT_LE(work, 24 * 2 * kCount) << "a few dozen reads a shot, not the crowd";
}

} // namespace
