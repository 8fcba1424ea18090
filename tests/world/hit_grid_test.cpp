#include "world/hit_grid.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

// A layer's boxes, groups and use flags, and the queries' boxes for it.
struct LayerCase {
    std::vector<DRect> boxes;
    std::vector<int> groups;
    std::vector<std::uint8_t> use; // empty: every box
    std::vector<DRect> asks;
};

// The pairs as nested loops over the queries and the boxes find them.
std::vector<GridPair> Expected(const LayerCase& layer, const std::vector<int>& queryGroups)
{
    std::vector<GridPair> out;
    for (std::size_t q = 0; q < queryGroups.size(); ++q)
        for (std::size_t i = 0; i < layer.boxes.size(); ++i) {
            if (!layer.use.empty() && !layer.use[i]) continue;
            if (!HoldsPoints(layer.boxes[i]) || layer.groups[i] == queryGroups[q]) continue;
            if (layer.boxes[i].Intersects(layer.asks[q]))
                out.push_back({static_cast<int>(q), static_cast<int>(i)});
        }
    return out;
}

GridLayer Filed(const LayerCase& layer)
{
    return {&layer.boxes, &layer.groups, layer.use.empty() ? nullptr : &layer.use};
}

// Both layers filed in one grid and asked at once.
std::array<std::vector<GridPair>, 2> SearchTwoLayers(const LayerCase (&layers)[2],
                                                     const std::vector<int>& queryGroups,
                                                     GridReach reach = {})
{
    cHitGrid grid;
    const GridLayer filed[] = {Filed(layers[0]), Filed(layers[1])};
    grid.Build(filed, reach);
    std::array<std::vector<GridPair>, 2> found;
    const GridAsk asks[] = {{&layers[0].asks, &found[0]}, {&layers[1].asks, &found[1]}};
    grid.Pairs(queryGroups, asks);
    return found;
}

void ExpectPairs(const std::vector<GridPair>& got, const std::vector<GridPair>& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t p = 0; p < got.size(); ++p) {
        EXPECT_EQ(got[p].query, want[p].query) << "pair " << p;
        EXPECT_EQ(got[p].entered, want[p].entered) << "pair " << p;
    }
}

// Random boxes of up to `size` pixels in a field of `width` x `height`.
struct BoxMaker {
    std::mt19937 random;
    double width;
    double height;
    double size;

    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }

    DRect Next()
    {
        // Past a few thousand pixels, half of them crowd one corner, so that
        // a thin spread still has boxes that meet.
        const bool crowd = width > 4000 && Below(2) == 0;
        std::uniform_real_distribution<double> x(0, crowd ? 400 : width),
            y(0, crowd ? 400 : height), s(0, size);
        const double x1 = std::floor(x(random));
        const double y1 = std::floor(y(random));
        return {x1, y1, x1 + std::floor(s(random)), y1 + std::floor(s(random))};
    }
};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Spread {
    const char* name;
    double width;
    double height;
    double size; // largest box
};

// Dense small boxes (one cell each, or a few); boxes wider than many cells;
// boxes so thinly spread that the cells widen.
const Spread kSpreads[] = {
    {"dense", 640, 480, 40},
    {"wide boxes", 2000, 600, 400},
    {"thinly spread", 5e6, 3e6, 50},
};

// Reaches for the queries: none; less than most queries'; the largest
// query's, so that every query asks one cell; past the largest that is
// kept; none that is a number. Each finds the same pairs.
const GridReach kReaches[] = {
    {0, 0}, {7, 3}, {400, 400}, {1e12, 1e12}, {kNaN, kNaN},
};

// Two layers asked at once, some boxes left out, some queries empty in one
// layer or both, some boxes that hold no point: the grid finds exactly what
// the nested loops find, in their order, whatever the reach.
TEST(HitGrid, FindsWhatNestedLoopsFindInTheirOrder)
{
    for (const Spread& spread : kSpreads)
        for (const GridReach& reach : kReaches) {
            SCOPED_TRACE(spread.name);
            SCOPED_TRACE(reach.x);
            BoxMaker make{std::mt19937(7), spread.width, spread.height, spread.size};
            LayerCase layers[2];
            std::vector<int> queryGroups;
            const int queries = 400;
            for (int q = 0; q < queries; ++q) {
                queryGroups.push_back(make.Below(6));
                for (LayerCase& layer : layers)
                    layer.asks.push_back(make.Below(8) == 0 ? kEmptyBox : make.Next());
            }
            for (int k = 0; k < 2; ++k) {
                const int boxes = k == 0 ? 300 : 60;
                for (int i = 0; i < boxes; ++i) {
                    DRect box = make.Next();
                    if (i % 37 == 5) box.x1 = kNaN;
                    if (i % 41 == 7) box.y2 = box.y1 - 1;
                    layers[k].boxes.push_back(box);
                    layers[k].groups.push_back(make.Below(6));
                    if (k == 0) layers[k].use.push_back(make.Below(5) != 0);
                }
            }
            const auto found = SearchTwoLayers(layers, queryGroups, reach);
            for (int k = 0; k < 2; ++k) {
                SCOPED_TRACE(k);
                const std::vector<GridPair> want = Expected(layers[k], queryGroups);
                EXPECT_FALSE(want.empty()) << "the case finds pairs";
                ExpectPairs(found[k], want);
            }
        }
}

