#include "platform/x_display_probe.h"

#include "platform/close_signals.h"
#include "platform/x_authority.h"

#include <fcntl.h>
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

class ProbeDeadline {
public:
    ProbeDeadline() : end_(Clock::now() + XDisplayProbe::kAnswerWait) {}

    // The milliseconds left; 0 once the deadline has passed.
    int leftMs() const
    {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end_ - Clock::now());
        return left.count() > 0 ? static_cast<int>(left.count()) : 0;
    }

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point end_;
};

namespace {

// How often a wait looks for a close signal, which may come to another
// thread than the waiting one.
constexpr int kCloseLookMs = 20;

// The local socket of display n is this path with n after it (also in the
// abstract namespace); the TCP port of display n is kTcpPortBase + n.
constexpr const char* kLocalSocket = "/tmp/.X11-unix/X";
constexpr int kTcpPortBase = 6000;
constexpr int kLastDisplay = 65535 - kTcpPortBase;

// The protocol's opening request: the byte order (least significant first),
// the protocol's version (11.0), the sizes of the authorization's name and
// data, then each of them padded to 4 bytes.
std::string openingWith(const std::optional<XAuthEntry>& cookie)
{
    const std::string name = cookie ? cookie->name : "", data = cookie ? cookie->data : "";
    const auto little16 = [](std::size_t n) {
        return std::string{static_cast<char>(n & 0xFF), static_cast<char>(n >> 8 & 0xFF)};
    };
    const auto padded = [](std::string bytes) {
        bytes.resize((bytes.size() + 3) / 4 * 4, '\0');
        return bytes;
    };
    return std::string{'l', '\0'} + little16(11) + little16(0) + little16(name.size()) +
           little16(data.size()) + std::string(2, '\0') + padded(name) + padded(data);
}

// What a probe that a close signal ended says.
constexpr const char* kClosedAnswer = "not asked to the end: a close signal came";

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

// Waits until the socket is ready for `events`; false when the deadline
// passes first (errno ETIMEDOUT then) or a close signal comes (ECANCELED).
// Readiness that came before the deadline counts, however late this looks.
bool waitFor(int fd, short events, const ProbeDeadline& deadline)
{
    for (;;) {
        if (closeSignalled()) {
            errno = ECANCELED;
            return false;
        }
        const int left = deadline.leftMs();
        pollfd ready{fd, events, 0};
        const int n = ::poll(&ready, 1, std::min(left, kCloseLookMs));
        if (n > 0) return true;
        if (n < 0 && errno != EINTR) return false;
        if (n == 0 && left == 0) {
            errno = ETIMEDOUT;
            return false;
        }
    }
}

// A socket connected to the address, or -1 with errno saying why not.
int connectTo(int family, const sockaddr* address, socklen_t size, const ProbeDeadline& deadline)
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
int connectLocal(int number, const ProbeDeadline& deadline)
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
int connectTcp(const Place& place, const ProbeDeadline& deadline, std::string& lookup)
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

// Sends all of `bytes`, waiting for room as long as the deadline allows;
// the error that ended it (errno, ETIMEDOUT at the deadline), or 0.
int sendAll(int fd, const std::string& bytes, const ProbeDeadline& deadline)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EAGAIN) {
            if (!waitFor(fd, POLLOUT, deadline)) return errno;
        } else if (n == 0 || errno != EINTR) {
            return n == 0 ? EIO : errno;
        }
    }
    return 0;
}

// How a read ended: `got` bytes came, then the connection ended (error 0)
// or failed (errno, ETIMEDOUT at the deadline); error 0 too when all came.
struct Read {
    std::size_t got = 0;
    int error = 0;
};

// Reads up to `size` bytes into `into`, or drops them when it is null.
Read readUpTo(int fd, unsigned char* into, std::size_t size, const ProbeDeadline& deadline)
{
    unsigned char dropped[4096];
    Read read;
    while (read.got < size) {
        if (!waitFor(fd, POLLIN, deadline)) {
            read.error = errno;
            break;
        }
        const std::size_t want = into ? size - read.got : std::min(size - read.got, sizeof dropped);
        const ssize_t n = ::recv(fd, into ? into + read.got : dropped, want, 0);
        // A server that closes the connection with the question unread
        // ends it with a reset rather than an end: the same end.
        if (n == 0 || (n < 0 && errno == ECONNRESET)) break;
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            read.error = errno;
            break;
        }
        read.got += static_cast<std::size_t>(n);
    }
    return read;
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

