#pragma once
// The authorization the program's X connections send a display: the
// MIT-MAGIC-COOKIE-1 cookie that the authority file (XAUTHORITY, or
// .Xauthority in the home folder) holds for the display, found by the
// display's place as the X libraries find it. Only that kind is taken:
// where the file also holds an XDM-AUTHORIZATION-1 entry for the display,
// which the X libraries would prefer, the program still sends the cookie
// (or nothing). SDL's connections are handed the same (x_authorization.h),
// so that a display answers the program's own question as it answers
// SDL's. The file is read whole into memory, within bounds of its own,
// before any display is asked: the kind of file is checked on the opened
// descriptor (a FIFO, opened without waiting for a writer, or /dev/zero is
// not read), and so is its size. Not for use outside platform/.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat::detail {

// One entry of an authority file: the place it is for (its address's
// family, the address, the display's number as text) and the
// authorization (its protocol's name and data).
struct XAuthEntry {
    std::uint16_t family = 0;
    std::string address, number, name, data;

    bool operator==(const XAuthEntry&) const = default;
};

// An authority file as read.
struct XAuthority {
    std::optional<std::string> path; // none when no file is named
    std::string bytes;               // all of it, its entries read as they are looked at
    // Why nothing was read ("is not there", "is not a regular file", ...);
    // empty when the file was read.
    std::string trouble;
};

// The most of an authority file that is read. An entry is a family and
// four strings of up to 65535 bytes each, 256 KiB at the very most; a real
// entry takes tens of bytes, so this holds tens of thousands of them (or
// sixteen of the largest).
inline constexpr std::size_t kXAuthorityMaxBytes = std::size_t{4} << 20;

// Reads the file at `path` (none: no file is named) whole: a file that is
// not there, not a regular file, larger than kXAuthorityMaxBytes or
// unreadable gives nothing and says why. The open does not wait on the
// file's kind; it takes as long as the file system takes.
XAuthority readXAuthority(const std::optional<std::string>& path);

// The entries of an authority file's bytes: each a 16-bit family and four
// strings (address, number, name, data), each a 16-bit length and its
// bytes, every number most significant byte first. An entry cut short ends
// them, with those before it.
std::vector<XAuthEntry> parseXAuthority(std::string_view bytes);
// One entry's bytes, as the file holds it.
std::string xAuthEntryBytes(const XAuthEntry& entry);

// The entry whose cookie a client sends display `number` over
// `connection`, a socket connected to the display's server: the first
// MIT-MAGIC-COOKIE-1 entry for the server's place. The file names a
// server on this machine (a local socket, or the loopback address) by the
// machine's name, any other by its address; an entry of the wild family is
// for every place, one without a number for every display. None when the
// authority holds none for the display.
std::optional<XAuthEntry> xCookieFor(const XAuthority& authority, int connection, int number);

// What a line says of an authority that gave no cookie for the display:
// the file, and what is wrong with it (or that it holds no cookie for the
// display).
std::string xAuthorityNote(const XAuthority& authority);

} // namespace plat::detail
