// The open table's contract: it finds what was inserted and nothing else
// through any mix of entries and removals, however the homes of the keys
// crowd together (runs that wrap round the end of the slots), stays at
// most half full, keeps or sets its size as clear, Reset and Reserve say,
// and grows back into the room a Reset kept.
#include "world/open_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>
#include <unordered_map>
#include <utility>

namespace {

// Keys with values, their homes spread over the slots, or crowded on three
// homes, or on the last two (runs that wrap round).
enum class Spread { Wide, Few, AtTheEnd };

template <Spread spread> struct SpreadLayout {
    struct Slot {
        std::int32_t key = -1; // -1: free
        std::int32_t value = 0;
    };
    using Key = std::int32_t;
    static bool Free(const Slot& slot) { return slot.key < 0; }
    static bool Holds(const Slot& slot, Key key) { return slot.key == key; }
    static std::size_t Home(Key key, unsigned bits)
    {
        const std::size_t last = (std::size_t{1} << bits) - 1;
        switch (spread) {
        case Spread::Few:
            return static_cast<std::size_t>(key % 3) * (last / 3);
        case Spread::AtTheEnd:
            return last - static_cast<std::size_t>(key % 2);
        default:
            return static_cast<std::size_t>(
                (static_cast<std::uint64_t>(key) * 0x9E3779B97F4A7C15ull) >> (64 - bits));
        }
    }
    static std::size_t HomeOf(const Slot& slot, unsigned bits) { return Home(slot.key, bits); }
};
using Layout = SpreadLayout<Spread::Wide>;
using Table = cOpenTable<Layout>;

template <Spread spread> void AgreeWithAReferenceMap()
{
    SCOPED_TRACE(static_cast<int>(spread));
    cOpenTable<SpreadLayout<spread>> table;
    std::unordered_map<std::int32_t, std::int32_t> reference;
    std::mt19937 random(static_cast<unsigned>(spread) + 1);
    // Few keys, so that the table fills up and empties again.
    std::uniform_int_distribution<std::int32_t> keys(0, 300);
    for (int step = 0; step < 60'000; ++step) {
        const std::int32_t key = keys(random);
        if (random() % 5 < (step / 5000 % 2 == 0 ? 3u : 1u)) {
            const auto [slot, added] = table.Insert(key);
            ASSERT_EQ(added, !reference.contains(key)) << step;
            *slot = {key, step};
            reference[key] = step;
        } else if (auto* slot = table.Find(key)) {
            ASSERT_TRUE(reference.contains(key)) << step;
            table.Erase(*slot);
            reference.erase(key);
        } else {
            ASSERT_FALSE(reference.contains(key)) << step;
        }
        ASSERT_EQ(table.size(), reference.size()) << step;
        ASSERT_LE(2 * table.size(), table.Capacity()) << step;
        if (step % 1000 == 0)
            for (std::int32_t k = 0; k <= 300; ++k) {
                const auto* slot = std::as_const(table).Find(k);
                const auto it = reference.find(k);
                ASSERT_EQ(slot != nullptr, it != reference.end()) << step << " " << k;
                if (slot) {
                    ASSERT_EQ(slot->value, it->second) << step << " " << k;
                }
            }
    }
}

TEST(OpenTable, AgreesWithAReferenceMapHoweverTheHomesCrowd)
{
    AgreeWithAReferenceMap<Spread::Wide>();
    AgreeWithAReferenceMap<Spread::Few>();
    AgreeWithAReferenceMap<Spread::AtTheEnd>();
}

// A power of two of slots, at least 16 once any is made: clear keeps them,
// Reset sizes them for the entries to come, Reserve gives room that the
// entries then fill without growing.
TEST(OpenTable, KeepsOrSetsItsSizeAsAsked)
{
    Table table;
    EXPECT_EQ(table.Capacity(), 0u);
    EXPECT_EQ(table.Find(3), nullptr) << "an empty table";
    for (std::int32_t key = 0; key < 1000; ++key)
        *table.Insert(key).first = {key, key};
    EXPECT_EQ(table.Capacity(), 2048u);
    table.clear();
    EXPECT_EQ(table.size(), 0u);
    EXPECT_EQ(table.Capacity(), 2048u);
    EXPECT_EQ(table.Find(7), nullptr);

    struct Case {
        std::size_t entries;
        std::size_t slots;
    };
    for (const Case c : {Case{0, 16}, Case{8, 16}, Case{9, 32}, Case{300, 1024}}) {
        *table.Insert(1).first = {1, 1};
        table.Reset(c.entries);
        EXPECT_EQ(table.Capacity(), c.slots) << c.entries;
        EXPECT_EQ(table.size(), 0u);
        EXPECT_EQ(table.Find(1), nullptr) << c.entries;
    }

    Table reserved;
    reserved.Reserve(100);
    const std::size_t slots = reserved.Capacity();
    EXPECT_TRUE(std::has_single_bit(slots));
    EXPECT_GE(slots, 200u);
    Layout::Slot* first = reserved.Insert(0).first;
    *first = {0, 0};
    for (std::int32_t key = 1; key < 100; ++key)
        *reserved.Insert(key).first = {key, key};
    EXPECT_EQ(reserved.Capacity(), slots);
    EXPECT_EQ(reserved.Find(0), first) << "no entry moved";
}

// A Reset that makes the table smaller keeps its room: filled again as
// full as before, the table finds every entry in that same room, and
// takes no new memory for it.
template <Spread spread> void GrowBackIntoTheRoom()
{
    SCOPED_TRACE(static_cast<int>(spread));
    using Slot = typename SpreadLayout<spread>::Slot;
    constexpr std::int32_t kKeys = 1000;
    cOpenTable<SpreadLayout<spread>> table;
    for (std::int32_t key = 0; key < kKeys; ++key)
        *table.Insert(key).first = {key, key};
    const std::size_t slots = table.Capacity();
    // The room holds the slots of every entry, so it lies within this much
    // either side of the first and the last of them.
    auto lowest = std::numeric_limits<std::uintptr_t>::max();
    std::uintptr_t highest = 0;
    for (std::int32_t key = 0; key < kKeys; ++key) {
        const auto at = reinterpret_cast<std::uintptr_t>(table.Find(key));
        lowest = std::min(lowest, at);
        highest = std::max(highest, at);
    }
    const std::uintptr_t reach = (slots - 1) * sizeof(Slot);
    for (const std::size_t entries : {0u, 8u, 100u}) {
        SCOPED_TRACE(entries);
        table.Reset(entries);
        ASSERT_LT(table.Capacity(), slots);
        // Filled again with every other key taken out on the way.
        for (std::int32_t key = 0; key < kKeys; ++key) {
            *table.Insert(key).first = {key, -key};
            if (key % 2 == 1) table.Erase(*table.Find(key - 1));
        }
        for (std::int32_t key = kKeys; key < 2 * kKeys - kKeys / 2; ++key)
            *table.Insert(key).first = {key, -key};
        ASSERT_EQ(table.size(), static_cast<std::size_t>(kKeys));
        EXPECT_EQ(table.Capacity(), slots);
        for (std::int32_t key = 0; key < 2 * kKeys - kKeys / 2; ++key) {
            const Slot* slot = table.Find(key);
            ASSERT_EQ(slot != nullptr, key >= kKeys || key % 2 == 1) << key;
            if (!slot) continue;
            EXPECT_EQ(slot->value, -key);
            const auto at = reinterpret_cast<std::uintptr_t>(slot);
            ASSERT_TRUE(at + reach >= highest && at <= lowest + reach) << "new room for " << key;
        }
    }
}

TEST(OpenTable, GrowsBackIntoTheRoomAResetKept)
{
    GrowBackIntoTheRoom<Spread::Wide>();
    GrowBackIntoTheRoom<Spread::Few>();
    GrowBackIntoTheRoom<Spread::AtTheEnd>();
}

} // namespace
