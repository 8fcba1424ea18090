// Crowds in the hit checks: many objects standing on a few spots cost the
// checks what the objects and their contacts cost, not the pairs of objects
// that could meet, and the outcome stays that of the nested loops over the
// group lists.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "world/contact_fixture.h"
#include "world/flow_fixture.h"
#include "world/hit_checks.h"
#include "world/hit_looks.h"
#include "world/shot_obj.h"
#include "world/trace.h"

namespace {

using test::ContactStage;
using test::NoTrace;

constexpr int kCrowd = 3000;

class HitCrowds : public ContactStage {
protected:
    void SetUp() override
    {
        ContactStage::SetUp();
        g_Stage.nCharaGuard = 3;
        PlaceHero(100, 100);
    }

    static cEdShot Colliding(int strength)
    {
        cEdShot def = ShotDef();
        def.m_HitShots = 1;
        def.m_Strength = static_cast<std::int8_t>(strength);
        def.m_Pierce = 1;
        def.m_Power = 1;
        return def;
    }

    // A crowd of a group's shots on the spots of one cell, each spot a few
    // pixels from the next.
    std::vector<int> Crowd(int group, int strength, int count, double x, double y)
    {
        std::vector<int> numbers;
        for (int i = 0; i < count; ++i)
            numbers.push_back(AddShot(group, x + i % 10, y + i % 7, Colliding(strength)).m_ObjNo);
        return numbers;
    }

