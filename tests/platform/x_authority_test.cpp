// The authority file, read before a display is asked: whole and within
// bounds of its own, never waiting on the file's kind (a FIFO without a
// writer, /dev/zero) nor reading more than an authority file can be, and
// saying why it gave nothing; its entries as far as they are whole; and the
// cookie chosen for a display by its place as the X libraries find it, a
// display of this machine by the machine's name however it is reached.
#include "platform/x_authority.h"

#include "support/forked_step.h"
#include "support/temp_dir.h"
#include "support/x_authority_file.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using plat::detail::kXAuthorityMaxBytes;
using plat::detail::XAuthEntry;
using plat::detail::XAuthority;

const std::string kCookieName = "MIT-MAGIC-COOKIE-1";
const std::string kCookie = "0123456789abcdef";

// The file's bytes as xauth writes them.
std::string BytesOf(const test::TempDir& dir, const std::vector<XAuthEntry>& records)
{
    const fs::path file = dir / "bytes-of";
    if (!test::writeXAuthorityEntries(file, records)) return "";
    const std::string bytes = dir.read("bytes-of");
    fs::remove(file);
    return bytes;
}

// Entries that fill `size` bytes exactly (at least 20), with nothing of a
// cookie in them.
std::vector<XAuthEntry> Filler(std::size_t size)
{
    // An entry of empty strings but its data takes 10 bytes more than its data.
    constexpr std::size_t kWhole = 10 + 0xFFFF;
    std::vector<XAuthEntry> records;
    while (size > 2 * kWhole) {
        records.push_back({test::kXFamilyLocal, "", "", "", std::string(0xFFFF, 'f')});
        size -= kWhole;
    }
    const std::size_t half = size / 2;
    records.push_back({test::kXFamilyLocal, "", "", "", std::string(half - 10, 'f')});
    records.push_back({test::kXFamilyLocal, "", "", "", std::string(size - half - 10, 'f')});
    return records;
}

// The read of the file as a process of its own does it, so that a read
// that waits fails the test instead of hanging it: what it said was wrong
// and its entries; none when it did not end.
std::optional<std::pair<std::string, std::vector<XAuthEntry>>>
ReadApart(const std::optional<std::string>& path)
{
    const std::optional<std::string> said = test::runForked([&] {
        const XAuthority authority = plat::detail::readXAuthority(path);
        return authority.trouble + '\0' + authority.bytes;
    });
    if (!said) return std::nullopt;
    const std::size_t end = said->find('\0');
    return std::pair(said->substr(0, end), plat::detail::parseXAuthority(said->substr(end + 1)));
}

// The bytes an entry takes in the file.
std::size_t SizeOf(const XAuthEntry& r)
{
    return 10 + r.address.size() + r.number.size() + r.name.size() + r.data.size();
}

struct FileCase {
    const char* name;
    std::function<std::string(const test::TempDir& dir)> make; // the file's path
    std::string trouble;
    std::vector<XAuthEntry> entries;
};

