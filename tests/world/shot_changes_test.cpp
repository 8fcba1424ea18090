// The list of shots changed since the hit checks last looked: each shot
// once, a new list after each look, and a list that stops when more shots
// changed than it holds.

#include <gtest/gtest.h>

#include <vector>

#include "world/shot_changes.h"
#include "world/shot_obj.h"

namespace {

TEST(ShotChanges, ListsEachChangedShotOnceUntilTheNextLook)
{
    std::vector<cShotObj> shots(3);
    cShotChanges changes;
    changes.Note(shots[1]);
    changes.Note(shots[0]);
    changes.Note(shots[1]);
    ASSERT_EQ(changes.Listed().size(), 2u);
    EXPECT_EQ(changes.Listed()[0].object, &shots[1]);
    EXPECT_EQ(changes.Listed()[1].object, &shots[0]);
    EXPECT_TRUE(changes.Complete());
    changes.Restart();
    EXPECT_TRUE(changes.Listed().empty());
    changes.Note(shots[1]);
    changes.Note(shots[2]);
    ASSERT_EQ(changes.Listed().size(), 2u);
    EXPECT_EQ(changes.Listed()[0].object, &shots[1]);
    EXPECT_EQ(changes.Listed()[1].object, &shots[2]);
}

TEST(ShotChanges, StopsListingPastItsBoundUntilTheNextLook)
{
    std::vector<cShotObj> shots(cShotChanges::kMaxListed + 1);
    cShotChanges changes;
    for (std::size_t i = 0; i < cShotChanges::kMaxListed; ++i)
        changes.Note(shots[i]);
    EXPECT_TRUE(changes.Complete());
    changes.Note(shots.back());
    EXPECT_FALSE(changes.Complete());
    EXPECT_EQ(changes.Listed().size(), cShotChanges::kMaxListed);
    changes.Restart();
    EXPECT_TRUE(changes.Complete());
    changes.Note(shots.back());
    EXPECT_EQ(changes.Listed().size(), 1u);
}

} // namespace
