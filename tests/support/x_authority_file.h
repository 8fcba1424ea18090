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

struct XCookie {
    // The display it is for: this machine's display of that number, or,
    // when negative, every display.
    int display;
    std::string cookie; // 16 bytes
};

// Writes the file anew with the MIT-MAGIC-COOKIE-1 cookies given; false
// when it cannot.
inline bool writeXAuthority(const std::filesystem::path& file, const std::vector<XCookie>& cookies)
{
    // The families of the file's addresses, as the X protocol numbers them.
    constexpr unsigned short kFamilyLocal = 256, kFamilyWild = 65535;
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0) return false;
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return false;
    bool written = true;
    for (const XCookie& c : cookies) {
        std::string number = c.display < 0 ? "" : std::to_string(c.display);
        std::string address = c.display < 0 ? "" : host;
        std::string name = "MIT-MAGIC-COOKIE-1";
        std::string data = c.cookie;
        Xauth entry{};
        entry.family = c.display < 0 ? kFamilyWild : kFamilyLocal;
        entry.address_length = static_cast<unsigned short>(address.size());
        entry.address = address.data();
        entry.number_length = static_cast<unsigned short>(number.size());
        entry.number = number.data();
        entry.name_length = static_cast<unsigned short>(name.size());
        entry.name = name.data();
        entry.data_length = static_cast<unsigned short>(data.size());
        entry.data = data.data();
        written = written && ::XauWriteAuth(out, &entry) == 1;
    }
    return std::fclose(out) == 0 && written;
}

} // namespace test
