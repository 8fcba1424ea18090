// The stage's index of objects by number: it finds what was entered, a
// number leaves only for its own object, and its size follows the objects
// that live at once, not the numbers ever handed out.
#include "world/number_index.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

namespace {

struct Obj {
    int m_Id = 0;
};

TEST(NumberIndex, FindsWhatWasEnteredAndLeavesOnlyForItsOwnObject)
{
    cNumberIndex<Obj> index;
    Obj a{1}, b{2}, c{3};
    EXPECT_EQ(index.Find(0), nullptr) << "an empty index";
    index.Enter(5, &a);
    index.Enter(7, &b);
    index.Enter(-1, &c);
    EXPECT_EQ(index.Find(5), &a);
    EXPECT_EQ(index.Find(7), &b);
    EXPECT_EQ(index.Find(-1), nullptr) << "a negative number is never entered";
    EXPECT_EQ(index.Find(6), nullptr);
    EXPECT_EQ(index.size(), 2u);

    index.Leave(5, &b);
    EXPECT_EQ(index.Find(5), &a) << "another object's number stays";
    index.Enter(5, &c);
    EXPECT_EQ(index.Find(5), &c) << "entered again, the number is the new object's";
    EXPECT_EQ(index.size(), 2u);
    index.Leave(5, &c);
    index.Leave(5, &c);
    EXPECT_EQ(index.Find(5), nullptr);
    EXPECT_EQ(index.size(), 1u);
    index.clear();
    EXPECT_EQ(index.Find(7), nullptr);
    EXPECT_EQ(index.size(), 0u);
}

// Numbers climb for ever while a few hundred objects live at once (shots
// fired and gone every frame): the index stays small.
TEST(NumberIndex, ItsSizeFollowsTheLivingObjectsNotTheNumbers)
{
    cNumberIndex<Obj> index;
    std::vector<Obj> objects(300);
    for (std::int32_t number = 0; number < 1'000'000; ++number) {
        index.Enter(number, &objects[static_cast<std::size_t>(number) % objects.size()]);
        if (number >= 300)
            index.Leave(number - 300, &objects[static_cast<std::size_t>(number) % objects.size()]);
    }
    EXPECT_EQ(index.size(), 300u);
    EXPECT_LE(index.Capacity(), 1024u);
    EXPECT_EQ(index.Find(999'999), &objects[999'999 % 300]);
    EXPECT_EQ(index.Find(999'699), nullptr);
}

// Entries and removals in a random order, in a narrow range of numbers
// (long probe chains that wrap around the table), a wide one and one of
// numbers a power of two apart, agree with a reference map.
TEST(NumberIndex, AgreesWithAReferenceMapThroughManyChanges)
{
    struct Spread {
        std::int32_t range;
        std::int32_t step;
    };
    for (const Spread spread :
         {Spread{64, 1}, Spread{5000, 1}, Spread{2'000'000'000, 1}, Spread{400'000, 4096}}) {
        const std::int32_t range = spread.range;
        cNumberIndex<Obj> index;
        std::unordered_map<std::int32_t, Obj*> reference;
        std::vector<Obj> objects(8);
        std::mt19937 random(static_cast<unsigned>(range));
        std::uniform_int_distribution<std::int32_t> numbers(0, range - 1);
        std::vector<std::int32_t> entered;
        for (int step = 0; step < 200'000; ++step) {
            Obj* object = &objects[random() % objects.size()];
            if (random() % 3 != 0 || entered.empty()) {
                const std::int32_t number = numbers(random) * spread.step;
                index.Enter(number, object);
                reference[number] = object;
                entered.push_back(number);
            } else {
                const std::size_t at = random() % entered.size();
                const std::int32_t number = entered[at];
                entered[at] = entered.back();
                entered.pop_back();
                const auto it = reference.find(number);
                Obj* held = it == reference.end() ? nullptr : it->second;
                Obj* leaving = random() % 4 == 0 ? object : held;
                index.Leave(number, leaving);
                if (held && leaving == held) reference.erase(number);
            }
            ASSERT_EQ(index.size(), reference.size()) << "range " << range << " step " << step;
        }
        for (const auto& [number, object] : reference)
            ASSERT_EQ(index.Find(number), object) << "range " << range << " number " << number;
        for (int probe = 0; probe < 1000; ++probe) {
            const std::int32_t number = numbers(random) * spread.step;
            const auto it = reference.find(number);
            ASSERT_EQ(index.Find(number), it == reference.end() ? nullptr : it->second);
        }
    }
}

} // namespace
