#include "platform/x_authority.h"

#include <X11/Xauth.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <optional>

namespace plat::detail {
namespace {

// The families of the authority file's addresses, as the X protocol
// numbers them.
constexpr unsigned short kFamilyInternet = 0;
constexpr unsigned short kFamilyInternet6 = 6;
constexpr unsigned short kFamilyLocal = 256;

constexpr char kCookie[] = "MIT-MAGIC-COOKIE-1";

struct Address {
    unsigned short family;
    std::string bytes;
};

std::string bytesOf(const void* data, std::size_t size)
{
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
        if (in.s_addr != htonl(INADDR_LOOPBACK)) return Address{kFamilyInternet, bytesOf(&in, 4)};
    } else if (peer.ss_family == AF_INET6) {
        const in6_addr& in = reinterpret_cast<const sockaddr_in6&>(peer).sin6_addr;
        // An IPv4 address written as IPv6 is the IPv4 one.
        if (IN6_IS_ADDR_V4MAPPED(&in)) {
            in_addr v4;
            std::memcpy(&v4, in.s6_addr + 12, sizeof v4);
            if (v4.s_addr != htonl(INADDR_LOOPBACK))
                return Address{kFamilyInternet, bytesOf(&v4, sizeof v4)};
        } else if (!IN6_IS_ADDR_LOOPBACK(&in)) {
            return Address{kFamilyInternet6, bytesOf(&in, sizeof in)};
        }
    } else if (peer.ss_family != AF_UNIX) {
        return std::nullopt;
    }
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0) return std::nullopt;
    return Address{kFamilyLocal, host};
}

} // namespace

XAuthorization xAuthorizationFor(int connection, int number)
{
    const std::optional<Address> address = addressOf(connection);
    if (!address) return {};
    const std::string display = std::to_string(number);
    char* types[] = {const_cast<char*>(kCookie)};
    const int typeSizes[] = {static_cast<int>(sizeof kCookie - 1)};
    Xauth* found = ::XauGetBestAuthByAddr(
        address->family, static_cast<unsigned short>(address->bytes.size()), address->bytes.data(),
        static_cast<unsigned short>(display.size()), display.data(), 1, types, typeSizes);
    if (!found) return {};
    XAuthorization authorization{bytesOf(found->name, found->name_length),
                                 bytesOf(found->data, found->data_length)};
    ::XauDisposeAuth(found);
    return authorization;
}

} // namespace plat::detail
