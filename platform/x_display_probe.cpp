#include "platform/x_display_probe.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <optional>
#include <system_error>

namespace plat::detail {
namespace {

using Clock = std::chrono::steady_clock;

// How long the display has for the whole exchange: a server that is
// resetting answers once it is done.
constexpr auto kAnswerWait = std::chrono::seconds(1);

// The local socket of display n is this path with n after it (also in the
// abstract namespace); the TCP port of display n is kTcpPortBase + n.
constexpr const char* kLocalSocket = "/tmp/.X11-unix/X";
constexpr int kTcpPortBase = 6000;
constexpr int kLastDisplay = 65535 - kTcpPortBase;

// The protocol's opening request: the byte order (least significant first),
// the protocol's version (11.0) and an empty authorization.
constexpr unsigned char kOpening[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// The opening answer's first byte, then the most of its reason kept.
constexpr unsigned char kFailed = 0, kSuccess = 1, kAuthenticate = 2;
constexpr std::size_t kReasonMax = 255;

// Where the display of a name listens: its number, on this machine's socket
// or at a host's TCP port.
struct Place {
    int number = 0;
    bool local = true;
    std::string host;
};

// [protocol/][host]:number[.screen]; nothing for a name of another form.
std::optional<Place> placeOf(const std::string& name)
{
    std::string protocol, rest = name;
    if (const std::size_t slash = rest.rfind('/'); slash != std::string::npos) {
        protocol = rest.substr(0, slash);
        rest.erase(0, slash + 1);
    }
    const std::size_t colon = rest.rfind(':');
    if (colon == std::string::npos) return std::nullopt;
    Place place;
    const char* end = rest.data() + rest.size();
    auto read = std::from_chars(rest.data() + colon + 1, end, place.number);
    if (read.ec != std::errc{} || place.number < 0 || place.number > kLastDisplay)
        return std::nullopt;
    if (read.ptr != end) {
        int screen = 0;
        if (*read.ptr != '.') return std::nullopt;
        read = std::from_chars(read.ptr + 1, end, screen);
        if (read.ec != std::errc{} || read.ptr != end) return std::nullopt;
    }
    place.host = rest.substr(0, colon);
    if (protocol == "unix" || (protocol.empty() && (place.host.empty() || place.host == "unix")))
        return place;
    if (!protocol.empty() && protocol != "tcp" && protocol != "inet" && protocol != "inet6")
        return std::nullopt;
    place.local = false;
    if (place.host.size() > 2 && place.host.front() == '[' && place.host.back() == ']')
        place.host = place.host.substr(1, place.host.size() - 2);
    return place;
}

std::string errorText(int error)
{
    return std::generic_category().message(error);
}

// Waits until the socket is ready for `events` or the deadline passes
// (errno ETIMEDOUT then).
bool waitFor(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            errno = ETIMEDOUT;
            return false;
        }
        pollfd ready{fd, events, 0};
        const int n = ::poll(&ready, 1, static_cast<int>(left));
        if (n > 0) return true;
        if (n < 0 && errno != EINTR) return false;
    }
}

// A socket connected to the address, or -1 with errno saying why not.
int connectTo(int family, const sockaddr* address, socklen_t size, Clock::time_point deadline)
{
    const int fd = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (::connect(fd, address, size) == 0) return fd;
    if (errno == EINPROGRESS && waitFor(fd, POLLOUT, deadline)) {
        int error = 0;
        socklen_t length = sizeof error;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0) return fd;
        errno = error;
    }
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
}

// The display's local socket, in the abstract namespace first and then as
// a file, as X clients look for it.
int connectLocal(int number, Clock::time_point deadline)
{
    const std::string path = kLocalSocket + std::to_string(number);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    static_assert(sizeof address.sun_path > 32);
    // Both forms take the path and one byte more: the abstract name's
    // leading zero, or the file name's closing one.
    const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
    std::memcpy(address.sun_path + 1, path.data(), path.size());
    const int fd = connectTo(AF_UNIX, reinterpret_cast<const sockaddr*>(&address), size, deadline);
    if (fd >= 0 || (errno != ENOENT && errno != ECONNREFUSED)) return fd;
    std::memcpy(address.sun_path, path.data(), path.size());
    address.sun_path[path.size()] = '\0';
    return connectTo(AF_UNIX, reinterpret_cast<const sockaddr*>(&address), size, deadline);
}

