/*
 * Checks a little-endian byte reader whose failure is sticky: a read that wants more bytes than
 * are left, a count that cannot fit, or an explicit fail() leaves the reader failed, and every
 * later read, skip or check then returns false, zeroes its output and consumes nothing. checkCount
 * weighs an element count against the bytes left without letting the product overflow.
 * readGameFile loads a whole file by a backslash game path, matched regardless of case under the
 * current folder, with a size cap and a ReadError that says what went wrong.
 */
#include "platform/byte_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(ByteReader, ReadsLittleEndianValues)
{
    // Low byte first: 0x15 0xCD 0x5B 0x07 reads as 0x075BCD15, which is 123456789, and 0xFE 0xFF
    // 0xFF 0xFF reads as 0xFFFFFFFE, which is -2 in two's complement.
    const Bytes bytes = {
        0x34, 0x12,             // u16
        0x78, 0x56, 0x34, 0x12, // u32
        0x15, 0xCD, 0x5B, 0x07, // i32 123456789
        0xFE, 0xFF, 0xFF, 0xFF, // i32 -2
    };
    plat::ByteReader reader(bytes);
    std::uint16_t u16 = 0;
    std::uint32_t u32 = 0;
    std::int32_t i32 = 0, negative = 0;
    // The && stops at the first failed read; all 14 bytes are consumed when every read succeeds.
    EXPECT_TRUE(reader.readU16(u16) && reader.readU32(u32) && reader.readI32(i32) &&
                reader.readI32(negative));
    EXPECT_EQ(u16, 0x1234);
    EXPECT_EQ(u32, 0x12345678u);
    EXPECT_EQ(i32, 123456789);
    EXPECT_EQ(negative, -2);
    EXPECT_EQ(reader.remaining(), 0u);
    EXPECT_FALSE(reader.failed());
}

TEST(ByteReader, TruncatedValueFailsZeroedAndStaysFailed)
{
    // After the u16 at position 2, only 3 of these 5 bytes are left for the 4-byte read.
    const Bytes bytes = {0x01, 0x02, 0x03, 0x04, 0x05};
    plat::ByteReader reader(bytes);
    std::uint16_t first = 0;
    ASSERT_TRUE(reader.readU16(first));
    std::int32_t big = 99;
    EXPECT_FALSE(reader.readI32(big)); // 4 bytes wanted, 3 left
    EXPECT_EQ(big, 0);
    EXPECT_TRUE(reader.failed());
    EXPECT_EQ(reader.position(), 2u); // nothing consumed by the failed read

    // Bytes that are there are no longer given out.
    std::uint16_t small = 7;
    EXPECT_FALSE(reader.readU16(small));
    EXPECT_EQ(small, 0);
    char raw[2] = {'x', 'y'};
    EXPECT_FALSE(reader.readBytes(raw, 2));
    EXPECT_EQ(raw[0], 0);
    EXPECT_FALSE(reader.skip(1));
    // Even zero elements fail here, because the reader has already failed.
    EXPECT_FALSE(reader.checkCount(0, 1));
}

TEST(ByteReader, SkipAndBytesCheckWhatIsLeft)
{
    const Bytes bytes = {'a', 'b', 'c', 'd'};
    plat::ByteReader reader(bytes);
    EXPECT_TRUE(reader.skip(1));
    char raw[3] = {};
    EXPECT_TRUE(reader.readBytes(raw, 3));
    EXPECT_EQ(std::string(raw, 3), "bcd");
    // A zero-byte read at the end succeeds, but a skip past the end fails and marks the reader
    // failed.
    EXPECT_TRUE(reader.readBytes(nullptr, 0));
    EXPECT_TRUE(reader.rest().empty());
    EXPECT_FALSE(reader.skip(1));
    EXPECT_TRUE(reader.failed());
}

TEST(ByteReader, CountMustFitInTheBytesLeft)
{
    struct Case {
        const char* what;
        std::uint64_t count;
        std::size_t elementBytes;
        bool believable;
    };
    // Against 16 bytes, count times elementBytes must not exceed what is left. A count of
    // UINT64_MAX with 2-byte elements would wrap if multiplied, and an element of 0 bytes is
    // weighed as 1, so 17 fails and 16 fits.
    const Case cases[] = {
        {"fits exactly", 4, 4, true},
        {"one too many", 5, 4, false},
        {"zero elements", 0, 1000, true},
        {"more elements than bytes", 17, 1, false},
        {"count near 2^64 cannot wrap the product", UINT64_MAX, 2, false},
        {"count from a negative 32-bit value", 0xFFFFFFFFu, 4, false},
        {"elements of no bytes still count one byte each", 17, 0, false},
        {"elements of no bytes within the bytes left", 16, 0, true},
    };
    const Bytes bytes(16, 0);
    for (const auto& c : cases) {
        // A fresh reader for each case, since one failed check would fail all later ones.
        plat::ByteReader reader(bytes);
        EXPECT_EQ(reader.checkCount(c.count, c.elementBytes), c.believable) << c.what;
        EXPECT_EQ(reader.failed(), !c.believable) << c.what;
    }
}

TEST(ByteReader, FailCanBeCalledByTheParser)
{
    const Bytes bytes = {1, 2};
    plat::ByteReader reader(bytes);
    // After fail(), even the two bytes that are there are not read, and the output is zeroed.
    reader.fail();
    std::uint16_t v = 5;
    EXPECT_FALSE(reader.readU16(v));
    EXPECT_EQ(v, 0);
}

class ReadGameFile : public testing::Test {
protected:
    // cwd_ is declared after dir_, so it is constructed after the folder is made and destroyed
    // before the folder goes away.
    ReadGameFile() : cwd_(dir_.path())
    {
        dir_.write("Data/System.dat", std::string("\x01\x02\x03", 3));
        dir_.write("data2/Empty.dat", "");
    }

    test::TempDir dir_;
    test::ScopedCurrentDir cwd_;
};

TEST_F(ReadGameFile, ReadsAWholeFileByItsGamePath)
{
    // The path differs from the file on disk in its separators and its case, yet it is found.
    const auto file = plat::readGameFile("data\\SYSTEM.DAT");
    ASSERT_TRUE(file);
    EXPECT_EQ(file.bytes, (Bytes{1, 2, 3}));
    const auto empty = plat::readGameFile("data2\\empty.dat");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty.bytes.empty());
}

TEST_F(ReadGameFile, NamesWhatWentWrong)
{
    struct Case {
        const char* what;
        const char* path;
        std::size_t maxBytes;
        plat::ReadError error;
    };
    // A path that climbs out of the game folder is reported as NotFound; a folder is reported as
    // OpenFailed; a cap equal to the file's 3 bytes passes, while 2 is too small. Any error leaves
    // bytes empty.
    const Case cases[] = {
        {"missing", "data\\Nothing.dat", 100, plat::ReadError::NotFound},
        {"outside the game folder", "..\\System.dat", 100, plat::ReadError::NotFound},
        {"a folder", "data", 100, plat::ReadError::OpenFailed},
        {"larger than the cap", "data\\System.dat", 2, plat::ReadError::TooLarge},
        {"exactly the cap", "data\\System.dat", 3, plat::ReadError::None},
    };
    for (const auto& c : cases) {
        const auto file = plat::readGameFile(c.path, c.maxBytes);
        EXPECT_EQ(file.error, c.error) << c.what;
        if (c.error != plat::ReadError::None) {
            EXPECT_TRUE(file.bytes.empty()) << c.what;
        }
    }
}

} // namespace
