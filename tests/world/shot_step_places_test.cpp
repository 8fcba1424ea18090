// The shot step's index of the groups' places finds the character the walk
// finds: over random groups with holes, ties of place and of distance,
// every filter, places out of reach, both search modes of the stage, and
// owners' screen boxes refreshed during the step.

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <random>
#include <vector>

#include "world/contact_fixture.h"
#include "world/shot_step_places.h"
#include "world/steering.h"
#include "world/work_meter.h"

namespace {

class ShotStepPlaces : public test::ContactStage {
protected:
    // A value from a few close ones (many ties), now and then one far off
    // (past the searches' reach from those on the other side).
    int Coordinate()
    {
        if (Chance(20)) return Chance(2) ? 1'000'000'000 : -1'000'000'000;
        return Uniform(-8, 8) * 8;
    }
    int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }
    bool Chance(int in) { return Uniform(1, in) == 1; }

    void Place(cGameObj& o)
    {
        o.m_ScrLeft = Coordinate();
        o.m_ScrTop = Coordinate();
        o.m_PicWidth = Uniform(0, 3) * 7;
        o.m_PicHeight = Uniform(0, 3) * 7;
    }

    // Up to `most` characters of groups 1 to 3 (the smaller groups walked,
    // the longer indexed), some of them erased again (holes), each placed,
    // present or not, on screen or not, dying, invincible, solid, at random.
    void Scene(int most)
    {
        Build(1);
        const int count = Uniform(1, most);
        for (int i = 0; i < count; ++i) {
            cNpcObj& c = AddChara(Uniform(1, 3), {0, 0, 16, 16});
            Place(c);
            c.m_Present = !Chance(6);
            c.m_OnScreen = !Chance(3);
            c.m_Dying = Chance(8);
            c.m_Def.nInvincible = static_cast<std::uint8_t>(Uniform(0, 4) % 3);
            c.m_Def.bSolid = static_cast<std::uint8_t>(Chance(4));
        }
        for (auto it = stage.m_CharaList.begin(); it != stage.m_CharaList.end();)
            it = Chance(5) ? stage.EraseChara(it) : std::next(it);
    }

    // Every group searched from random places: the index against the walk.
    void ExpectSameAnswers(int queries)
    {
        cNpcObj from;
        for (int q = 0; q < queries; ++q) {
            Place(from);
            for (int group = 1; group <= 3; ++group) {
                const auto slots = stage.m_CharaGroups[static_cast<std::size_t>(group)].Slots();
                const cCharaObj* walked = NearestCharaToMe(from, slots);
                ASSERT_EQ(NearestInGroup(from, group), walked)
                    << "group " << group << " of " << slots.size() << " slots, from ("
                    << from.m_ScrLeft << ", " << from.m_ScrTop << ")";
            }
        }
    }

    std::vector<cCharaObj*> Members()
    {
        std::vector<cCharaObj*> members;
        for (cNpcObj& c : stage.m_CharaList)
            members.push_back(&c);
        return members;
    }

    std::mt19937 rng;
};

TEST_F(ShotStepPlaces, FindWhatTheWalkFinds)
{
    for (unsigned seed = 1; seed <= 120; ++seed) {
        SCOPED_TRACE(seed);
        rng.seed(seed);
        Scene(320);
        for (const int onScreenOnly : {0, 1}) {
            SCOPED_TRACE(onScreenOnly);
            g_Stage.bHitOnScreenOnly = static_cast<std::uint8_t>(onScreenOnly);
            const cShotStepPlaces places;
            ExpectSameAnswers(12);
            if (HasFatalFailure()) return;
        }
    }
}

TEST_F(ShotStepPlaces, ReadRefreshedScreenBoxesWhereTheyStand)
{
    // A few refreshed boxes are read apart from the index; many make it
    // anew. A refresh that leaves the box where it was changes nothing.
    for (const int refreshed : {1, 6, 600}) {
        for (unsigned seed = 1; seed <= 30; ++seed) {
            SCOPED_TRACE(testing::Message() << refreshed << " refreshed, seed " << seed);
            rng.seed(seed);
            Scene(600);
            const cShotStepPlaces places;
            ExpectSameAnswers(4);
            std::vector<cCharaObj*> members = Members();
            for (int r = 0; r < refreshed && !members.empty(); ++r) {
                cCharaObj& c = *members[static_cast<std::size_t>(
                    Uniform(0, static_cast<int>(members.size()) - 1))];
                if (!Chance(4)) {
                    c.m_ScrLeft = Coordinate();
                    c.m_ScrTop = Coordinate();
                }
                NoteScreenBoxRefreshed(c);
                if (Chance(3)) ExpectSameAnswers(1);
            }
            ExpectSameAnswers(6);
            if (HasFatalFailure()) return;
        }
    }
}

