// Vectors grown with their new room made present: the elements and the room
// are as reserve and resize leave them, and the pages about to be written
// are present before anything writes them.
#include "core/vector_growth.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "core/recycled_blocks.h"
#include "platform/memory_pages.h"

namespace {

TEST(VectorGrowth, GrowingKeepsTheElementsInOrderAndGivesTheRoomAsked)
{
    std::vector<std::unique_ptr<int>> v;
    for (int i = 0; i < 5; ++i)
        v.push_back(std::make_unique<int>(i));
    ReserveMadePresent(v, 100, 40);
    ASSERT_EQ(v.size(), 5u);
    EXPECT_GE(v.capacity(), 100u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(*v[static_cast<std::size_t>(i)], i);

    const auto* data = v.data();
    ReserveMadePresent(v, 60, 60);
    EXPECT_EQ(v.data(), data) << "a vector with the room already moves nothing";
}

TEST(VectorGrowth, ResizingGrowsAsResizeWouldWithTheNewElementsValueMade)
{
    std::vector<int, RecyclingAllocator<int>> v = {7, 8, 9};
    v.shrink_to_fit();
    ResizeMadePresent(v, 4);
    EXPECT_GE(v.capacity(), 6u) << "growth at least doubles, so a vector grown by one each "
                                   "time moves its elements only now and then";
    EXPECT_EQ(v, (std::vector<int, RecyclingAllocator<int>>{7, 8, 9, 0}));
    ResizeMadePresent(v, 2);
    EXPECT_EQ(v, (std::vector<int, RecyclingAllocator<int>>{7, 8}));
}

// Whether the whole pages within [begin, begin + bytes) are all present.
bool AllPresent(const void* begin, std::size_t bytes)
{
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(begin);
    const std::uintptr_t first = (start + page - 1) / page * page;
    const std::uintptr_t end = (start + bytes) / page * page;
    std::vector<unsigned char> flags((end - first) / page);
    EXPECT_EQ(mincore(reinterpret_cast<void*>(first), end - first, flags.data()), 0);
    for (const unsigned char f : flags)
        if ((f & 1) == 0) return false;
    return true;
}

bool KernelPrefaults()
{
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    void* fresh =
        mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (fresh == MAP_FAILED) return false;
    const bool prefaults = plat::PrefaultPages(fresh, 2 * page) && AllPresent(fresh, 2 * page);
    munmap(fresh, 2 * page);
    return prefaults;
}

TEST(VectorGrowth, ThePagesOfTheElementsAboutToBeWrittenArePresent)
{
    if (!KernelPrefaults()) GTEST_SKIP() << "this kernel does not prefault pages";
    // Large enough for the heap to hand out fresh pages.
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t count = 512 * page / sizeof(std::uint64_t);
    std::vector<std::uint64_t> v;
    ReserveMadePresent(v, 2 * count, count);
    EXPECT_TRUE(AllPresent(v.data(), count * sizeof(std::uint64_t)));
}

} // namespace
