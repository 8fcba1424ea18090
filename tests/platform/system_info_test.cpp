// What the kernel tells about the machine, for the run report.
#include "platform/system_info.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

TEST(SystemInfo, TheOperatingSystemHasANameAndRelease)
{
    const auto os = plat::osInfo();
    EXPECT_FALSE(os.name.empty());
    EXPECT_FALSE(os.release.empty());
}

TEST(SystemInfo, MemoryFiguresAreConsistent)
{
    const auto memory = plat::memoryInfo();
    EXPECT_GT(memory.totalBytes, 0u);
    // Available memory may equal the total but never exceed it.
    EXPECT_LE(memory.availableBytes, memory.totalBytes);
}

TEST(SystemInfo, TheAddressSpaceHoldsWhatTheProcessHasMapped)
{
    const auto space = plat::addressSpace();
    ASSERT_TRUE(space.has_value());
    EXPECT_GT(space->mappedBytes, 0u);
    // The mapped bytes must stay strictly below the total address space, so a figure that fills it
    // fails.
    EXPECT_LT(space->mappedBytes, space->totalBytes);
}

TEST(SystemInfo, TheProcessorClockIsNeverNegative)
{
    // Zero passes, so only a negative clock figure fails.
    EXPECT_GE(plat::cpuInfo().hz, 0.0);
}

TEST(SystemInfo, FreeDiskIsKnownForAFolderAndUnknownForAMissingOne)
{
    test::TempDir dir;
    const auto free = plat::diskFreeBytes(dir.path());
    ASSERT_TRUE(free.has_value());
    EXPECT_GT(*free, 0u);
    // A path in the temporary folder that was never created must give no figure at all, not zero.
    EXPECT_FALSE(plat::diskFreeBytes(dir / "missing").has_value());
}

} // namespace