TEST(XAuthority, TheFileIsReadWithinBoundsOrSaysWhyNot)
{
    const XAuthEntry first{test::kXFamilyLocal, test::hostName(), "3", kCookieName, kCookie};
    const XAuthEntry second{test::kXFamilyWild, "", "", kCookieName, "fedcba9876543210"};
    std::vector<XAuthEntry> atBound = Filler(kXAuthorityMaxBytes - SizeOf(first));
    atBound.push_back(first);
    const auto written = [](std::vector<XAuthEntry> records) {
        return [records](const test::TempDir& dir) {
            return test::writeXAuthorityEntries(dir / "authority", records)
                       ? (dir / "authority").string()
                       : "";
        };
    };
    // A file of xauth's bytes for `records`, changed by `change`.
    const auto changed = [](std::vector<XAuthEntry> records,
                            std::function<std::string(std::string)> change) {
        return [records, change](const test::TempDir& dir) {
            dir.write("authority", change(BytesOf(dir, records)));
            return (dir / "authority").string();
        };
    };
    const FileCase cases[] = {
        {"two entries", written({first, second}), "", {first, second}},
        {"an entry cut short after a whole one",
         changed({first, second}, [](std::string b) { return b.substr(0, b.size() - 3); }),
         "",
         {first}},
        {"a length past the end after a whole one",
         changed({first}, [](std::string b) { return b + std::string("\1\0\0\xFF", 4); }),
         "",
         {first}},
        {"empty", written({}), "", {}},
        {"at the bound, its cookie the last entry", written(atBound), "", atBound},
        {"past the bound by a byte, a hole in the file",
         [](const test::TempDir& dir) {
             std::ofstream(dir / "sparse").close();
             fs::resize_file(dir / "sparse", kXAuthorityMaxBytes + 1);
             return (dir / "sparse").string();
         },
         "is too large for an authority file (over " + std::to_string(kXAuthorityMaxBytes) +
             " bytes)",
         {}},
        {"not there",
         [](const test::TempDir& dir) { return (dir / "none").string(); },
         "is not there",
         {}},
        {"a folder",
         [](const test::TempDir& dir) {
             fs::create_directory(dir / "folder");
             return (dir / "folder").string();
         },
         "is not a regular file",
         {}},
        {"/dev/zero",
         [](const test::TempDir&) { return "/dev/zero"; },
         "is not a regular file",
         {}},
        {"a FIFO with no writer",
         [](const test::TempDir& dir) {
             const std::string fifo = (dir / "fifo").string();
             return ::mkfifo(fifo.c_str(), 0600) == 0 ? fifo : "";
         },
         "is not a regular file",
         {}},
        // The tests run as root, who may read every file: a path through a
        // file is one that nobody can open.
        {"unreadable",
         [](const test::TempDir& dir) {
             dir.write("file", "x");
             return (dir / "file" / "authority").string();
         },
         "cannot be read: Not a directory",
         {}},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const test::TempDir dir;
        const std::string path = c.make(dir);
        ASSERT_FALSE(path.empty()) << "the file cannot be made";
        const auto read = ReadApart(path);
        ASSERT_TRUE(read) << "the read did not end";
        EXPECT_EQ(read->first, c.trouble);
        EXPECT_EQ(read->second.size(), c.entries.size());
        EXPECT_TRUE(read->second == c.entries);
    }
}

struct Choice {
    const char* name;
    std::vector<XAuthEntry> records;   // the file's entries
    std::optional<std::size_t> chosen; // which of them
};

// Both ends of a connection to a server of this machine.
struct Ends {
    int client = -1, server = -1;

    Ends() = default;
    Ends(const Ends&) = delete;
    Ends& operator=(const Ends&) = delete;
    ~Ends()
    {
        for (const int fd : {client, server})
            if (fd >= 0) ::close(fd);
    }
};

// A connection over TCP to `address` of this machine's loopback, as a
// display named "localhost:n" is reached (ssh's forwarded displays are);
// no ends where the machine has no such address.
void ConnectOverLoopback(int family, const char* address, Ends& ends)
{
    sockaddr_storage place{};
    socklen_t size = 0;
    if (family == AF_INET) {
        auto& in = reinterpret_cast<sockaddr_in&>(place);
        in.sin_family = AF_INET;
        size = sizeof in;
        if (::inet_pton(AF_INET, address, &in.sin_addr) != 1) return;
    } else {
        auto& in6 = reinterpret_cast<sockaddr_in6&>(place);
        in6.sin6_family = AF_INET6;
        size = sizeof in6;
        if (::inet_pton(AF_INET6, address, &in6.sin6_addr) != 1) return;
    }
    const int listener = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0) return;
    auto* at = reinterpret_cast<sockaddr*>(&place);
    if (::bind(listener, at, size) == 0 && ::listen(listener, 1) == 0 &&
        ::getsockname(listener, at, &size) == 0) {
        ends.client = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (ends.client >= 0 && ::connect(ends.client, at, size) == 0)
            ends.server = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    }
    ::close(listener);
}

