/*
 * Collects a file's bytes in a growing vector, with multi-byte integers stored least significant
 * byte first, until take hands the whole buffer over.
 */
#include "data/byte_writer.h"

#include <cstring>
#include <utility>

namespace {

template <class U> void appendLittleEndian(std::vector<std::uint8_t>& out, U value)
{
    // Shifting by whole bytes fixes the order whatever the machine's own byte order is.
    for (std::size_t i = 0; i < sizeof(U); ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

} // namespace

void ByteWriter::writeU8(std::uint8_t value)
{
    bytes_.push_back(value);
}

void ByteWriter::writeU16(std::uint16_t value)
{
    appendLittleEndian(bytes_, value);
}

void ByteWriter::writeI16(std::int16_t value)
{
    // Signed values are written as their two's-complement bit pattern.
    writeU16(static_cast<std::uint16_t>(value));
}

void ByteWriter::writeU32(std::uint32_t value)
{
    appendLittleEndian(bytes_, value);
}

void ByteWriter::writeI32(std::int32_t value)
{
    writeU32(static_cast<std::uint32_t>(value));
}

void ByteWriter::writeBytes(const void* data, std::size_t count)
{
    if (count == 0) return;
    const std::size_t at = bytes_.size();
    bytes_.resize(at + count);
    std::memcpy(bytes_.data() + at, data, count);
}

std::vector<std::uint8_t> ByteWriter::take()
{
    // exchange leaves bytes_ as an empty vector, so the writer can start again.
    return std::exchange(bytes_, {});
}
