// The set of object numbers: the order a vector with push_back and erase
// would keep, each number once, through the switch to the hash index and
// back, and copies that stand apart.

#include "world/obj_number_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

std::vector<std::int32_t> Walk(const cObjNumberSet& set)
{
    return {set.begin(), set.end()};
}

// The reference: a vector searched from end to end.
struct VectorModel {
    std::vector<std::int32_t> numbers;

    bool Add(std::int32_t n)
    {
        if (std::find(numbers.begin(), numbers.end(), n) != numbers.end()) return false;
        numbers.push_back(n);
        return true;
    }
    bool Remove(std::int32_t n) { return std::erase(numbers, n) != 0; }
};

void ExpectSame(const cObjNumberSet& set, const VectorModel& model, const std::string& where)
{
    ASSERT_EQ(Walk(set), model.numbers) << where;
    EXPECT_EQ(set.size(), model.numbers.size()) << where;
    EXPECT_EQ(set.empty(), model.numbers.empty()) << where;
}

// Adds or removes the numbers from, from + step, ... up to to (included).
struct Span {
    bool add;
    std::int32_t from, to, step;
};

struct Case {
    const char* name;
    std::vector<Span> spans;
};

const Case kCases[] = {
    {"a short list keeps its order through a removal", {{true, 1, 5, 1}, {false, 3, 3, 1}}},
    {"a number entered again goes to the end",
     {{true, 1, 5, 1}, {false, 2, 2, 1}, {true, 2, 2, 1}}},
    {"repeated numbers are refused", {{true, 1, 5, 1}, {true, 5, 1, -1}, {true, 3, 3, 1}}},
    {"removing what is not held changes nothing", {{true, 1, 3, 1}, {false, 7, 9, 1}}},
    {"a long list keeps its order through removals",
     {{true, 0, 199, 1}, {false, 0, 199, 3}, {true, 150, 250, 1}}},
    {"removals from the end of a long list",
     {{true, 0, 99, 1}, {false, 99, 60, -1}, {true, 0, 10, 1}, {true, 300, 310, 1}}},
    {"a long list shrunk short and grown long again",
     {{true, 0, 99, 1}, {false, 0, 95, 1}, {true, 0, 40, 1}, {false, 97, 97, 1}}},
    {"a long list emptied and filled again",
     {{true, 0, 99, 1}, {false, 0, 99, 1}, {true, 50, 0, -1}, {false, 0, 50, 2}}},
    {"negative and extreme numbers",
     {{true, -40, 40, 1},
      {true, INT32_MIN, INT32_MIN, 1},
      {true, INT32_MAX, INT32_MAX, 1},
      {false, -40, 0, 1},
      {false, INT32_MIN, INT32_MIN, 1}}},
};

TEST(ObjNumberSet, KeepsTheOrderAndAnswersOfAVector)
{
    for (const Case& c : kCases) {
        cObjNumberSet set;
        VectorModel model;
        for (const Span& span : c.spans) {
            for (std::int64_t n = span.from; span.step > 0 ? n <= span.to : n >= span.to;
                 n += span.step) {
                const auto number = static_cast<std::int32_t>(n);
                if (span.add)
                    ASSERT_EQ(set.Add(number), model.Add(number)) << c.name << ": add " << n;
                else
                    ASSERT_EQ(set.Remove(number), model.Remove(number))
                        << c.name << ": remove " << n;
                ASSERT_EQ(set.size(), model.numbers.size()) << c.name << " at " << n;
            }
            ExpectSame(set, model, c.name);
        }
        for (std::int32_t n = -50; n <= 400; ++n)
            ASSERT_EQ(set.Holds(n), std::ranges::find(model.numbers, n) != model.numbers.end())
                << c.name << ": " << n;
    }
}

// Long spans of mixed entries and removals over a few hundred numbers,
// against the model after every step: numbers in a row, as object numbers
// come, and numbers strewn over the whole range, negative ones too.
TEST(ObjNumberSet, MixedEntriesAndRemovalsMatchTheVector)
{
    std::int32_t (*const spreads[])(std::uint32_t) = {
        [](std::uint32_t k) { return static_cast<std::int32_t>(k); },
        [](std::uint32_t k) { return static_cast<std::int32_t>(k * 2654435761u); },
    };
    for (const auto spread : spreads) {
        cObjNumberSet set;
        VectorModel model;
        std::uint32_t seed = 12345;
        for (int step = 0; step < 40000; ++step) {
            seed = seed * 214013u + 2531011u;
            const std::uint32_t r = (seed >> 16) & 0x7fff;
            // Phases that favour entries, then removals, so the length swings
            // across the index's bounds again and again.
            const bool growing = (step / 2000) % 2 == 0;
            const std::int32_t number = spread(r % 300);
            const bool add = r % 8 < (growing ? 6u : 2u);
            if (add)
                ASSERT_EQ(set.Add(number), model.Add(number)) << step;
            else
                ASSERT_EQ(set.Remove(number), model.Remove(number)) << step;
            if (step % 97 == 0) ExpectSame(set, model, std::to_string(step));
        }
        ExpectSame(set, model, "end");
    }
}

TEST(ObjNumberSet, CopiesStandApart)
{
    for (std::int32_t length : {0, 2, 100}) {
        cObjNumberSet original;
        for (std::int32_t n = 0; n < length; ++n)
            original.Add(n * 7);
        for (std::int32_t n = 0; n < length; n += 2)
            original.Remove(n * 7);
        const std::vector<std::int32_t> before = Walk(original);

        cObjNumberSet copy = original;
        EXPECT_EQ(copy, original) << length;
        copy.Add(-1);
        copy.Remove(7);
        EXPECT_EQ(Walk(original), before) << length;
        EXPECT_FALSE(original.Holds(-1)) << length;
        EXPECT_TRUE(copy.Holds(-1)) << length;
        EXPECT_FALSE(copy == original) << length;

        cObjNumberSet assigned{5, 6};
        assigned = original;
        EXPECT_EQ(Walk(assigned), before) << length;
        original.clear();
        EXPECT_TRUE(original.empty());
        EXPECT_FALSE(original.Holds(7));
        EXPECT_EQ(Walk(assigned), before) << "the assigned copy outlives a cleared original";
        EXPECT_EQ(assigned.Holds(7), length > 0) << length;
    }
}

TEST(ObjNumberSet, EqualityIsOfTheNumbersInOrder)
{
    EXPECT_EQ((cObjNumberSet{1, 2, 3}), (cObjNumberSet{1, 2, 3, 2}));
    EXPECT_FALSE((cObjNumberSet{1, 2, 3}) == (cObjNumberSet{1, 3, 2}));
    EXPECT_FALSE((cObjNumberSet{1, 2}) == (cObjNumberSet{1, 2, 3}));
    // The same numbers reached through holes and without.
    cObjNumberSet holed;
    for (std::int32_t n = 0; n < 60; ++n)
        holed.Add(n);
    for (std::int32_t n = 0; n < 60; ++n)
        if (n % 20 != 0) holed.Remove(n);
    EXPECT_EQ(holed, (cObjNumberSet{0, 20, 40}));
}

} // namespace
