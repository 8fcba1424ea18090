/*
 * Reads an X authority file into memory within a size bound and finds in it the MIT-MAGIC-COOKIE-1
 * entry for a connected display. contentsOf opens the file without waiting and checks its kind and
 * size on the descriptor. It then reads the file whole, or records in trouble why it could not,
 * leaving bytes empty. Fields walks the big-endian entries over a view of those bytes and serves
 * both parseXAuthority and xCookieFor. addressOf turns the socket's peer into the family and
 * address bytes that the file keys entries by, and xAuthEntryBytes writes an entry back in the
 * file's layout.
 */
#include "platform/x_authority.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace plat::detail {
namespace {

// The families of the authority file's addresses, as the X protocol
// numbers them.
constexpr std::uint16_t kFamilyInternet = 0;
constexpr std::uint16_t kFamilyInternet6 = 6;
constexpr std::uint16_t kFamilyLocal = 256;
constexpr std::uint16_t kFamilyWild = 65535;

constexpr std::string_view kCookie = "MIT-MAGIC-COOKIE-1";

// An address as the file stores it: a family number and its bytes (four for IPv4, sixteen for
// IPv6, the host name for a local server).
struct Address {
    std::uint16_t family;
    std::string bytes;
};

std::string bytesOf(const void* data, std::size_t size)
{
    // Copies exactly `size` bytes, zeros included, so binary addresses survive.
    return std::string(static_cast<const char*>(data), size);
}

// Where the file places the server at the other end of the connection.
std::optional<Address> addressOf(int connection)
{
    sockaddr_storage peer{};
    socklen_t size = sizeof peer;
    if (::getpeername(connection, reinterpret_cast<sockaddr*>(&peer), &size) != 0)
        return std::nullopt;
    if (peer.ss_family == AF_INET) {
        const in_addr& in = reinterpret_cast<const sockaddr_in&>(peer).sin_addr;
        // A loopback IPv4 peer falls through to the local case below, since the file names this
        // machine's servers by host name.
        if (in.s_addr != htonl(INADDR_LOOPBACK)) return Address{kFamilyInternet, bytesOf(&in, 4)};
    } else if (peer.ss_family == AF_INET6) {
        const in6_addr& in = reinterpret_cast<const sockaddr_in6&>(peer).sin6_addr;
        // An IPv4 address written as IPv6 is the IPv4 one.
        if (IN6_IS_ADDR_V4MAPPED(&in)) {
            in_addr v4;
            // The last four bytes of a mapped address are the IPv4 address, already in network
            // order as in_addr holds it.
            std::memcpy(&v4, in.s6_addr + 12, sizeof v4);
            if (v4.s_addr != htonl(INADDR_LOOPBACK))
                return Address{kFamilyInternet, bytesOf(&v4, sizeof v4)};
        } else if (!IN6_IS_ADDR_LOOPBACK(&in)) {
            return Address{kFamilyInternet6, bytesOf(&in, sizeof in)};
        }
    } else if (peer.ss_family != AF_UNIX) {
        // A peer of any other family matches no entry.
        return std::nullopt;
    }
    char host[256] = {};
    // The buffer is zeroed and one byte is held back, so the name stays terminated even when
    // gethostname cuts it short.
    if (::gethostname(host, sizeof host - 1) != 0) return std::nullopt;
    return Address{kFamilyLocal, host};
}

std::string errorText(int error)
{
    return std::generic_category().message(error);
}

std::string tooLarge()
{
    return "is too large for an authority file (over " + std::to_string(kXAuthorityMaxBytes) +
           " bytes)";
}

// The file at `path` read, or why it cannot be.
XAuthority contentsOf(const std::string& path)
{
    // Without waiting: a FIFO opens at once without a writer, and is then
    // refused for its kind, as a device is.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    // errno is saved at once, before the calls below can change it.
    const int openError = errno;
    XAuthority contents{path, {}, {}};
    if (fd < 0) {
        contents.trouble =
            openError == ENOENT ? "is not there" : "cannot be read: " + errorText(openError);
        return contents;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        contents.trouble = "cannot be read: " + errorText(errno);
    } else if (!S_ISREG(status.st_mode)) {
        contents.trouble = "is not a regular file";
    } else if (static_cast<std::uintmax_t>(status.st_size) > kXAuthorityMaxBytes) {
        contents.trouble = tooLarge();
    } else {
        // Read to its end, which may lie past the size it had: one byte
        // over the bound is enough to know the file is too large.
        std::string& bytes = contents.bytes;
        // One byte past the size fstat gave, so that a read filling it shows the file grew. For
        // example, a 10-byte file gets 11 bytes, reads 10, then a read of 0 ends the loop and the
        // buffer is cut back to 10.
        bytes.resize(static_cast<std::size_t>(status.st_size) + 1);
        std::size_t got = 0;
        for (;;) {
            // A full buffer doubles, capped at one past the bound, so a growing file costs few
            // resizes and the check below still sees it pass the bound.
            if (got == bytes.size()) bytes.resize(std::min(2 * got, kXAuthorityMaxBytes + 1));
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                contents.trouble = "cannot be read: " + errorText(errno);
                break;
            }
            if (n == 0) break;
            got += static_cast<std::size_t>(n);
            if (got > kXAuthorityMaxBytes) {
                contents.trouble = tooLarge();
                break;
            }
        }
        // After any trouble no partial bytes are kept.
        bytes.resize(contents.trouble.empty() ? got : 0);
    }
    ::close(fd);
    return contents;
}