// The host's TCP port for the display; -1 with errno, or with `lookup`
// saying why the host was not found.
int connectTcp(const Place& place, Clock::time_point deadline, std::string& lookup)
{
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int looked = ::getaddrinfo(
        place.host.c_str(), std::to_string(kTcpPortBase + place.number).c_str(), &hints, &found);
    if (looked != 0) {
        lookup = ::gai_strerror(looked);
        return -1;
    }
    int fd = -1;
    errno = EHOSTUNREACH;
    for (const addrinfo* a = found; a && fd < 0; a = a->ai_next)
        fd = connectTo(a->ai_family, a->ai_addr, a->ai_addrlen, deadline);
    ::freeaddrinfo(found);
    return fd;
}

// Reads up to `size` bytes, as many as come before the end of the
// connection or the deadline; -1 with errno when the connection fails, or
// nothing has come by the deadline.
ssize_t readUpTo(int fd, unsigned char* into, std::size_t size, Clock::time_point deadline)
{
    std::size_t got = 0;
    while (got < size) {
        if (!waitFor(fd, POLLIN, deadline)) return got > 0 ? static_cast<ssize_t>(got) : -1;
        const ssize_t n = ::recv(fd, into + got, size - got, 0);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return -1;
        }
        got += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(got);
}

// The server's words, as a line may show them.
std::string reasonText(const unsigned char* reason, std::size_t size)
{
    std::string text;
    for (std::size_t i = 0; i < size; ++i)
        text += reason[i] >= 0x20 && reason[i] < 0x7F ? static_cast<char>(reason[i]) : ' ';
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

} // namespace

XDisplayProbe::XDisplayProbe(const std::string& display)
{
    const std::optional<Place> place = placeOf(display);
    if (!place) {
        answer_ = "it is not a display's name";
        return;
    }
    const Clock::time_point deadline = Clock::now() + kAnswerWait;
    std::string lookup;
    const int fd =
        place->local ? connectLocal(place->number, deadline) : connectTcp(*place, deadline, lookup);
    if (fd < 0) {
        // A local server whose queue of connections is full is there, busy.
        reached_ = place->local && errno == EAGAIN;
        answer_ = lookup.empty() ? errorText(errno) : lookup;
        return;
    }
    reached_ = true;
    unsigned char head[8] = {};
    ssize_t got = -1;
    if (::send(fd, kOpening, sizeof kOpening, MSG_NOSIGNAL) == sizeof kOpening)
        got = readUpTo(fd, head, sizeof head, deadline);
    if (got < 0) {
        answer_ = errno == ETIMEDOUT ? "no answer" : errorText(errno);
    } else if (got < static_cast<ssize_t>(sizeof head)) {
        answer_ = got == 0 ? "closed without an answer" : "closed in the middle of its answer";
    } else if (head[0] == kSuccess) {
        answer_ = "accepted";
        held_ = fd;
        return;
    } else if (head[0] == kFailed || head[0] == kAuthenticate) {
        const std::size_t said = head[0] == kFailed ? head[1] : 4u * (head[6] | head[7] << 8);
        unsigned char reason[kReasonMax] = {};
        const ssize_t read = readUpTo(fd, reason, std::min(said, kReasonMax), deadline);
        const std::string why = reasonText(reason, read > 0 ? static_cast<std::size_t>(read) : 0);
        answer_ = head[0] == kFailed ? "refused" : "asked for more authorization";
        if (!why.empty()) answer_ += ": " + why;
    } else {
        answer_ = "answered in a way that is not the X protocol's";
    }
    ::close(fd);
}

XDisplayProbe::~XDisplayProbe()
{
    if (held_ >= 0) ::close(held_);
}

} // namespace plat::detail
