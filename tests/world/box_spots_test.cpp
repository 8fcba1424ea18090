// Spots: boxes the same bit for bit and of one kind share one, numbered in
// the order made; a closed spot leaves its box to a new one, and clearing
// starts the numbers again.
#include "world/box_spots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

struct Info {
    int count = 0;
};

TEST(BoxSpots, BoxesTheSameBitForBitAndOfOneKindShareASpot)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        DRect a;
        int kindA;
        DRect b;
        int kindB;
        bool shared;
    };
    const Case cases[] = {
        {"the same box", {1, 2, 3, 4}, 0, {1, 2, 3, 4}, 0, true},
        {"another kind", {1, 2, 3, 4}, 0, {1, 2, 3, 4}, 1, false},
        {"one edge apart", {1, 2, 3, 4}, 0, {1, 2, 3, 4.5}, 0, false},
        {"a zero of the other sign", {0, 2, 3, 4}, 0, {-0.0, 2, 3, 4}, 0, false},
        {"the same NaN edge", {nan, 2, 3, 4}, 0, {nan, 2, 3, 4}, 0, true},
    };
    for (const Case& c : cases) {
        cBoxSpots<Info> spots;
        EXPECT_EQ(spots.Enter(c.a, c.kindA), std::make_pair(0, true)) << c.name;
        EXPECT_EQ(spots.Enter(c.b, c.kindB), std::make_pair(c.shared ? 0 : 1, !c.shared)) << c.name;
        EXPECT_EQ(spots.size(), c.shared ? 1 : 2) << c.name;
        EXPECT_EQ(spots[0].kind, c.kindA) << c.name;
    }
}

// Thousands of boxes, each entered twice over, among them a pile on one
// point: every box finds its own spot again, which keeps what its owner
// wrote there, through the table's growth and after a clear.
TEST(BoxSpots, ACrowdFindsItsSpotsAgain)
{
    cBoxSpots<Info> spots;
    const DRect pile{-5, -5, 5, 5};
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(spots.Enter(pile), std::make_pair(0, true));
        std::vector<DRect> boxes;
        for (int i = 0; i < 3000; ++i)
            boxes.push_back({i * 0.5, i % 7 * 1.0, i * 0.5 + 15, i % 7 + 15.0});
        for (int pass = 0; pass < 2; ++pass) {
            for (std::size_t i = 0; i < boxes.size(); ++i) {
                const auto [spot, added] = spots.Enter(boxes[i], static_cast<int>(i % 2));
                ASSERT_EQ(spot, static_cast<int>(i) + 1) << i;
                ASSERT_EQ(added, pass == 0) << i;
                ++spots[spot].info.count;
                ASSERT_EQ(spots.Enter(pile), std::make_pair(0, false)) << i;
            }
        }
        EXPECT_EQ(spots.size(), 3001);
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_EQ(spots[static_cast<int>(i) + 1].info.count, 2);
            EXPECT_EQ(spots[static_cast<int>(i) + 1].kind, static_cast<int>(i % 2));
        }
        spots.clear();
        EXPECT_EQ(spots.size(), 0);
    }
}

// A closed spot stands for its box no more: the box makes a new spot, and
// closing the old one again leaves the new one in place.
TEST(BoxSpots, AClosedSpotLeavesItsBoxToANewOne)
{
    cBoxSpots<Info> spots;
    const DRect box{10, 10, 20, 20};
    spots.Enter({0, 0, 1, 1});
    spots.Enter(box);
    spots.Close(1);
    EXPECT_EQ(spots.Enter(box), std::make_pair(2, true));
    spots.Close(1);
    EXPECT_EQ(spots.Enter(box), std::make_pair(2, false));
    EXPECT_EQ(spots.Enter({0, 0, 1, 1}), std::make_pair(0, false));
    EXPECT_EQ(spots[1].box, box) << "a closed spot keeps its box";
}

} // namespace