TEST_F(ShotStepPlaces, TiesGoToTheFirstOfTheGroupAndNothingIsFoundOutOfReach)
{
    // Forty at one place, then one as near on the other side, then one out
    // of reach: the first of the forty. With the forty dying, the one left
    // (off screen) is found only in mode 0, and not once out of reach.
    cNpcObj from;
    from.m_ScrLeft = from.m_ScrTop = 0;
    std::vector<cNpcObj*> twins;
    for (int i = 0; i < 40; ++i) {
        cNpcObj& c = AddChara(2, {0, 0, 16, 16});
        c.m_ScrLeft = 100;
        twins.push_back(&c);
    }
    cNpcObj& mirror = AddChara(2, {0, 0, 16, 16});
    mirror.m_ScrLeft = -116;
    cNpcObj& far = AddChara(2, {0, 0, 16, 16});
    far.m_ScrLeft = 2'000'000'000;
    far.m_ScrTop = 2'000'000'000;
    far.m_OnScreen = 0;
    for (const int onScreenOnly : {0, 1}) {
        g_Stage.bHitOnScreenOnly = static_cast<std::uint8_t>(onScreenOnly);
        const cShotStepPlaces places;
        EXPECT_EQ(NearestInGroup(from, 2), twins.front());
    }
    for (cNpcObj* c : twins)
        c->m_Dying = 1;
    mirror.m_OnScreen = 0;
    g_Stage.bHitOnScreenOnly = 0;
    {
        const cShotStepPlaces places;
        EXPECT_EQ(NearestInGroup(from, 2), &mirror);
        mirror.m_ScrLeft = 2'000'000'000;
        mirror.m_ScrTop = 200'000'000;
        NoteScreenBoxRefreshed(mirror);
        EXPECT_EQ(NearestInGroup(from, 2), nullptr) << "past the reach: none";
    }
    g_Stage.bHitOnScreenOnly = 1;
    mirror.m_ScrLeft = -116;
    mirror.m_ScrTop = 0;
    const cShotStepPlaces places;
    EXPECT_EQ(NearestInGroup(from, 2), nullptr);
}

// A tree of places counts, as it is made, a step for each slot of the group
// and each entry at each level; a search a step, one for each box and
// entry it reads, and one for each candidate that moved since. The
// candidates stand in a row in two halves far apart: a search from the
// left end reads the boxes of both halves and the entries of the first.
TEST_F(ShotStepPlaces, TheTreeCountsWhatItReads)
{
    struct Case {
        int candidates;
        std::int64_t made;   // beyond a step for each slot
        std::int64_t search; // beyond the one step
    };
    // One leaf of up to 8; or a root of 16 and two leaves of 8, read from the root.
    for (const Case c : {Case{6, 6, 6}, Case{16, 16 + 8 + 8, 2 + 8}}) {
        SCOPED_TRACE(c.candidates);
        Build(1);
        std::vector<cNpcObj*> group;
        for (int i = 0; i < c.candidates + 3; ++i) {
            cNpcObj& chara = AddChara(1, {0, 0, 16, 16});
            const int half = i < 3 + c.candidates / 2 ? 0 : 1;
            chara.m_ScrLeft = 100 + 20 * i + 5000 * half;
            chara.m_ScrTop = 100;
            group.push_back(&chara);
        }
        // One off the screen, one absent, one erased (a hole): no candidates.
        group[0]->m_OnScreen = 0;
        group[1]->m_Present = 0;
        stage.EraseChara(stage.CharaNode(*group[2]));
        const auto slots = stage.m_CharaGroups[1].Slots();
        const auto slotCount = static_cast<std::int64_t>(slots.size());
        cPlaceTree tree;
        std::int64_t before = WorldWork().objects;
        tree.Make(slots, true);
        EXPECT_EQ(WorldWork().objects - before, slotCount + c.made);
        before = WorldWork().objects;
        EXPECT_EQ(tree.Nearest(slots, 90, 100), group[3]->m_GroupSlot);
        EXPECT_EQ(WorldWork().objects - before, 1 + c.search);
        // A candidate of the far half moves next to the search.
        cNpcObj& moved = *group.back();
        moved.m_ScrLeft = 80;
        tree.Refreshed(moved);
        before = WorldWork().objects;
        EXPECT_EQ(tree.Nearest(slots, 90, 100), moved.m_GroupSlot);
        EXPECT_EQ(WorldWork().objects - before, 1 + c.search + 1);
    }
}

} // namespace