XDisplayProbe::XDisplayProbe(const std::string& display, const XAuthority& authority)
{
    const std::optional<Place> place = placeOf(display);
    if (!place) {
        answer_ = "it is not a display's name";
        return;
    }
    if (closeSignalled()) {
        closed_ = true;
        answer_ = kClosedAnswer;
        return;
    }
    ProbeDeadline deadline;
    std::string lookup;
    const int fd =
        place->local ? connectLocal(place->number, deadline) : connectTcp(*place, deadline, lookup);
    if (fd < 0) {
        closed_ = lookup.empty() && errno == ECANCELED;
        // A local server whose queue of connections is full is there, busy.
        reached_ = place->local && errno == EAGAIN;
        silent_ = lookup.empty() && errno == ETIMEDOUT;
        answer_ = closed_ ? kClosedAnswer : lookup.empty() ? errorText(errno) : lookup;
        return;
    }
    cookie_ = xCookieFor(authority, fd, place->number);
    ask(fd, deadline);
}

XDisplayProbe::XDisplayProbe(int connection, const std::optional<XAuthEntry>& cookie)
    : cookie_(cookie)
{
    ProbeDeadline deadline;
    const int flags = ::fcntl(connection, F_GETFL);
    if (flags >= 0) ::fcntl(connection, F_SETFL, flags | O_NONBLOCK);
    ask(connection, deadline);
}

void XDisplayProbe::ask(int fd, const ProbeDeadline& deadline)
{
    reached_ = true;
    // A server that closed the connection at once may have answered before:
    // its answer is read all the same. One that stopped reading did not
    // answer in the time.
    const int sendError = sendAll(fd, openingWith(cookie_), deadline);
    if (sendError == ETIMEDOUT || sendError == ECANCELED) {
        silent_ = sendError == ETIMEDOUT;
        closed_ = sendError == ECANCELED;
        answer_ = closed_ ? kClosedAnswer : "no answer";
        ::close(fd);
        return;
    }
    if (sendError != 0 && sendError != EPIPE && sendError != ECONNRESET) {
        answer_ = errorText(sendError);
        ::close(fd);
        return;
    }
    // The whole answer, as an X client reads it before it goes on: its
    // head, then as many 4-byte words as the head says (a refusal's reason
    // among them).
    unsigned char head[8] = {};
    Read read = readUpTo(fd, head, sizeof head, deadline);
    if (read.got == sizeof head && head[0] != kSuccess && head[0] != kFailed &&
        head[0] != kAuthenticate) {
        answer_ = "answered in a way that is not the X protocol's";
        ::close(fd);
        return;
    }
    if (read.got == sizeof head) {
        const std::size_t size = 4u * (head[6] | head[7] << 8);
        unsigned char reason[kReasonMax] = {};
        const std::size_t kept = head[0] == kSuccess ? 0 : std::min(size, kReasonMax);
        read = readUpTo(fd, reason, kept, deadline);
        if (read.got == kept && read.error == 0) {
            const Read rest = readUpTo(fd, nullptr, size - kept, deadline);
            read = {kept + rest.got, rest.error};
        }
        if (read.got == size && read.error == 0) {
            if (head[0] == kSuccess) {
                answer_ = "accepted";
                held_ = fd;
                return;
            }
            // A refusal says how long its reason is; a request for more
            // authorization, not.
            const std::size_t said = head[0] == kFailed ? head[1] : size;
            const std::string why = reasonText(reason, std::min(said, kept));
            refused_ = true;
            answer_ = head[0] == kFailed ? "refused" : "asked for more authorization";
            if (!why.empty()) answer_ += ": " + why;
            ::close(fd);
            return;
        }
        read.got += sizeof head;
    }
    silent_ = read.error == ETIMEDOUT;
    closed_ = read.error == ECANCELED;
    if (closed_) {
        answer_ = kClosedAnswer;
    } else if (silent_) {
        answer_ = "no answer";
    } else if (read.error != 0) {
        answer_ = errorText(read.error);
    } else {
        answer_ = read.got == 0 ? "closed without an answer" : "closed in the middle of its answer";
    }
    ::close(fd);
}

XDisplayProbe::~XDisplayProbe()
{
    if (held_ >= 0) ::close(held_);
}

} // namespace plat::detail