// Reads an authority file's numbers and strings, each checked against the
// bytes left.
class Fields {
public:
    explicit Fields(std::string_view bytes) : rest_(bytes) {}

    // The next whole entry; none at the end or at an entry cut short.
    std::optional<XAuthEntry> entry()
    {
        XAuthEntry entry;
        if (!number(entry.family) || !text(entry.address) || !text(entry.number) ||
            !text(entry.name) || !text(entry.data))
            return std::nullopt;
        return entry;
    }

private:
    bool number(std::uint16_t& value)
    {
        if (rest_.size() < 2) return false;
        // Most significant byte first: bytes 0x01 0x02 give 258.
        value = static_cast<std::uint16_t>(static_cast<unsigned char>(rest_[0]) << 8 |
                                           static_cast<unsigned char>(rest_[1]));
        rest_.remove_prefix(2);
        return true;
    }
    bool text(std::string& value)
    {
        std::uint16_t size = 0;
        // A length longer than the bytes left counts as an entry cut short.
        if (!number(size) || rest_.size() < size) return false;
        value.assign(rest_.substr(0, size));
        rest_.remove_prefix(size);
        return true;
    }

    std::string_view rest_;
};

void appendNumber(std::string& bytes, std::size_t value)
{
    // The low 16 bits, most significant byte first, as Fields::number reads them.
    bytes += static_cast<char>(value >> 8 & 0xFF);
    bytes += static_cast<char>(value & 0xFF);
}

} // namespace

XAuthority readXAuthority(const std::optional<std::string>& path)
{
    // No path gives an authority with no path, bytes or trouble, which xAuthorityNote reports as
    // no file named.
    return path ? contentsOf(*path) : XAuthority{};
}

std::vector<XAuthEntry> parseXAuthority(std::string_view bytes)
{
    std::vector<XAuthEntry> entries;
    Fields fields(bytes);
    // Stops at the first entry cut short, keeping those before it.
    while (std::optional<XAuthEntry> entry = fields.entry())
        entries.push_back(std::move(*entry));
    return entries;
}

std::string xAuthEntryBytes(const XAuthEntry& entry)
{
    std::string bytes;
    appendNumber(bytes, entry.family);
    for (const std::string* text : {&entry.address, &entry.number, &entry.name, &entry.data}) {
        // Each string is cut to 65535 bytes so that its length fits the 16-bit field.
        const std::size_t size = std::min<std::size_t>(text->size(), 0xFFFF);
        appendNumber(bytes, size);
        bytes.append(*text, 0, size);
    }
    return bytes;
}

std::optional<XAuthEntry> xCookieFor(const XAuthority& authority, int connection, int number)
{
    const std::optional<Address> address = addressOf(connection);
    // Without the peer's address no entry can be matched.
    if (!address) return std::nullopt;
    const std::string display = std::to_string(number);
    Fields fields(authority.bytes);
    // Entries are tried in file order and the first match wins.
    while (std::optional<XAuthEntry> entry = fields.entry()) {
        const bool atPlace = entry->family == kFamilyWild ||
                             (entry->family == address->family && entry->address == address->bytes);
        // An entry with an empty number serves every display.
        const bool forDisplay = entry->number.empty() || entry->number == display;
        if (atPlace && forDisplay && entry->name == kCookie) return entry;
    }
    return std::nullopt;
}

std::string xAuthorityNote(const XAuthority& authority)
{
    // With a path but no trouble the file was read, so what is left to say is that no entry
    // matched.
    if (!authority.path) return "no authority file is named (neither XAUTHORITY nor HOME is set)";
    return "the authority file \"" + *authority.path + "\" " +
           (authority.trouble.empty() ? "holds no cookie for this display" : authority.trouble);
}

} // namespace plat::detail
