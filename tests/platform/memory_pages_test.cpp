#include "platform/memory_pages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// Fresh anonymous pages, none present until written or prefaulted.
class FreshPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        base = static_cast<unsigned char*>(mmap(nullptr, kPages * page, PROT_READ | PROT_WRITE,
                                                MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        ASSERT_NE(base, MAP_FAILED);
    }
    void TearDown() override { munmap(base, kPages * page); }

    std::vector<bool> Present()
    {
        std::vector<unsigned char> flags(kPages);
        EXPECT_EQ(mincore(base, kPages * page, flags.data()), 0);
        std::vector<bool> present;
        for (const unsigned char f : flags)
            present.push_back((f & 1) != 0);
        return present;
    }

    static constexpr std::size_t kPages = 8;
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    unsigned char* base = nullptr;
};

// A range that starts and ends inside pages makes the whole pages within
// it present, and only those; what a page held stays.
TEST_F(FreshPages, TheWholePagesWithinTheRangeBecomePresentWithTheirContents)
{
    std::memset(base + 2 * page, 0x5a, page);
    if (!plat::PrefaultPages(base + 100, 6 * page))
        GTEST_SKIP() << "this kernel does not prefault pages";
    const std::vector<bool> present = Present();
    const std::vector<bool> want = {false, true, true, true, true, true, false, false};
    EXPECT_EQ(present, want);
    EXPECT_EQ(base[2 * page], 0x5a);
    EXPECT_EQ(base[3 * page - 1], 0x5a);
    EXPECT_EQ(base[3 * page], 0);
}

// Ranges that hold no whole page, and an empty one, touch nothing.
TEST_F(FreshPages, ARangeWithoutAWholePageTouchesNothing)
{
    EXPECT_TRUE(plat::PrefaultPages(base + 1, page - 2));
    EXPECT_TRUE(plat::PrefaultPages(base + page / 2, page));
    EXPECT_TRUE(plat::PrefaultPages(base, 0));
    EXPECT_EQ(Present(), std::vector<bool>(kPages, false));
}

} // namespace