    int Alive(const std::vector<int>& numbers)
    {
        return static_cast<int>(std::count_if(numbers.begin(), numbers.end(), [this](int n) {
            return stage.FindShotByNumber(n) != nullptr;
        }));
    }
};

TEST_F(HitCrowds, ACrowdOfOneGroupCostsItselfNothing)
{
    const NoTrace quiet;
    cNpcObj& protectedOne = AddChara(2, {1000, 1000});
    protectedOne.m_ProtectTime = 100;
    cNpcObj& exposed = AddChara(3, {1004, 1004});
    const std::vector<int> crowd = Crowd(1, 3, kCrowd, 995, 1000);
    const std::vector<int> weak = {AddShot(0, 1000, 1000, Colliding(1)).m_ObjNo};
    EXPECT_EQ(CheckHits(), 0);
    // The weak shot meets the crowd and goes; the exposed character takes
    // one hit and is protected from the rest.
    EXPECT_EQ(Alive(weak), 0);
    EXPECT_EQ(Alive(crowd), kCrowd);
    EXPECT_EQ(protectedOne.m_Hp, 10);
    EXPECT_EQ(exposed.m_Hp, 9);
    EXPECT_LT(HitCheckComparisons(), 4 * kCrowd);
    // Every character protected: the shots are passed over.
    Hero().m_ProtectTime = 100;
    EXPECT_EQ(CheckHits(), 0);
    EXPECT_EQ(exposed.m_Hp, 9);
    EXPECT_LT(HitCheckComparisons(), 100);
}

// A pile of harmless shots (no power, impact or item) on characters: their
// hit only starts a character's hit flows, so the pile costs the checks
// nothing while no character has a hit flow that may start, and starts it
// where one has.
TEST_F(HitCrowds, HarmlessShotsMeetOnlyCharactersWhoseHitFlowsMayStart)
{
    const NoTrace quiet;
    cNpcObj& plain = AddChara(2, {1000, 1000});
    cNpcObj& watching = AddChara(3, {1004, 1004});
    cEdShot harmless = ShotDef();
    harmless.m_Pierce = 1;
    for (int i = 0; i < kCrowd; ++i)
        AddShot(1, 995 + i % 10, 1000 + i % 7, harmless);
    EXPECT_EQ(CheckHits(), 0);
    EXPECT_LT(HitCheckComparisons(), 100);
    // A hit flow, waiting for a shot.
    watching.m_Def.Flows = {test::Flow(kTriggerShotHit, {test::Command(1, 10)})};
    watching.InstallFlows(watching.m_Def.Flows, 0, 0, -1);
    ASSERT_EQ(watching.m_FlowRuns.size(), 1u);
    EXPECT_EQ(watching.m_FlowRuns[0].m_Running, 0);
    EXPECT_EQ(CheckHits(), 0);
    EXPECT_NE(watching.m_FlowRuns[0].m_Running, 0);
    EXPECT_TRUE(plain.m_FlowRuns.empty());
    EXPECT_EQ(plain.m_Hp, 10);
    EXPECT_EQ(watching.m_Hp, 10);
    EXPECT_EQ(stage.m_ShotList.size(), static_cast<std::size_t>(kCrowd));
}

// The nested loops of the shots-against-shots pass over a scene: the shots
// it removes.
struct ModelShot {
    int number;
    int group;
    DRect box;
    bool collides;
    int strength;
};

std::set<int> ShotsRemoved(const std::vector<ModelShot>& shots)
{
    std::vector<const ModelShot*> lists[8];
    for (const ModelShot& s : shots)
        lists[s.group].push_back(&s);
    std::set<int> gone;
    for (int i = 0; i < 8; ++i)
        for (int k = i + 1; k < 8; ++k)
            for (const ModelShot* p : lists[i]) {
                if (gone.count(p->number)) continue;
                bool due = false;
                for (const ModelShot* q : lists[k]) {
                    if (!(p->collides || q->collides) || !p->box.Intersects(q->box) ||
                        gone.count(q->number))
                        continue;
                    const bool both = p->collides && q->collides;
                    if ((both && q->strength <= p->strength) || (!both && q->collides))
                        gone.insert(q->number);
                    if ((both && q->strength >= p->strength) || (!both && p->collides)) due = true;
                }
                if (due) gone.insert(p->number);
            }
    return gone;
}

// Crowds of several groups, strengths and kinds on spots that overlap in
// part, shots alone here and there, or the same shots scattered over the
// stage, one scene after the other: the pass removes what the nested loops
// remove, and a crowd costs it a few comparisons a shot.
TEST_F(HitCrowds, CrowdsThatMeetCancelAsTheNestedLoopsDo)
{
    struct Round {
        const char* name;
        bool crowded;
    };
    const Round rounds[] = {{"scattered", false},
                            {"crowded", true},
                            {"scattered after a crowd", false},
                            {"crowded again", true}};
    std::mt19937 random(46);
    for (const Round& round : rounds) {
        SCOPED_TRACE(round.name);
        while (!stage.m_ShotList.empty())
            stage.RemoveShot(stage.m_ShotList.begin());
        std::vector<ModelShot> model;
        const int groups[] = {1, 3, 4, 6};
        for (int c = 0; c < 12; ++c) {
            const int group = groups[random() % 4];
            const double x = 1000 + static_cast<double>(random() % 40);
            const double y = 1000 + static_cast<double>(random() % 40);
            const bool collides = random() % 4 != 0;
            const int strength = static_cast<int>(random() % 3);
            const int count = c % 3 == 0 ? 1 : 400;
            for (int i = 0; i < count; ++i) {
                cEdShot def = Colliding(strength);
                def.m_HitShots = collides ? 1 : 0;
                // A few spots a crowd, or anywhere in the stage.
                const double dx = static_cast<double>(i % 5);
                cShotObj& s = round.crowded
                                  ? AddShot(group, x + dx, y, def)
                                  : AddShot(group, static_cast<double>(200 + random() % 1000),
                                            static_cast<double>(100 + random() % 800), def);
                model.push_back(
                    {s.m_ObjNo, group, {s.m_X, s.m_Y, s.m_Right, s.m_Bottom}, collides, strength});
            }
        }
        const std::set<int> gone = ShotsRemoved(model);
        EXPECT_EQ(CheckHits(), 0);
        std::size_t survivors = 0;
        for (const ModelShot& s : model) {
            const bool alive = stage.FindShotByNumber(s.number) != nullptr;
            EXPECT_EQ(alive, !gone.count(s.number)) << s.number;
            survivors += alive ? 1 : 0;
        }
        EXPECT_EQ(stage.m_ShotList.size(), survivors);
        EXPECT_GT(gone.size(), round.crowded ? 100u : 20u);
        if (round.crowded) {
            EXPECT_LT(HitCheckComparisons(), 4 * static_cast<std::int64_t>(model.size()));
        }
    }
}

// Characters crowd one spot, a character of another group beside them: the
// contact pass compares a few boxes for each of them.
TEST_F(HitCrowds, ACrowdOfCharactersOfOneGroupCostsItselfNothing)
{
    const NoTrace quiet;
    for (int i = 0; i < kCrowd; ++i)
        AddChara(2, {1000.0 + i % 4, 1000});
    // Level with the crowd, below it: no contact.
    cNpcObj& below = AddChara(3, {1000, 1040});
    cNpcObj& touching = AddChara(4, {990, 990});
    EXPECT_EQ(CheckHits(), 0);
    EXPECT_EQ(below.m_ProtectList.size(), 0u);
    EXPECT_LT(HitCheckComparisons(), 4 * kCrowd);
    // The one that touches meets every one of them.
    touching.m_Def.nBodyPower = 1;
    EXPECT_EQ(CheckHits(), 0);
    EXPECT_EQ(std::count_if(stage.m_CharaList.begin(), stage.m_CharaList.end(),
                            [](const cNpcObj& c) { return c.m_Hp == 9; }),
              kCrowd);
    EXPECT_LT(HitCheckComparisons(), 4 * kCrowd);
}

// A crowd that goes leaves holes in the group lists and the shots' walk
// order; the next look and the next walk over the shots close them up, in
// the order of entry, so that the walks after cost what is left of the
// crowd rather than what it was.
TEST_F(HitCrowds, ListsAfterACrowdWentHoldWhatIsLeft)
{
    constexpr int kLeft = 10;
    std::vector<cNpcObj*> charas;
    std::vector<cShotObj*> shots;
    cEdShot resting = ShotDef();
    resting.m_Speed = 0;
    for (int i = 0; i < kCrowd; ++i) {
        charas.push_back(&AddChara(2, {200.0 + i % 50 * 10, 100.0 + i / 50 * 10}));
        shots.push_back(&AddShot(1, 800.0 + i % 40 * 10, 100.0 + i / 40 * 10, resting));
    }
    for (int i = 0; i < kCrowd; ++i) {
        if (i % (kCrowd / kLeft) == 0) continue;
        stage.EraseChara(stage.CharaNode(*charas[static_cast<std::size_t>(i)]));
        stage.RemoveShot(shots[static_cast<std::size_t>(i)]->m_ListNode);
    }
    auto numbers = [](const auto& list) {
        std::vector<int> out;
        for (const auto* object : list)
            out.push_back(object->m_ObjNo);
        return out;
    };
    const std::vector<int> charasLeft = numbers(stage.m_CharaGroups[2]);
    const std::vector<int> shotsLeft = numbers(stage.m_ShotGroups[1]);
    const std::vector<int> walkLeft = numbers(stage.m_ShotOrder);
    ASSERT_EQ(charasLeft.size(), static_cast<std::size_t>(kLeft));
    CheckHits();
    StepShotList(stage, false);
    for (const std::size_t slots :
         {stage.m_CharaGroups[2].Slots().size(), stage.m_ShotGroups[1].Slots().size(),
          stage.m_ShotOrder.Slots().size()})
        EXPECT_LE(slots, 2u * kLeft + 32);
    EXPECT_EQ(numbers(stage.m_CharaGroups[2]), charasLeft);
    EXPECT_EQ(numbers(stage.m_ShotGroups[1]), shotsLeft);
    EXPECT_EQ(numbers(stage.m_ShotOrder), walkLeft);
}

} // namespace
