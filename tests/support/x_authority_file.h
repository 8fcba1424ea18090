#pragma once
// An X authority file of a test's own, as xauth writes one: the cookies an
// X server started with it takes clients with (OwnXServer), and the one a
// client finds there for its display (XAUTHORITY).

#include "platform/x_authority.h"

#include <X11/Xauth.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace test {

// The families of the file's addresses, as the X protocol numbers them.
inline constexpr unsigned short kXFamilyInternet = 0, kXFamilyLocal = 256, kXFamilyWild = 65535;

struct XCookie {
    // The display it is for: this machine's display of that number, or,
    // when negative, every display.
    int display;
    std::string cookie; // 16 bytes
};

// The machine's name, as the file names this machine's displays.
inline std::string hostName()
{
    char host[256] = {};
    return ::gethostname(host, sizeof host - 1) == 0 ? host : "";
}

// Writes the file anew with the entries given; false when it cannot.
inline bool writeXAuthorityEntries(const std::filesystem::path& file,
                                   const std::vector<plat::detail::XAuthEntry>& entries)
{
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return false;
    bool written = true;
    for (plat::detail::XAuthEntry r : entries) {
        Xauth entry{};
        entry.family = r.family;
        entry.address_length = static_cast<unsigned short>(r.address.size());
        entry.address = r.address.data();
        entry.number_length = static_cast<unsigned short>(r.number.size());
        entry.number = r.number.data();
        entry.name_length = static_cast<unsigned short>(r.name.size());
        entry.name = r.name.data();
        entry.data_length = static_cast<unsigned short>(r.data.size());
        entry.data = r.data.data();
        written = written && ::XauWriteAuth(out, &entry) == 1;
    }
    return std::fclose(out) == 0 && written;
}

// The MIT-MAGIC-COOKIE-1 entry of a cookie.
inline plat::detail::XAuthEntry cookieEntry(const XCookie& c)
{
    if (c.display < 0) return {kXFamilyWild, "", "", "MIT-MAGIC-COOKIE-1", c.cookie};
    return {kXFamilyLocal, hostName(), std::to_string(c.display), "MIT-MAGIC-COOKIE-1", c.cookie};
}

// Writes the file anew with the MIT-MAGIC-COOKIE-1 cookies given; false
// when it cannot.
inline bool writeXAuthority(const std::filesystem::path& file, const std::vector<XCookie>& cookies)
{
    if (hostName().empty()) return false;
    std::vector<plat::detail::XAuthEntry> entries;
    for (const XCookie& c : cookies)
        entries.push_back(cookieEntry(c));
    return writeXAuthorityEntries(file, entries);
}

// 50 MB of random bytes, far larger than an authority file can be; made
// eight at a draw, which takes a fraction of the time in a sanitized build.
inline std::string tooLargeAuthorityBytes()
{
    std::mt19937_64 random(7);
    std::string bytes(50 << 20, '\0');
    for (std::size_t at = 0; at < bytes.size(); at += sizeof(std::uint64_t)) {
        const std::uint64_t drawn = random();
        std::memcpy(bytes.data() + at, &drawn, sizeof drawn);
    }
    return bytes;
}

} // namespace test