// The ways a client reaches a display of this machine, which the file
// names by the machine's name: a local socket, or TCP to a loopback address.
struct Way {
    const char* name;
    std::function<void(Ends&)> connect;
};

const Way kWaysToThisMachine[] = {
    {"a local socket",
     [](Ends& ends) {
         int pair[2];
         if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return;
         ends.client = pair[0];
         ends.server = pair[1];
     }},
    {"TCP to 127.0.0.1", [](Ends& ends) { ConnectOverLoopback(AF_INET, "127.0.0.1", ends); }},
    {"TCP to ::1", [](Ends& ends) { ConnectOverLoopback(AF_INET6, "::1", ends); }},
    {"TCP to 127.0.0.1 written as IPv6",
     [](Ends& ends) { ConnectOverLoopback(AF_INET6, "::ffff:127.0.0.1", ends); }},
};

TEST(XAuthority, TheCookieForTheDisplayIsTheFirstEntryForItsPlace)
{
    // Display 7 of this machine.
    const std::string host = test::hostName();
    ASSERT_FALSE(host.empty());
    const XAuthEntry itsOwn{test::kXFamilyLocal, host, "7", kCookieName, kCookie};
    const XAuthEntry anotherDisplay{test::kXFamilyLocal, host, "8", kCookieName, kCookie};
    const XAuthEntry anotherHost{test::kXFamilyLocal, host + "x", "7", kCookieName, kCookie};
    const XAuthEntry byAddress{test::kXFamilyInternet, "\x7F\0\0\1", "7", kCookieName, kCookie};
    const XAuthEntry anotherProtocol{test::kXFamilyLocal, host, "7", "XDM-AUTHORIZATION-1",
                                     "0123456789abcdefghijklmnopqrstuv"};
    const XAuthEntry everyDisplay{test::kXFamilyLocal, host, "", kCookieName, "every"};
    const XAuthEntry wild{test::kXFamilyWild, "", "", kCookieName, "wild"};
    const Choice cases[] = {
        {"none for this display", {anotherDisplay, anotherHost, byAddress, anotherProtocol}, {}},
        {"its own among many",
         {anotherDisplay, anotherHost, byAddress, anotherProtocol, itsOwn, wild},
         4},
        {"a wild entry", {anotherDisplay, wild, itsOwn}, 1},
        {"one for every display of the machine", {anotherProtocol, everyDisplay, itsOwn}, 1},
    };
    for (const Way& way : kWaysToThisMachine) {
        Ends ends;
        way.connect(ends);
        // A machine without IPv6 has no such way.
        if (ends.server < 0 && std::string(way.name).find("::") != std::string::npos) continue;
        ASSERT_GE(ends.server, 0) << way.name;
        for (const Choice& c : cases) {
            SCOPED_TRACE(std::string(way.name) + ", " + c.name);
            const test::TempDir dir;
            ASSERT_TRUE(test::writeXAuthorityEntries(dir / "authority", c.records));
            const XAuthority authority = plat::detail::readXAuthority((dir / "authority").string());
            ASSERT_EQ(authority.trouble, "");
            const std::optional<XAuthEntry> cookie =
                plat::detail::xCookieFor(authority, ends.client, 7);
            if (c.chosen) {
                ASSERT_TRUE(cookie);
                EXPECT_TRUE(*cookie == c.records[*c.chosen]);
            } else {
                EXPECT_FALSE(cookie);
                EXPECT_EQ(plat::detail::xAuthorityNote(authority),
                          "the authority file \"" + (dir / "authority").string() +
                              "\" holds no cookie for this display");
            }
        }
    }
}

} // namespace
