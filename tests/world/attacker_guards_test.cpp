// A character's guards against single attackers: the attackers guarded
// against at every count-down are those of a list of guards counted down
// one by one and walked whole for each test, through re-hits, guards of
// other lengths, the ends of the int range and copies.

#include "world/attacker_guards.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <list>
#include <random>
#include <string>
#include <vector>

namespace {

// The reference: each guard counts its own steps down; one with one step
// or fewer left ends at the count-down.
struct ListModel {
    struct Entry {
        std::int32_t attackerNo;
        std::int32_t steps;
    };
    std::list<Entry> entries;

    void Add(std::int32_t attackerNo, std::int32_t steps)
    {
        entries.push_back({attackerNo, steps});
    }
    void CountDown()
    {
        for (auto it = entries.begin(); it != entries.end();) {
            if (it->steps <= 1) {
                it = entries.erase(it);
            } else {
                --it->steps;
                ++it;
            }
        }
    }
    bool Guards(std::int32_t attackerNo) const
    {
        return std::any_of(entries.begin(), entries.end(),
                           [&](const Entry& e) { return e.attackerNo == attackerNo; });
    }
};

// One step of a sequence: a guard against an attacker for some steps, or
// (steps unset) a count-down.
struct Op {
    std::int32_t attackerNo = 0;
    std::int32_t steps = 0;
    bool countDown = false;
};

Op Guard(std::int32_t attackerNo, std::int32_t steps)
{
    return {attackerNo, steps, false};
}
const Op kCount{0, 0, true};

// Plays the sequence on both and compares, after each step, which of the
// attackers are guarded against and how many guards run.
void ExpectSame(const std::vector<Op>& ops, const std::vector<std::int32_t>& attackers,
                const std::string& where)
{
    cAttackerGuards guards;
    ListModel model;
    for (std::size_t i = 0; i < ops.size(); ++i) {
        const Op& op = ops[i];
        if (op.countDown) {
            guards.CountDown();
            model.CountDown();
        } else {
            guards.Add(op.attackerNo, op.steps);
            model.Add(op.attackerNo, op.steps);
        }
        for (std::int32_t a : attackers)
            ASSERT_EQ(guards.Guards(a), model.Guards(a))
                << where << ", step " << i << ", attacker " << a;
        ASSERT_EQ(guards.size(), model.entries.size()) << where << ", step " << i;
        ASSERT_EQ(guards.empty(), model.entries.empty()) << where << ", step " << i;
    }
}

TEST(AttackerGuards, GuardTheAttackersOfAListCountedDownOneByOne)
{
    struct Case {
        const char* name;
        std::vector<Op> ops;
    };
    const Case cases[] = {
        {"a guard of three steps", {Guard(7, 3), kCount, kCount, kCount, kCount}},
        {"guards of no time, of one step and below end at the next count-down",
         {Guard(1, 0), Guard(2, 1), Guard(3, -5), Guard(4, INT32_MIN), kCount, kCount}},
        {"the longest guard outlasts every count-down played",
         {Guard(5, INT32_MAX), kCount, kCount, kCount, Guard(6, INT32_MAX), kCount}},
        {"a re-hit while the guard runs: the attacker is guarded until the later one ends",
         {Guard(1, 3), kCount, Guard(1, 3), kCount, kCount, kCount, kCount}},
        {"a re-hit as the guard ends", {Guard(1, 2), kCount, kCount, Guard(1, 2), kCount, kCount}},
        {"guards from many attackers end together",
         {Guard(1, 2), Guard(2, 2), Guard(3, 2), Guard(1, 2), kCount, kCount, kCount}},
        {"a shorter guard after longer ones ends first",
         {Guard(1, 5), Guard(2, 5), Guard(3, 2), kCount, Guard(4, 1), kCount, kCount, kCount,
          kCount, kCount}},
        {"a longer guard after shorter ones ends last",
         {Guard(1, 2), Guard(2, 6), Guard(3, 2), kCount, kCount, kCount, kCount, kCount}},
        {"negative and large attacker numbers",
         {Guard(-1, 2), Guard(INT32_MIN, 3), Guard(INT32_MAX, 1), kCount, kCount, kCount}},
        {"guards begun after all ended count from their own start",
         {Guard(1, 2), kCount, kCount, kCount, Guard(2, 2), kCount, Guard(3, 2), kCount, kCount}},
    };
    const std::vector<std::int32_t> attackers = {-1, 0, 1, 2, 3, 4, 5, 6, 7, INT32_MIN, INT32_MAX};
    for (const Case& c : cases)
        ExpectSame(c.ops, attackers, c.name);
}

// Crowds hitting each other: many attackers, re-hits of attackers whose
// guard runs, guards of one length (as in a stage) or of several.
TEST(AttackerGuards, RandomSequencesGuardAsTheList)
{
    for (unsigned seed = 1; seed <= 60; ++seed) {
        std::mt19937 random(seed);
        const bool oneLength = seed % 3 != 0;
        const int attackerCount = seed % 2 ? 5 : 200;
        std::vector<std::int32_t> attackers;
        for (int a = 0; a < attackerCount; ++a)
            attackers.push_back(a * 37 - 100);
        const std::int32_t length = static_cast<std::int32_t>(random() % 40);
        std::vector<Op> ops;
        for (int i = 0; i < 600; ++i) {
            if (random() % 3 == 0) {
                ops.push_back(kCount);
                continue;
            }
            const std::int32_t a = attackers[random() % attackers.size()];
            ops.push_back(
                Guard(a, oneLength ? length : static_cast<std::int32_t>(random() % 12) - 2));
        }
        ExpectSame(ops, attackers, "seed " + std::to_string(seed));
    }
}

TEST(AttackerGuards, ACopyCountsDownApart)
{
    cAttackerGuards guards;
    for (std::int32_t a = 0; a < 40; ++a)
        guards.Add(a, 2 + a % 3);
    guards.CountDown();
    cAttackerGuards copy = guards;
    guards.clear();
    EXPECT_TRUE(guards.empty());
    EXPECT_FALSE(guards.Guards(3));
    EXPECT_EQ(copy.size(), 40u);
    copy.CountDown();
    EXPECT_FALSE(copy.Guards(0));
    EXPECT_TRUE(copy.Guards(1));
    copy.CountDown();
    EXPECT_FALSE(copy.Guards(1));
    EXPECT_TRUE(copy.Guards(2));
    copy.CountDown();
    EXPECT_TRUE(copy.empty());
    // The cleared one guards anew.
    guards.Add(3, 1);
    EXPECT_TRUE(guards.Guards(3));
    guards.CountDown();
    EXPECT_FALSE(guards.Guards(3));
}

} // namespace
