// Lists drawing their nodes from a pool: a node given back is the next one
// taken, kept nodes are poisoned for AddressSanitizer, a pool keeps nodes
// of one size only, and Release gives everything back. A pool with slabs
// carves its nodes from them, guards each node's end, and frees a slab only
// once every node is back.
#include "core/node_pool.h"

#include <gtest/gtest.h>
#include <sanitizer/asan_interface.h>

#include <array>
#include <list>
#include <string>

#include "support/sanitized_build.h"

namespace {

// An element that owns heap memory, as the stage's objects do.
struct Element {
    // Given 40 or 30 characters in the tests below, so destroying an element must free what its
    // string owns before its node goes back to the pool.
    std::string m_Name;
    // These 32 ints make an Element node larger than an int node, which the one-size test relies
    // on; m_Values[5] is probed for poison and m_Values[31] is the last value written.
    std::array<int, 32> m_Values{};
};
using PooledList = std::list<Element, NodePoolAllocator<Element>>;

TEST(NodePool, AListReusesTheNodesOfElementsThatLeft)
{
    cNodePool pool;
    {
        PooledList list{NodePoolAllocator<Element>(pool)};
        for (int i = 0; i < 4; ++i)
            list.push_back({std::string(40, static_cast<char>('a' + i)), {}});
        const Element* second = &*std::next(list.begin());
        // Erasing the second of four elements gives its node to the pool, not to the heap.
        list.erase(std::next(list.begin()));
        EXPECT_EQ(pool.KeptCount(), 1u);
#ifdef RT_TEST_ASAN
        EXPECT_TRUE(__asan_address_is_poisoned(&second->m_Values[5]))
            << "a kept node is poisoned: a use after removal is caught";
#endif
        // The one kept node is taken for this element, at the same address the erased one had.
        const Element& made = list.emplace_back(Element{"new", {}});
        EXPECT_EQ(&made, second) << "the node that left is the next one taken";
        EXPECT_EQ(made.m_Name, "new");
        EXPECT_EQ(pool.KeptCount(), 0u);

        list.clear();
        EXPECT_EQ(pool.KeptCount(), 4u);
        // The four kept nodes serve the first four pushes; the fifth and sixth come from the heap,
        // so none are left kept.
        for (int i = 0; i < 6; ++i)
            list.push_back({std::to_string(i), {}});
        EXPECT_EQ(pool.KeptCount(), 0u) << "four kept, two more from the heap";
        EXPECT_EQ(list.back().m_Name, "5");
    }
    EXPECT_EQ(pool.KeptCount(), 6u) << "a list that ends gives its nodes to the pool";
    pool.Release();
    EXPECT_EQ(pool.KeptCount(), 0u);
}

TEST(NodePool, KeepsNodesOfTheFirstSizeOnly)
{
    cNodePool pool;
    std::list<int, NodePoolAllocator<int>> small{NodePoolAllocator<int>(pool)};
    PooledList large{NodePoolAllocator<Element>(pool)};
    // The int list allocates first, so the pool's one node size becomes that of an int node; the
    // larger Element node is freed to the heap when its list clears.
    small.push_back(1);
    large.push_back({"x", {}});
    small.clear();
    large.clear();
    EXPECT_EQ(pool.KeptCount(), 1u) << "the larger node went back to the heap";
    large.push_back({"y", {}});
    small.push_back(2);
    EXPECT_EQ(pool.KeptCount(), 0u);
    EXPECT_EQ(small.front(), 2);
    EXPECT_EQ(large.front().m_Name, "y");
}

TEST(NodePool, ASlabPoolCarvesItsNodesFromSlabs)
{
    // Slabs of four nodes: a slab is carved whole, so the first push leaves three of its nodes
    // kept.
    cNodePool pool(4);
    {
        PooledList list{NodePoolAllocator<Element>(pool)};
        list.push_back({"a", {}});
        EXPECT_EQ(pool.KeptCount(), 3u) << "one slab of four, one node taken";
        // The first slab's three spare nodes take the first three of these pushes; the fourth
        // opens a second slab, which leaves three kept again.
        for (int i = 0; i < 4; ++i)
            list.push_back({std::string(30, static_cast<char>('b' + i)), {}});
        EXPECT_EQ(pool.KeptCount(), 3u) << "the fifth node opened a second slab";
#ifdef RT_TEST_ASAN
        const Element& first = list.front();
        EXPECT_TRUE(__asan_address_is_poisoned(&first + 1))
            << "the guard after a node catches a write past its end";
#endif
        const Element* third = &*std::next(list.begin(), 2);
        // The node of c goes back to the pool and is taken by the next emplace_back, so the list
        // then reads a, b, d, e, again.
        list.erase(std::next(list.begin(), 2));
#ifdef RT_TEST_ASAN
        EXPECT_TRUE(__asan_address_is_poisoned(&third->m_Values[5]));
#endif
        EXPECT_EQ(&list.emplace_back(Element{"again", {}}), third);
        std::string names;
        for (const Element& e : list)
            names += e.m_Name.substr(0, 1);
        EXPECT_EQ(names, "abdea");

        // Five nodes are still in the list, so neither slab can be freed; Release drops nothing,
        // and the nodes stay usable.
        pool.Release();
        EXPECT_EQ(pool.KeptCount(), 3u) << "nodes are out: the slabs stay";
        list.front().m_Values[31] = 7;
        EXPECT_EQ(list.front().m_Values[31], 7);
    }
    // Both slabs of four are whole again: five nodes from the list plus three never taken.
    EXPECT_EQ(pool.KeptCount(), 8u);
    // With every node back, Release frees both slabs.
    pool.Release();
    EXPECT_EQ(pool.KeptCount(), 0u);
    std::list<Element, NodePoolAllocator<Element>> again{NodePoolAllocator<Element>(pool)};
    again.push_back({"after", {}});
    EXPECT_EQ(pool.KeptCount(), 3u) << "a released pool carves a new slab";
}

TEST(NodePool, AListWithoutAPoolUsesTheHeap)
{
    // A default-made allocator has no pool, so its nodes come from the heap and go back to it.
    PooledList list;
    for (int i = 0; i < 3; ++i)
        list.push_back({std::to_string(i), {}});
    list.pop_front();
    list.push_back({"3", {}});
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list.front().m_Name, "1");
    EXPECT_EQ(list.back().m_Name, "3");
}

} // namespace
