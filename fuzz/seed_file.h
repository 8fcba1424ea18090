#pragma once
// Seed files of the fuzz targets' corpus folders: a file of bytes, and one
// seed of a fuzz target whose first input byte picks the kind of file: that
// byte, then the file's bytes.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

// Writes the bytes (a string or a vector of bytes) to the file; false when
// it could not be written.
template <class Bytes> bool WriteSeedFile(const std::filesystem::path& file, const Bytes& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Writes the seed; false when the file could not be written.
inline bool WriteSeed(const std::filesystem::path& dir, const std::string& name, int kind,
                      const std::vector<std::uint8_t>& file)
{
    std::vector<std::uint8_t> seed{static_cast<std::uint8_t>(kind)};
    seed.insert(seed.end(), file.begin(), file.end());
    return WriteSeedFile(dir / name, seed);
}
