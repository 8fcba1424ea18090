#pragma once
// An X authority file of a test's own, as xauth writes one: the cookies an
// X server started with it takes clients with (OwnXServer), and the one a
// client finds there for its display (XAUTHORITY).

#include <X11/Xauth.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace test {

// The families of the file's addresses, as the X protocol numbers them.
inline constexpr unsigned short kXFamilyInternet = 0, kXFamilyLocal = 256, kXFamilyWild = 65535;

// An entry of any kind.
struct XAuthRecord {
    unsigned short family;
    std::string address, number, name, data;
};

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
inline bool writeXAuthorityRecords(const std::filesystem::path& file,
                                   const std::vector<XAuthRecord>& records)
{
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return false;
    bool written = true;
    for (XAuthRecord r : records) {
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
inline XAuthRecord cookieRecord(const XCookie& c)
{
    if (c.display < 0) return {kXFamilyWild, "", "", "MIT-MAGIC-COOKIE-1", c.cookie};
    return {kXFamilyLocal, hostName(), std::to_string(c.display), "MIT-MAGIC-COOKIE-1", c.cookie};
}

// Writes the file anew with the MIT-MAGIC-COOKIE-1 cookies given; false
// when it cannot.
inline bool writeXAuthority(const std::filesystem::path& file, const std::vector<XCookie>& cookies)
{
    if (hostName().empty()) return false;
    std::vector<XAuthRecord> records;
    for (const XCookie& c : cookies)
        records.push_back(cookieRecord(c));
    return writeXAuthorityRecords(file, records);
}

} // namespace test
