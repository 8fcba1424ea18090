// Containers drawing from the recycled blocks: a block freed is the next
// one taken for its rounded size, kept blocks and the slack of a rounded
// block are poisoned for AddressSanitizer, large blocks bypass the pools,
// blocks stay with the thread that freed them, and a container that
// outlives its thread's pools frees its block to the heap.
#include "core/recycled_blocks.h"

#include <gtest/gtest.h>
#include <sanitizer/asan_interface.h>

#include <list>
#include <memory>
#include <thread>
#include <vector>

#include "support/sanitized_build.h"

namespace {

template <class T> using Recycled = std::vector<T, RecyclingAllocator<T>>;

class RecycledBlocks : public ::testing::Test {
protected:
    void SetUp() override { ReleaseRecycledBlocks(); }
    void TearDown() override { ReleaseRecycledBlocks(); }
};

TEST_F(RecycledBlocks, AFreedBlockIsTheNextTakenOfItsRoundedSize)
{
    const int* first = nullptr;
    {
        Recycled<int> v(5, 1); // 20 bytes, kept as 32
        first = v.data();
    }
    EXPECT_EQ(RecycledBlockCount(), 1u);
#ifdef RT_TEST_ASAN
    EXPECT_TRUE(__asan_address_is_poisoned(first + 3)) << "a kept block is poisoned";
#endif
    Recycled<char> text(30, 'x'); // 30 bytes round to the same 32
    EXPECT_EQ(static_cast<const void*>(text.data()), static_cast<const void*>(first));
    EXPECT_EQ(RecycledBlockCount(), 0u);
    EXPECT_EQ(text.back(), 'x');
#ifdef RT_TEST_ASAN
    EXPECT_TRUE(__asan_address_is_poisoned(text.data() + 30))
        << "the slack after a rounded block is poisoned";
#endif

    Recycled<char> other(40, 'y'); // another size: a block of its own
    EXPECT_NE(static_cast<const void*>(other.data()), static_cast<const void*>(text.data()));
}

TEST_F(RecycledBlocks, ALinkedListReusesItsNodes)
{
    std::list<int, RecyclingAllocator<int>> list;
    for (int i = 0; i < 100; ++i)
        list.push_back(i);
    list.clear();
    EXPECT_EQ(RecycledBlockCount(), 100u);
    for (int i = 0; i < 60; ++i)
        list.push_back(i * 2);
    EXPECT_EQ(RecycledBlockCount(), 40u);
    EXPECT_EQ(list.back(), 118);
    ReleaseRecycledBlocks();
    EXPECT_EQ(RecycledBlockCount(), 0u);
    EXPECT_EQ(list.size(), 60u) << "releasing the kept blocks leaves the ones in use";
}

TEST_F(RecycledBlocks, LargeBlocksGoToTheHeap)
{
    {
        Recycled<char> big(kMaxRecycledBlock + 1, 'z');
        EXPECT_EQ(big.back(), 'z');
    }
    EXPECT_EQ(RecycledBlockCount(), 0u);
    {
        Recycled<char> largest(kMaxRecycledBlock, 'z');
    }
    EXPECT_EQ(RecycledBlockCount(), 1u);
}

TEST_F(RecycledBlocks, BlocksStayWithTheThreadThatFreedThem)
{
    auto made = std::make_unique<Recycled<int>>(10, 3);
    std::size_t keptThere = 0;
    std::thread([&] {
        made.reset();
        keptThere = RecycledBlockCount();
    }).join();
    EXPECT_EQ(keptThere, 1u);
    EXPECT_EQ(RecycledBlockCount(), 0u);
}

TEST_F(RecycledBlocks, AContainerThatOutlivesItsThreadsPoolsFreesToTheHeap)
{
    // Made before the thread first touches its pools, so it ends after them.
    std::thread([] {
        thread_local Recycled<int> late;
        late.assign(20, 4);
        EXPECT_EQ(late.back(), 4);
    }).join();
    SUCCEED() << "no use of the ended pools: AddressSanitizer would report one";
}

} // namespace