// Thousands of boxes as large as the world among small ones spread thinly:
// filed in every cell they meet, each would take thousands of cells (many
// gigabytes in all); the grid finds the same pairs with each box filed once,
// a query finding thousands in order.
TEST(HitGrid, BoxesAsLargeAsTheWorldFindWhatNestedLoopsFind)
{
    constexpr double kWorld = 268435456;
    BoxMaker make{std::mt19937(13), 5e6, 3e6, 50};
    LayerCase layers[2];
    std::vector<int> queryGroups;
    for (int q = 0; q < 200; ++q) {
        queryGroups.push_back(make.Below(6));
        const DRect small = make.Next();
        for (LayerCase& layer : layers)
            layer.asks.push_back(q % 10 == 0  ? DRect{0, 0, kWorld, kWorld}
                                 : q % 7 == 3 ? kEmptyBox
                                              : small);
    }
    for (int k = 0; k < 2; ++k) {
        for (int i = 0; i < 4000; ++i) {
            const double x = make.Below(1000);
            layers[k].boxes.push_back(i % 4 == 0 ? make.Next() : DRect{x, x, kWorld, kWorld});
            layers[k].groups.push_back(make.Below(6));
        }
    }
    const auto found = SearchTwoLayers(layers, queryGroups, {kWorld, kWorld});
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        ExpectPairs(found[k], Expected(layers[k], queryGroups));
    }
}

// One layer asked alone, as the shots look for the shots that collide; the
// pairs are appended after what the list held; a grid built again with
// fewer boxes keeps nothing of the build before, and one built again with
// many times as many holds them all.
TEST(HitGrid, OneLayerAppendsAndARebuildForgetsTheLast)
{
    BoxMaker make{std::mt19937(11), 800, 600, 60};
    std::vector<int> queryGroups;
    LayerCase layer;
    for (int q = 0; q < 200; ++q) {
        queryGroups.push_back(make.Below(4));
        layer.asks.push_back(make.Next());
    }
    cHitGrid grid;
    for (const int boxes : {120, 15, 0, 3000}) {
        SCOPED_TRACE(boxes);
        layer.boxes.clear();
        layer.groups.clear();
        for (int i = 0; i < boxes; ++i) {
            layer.boxes.push_back(make.Next());
            layer.groups.push_back(make.Below(4));
        }
        const GridLayer filed[] = {Filed(layer)};
        grid.Build(filed);
        std::vector<GridPair> found = {{-1, -1}};
        const GridAsk asks[] = {{&layer.asks, &found}};
        grid.Pairs(queryGroups, asks);
        std::vector<GridPair> want = {{-1, -1}};
        for (const GridPair& p : Expected(layer, queryGroups))
            want.push_back(p);
        ExpectPairs(found, want);
    }
}

// A layer that files no box finds nothing, and its queries' boxes do not
// widen the search of the other.
TEST(HitGrid, AnEmptyLayerFindsNothing)
{
    BoxMaker make{std::mt19937(3), 500, 500, 30};
    LayerCase layers[2];
    std::vector<int> queryGroups;
    for (int q = 0; q < 100; ++q) {
        queryGroups.push_back(make.Below(3));
        layers[0].asks.push_back(make.Next());
        layers[1].asks.push_back({-1e7, -1e7, 1e7, 1e7});
    }
    for (int i = 0; i < 80; ++i) {
        layers[0].boxes.push_back(make.Next());
        layers[0].groups.push_back(make.Below(3));
    }
    const auto found = SearchTwoLayers(layers, queryGroups);
    ExpectPairs(found[0], Expected(layers[0], queryGroups));
    EXPECT_TRUE(found[1].empty());
}

// A search given the most boxes it may compare: over a crowd in one spot
// it stops before comparing any when every query asks one cell, and soon
// after the most when its queries, larger than the reach, walk the crowd's
// cells from a cell that holds little; given as many as it needs, it finds
// what the nested loops find.
TEST(HitGrid, ASearchPastTheMostItMayCompareStopsSoon)
{
    constexpr int kCrowd = 600;
    struct Case {
        const char* name;
        bool over; // every fifth query over the crowd, the rest asking nothing
    };
    const Case cases[] = {{"queries in the crowd", false}, {"queries over the crowd", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LayerCase layer;
        std::vector<int> queryGroups;
        // A box alone in the corner, the crowd far from it.
        layer.boxes.push_back({0, 0, 4, 4});
        for (int i = 1; i < kCrowd; ++i) {
            const double x = 1000 + i % 7;
            const double y = 1000 + i % 5;
            layer.boxes.push_back({x, y, x + 20, y + 20});
        }
        for (int i = 0; i < kCrowd; ++i) {
            layer.groups.push_back(i % 2);
            layer.asks.push_back(!c.over       ? layer.boxes[static_cast<std::size_t>(i)]
                                 : i % 5 == 0  ? DRect{0, 0, 1100, 1100}
                                               : kEmptyBox);
            queryGroups.push_back((i + 1) % 3);
        }
        cHitGrid grid;
        const GridLayer filed[] = {Filed(layer)};
        grid.Build(filed, {20, 20});
        std::vector<GridPair> found;
        const GridAsk asks[] = {{&layer.asks, &found}};
        ASSERT_TRUE(grid.Pairs(queryGroups, asks));
        ExpectPairs(found, Expected(layer, queryGroups));
        const std::int64_t all = grid.Compared();
        found.clear();
        ASSERT_TRUE(grid.Pairs(queryGroups, asks, all));
        ExpectPairs(found, Expected(layer, queryGroups));
        const std::int64_t most = 4 * kCrowd;
        ASSERT_LT(most, all / 50);
        EXPECT_FALSE(grid.Pairs(queryGroups, asks, most));
        if (!c.over)
            EXPECT_EQ(grid.Compared(), 0);
        else
            EXPECT_LE(grid.Compared(), most + 4 * kCrowd);
    }
}

} // namespace
